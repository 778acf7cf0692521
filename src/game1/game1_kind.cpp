#include "game1/game1_kind.h"

#include "content/level_supply.h"
#include "engine/log.h"
#include "game1/game1_panel.h"
#include "game1/game1_solver.h"
#include "game1/levels_manager.h"
#include "shell/controller.h"
#include "text/display_form.h"

namespace game1 {

namespace {
LevelsManager* Manager(engine::Object& panel) { return panel.GetComponent<LevelsManager>(); }
}  // namespace

// How this kind is played, for its how-to-play card.
constexpr std::u16string_view kHowToPlay =
    u"في كل مستوى حروف تخفي أربع كلمات أو خمسًا. ضع إصبعك على حرف، ثم اسحبه فوق الحروف "
    u"الأخرى بترتيب الكلمة وارفعه عند آخر حرف. إذا كانت الكلمة صحيحة ثبتت حروفها بلونها، "
    u"وكُتبت في خانتها، وربحت نقطة. "
    u"اعثر على كل الكلمات لتنتقل إلى المستوى التالي.";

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
                engine::Log("hint: the game 1 panel has no level manager");
                return std::nullopt;
            }
            const std::u16string* word = kit::FirstWordLeft(manager->lliB9a);
            if (!word) {
                engine::Log("hint: game 1 has no word left to show");
                return std::nullopt;
            }
            return text::DisplayForm(*word, {tashkeel, hinduNumbers});
        },
        false,
        true,
        u"اسحب الحروف",
        kHowToPlay,
        1,
        []() -> int& { return shell::Controller::IndexLevelInGame1; },
        &shell::Controller::IndexLevelInGame1_Playerbref_Name,
        1,
        true,
        1,
        false,
    };
    return kind;
}

}  // namespace game1
