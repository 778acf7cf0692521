#include "game2/game2_kind.h"

#include "content/level_supply.h"
#include "engine/log.h"
#include "game2/game2_panel.h"
#include "game2/game2_solver.h"
#include "game2/game_manager2.h"
#include "game2/level_manager2.h"
#include "shell/controller.h"
#include "text/display_form.h"

namespace game2 {

namespace {
LevelManager2* Manager(engine::Object& panel) { return panel.GetComponent<LevelManager2>(); }
}  // namespace

// How this kind is played, for its how-to-play card.
constexpr std::u16string_view kHowToPlay =
    u"تخفي الشبكة ست كلمات على الأكثر، ولكل كلمة صورة تدل عليها. اسحب إصبعك فوق خانات "
    u"متجاورة لتكوّن كلمة منها. تبقى الكلمة الصحيحة محاطة بلونها، وتطير حروفها إلى صورتها، "
    u"ويمنحك كل حرف يصل نقطة. "
    u"تأمّل الصور جيدًا، فهي مفتاح الحل.";

const kit::PuzzleKind& Kind() {
    static const kit::PuzzleKind kind{
        2,
        "Game2",
        [](engine::World& world, engine::Object& panel, const content::LevelSupply& levels) {
            BuildGame2Panel(world, panel, levels.grid2(),
                            [&levels](int k) { return levels.Game2(k); });
        },
        &PlanDrags,
        false,
        // The pictures fill the band under the slots, so the buttons sit higher.
        true,
        -650,
        {},
        [](engine::Object& panel) -> engine::Object* {
            auto* m = Manager(panel);
            return m ? m->AidePanel.get() : nullptr;
        },
        [](engine::Object& panel) -> engine::Object* {
            auto* m = Manager(panel);
            return m ? m->DisplayerAidePanel.get() : nullptr;
        },
        [](engine::Object& panel, bool tashkeel,
           bool hinduNumbers) -> std::optional<std::u16string> {
            auto* manager = Manager(panel);
            if (!manager) {
                engine::Log("hint: the game 2 panel has no level manager");
                return std::nullopt;
            }
            const int index = shell::Controller::IndexLevelInGame2;
            engine::Object* level = index >= 0 && index < static_cast<int>(manager->levels.size())
                                        ? manager->levels[index].get()
                                        : nullptr;
            auto* holder = level ? level->GetComponent<GameManager2>() : nullptr;
            if (!holder) {
                engine::Log("hint: game 2 has no level " + std::to_string(index) + " (there are " +
                            std::to_string(manager->levels.size()) + ")");
                return std::nullopt;
            }
            const std::u16string* word = kit::FirstWordLeft(holder->LLiBa9i);
            if (!word) {
                engine::Log("hint: game 2 has no word left to show");
                return std::nullopt;
            }
            return text::DisplayForm(*word, {tashkeel, hinduNumbers});
        },
        false,
        false,
        u"الشبكة",
        kHowToPlay,
        2,
        []() -> int& { return shell::Controller::IndexLevelInGame2; },
        &shell::Controller::IndexLevelInGame2_Playerbref_Name,
        // Its levels use every other entry of their arrays.
        2,
        false,
        // The game has always asked this kind first for the hint.
        0,
        false,
    };
    return kind;
}

}  // namespace game2
