#include "game3/game3_kind.h"

#include "content/level_supply.h"
#include "game3/game3_panel.h"
#include "game3/game3_solver.h"

namespace game3 {

const kit::PuzzleKind& Kind() {
    static const kit::PuzzleKind kind{
        3,
        "Game3",
        [](engine::World& world, engine::Object& panel, const content::LevelSupply& levels) {
            BuildGame3Panel(world, panel, [&levels](int i) { return levels.Game3(i); });
        },
        &PlanSelections,
        false,
        false,  // its panel has its own settings button
        0,
        {-200, 690},  // in its bottom row, between the re-deal and the stages
    };
    return kind;
}

}  // namespace game3
