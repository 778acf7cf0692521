/*
 * Works out, from the live scene, the drags that would spell the words still missing. PlanDrags
 * finds the shown level through LevelManager2, copies the words left and the free cells into plain
 * values, and hands them as a board to kit::PlanWordPaths, with Touching deciding which steps
 * between cells are allowed. No plan is kept between calls, so each call reflects the scene as it
 * stands.
 */
#include "game2/game2_solver.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/game1_content.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game2/game_manager2.h"
#include "game2/level_manager2.h"
#include "game2/onmouve2.h"
#include "kit/word_paths.h"
#include "shell/controller.h"

namespace game2 {

namespace {

struct CellView {
    engine::Vec2 centre;
    engine::Vec2 size;
    std::u16string letter;
};

constexpr std::size_t kPathsPerWord = 16;
constexpr float kEdgeMargin = 2;  // hit tests include a cell's edge; keep drags off it

// Side by side, one above the other or diagonal, and the drag between the centres enters no
// other free cell (it would add its letter).
bool Touching(const std::vector<CellView>& cells, int from, int to) {
    // The limit is 1.5 cell sizes: with centres 100 apart and cells 80 wide it is 120, so a
    // neighbour at 100 passes and a cell two places away, at 200, fails.
    const CellView& a = cells[from];
    const CellView& b = cells[to];
    if (std::abs(a.centre.x - b.centre.x) > 1.5f * a.size.x ||
        std::abs(a.centre.y - b.centre.y) > 1.5f * a.size.y)
        return false;
    for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
        if (c == from || c == to) continue;
        const CellView& o = cells[c];
        if (content::SegmentEntersSquare(a.centre.x, a.centre.y, b.centre.x, b.centre.y, o.centre.x,
                                         o.centre.y,
                                         std::max(o.size.x, o.size.y) + 2 * kEdgeMargin))
            return false;
    }
    return true;
}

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
        // Selected and coloured cells are not free, so the plan treats them neither as stops nor
        // as obstacles.
        if (cell->Selected || cell->Colored) continue;
        const std::u16string letter = cell->Letter();
        if (letter.empty()) continue;
        const engine::Rect r = cell->object().WorldRect();
        cells.push_back({r.Center(), {r.w, r.h}, letter});
    }
    kit::WordBoard board;
    for (const CellView& cell : cells) {
        board.centres.push_back(cell.centre);
        board.letters.push_back(cell.letter);
    }
    // Board and cells are filled in the same order, so an index means the same cell in both. The
    // lambda refers to cells, which must stay unchanged until planning returns.
    board.canStep = [&cells](int from, int to) { return Touching(cells, from, to); };
    return kit::PlanWordPaths(board, words, kPathsPerWord, [](const std::string& word) {
        engine::Log("game 2 player: no drag spells \"" + word + "\" on the free cells");
    });
}

}  // namespace game2
