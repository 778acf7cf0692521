#include "game1/game1_kind.h"

#include "content/level_supply.h"
#include "game1/game1_panel.h"
#include "game1/game1_solver.h"

namespace game1 {

const kit::PuzzleKind& Kind() {
    static const kit::PuzzleKind kind{
        1,
        "Game1",
        [](engine::World& world, engine::Object& panel, const content::LevelSupply& levels) {
            BuildGame1Panel(world, panel, [&levels](int i) { return levels.Game1(i); });
        },
        &PlanSwipes,
        true,
        true,
        -450,
    };
    return kind;
}

}  // namespace game1
