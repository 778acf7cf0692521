#include "game1/game1_solver.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/game1_content.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "game1/game_manager.h"
#include "game1/levels_manager.h"
#include "game1/onmouve.h"
#include "shell/controller.h"
#include "text/utf.h"

namespace game1 {

namespace {

struct TileView {
    engine::Vec2 centre;
    float size = 0;
    std::u16string letter;
    bool free = false;
};

constexpr std::size_t kPathsPerWord = 24;
constexpr int kMaxTries = 4000;   // then words are planned one by one
constexpr float kEdgeMargin = 2;  // hit tests include a tile's edge; keep strokes off it

class Planner {
  public:
    Planner(std::vector<TileView> tiles, std::vector<std::u16string> words)
        : tiles_(std::move(tiles)), words_(std::move(words)), used_(tiles_.size(), false) {}

    std::vector<std::vector<engine::Vec2>> Plan() {
        std::vector<std::vector<int>> chosen(words_.size());
        if (!Assign(0, chosen)) {
            // No way to give every word its own tiles: plan each word on its own.
            std::fill(used_.begin(), used_.end(), false);
            for (std::size_t w = 0; w < words_.size(); ++w) {
                auto paths = Paths(words_[w]);
                chosen[w] = paths.empty() ? std::vector<int>{} : paths.front();
            }
        }
        std::vector<std::vector<engine::Vec2>> swipes;
        for (std::size_t w = 0; w < words_.size(); ++w) {
            if (chosen[w].empty()) {
                engine::Log("game 1 player: no swipe spells \"" + text::Utf16ToUtf8(words_[w]) +
                            "\" on the free tiles");
                continue;
            }
            std::vector<engine::Vec2> points;
            for (int t : chosen[w]) points.push_back(tiles_[t].centre);
            swipes.push_back(std::move(points));
        }
        return swipes;
    }

  private:
    bool Assign(std::size_t w, std::vector<std::vector<int>>& chosen) {
        if (w == words_.size()) return true;
        if (++tries_ > kMaxTries) return false;
        for (auto& path : Paths(words_[w])) {
            for (int t : path) used_[t] = true;
            chosen[w] = path;
            if (Assign(w + 1, chosen)) return true;
            for (int t : path) used_[t] = false;
        }
        chosen[w].clear();
        return false;
    }

    std::vector<std::vector<int>> Paths(const std::u16string& word) {
        std::vector<std::vector<int>> out;
        std::vector<int> path;
        Extend(word, 0, path, out);
        return out;
    }

    void Extend(const std::u16string& word, std::size_t at, std::vector<int>& path,
                std::vector<std::vector<int>>& out) {
        if (out.size() >= kPathsPerWord) return;
        if (at == word.size()) {
            if (!path.empty()) out.push_back(path);
            return;
        }
        for (int t = 0; t < static_cast<int>(tiles_.size()); ++t) {
            const TileView& tile = tiles_[t];
            if (!tile.free || tile.letter.empty() || used_[t]) continue;
            if (std::find(path.begin(), path.end(), t) != path.end()) continue;
            if (word.compare(at, tile.letter.size(), tile.letter) != 0) continue;
            if (!path.empty() && !StrokeIsClear(path.back(), t)) continue;
            path.push_back(t);
            Extend(word, at + tile.letter.size(), path, out);
            path.pop_back();
        }
    }

    // Entering any other free lettered tile on the way would add its letter.
    bool StrokeIsClear(int from, int to) const {
        const engine::Vec2 a = tiles_[from].centre, b = tiles_[to].centre;
        for (int t = 0; t < static_cast<int>(tiles_.size()); ++t) {
            if (t == from || t == to || !tiles_[t].free || tiles_[t].letter.empty()) continue;
            const TileView& c = tiles_[t];
            if (content::SegmentEntersSquare(a.x, a.y, b.x, b.y, c.centre.x, c.centre.y,
                                             c.size + 2 * kEdgeMargin))
                return false;
        }
        return true;
    }

    std::vector<TileView> tiles_;
    std::vector<std::u16string> words_;
    std::vector<bool> used_;
    int tries_ = 0;
};

}  // namespace

std::vector<std::vector<engine::Vec2>> PlanSwipes(engine::World& world) {
    auto* manager = world.FindObjectOfType<LevelsManager>();
    if (!manager) {
        engine::Log("game 1 player: no game 1 panel is shown");
        return {};
    }
    GameManager* holder = manager->CurrentLevel();
    if (!holder) {
        engine::Log("game 1 player: game 1 level " +
                    std::to_string(shell::Controller::IndexLevelInGame1) + " is not shown");
        return {};
    }
    if (holder->dealt() < static_cast<int>(holder->OgjectToMouve.size())) return {};

    std::vector<TileView> tiles;
    for (auto& ref : holder->OgjectToMouve) {
        engine::Object* tile = ref.get();
        auto* swipe = tile ? tile->GetComponent<onmouve>() : nullptr;
        if (!swipe || !tile->activeInHierarchy()) continue;
        const engine::Vec3 scale = tile->lossyScale();
        TileView view;
        view.centre = tile->position().xy();
        view.size = std::max(tile->size.x * std::abs(scale.x), tile->size.y * std::abs(scale.y));
        if (auto* label = swipe->thisCharacter.get()) view.letter = label->text;
        view.free = !swipe->CharactersBlocked;
        tiles.push_back(std::move(view));
    }
    return Planner(std::move(tiles), manager->lliB9a).Plan();
}

}  // namespace game1
