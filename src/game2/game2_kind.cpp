#include "game2/game2_kind.h"

#include "content/level_supply.h"
#include "game2/game2_panel.h"
#include "game2/game2_solver.h"

namespace game2 {

const kit::PuzzleKind& Kind() {
    static const kit::PuzzleKind kind{
        2,
        "Game2",
        [](engine::World& world, engine::Object& panel, const content::LevelSupply& levels) {
            BuildGame2Panel(world, panel, levels.authored2(),
                            [&levels](int k) { return levels.Game2(k); });
        },
        &PlanDrags,
        false,
        // The pictures fill the band under the slots, so the buttons sit higher.
        true,
        -650,
    };
    return kind;
}

}  // namespace game2
