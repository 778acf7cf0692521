#include "game1/game1_solver.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "content/game1_content.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game1/game_manager.h"
#include "game1/levels_manager.h"
#include "game1/onmouve.h"
#include "kit/word_paths.h"
#include "shell/controller.h"

namespace game1 {

namespace {

struct TileView {
    engine::Vec2 centre;
    float size = 0;
    std::u16string letter;
    bool free = false;
};

constexpr std::size_t kPathsPerWord = 24;
constexpr float kEdgeMargin = 2;  // hit tests include a tile's edge; keep strokes off it

// Entering any other free lettered tile on the way would add its letter.
bool StrokeIsClear(const std::vector<TileView>& tiles, int from, int to) {
    const engine::Vec2 a = tiles[from].centre, b = tiles[to].centre;
    for (int t = 0; t < static_cast<int>(tiles.size()); ++t) {
        if (t == from || t == to || !tiles[t].free || tiles[t].letter.empty()) continue;
        const TileView& c = tiles[t];
        if (content::SegmentEntersSquare(a.x, a.y, b.x, b.y, c.centre.x, c.centre.y,
                                         c.size + 2 * kEdgeMargin))
            return false;
    }
    return true;
}

// Whether the segment a-b enters a free lettered tile, `from` and `to` included unless allowed.
// Tiles are taken a little grown: an entered tile grows while the stroke is still going.
bool SegmentIsClear(const std::vector<TileView>& tiles, engine::Vec2 a, engine::Vec2 b, int from,
                    int to, bool inFrom, bool inTo) {
    for (int t = 0; t < static_cast<int>(tiles.size()); ++t) {
        if ((t == from && inFrom) || (t == to && inTo)) continue;
        const TileView& c = tiles[t];
        if (!c.free || c.letter.empty()) continue;
        const float size = c.size * (1 + onmouve::kGrow) + 2 * kEdgeMargin;
        if (content::SegmentEntersSquare(a.x, a.y, b.x, b.y, c.centre.x, c.centre.y, size))
            return false;
    }
    return true;
}

// Middles between neighbouring rows or columns of tile centres, and one beyond each side.
std::vector<float> Lanes(std::vector<float> centres) {
    std::sort(centres.begin(), centres.end());
    centres.erase(std::unique(centres.begin(), centres.end(),
                              [](float a, float b) { return std::abs(a - b) < 1; }),
                  centres.end());
    std::vector<float> lanes;
    if (centres.size() < 2) return lanes;
    lanes.push_back(centres.front() - (centres[1] - centres[0]) / 2);
    for (std::size_t i = 1; i < centres.size(); ++i)
        lanes.push_back((centres[i - 1] + centres[i]) / 2);
    const std::size_t n = centres.size();
    lanes.push_back(centres.back() + (centres[n - 1] - centres[n - 2]) / 2);
    return lanes;
}

// A bent stroke for when the straight one would enter another free lettered tile: out of `from`
// to a crossing of the gaps between tiles, along the gaps, and into `to`, with the fewest bends.
// A finger can follow it as well as a straight one.
std::optional<std::vector<engine::Vec2>> Detour(const std::vector<TileView>& tiles, int from,
                                                int to) {
    std::vector<float> xs, ys;
    for (const TileView& t : tiles) {
        xs.push_back(t.centre.x);
        ys.push_back(t.centre.y);
    }
    std::vector<engine::Vec2> points{tiles[from].centre};  // 0: the start, 1: the end
    points.push_back(tiles[to].centre);
    for (float x : Lanes(xs))
        for (float y : Lanes(ys))
            if (SegmentIsClear(tiles, {x, y}, {x, y}, from, to, false, false))
                points.push_back({x, y});
    // Breadth first from the start; the end is only ever the last point.
    std::vector<int> previous(points.size(), -1);
    std::vector<int> queue{0};
    previous[0] = 0;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int at = queue[head];
        for (int next = 1; next < static_cast<int>(points.size()); ++next) {
            if (previous[next] >= 0 || (at == 0 && next == 1)) continue;
            if (!SegmentIsClear(tiles, points[at], points[next], from, to, at == 0, next == 1))
                continue;
            previous[next] = at;
            if (next == 1) {
                std::vector<engine::Vec2> bends;
                for (int p = previous[1]; p != 0; p = previous[p]) bends.push_back(points[p]);
                std::reverse(bends.begin(), bends.end());
                return bends;
            }
            queue.push_back(next);
        }
    }
    return std::nullopt;
}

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
    kit::WordBoard board;
    for (const TileView& tile : tiles) {
        board.centres.push_back(tile.centre);
        board.letters.push_back(tile.free ? tile.letter : std::u16string());
    }
    board.canStep = [&tiles](int from, int to) { return StrokeIsClear(tiles, from, to); };
    board.detour = [&tiles](int from, int to) { return Detour(tiles, from, to); };
    return kit::PlanWordPaths(board, manager->lliB9a, kPathsPerWord, [](const std::string& word) {
        engine::Log("game 1 player: no swipe spells \"" + word + "\" on the free tiles");
    });
}

}  // namespace game1
