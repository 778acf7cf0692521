#include "game2/game2_solver.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/game1_content.h"
#include "engine/log.h"
#include "game2/game_manager2.h"
#include "game2/level_manager2.h"
#include "game2/onmouve2.h"
#include "shell/controller.h"
#include "text/utf.h"

namespace game2 {

namespace {

struct CellView {
    engine::Vec2 centre;
    engine::Vec2 size;
    std::u16string letter;
};

constexpr std::size_t kPathsPerWord = 16;
constexpr int kMaxTries = 4000;   // then words are planned one by one
constexpr float kEdgeMargin = 2;  // hit tests include a cell's edge; keep drags off it

class Planner {
  public:
    Planner(std::vector<CellView> cells, std::vector<std::u16string> words)
        : cells_(std::move(cells)), words_(std::move(words)), used_(cells_.size(), false) {}

    std::vector<std::vector<engine::Vec2>> Plan() {
        std::vector<std::vector<int>> chosen(words_.size());
        if (!Assign(0, chosen)) {
            // The words cannot all have cells of their own: plan each on its own.
            std::fill(used_.begin(), used_.end(), false);
            for (std::size_t w = 0; w < words_.size(); ++w) {
                auto paths = Paths(words_[w]);
                chosen[w] = paths.empty() ? std::vector<int>{} : paths.front();
            }
        }
        std::vector<std::vector<engine::Vec2>> drags;
        for (std::size_t w = 0; w < words_.size(); ++w) {
            if (chosen[w].empty()) {
                engine::Log("game 2 player: no drag spells \"" + text::Utf16ToUtf8(words_[w]) +
                            "\" on the free cells");
                continue;
            }
            std::vector<engine::Vec2> points;
            for (int c : chosen[w]) points.push_back(cells_[c].centre);
            drags.push_back(std::move(points));
        }
        return drags;
    }

  private:
    bool Assign(std::size_t w, std::vector<std::vector<int>>& chosen) {
        if (w == words_.size()) return true;
        if (++tries_ > kMaxTries) return false;
        for (auto& path : Paths(words_[w])) {
            for (int c : path) used_[c] = true;
            chosen[w] = path;
            if (Assign(w + 1, chosen)) return true;
            for (int c : path) used_[c] = false;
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
        for (int c = 0; c < static_cast<int>(cells_.size()); ++c) {
            if (used_[c] || std::find(path.begin(), path.end(), c) != path.end()) continue;
            const std::u16string& letter = cells_[c].letter;
            if (word.compare(at, letter.size(), letter) != 0) continue;
            if (!path.empty() && !Touching(path.back(), c)) continue;
            path.push_back(c);
            Extend(word, at + letter.size(), path, out);
            path.pop_back();
        }
    }

    // Side by side, one above the other or diagonal, and the drag between the centres enters no
    // other free cell (it would add its letter).
    bool Touching(int from, int to) const {
        const CellView& a = cells_[from];
        const CellView& b = cells_[to];
        if (std::abs(a.centre.x - b.centre.x) > 1.5f * a.size.x ||
            std::abs(a.centre.y - b.centre.y) > 1.5f * a.size.y)
            return false;
        for (int c = 0; c < static_cast<int>(cells_.size()); ++c) {
            if (c == from || c == to) continue;
            const CellView& o = cells_[c];
            if (content::SegmentEntersSquare(a.centre.x, a.centre.y, b.centre.x, b.centre.y,
                                             o.centre.x, o.centre.y,
                                             std::max(o.size.x, o.size.y) + 2 * kEdgeMargin))
                return false;
        }
        return true;
    }

    std::vector<CellView> cells_;
    std::vector<std::u16string> words_;
    std::vector<bool> used_;
    int tries_ = 0;
};

}  // namespace

std::vector<std::vector<engine::Vec2>> PlanDrags(engine::World& world) {
    auto* manager = world.FindObjectOfType<LevelManager2>();
    if (!manager) {
        engine::Log("game 2 player: no game 2 panel is shown");
        return {};
    }
    GameManager2* holder = manager->CurrentLevel();
    if (!holder) {
        engine::Log("game 2 player: game 2 level " +
                    std::to_string(shell::Controller::IndexLevelInGame2) + " is not shown");
        return {};
    }
    if (!holder->dealtIn() || manager->CharactersInFlight()) return {};
    if (LevelManager2::indexCorrectAnswer >= holder->allAnswersNumber) return {};

    std::vector<std::u16string> words;
    for (const auto& word : holder->LLiBa9i)
        if (!word.empty()) words.push_back(word);
    if (words.empty()) return {};

    std::vector<CellView> cells;
    std::vector<onmouve2*> all;
    holder->object().GetComponentsInChildren(all);
    for (onmouve2* cell : all) {
        if (cell->Selected || cell->Colored) continue;
        const std::u16string letter = cell->Letter();
        if (letter.empty()) continue;
        const engine::Rect r = cell->object().WorldRect();
        cells.push_back({r.Center(), {r.w, r.h}, letter});
    }
    return Planner(std::move(cells), std::move(words)).Plan();
}

}  // namespace game2
