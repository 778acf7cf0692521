/*
 * Describes the word-building puzzle to the rest of the game as one table of settings and
 * callbacks. The callbacks that take a panel look up the LevelsController on it and hand the work
 * over, so no game state is kept here. buildPanel has to run on a panel first, because that is
 * what adds the controller; the other callbacks do nothing, or give a neutral answer, when there
 * is none. The content callbacks need no panel: they load the authored levels, count them and
 * check generated ones.
 */
#include "game3/game3_kind.h"

#include "content/game_content.h"
#include "engine/log.h"
#include "game3/game3_panel.h"
#include "game3/game3_solver.h"
#include "game3/levels_controller.h"
#include "shell/controller.h"
#include "text/utf.h"

namespace game3 {

namespace {
// Null when the panel carries no LevelsController, so each caller tests the result before using
// it.
LevelsController* Levels(engine::Object& panel) { return panel.GetComponent<LevelsController>(); }
}  // namespace

// How this kind is played, for its how-to-play card.
constexpr std::u16string_view kHowToPlay =
    u"أمامك ثلاثة حروف أو أربعة، وتحتها صف من الخانات المخفية لكل كلمة. صِل بين الحروف "
    u"بإصبعك لتكوّن كلمة، فإن كانت صحيحة ظهرت في صفها حرفًا بعد حرف. إذا احترت فاضغط زر "
    u"الخلط ليتغير ترتيب الحروف. "
    u"تنتهي المرحلة حين تكشف كل الكلمات.";

// The table is built on the first call and the same object is returned from then on, so a
// reference to it stays valid while the program runs.
const kit::PuzzleKind& Kind() {
    static const kit::PuzzleKind kind{
        .number = 3,
        .panelName = "Game3",
        .buildPanel =
            [](engine::World& world, engine::Object& panel, const content::LevelSupply& levels) {
                // Both lambdas hold the level supply by reference and are kept for building levels
                // later, so the supply must outlive the panel. Levels for which Generated3 is true
                // count as slow and may be made on another thread.
                BuildGame3Panel(
                    world, panel, [&levels](int i) { return levels.Game3(i); },
                    [&levels](int i) { return levels.Generated3(i); });
            },
        .plan = &PlanSelections,
        .playsWholePlan = false,
        .cornerButtons = false,  // its panel has its own settings button
        .cornerButtonsY = 0,
        .helpButton = {-200, 690},  // in its bottom row, between the re-deal and the stages
        .hintStrip = [](engine::Object& panel) -> engine::Object* {
            auto* c = Levels(panel);
            return c ? c->AidePanel.get() : nullptr;
        },
        .hintCard = [](engine::Object& panel) -> engine::Object* {
            auto* c = Levels(panel);
            return c ? c->AideDesplayer.get() : nullptr;
        },
        .hintWord = [](engine::Object& panel, bool, bool) -> std::optional<std::u16string> {
            auto* levels = Levels(panel);
            if (!levels) {
                engine::Log("hint: the game 3 panel has no level controller");
                return std::nullopt;
            }
            const std::u16string* found = kit::FirstWordLeft(levels->LKALIMAT_LLI_BA9YAN);
            if (!found) {
                engine::Log("hint: game 3 has no word left to show");
                return std::nullopt;
            }
            // This list already holds display forms: shaping them again would garble them.
            engine::Log("aa = " + text::Utf16ToUtf8(*found));
            // Returned by value, so the caller's word does not depend on the controller's list
            // staying unchanged.
            return *found;
        },
        .hintShowsStrip = true,
        .paysPerWord = true,
        .title = u"تكوين الكلمات",
        .howToPlay = kHowToPlay,
        // 4, not 3: the number the game has always recorded for its third kind.
        .activeGame = 4,
        .levelIndex = []() -> int& { return shell::Controller::IndexLevelInGame3; },
        .levelIndexKey = &shell::Controller::IndexLevelInGame3_Playerbref_Name,
        .levelStep = 1,
        .bannerAfterSettings = false,
        .hintRank = 2,
        .hidesCoinPacks = true,
        .useSettingsPanel =
            [](engine::Object& panel, engine::Object& settings) {
                if (auto* levels = panel.GetComponent<LevelsController>())
                    levels->SettingPanel = &settings;
                else
                    engine::Log("settings: the game 3 panel has no level controller to open it");
            },
        .contentFile = "game3.json",
        .contentName = "word building",
        // Every common word its tiles build must be offered.
        .checkedAgainstWords = true,
        .loadContent =
            [](const std::filesystem::path& file, const content::WordList* words,
               content::GameContent& into) {
                return content::TakeLoaded(content::LoadGame3(file, words), into.game3, file);
            },
        .levelCount =
            [](const content::GameContent& content) { return content.game3.levels.size(); },
        .checkGenerated =
            [](const content::LevelGenerator& generator, const content::GameContent& authored,
               int index, const std::string& file, std::vector<content::Problem>& problems,
               std::vector<std::u16string>& words) {
                const auto level = generator.Game3(index);
                if (!level) return false;
                // An empty word list is passed as null, which tells "there is no list to check
                // against" apart from a list that lacks a word.
                const content::WordList* list =
                    authored.words.words.empty() ? nullptr : &authored.words;
                for (auto& problem : content::CheckGame3Level(*level, file, index, list))
                    problems.push_back(std::move(problem));
                // The level's words are added even when the check found problems. False is
                // returned just when the generator has no level at this index, and then both
                // output lists are untouched.
                words.insert(words.end(), level->words.begin(), level->words.end());
                return true;
            },
        .generatedNote =
            [](const content::LevelGenerator& generator) {
                return " (" + std::to_string(generator.game3Sets()) + " tile sets in all)";
            },
        .setUpLevel =
            [](engine::Object& panel) {
                if (auto* c = Levels(panel)) c->SetUpLevel();
            },
        .prepareLevel =
            [](engine::Object& panel) {
                auto* c = Levels(panel);
                // With no controller there is nothing to prepare, so the answer is true.
                return !c || c->PrepareLevel();
            },
        .retireLevel =
            [](engine::Object& panel, int index, std::vector<engine::ObjectRef>& leftovers) {
                if (auto* c = Levels(panel)) c->RetireLevel(index, &leftovers);
            }};
    return kind;
}

}  // namespace game3
