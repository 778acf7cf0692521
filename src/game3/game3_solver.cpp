/*
 * Works out the pointer strokes that would select each word still to be found in the current
 * level. PlanSelections first gives up on states in which the tiles are not ready or are moving,
 * then copies the visible tiles into a snapshot for the Planner. The planner searches for a chain
 * of tiles that spells a word and bends a stroke round a tile in its way. A plan fits the tiles as
 * they were when it was made, so it has to be made anew after a re-deal.
 */
#include "game3/game3_solver.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/game1_content.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game3/dmas.h"
#include "game3/game_manager4.h"
#include "game3/levels_controller.h"
#include "game3/onmouve4.h"
#include "text/utf.h"

namespace game3 {

namespace {

// A tile counts as a square here: `size` is the longer side after scaling, so an uneven scale errs
// towards keeping strokes further away.
struct TileView {
    engine::Vec2 centre;
    float size = 0;
    std::u16string letter;
};

constexpr float kEdgeMargin = 4;  // hit tests include a tile's edge; keep strokes off it

class Planner {
  public:
    explicit Planner(std::vector<TileView> tiles) : tiles_(std::move(tiles)) {}

    // Tile centres and detour points spelling `word`, or empty.
    std::vector<engine::Vec2> Plan(const std::u16string& word) {
        std::vector<int> path;
        std::vector<engine::Vec2> points;
        if (!Extend(word, 0, path, points)) return {};
        return points;
    }

  private:
    // Depth-first search with backtracking, where `path` holds the tiles used and `points` also
    // holds detours. With tiles b, a, b the word "bab" takes tiles 0, 1 and 2, since a tile serves
    // once per word. On failure both lists are back as they were on entry.
    bool Extend(const std::u16string& word, std::size_t at, std::vector<int>& path,
                std::vector<engine::Vec2>& points) {
        // An empty word ends here with an empty path and counts as not spellable.
        if (at == word.size()) return !path.empty();
        for (int t = 0; t < static_cast<int>(tiles_.size()); ++t) {
            const TileView& tile = tiles_[t];
            if (std::find(path.begin(), path.end(), t) != path.end()) continue;
            if (word.compare(at, tile.letter.size(), tile.letter) != 0) continue;
            // Taken before Stroke, which may add a detour point, so that undoing this tile removes
            // the detour along with its centre.
            const std::size_t mark = points.size();
            if (!path.empty() && !Stroke(path.back(), t, points)) continue;
            points.push_back(tile.centre);
            path.push_back(t);
            if (Extend(word, at + tile.letter.size(), path, points)) return true;
            path.pop_back();
            points.resize(mark);
        }
        return false;
    }

    // Every other tile is in the way: one already selected may have been freed by a reveal that
    // ends during the drag, and would join the selection a second time.
    bool Clear(engine::Vec2 a, engine::Vec2 b, int from, int to) const {
        // `from` and `to` are exempt because the stroke starts or ends on them; -1 stands for a
        // detour point and exempts no tile.
        for (int t = 0; t < static_cast<int>(tiles_.size()); ++t) {
            if (t == from || t == to) continue;
            const TileView& c = tiles_[t];
            if (content::SegmentEntersSquare(a.x, a.y, b.x, b.y, c.centre.x, c.centre.y,
                                             c.size + 2 * kEdgeMargin))
                return false;
        }
        return true;
    }

    // Appends the detour point, if one is needed, for the stroke from tile `from` to tile `to`.
    bool Stroke(int from, int to, std::vector<engine::Vec2>& points) const {
        const engine::Vec2 a = tiles_[from].centre, b = tiles_[to].centre;
        if (Clear(a, b, from, to)) return true;
        const engine::Vec2 d = b - a;
        const float length = d.Length();
        // Two tiles on one spot have no direction, and the division below would be by zero.
        if (length <= 0) return false;
        const engine::Vec2 normal{-d.y / length, d.x / length};
        const engine::Vec2 middle = (a + b) * 0.5f;
        // Tries the nearest detour first, on both sides. For a tile of size 180 the point lies
        // 180, 270, 360 and then 540 from the middle of the stroke.
        for (float reach : {1.f, 1.5f, 2.f, 3.f})
            for (float side : {1.f, -1.f}) {
                const engine::Vec2 via = middle + normal * (side * reach * tiles_[to].size);
                // Each leg exempts the tile at its own end, so the separate OnATile test is what
                // keeps the detour point off those two as well.
                if (Clear(a, via, from, -1) && Clear(via, b, -1, to) && !OnATile(via)) {
                    points.push_back(via);
                    return true;
                }
            }
        return false;
    }

    bool OnATile(engine::Vec2 p) const {
        for (const TileView& t : tiles_) {
            const float half = t.size / 2 + kEdgeMargin;
            if (std::abs(p.x - t.centre.x) <= half && std::abs(p.y - t.centre.y) <= half)
                return true;
        }
        return false;
    }

    std::vector<TileView> tiles_;
};

}  // namespace

std::vector<std::vector<engine::Vec2>> PlanSelections(engine::World& world) {
    auto* levels = world.FindObjectOfType<LevelsController>();
    if (!levels) return {};
    GameManager4* level = levels->CurrentLevel();
    if (!level || !level->isActiveAndEnabled()) return {};
    if (!level->ready() || level->completed || levels->revealsRunning() > 0) return {};
    if (auto* dmas = levels->dmas.get(); dmas && dmas->redealing()) return {};
    if (onmouve4::ismouved) return {};

    std::vector<TileView> tiles;
    for (auto& ref : level->OgjectToMouve) {
        engine::Object* tile = ref.get();
        auto* swipe = tile ? tile->GetComponent<onmouve4>() : nullptr;
        // Leaving out blank tiles also protects the search: an empty letter would match anywhere
        // without moving on in the word.
        if (!swipe || !tile->activeInHierarchy() || swipe->Letter().empty()) continue;
        const engine::Vec3 scale = tile->lossyScale();
        TileView view;
        view.centre = tile->position().xy();
        view.size = std::max(tile->size.x * std::abs(scale.x), tile->size.y * std::abs(scale.y));
        view.letter = swipe->Letter();
        for (const TileView& other : tiles)
            if ((other.centre - view.centre).Length() < std::min(other.size, view.size) / 2) {
                // A re-deal cut off by leaving the panel leaves them on the gathering point.
                engine::Log("game 3 player: tiles lie on top of each other; re-deal first");
                return {};
            }
        tiles.push_back(std::move(view));
    }

    Planner planner(std::move(tiles));
    std::vector<std::vector<engine::Vec2>> selections;
    std::vector<std::u16string> planned;
    for (std::size_t k = 0; k < level->ReversedAnswer.size(); ++k) {
        const std::u16string& word = level->ReversedAnswer[k];
        if (level->Found(k)) continue;
        if (std::find(planned.begin(), planned.end(), word) != planned.end()) continue;
        // Noted before planning, so a word listed twice is planned, or reported as impossible,
        // once.
        planned.push_back(word);
        auto points = planner.Plan(word);
        if (points.empty()) {
            engine::Log("game 3 player: no selection spells \"" + text::Utf16ToUtf8(word) +
                        "\" on the tiles");
            continue;
        }
        selections.push_back(std::move(points));
    }
    return selections;
}

}  // namespace game3
