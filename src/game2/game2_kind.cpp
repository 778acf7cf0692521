/*
 * Describes game 2 to the code that runs the puzzle kinds, as one table of settings and callbacks.
 * The callbacks keep no state of their own: those given a panel look up its LevelManager2 on each
 * call and pass the work on, while the content callbacks load, count and check levels. The hint
 * and the level calls meet in the array position held by shell::Controller::IndexLevelInGame2,
 * which moves in steps of two.
 */
#include "game2/game2_kind.h"

#include "content/game_content.h"
#include "engine/log.h"
#include "game2/game2_panel.h"
#include "game2/game2_solver.h"
#include "game2/game_manager2.h"
#include "game2/level_manager2.h"
#include "shell/controller.h"
#include "text/display_form.h"

namespace game2 {

namespace {
// Null when the panel carries no LevelManager2, so the callbacks test the result before using it.
LevelManager2* Manager(engine::Object& panel) { return panel.GetComponent<LevelManager2>(); }
}  // namespace

// How this kind is played, for its how-to-play card.
constexpr std::u16string_view kHowToPlay =
    u"تخفي الشبكة ست كلمات على الأكثر، ولكل كلمة صورة تدل عليها. اسحب إصبعك فوق خانات "
    u"متجاورة لتكوّن كلمة منها. تبقى الكلمة الصحيحة محاطة بلونها، وتطير حروفها إلى صورتها، "
    u"ويمنحك كل حرف يصل نقطة. "
    u"تأمّل الصور جيدًا، فهي مفتاح الحل.";

const kit::PuzzleKind& Kind() {
    // Built on the first call and shared by later ones; callers get a reference to this single
    // instance.
    static const kit::PuzzleKind kind{
        .number = 2,
        .panelName = "Game2",
        .buildPanel =
            [](engine::World& world, engine::Object& panel, const content::LevelSupply& levels) {
                // The two inner lambdas hold the level supply by reference and are handed on to
                // the panel, which may call them long after this returns, so the supply has to
                // outlive the panel.
                BuildGame2Panel(
                    world, panel, levels.grid2(), [&levels](int k) { return levels.Game2(k); },
                    [&levels](int k) { return levels.Generated2(k); });
            },
        .plan = &PlanDrags,
        .playsWholePlan = false,
        // The pictures fill the band under the slots, so the buttons sit higher.
        .cornerButtons = true,
        .cornerButtonsY = -650,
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
            // Goes from the panel to its manager, to the current level's object, to that level's
            // GameManager2, and takes the first word still left there. A break in that chain is
            // logged with its own message and gives no hint, so the caller has to handle an empty
            // result.
            auto* manager = Manager(panel);
            if (!manager) {
                engine::Log("hint: the game 2 panel has no level manager");
                return std::nullopt;
            }
            const int index = shell::Controller::IndexLevelInGame2;
            // The index is a position in the manager's array, not a count of levels: the third
            // level sits at 4. An entry may also be null, which ends in the same message as an
            // index out of range.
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
        .hintShowsStrip = false,
        .paysPerWord = false,
        .title = u"الشبكة",
        .howToPlay = kHowToPlay,
        .activeGame = 2,
        .levelIndex = []() -> int& { return shell::Controller::IndexLevelInGame2; },
        .levelIndexKey = &shell::Controller::IndexLevelInGame2_Playerbref_Name,
        // Its levels use every other entry of their arrays.
        .levelStep = 2,
        .bannerAfterSettings = false,
        // The game has always asked this kind first for the hint.
        .hintRank = 0,
        .hidesCoinPacks = false,
        .useSettingsPanel = nullptr,
        .contentFile = "game2.json",
        .contentName = "grid",
        .checkedAgainstWords = false,
        .loadContent =
            [](const std::filesystem::path& file, const content::WordList*,
               content::GameContent& into) {
                return content::TakeLoaded(content::LoadGame2(file), into.game2, file);
            },
        .levelCount =
            [](const content::GameContent& content) { return content.game2.levels.size(); },
        .checkGenerated =
            [](const content::LevelGenerator& generator, const content::GameContent& authored,
               int index, const std::string& file, std::vector<content::Problem>& problems,
               std::vector<std::u16string>& words) {
                // False tells the caller that the generator gave no level for this index; a level
                // with problems still returns true, with the problems added to the list.
                const auto level = generator.Game2(index);
                if (!level) return false;
                for (auto& problem : content::CheckGame2Level(*level, file, index))
                    problems.push_back(std::move(problem));
                // The lines and flying characters are shared between levels: a number keeps the
                // place the authored levels give it.
                const int cols = level->cols;
                for (const auto& other : authored.game2.levels)
                    for (std::size_t c = 0; c < level->numbers.size() && cols > 0; ++c) {
                        // Compares row and column, not the raw position, since grids can differ in
                        // width. A number at position 5 of a 4-column level is at row 1, column 1;
                        // at position 6 of a 5-column level it is there too, but at position 5 it
                        // would be at row 1, column 0 and be reported. A number the other level
                        // lacks is passed over.
                        const int at = content::CellIndex(other, level->numbers[c]);
                        if (at >= 0 && (at / other.cols != static_cast<int>(c) / cols ||
                                        at % other.cols != static_cast<int>(c) % cols))
                            problems.push_back({file,
                                                index,
                                                "cell number " + std::to_string(level->numbers[c]) +
                                                    " is not where level " + other.id + " has it",
                                                {}});
                    }
                for (const auto& answer : level->answers) words.push_back(answer.word);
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
                // A panel without a manager counts as ready, so a caller that repeats the call
                // until it gets true does not wait for ever.
                return !m || m->PrepareLevel();
            },
        .retireLevel =
            [](engine::Object& panel, int index, std::vector<engine::ObjectRef>& leftovers) {
                if (auto* m = Manager(panel)) m->RetireLevel(index, &leftovers);
            }};
    return kind;
}

}  // namespace game2
