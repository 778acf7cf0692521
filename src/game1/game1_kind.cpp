/*
 * Fills in the one record through which the shared puzzle code builds, hints, checks and steps
 * this game without knowing its classes. The panel callbacks keep no state of their own: each
 * looks up the panel's LevelsManager again and passes the call on, so buildPanel has to run on a
 * panel before the others have anything to work with. The content callbacks use no panel and work
 * on level files or a level generator.
 */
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
// Null when the panel carries no LevelsManager, so callers test the result before using it.
LevelsManager* Manager(engine::Object& panel) { return panel.GetComponent<LevelsManager>(); }
}  // namespace

// How this kind is played, for its how-to-play card.
constexpr std::u16string_view kHowToPlay =
    u"في كل مستوى حروف تخفي أربع كلمات أو خمسًا. ضع إصبعك على حرف، ثم اسحبه فوق الحروف "
    u"الأخرى بترتيب الكلمة وارفعه عند آخر حرف. إذا كانت الكلمة صحيحة ثبتت حروفها بلونها، "
    u"وكُتبت في خانتها، وربحت نقطة. "
    u"اعثر على كل الكلمات لتنتقل إلى المستوى التالي.";

// The record is a function-local static, built on the first call; later calls return the same
// object, so references to it stay good.
const kit::PuzzleKind& Kind() {
    static const kit::PuzzleKind kind{
        .number = 1,
        .panelName = "Game1",
        .buildPanel =
            [](engine::World& world, engine::Object& panel, const content::LevelSupply& levels) {
                // Both lambdas hold `levels` by reference, and the panel's manager keeps them to
                // make later levels, so the supply must outlive the panel, not just this call.
                BuildGame1Panel(
                    world, panel, [&levels](int i) { return levels.Game1(i); },
                    [&levels](int i) { return levels.Generated1(i); });
            },
        .plan = &PlanSwipes,
        .playsWholePlan = true,
        .cornerButtons = true,
        .cornerButtonsY = -450,
        .helpButton = {},
        .hintStrip = [](engine::Object& panel) -> engine::Object* {
            auto* m = Manager(panel);
            return m ? m->AidePanel.get() : nullptr;
        },
        .hintCard = [](engine::Object& panel) -> engine::Object* {
            auto* m = Manager(panel);
            return m ? m->DisplayerAidePanel.get() : nullptr;
        },
        .hintWord = [](engine::Object& panel, bool tashkeel,
                       bool hinduNumbers) -> std::optional<std::u16string> {
            // Two cases give no hint, and each logs its own message so they can be told apart: no
            // manager on the panel, or no word left.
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
            // The caller gets a display form made with its tashkeel and numeral choices, not the
            // stored word itself.
            return text::DisplayForm(*word, {tashkeel, hinduNumbers});
        },
        .hintShowsStrip = false,
        .paysPerWord = true,
        .title = u"اسحب الحروف",
        .howToPlay = kHowToPlay,
        .activeGame = 1,
        .levelIndex = []() -> int& { return shell::Controller::IndexLevelInGame1; },
        .levelIndexKey = &shell::Controller::IndexLevelInGame1_Playerbref_Name,
        .levelStep = 1,
        .bannerAfterSettings = true,
        .hintRank = 1,
        .hidesCoinPacks = false,
        .useSettingsPanel = nullptr,
        .contentFile = "game1.json",
        .contentName = "word swipe",
        .checkedAgainstWords = false,
        .loadContent =
            [](const std::filesystem::path& file, const content::WordList*,
               content::GameContent& into) {
                return content::TakeLoaded(content::LoadGame1(file), into.game1, file);
            },
        .levelCount =
            [](const content::GameContent& content) { return content.game1.levels.size(); },
        .checkGenerated =
            [](const content::LevelGenerator& generator, const content::GameContent&, int index,
               const std::string& file, std::vector<content::Problem>& problems,
               std::vector<std::u16string>& words) {
                const auto level = generator.Game1(index);
                // False means the generator gave no level for this index; `problems` and `words`
                // are then left as they were.
                if (!level) return false;
                for (auto& problem : content::CheckGame1Level(*level, file, index))
                    problems.push_back(std::move(problem));
                for (const auto& word : level->words) words.push_back(word.word);
                // True says a level was there to check, not that it passed: a level with two
                // faults still returns true, with both appended to `problems`.
                return true;
            },
        .generatedNote = nullptr,
        .setUpLevel =
            [](engine::Object& panel) {
                if (auto* m = Manager(panel)) m->SetUpLevel();
            },
        .prepareLevel =
            [](engine::Object& panel) {
                auto* m = Manager(panel);
                // Without a manager there is nothing to prepare, so the answer is true; otherwise
                // the manager decides.
                return !m || m->PrepareLevel();
            },
        .retireLevel =
            [](engine::Object& panel, int index, std::vector<engine::ObjectRef>& leftovers) {
                if (auto* m = Manager(panel)) m->RetireLevel(index, &leftovers);
            }};
    return kind;
}

}  // namespace game1
