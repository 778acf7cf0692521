#include "game1/game1_kind.h"

#include "content/game_content.h"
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
        nullptr,
        "game1.json",
        "word swipe",
        false,
        [](const std::filesystem::path& file, const content::WordList*,
           content::GameContent& into) {
            return content::TakeLoaded(content::LoadGame1(file), into.game1, file);
        },
        [](const content::GameContent& content) { return content.game1.levels.size(); },
        [](const content::LevelGenerator& generator, const content::GameContent&, int index,
           const std::string& file, std::vector<content::Problem>& problems,
           std::vector<std::u16string>& words) {
            const auto level = generator.Game1(index);
            if (!level) return false;
            for (auto& problem : content::CheckGame1Level(*level, file, index))
                problems.push_back(std::move(problem));
            for (const auto& word : level->words) words.push_back(word.word);
            return true;
        },
        nullptr,
        [](engine::Object& panel) {
            if (auto* m = Manager(panel)) m->SetUpLevel();
        },
        [](engine::Object& panel, int index) {
            if (auto* m = Manager(panel)) m->RetireLevel(index);
        },
    };
    return kind;
}

}  // namespace game1
