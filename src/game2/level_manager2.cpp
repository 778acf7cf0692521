/*
 * Carries a grid level from set-up to the success panel. ShowQuestion resets the shared state and
 * shows the level at Controller::IndexLevelInGame2, building it first if needed. During play the
 * CareauxSelected lists describe the current drag: the line, colour and scale methods work from
 * them, VerificationAnswers checks the spelled word, and CharacterAnimatorManager sends its
 * letters to the picture. When GameManager2 sees the level complete and nothing in flight, it
 * calls BeforSucces1, which leads to after and the success panel; RetireLevel then hides or
 * removes the level.
 */
#include "game2/level_manager2.h"

#include <algorithm>

#include "ads/ad_manager.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game2/game2_kind.h"
#include "game2/game_manager2.h"
#include "game2/onmouve2.h"
#include "game2/translate_scripte.h"
#include "kit/ui_kit.h"
#include "progression/admob_native.h"
#include "progression/celebration.h"
#include "shell/controller.h"

namespace game2 {

using shell::Controller;

namespace {
std::u16string Decimal(int value) { return kit::Number(value); }

// An index out of range and an empty entry both give null, so callers handle "no level here" with
// one check.
engine::Object* At(const std::vector<engine::ObjectRef>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[index].get();
}

onmouve2* CellOf(const engine::ObjectRef& ref) {
    engine::Object* o = ref.get();
    return o ? o->GetComponent<onmouve2>() : nullptr;
}
}  // namespace

void LevelManager2::Shown() {
    Controller::RecordShown(Kind());
    if (successOwed_) {
        // Cleared first, because after() sets it again if the panel is still not active in the
        // hierarchy.
        successOwed_ = false;
        after();
    }
    if (!hasRunFirst()) return;
    // Back from the menu: characters a cut-off launch still owed fly now.
    for (auto& launch : launches_)
        if (!launch->left.empty()) StartLaunch(launch);
}

void LevelManager2::Hidden() {
    // A drag cut off by leaving the panel never gets its release: undo it, or its cells would
    // stay marked for the rest of the level.
    if (onmouve2::ismouved) {
        onmouve2::ismouved = false;
        Decolor();
        RemoveLines();
        DeSelecte();
        IndexColor -= 1;
    }
}

void LevelManager2::FirstRun() {
    source = object().GetComponent<engine::SoundPlayer>();
    controller = world().FindObjectOfType<Controller>();
    admobNative = world().FindObjectOfType<progression::AdmobNative>();
    // The home positions must be recorded before any character flies, since SetupCharacterAnimator
    // later puts the characters back on them.
    SetupPositionsCharacterAnimator();
    ShowQuestion();
}

void LevelManager2::SetupPositionsCharacterAnimator() {
    // Sized to the whole array, so position i belongs to character i even when some entries are
    // null.
    OldPosCharacterAnimator.assign(CharacterAnimator.size(), {});
    for (std::size_t i = 0; i < CharacterAnimator.size(); ++i)
        if (auto* c = CharacterAnimator[i].get()) OldPosCharacterAnimator[i] = c->position().xy();
}

void LevelManager2::ShowQuestion() {
    if (auto* ads = ads::AdManager::instance.get()) ads->DestroyBannerAd();
    if (auto* o = AidePanel.get()) o->SetActive(true);
    // A hint bought in the level before may still be up: it names a word of that level.
    if (auto* o = DisplayerAidePanel.get()) o->SetActive(false);
    if (auto* o = BJPanel.get()) {
        o->SetActive(true);
        if (auto* image = o->GetComponent<engine::Image>()) image->color = {1, 1, 1, 1};
    }
    if (auto* o = Questionanel.get()) o->SetActive(false);
    Controller::GameNumber = 2;
    indexCorrectAnswer = 0;
    // -1 stands for no colour chosen yet; RandomColor expects the index to have been raised to 0
    // or more before it is called.
    IndexColor = -1;
    AnswerIsTrue = false;
    HideLines();

    const int index = Controller::IndexLevelInGame2;
    // Played level k sits at position 2k, so index 4 is played level 2. A level that PrepareLevel
    // has already built is found here and not built twice.
    if (BuildLevelAt && !At(levels, index)) BuildLevelAt(*this, index);
    engine::Object* pictures = At(ImageToFind, index);
    engine::Object* level = At(levels, index);
    if (!pictures || !level || !level->GetComponent<GameManager2>()) {
        // Past the last level, or a damaged index (odd entries hold no level): show nothing.
        engine::Log("game 2: no level at index " + std::to_string(index) + " (there are " +
                    std::to_string(levels.size()) + " level entries and " +
                    std::to_string(ImageToFind.size()) + " picture entries)");
        return;
    }
    // The level's answer holder looks up shown pictures by tag when its deal-in ends, so the row
    // has to be visible by then.
    pictures->SetActive(true);
    level->SetActive(true);
}

// Builds the current level ahead of ShowQuestion. False means that MakeLevelAhead reported the
// level as not ready and nothing was built, so the caller can ask again; true also covers a level
// that already exists and a panel without a builder.
bool LevelManager2::PrepareLevel() {
    const int index = Controller::IndexLevelInGame2;
    if (!BuildLevelAt || At(levels, index)) return true;
    if (MakeLevelAhead && !MakeLevelAhead(index)) return false;
    BuildLevelAt(*this, index);
    return true;
}

void LevelManager2::Update() {
    if (auto* label = LevelNumberInGame.get())
        label->SetText(Decimal(Controller::IndexLevelGenerale));
    if (auto* label = ScoreGeneraleInGame.get()) label->SetText(Decimal(Controller::score));
    if (auto* player = source.get()) player->SetEnabled(Controller::sound);
}

// Picks the colour by position, not at random: IndexColor 2 gives the third palette entry. At 6
// the index wraps to 0 and the method returns early, so perfectColor keeps its value for that
// call.
void LevelManager2::RandomColor() {
    if (IndexColor > 5) {
        IndexColor = 0;
        return;  // the colour of the sixth word stays
    }
    if (myColor.size() < 6) myColor.resize(6);
    // The palette is copied in on each call that gets this far, so other values stored in these
    // entries of myColor do not last.
    std::copy(std::begin(kPalette), std::end(kPalette), myColor.begin());
    if (IndexColor < 0) {
        engine::Log("game 2: colour index " + std::to_string(IndexColor) + " is below 0; using 0");
        IndexColor = 0;
    }
    perfectColor = myColor[IndexColor];
}

void LevelManager2::ShowLinesOfSelection(bool show) {
    const std::size_t n = CareauxSelectedNumbers.size();
    // Besides having no line to draw, an empty selection would make the unsigned n - 1 below wrap
    // to a huge number.
    if (n < 2) return;
    // The cells keep the three lists the same length; a list cut short names no more lines.
    const std::size_t pairs =
        std::min({n - 1, CareauxSelectedNamesL.size(), CareauxSelectedNamesR.size()});
    for (std::size_t i = 0; i < pairs; ++i) {
        // A line object carries one name, but a drag may cross it either way. For cells "7" then
        // "8" both "7-8" and "8-7" are tried.
        CareauxSelectedNamesL[i] = CareauxSelectedNumbers[i] + "-" + CareauxSelectedNumbers[i + 1];
        CareauxSelectedNamesR[i] = CareauxSelectedNumbers[i + 1] + "-" + CareauxSelectedNumbers[i];
        for (auto& ref : Lines) {
            engine::Object* line = ref.get();
            if (!line) continue;
            if (line->name() != CareauxSelectedNamesL[i] &&
                line->name() != CareauxSelectedNamesR[i])
                continue;
            if (show) {
                line->SetActive(true);
                if (auto* image = line->GetComponent<engine::Image>()) image->color = perfectColor;
            } else {
                line->SetActive(false);
            }
        }
    }
}

void LevelManager2::AddLines() { ShowLinesOfSelection(true); }

void LevelManager2::RemoveLines() { ShowLinesOfSelection(false); }

// Unlike RemoveLines, this ignores the selection and also clears the lines of words already found.
void LevelManager2::HideLines() {
    for (auto& ref : Lines)
        if (auto* line = ref.get()) line->SetActive(false);
}

void LevelManager2::Decolor() {
    for (auto& ref : CareauxSelected)
        if (auto* cell = CellOf(ref); cell && cell->Colored) {
            // The Colored flag is checked and then cleared, so a second call does not unmark the
            // same cell again.
            cell->Unmark();
            cell->Colored = false;
        }
}

void LevelManager2::DeSelecte() {
    for (auto& ref : CareauxSelected)
        if (auto* cell = CellOf(ref); cell && cell->Selected) cell->Selected = false;
}

// Takes 0.05 off each scaled cell, for example from 1.05 back to 1. The Scaled flag makes this
// happen once per enlargement; without it repeated calls would keep shrinking the cell.
void LevelManager2::DeScale() {
    for (auto& ref : CareauxSelected)
        if (auto* cell = CellOf(ref); cell && cell->Scaled) {
            cell->object().localScale.x -= 0.05f;
            cell->object().localScale.y -= 0.05f;
            cell->Scaled = false;
        }
}

// Gives null for a level that exists but is hidden, so callers such as PlanDrags act on a visible
// grid only.
GameManager2* LevelManager2::CurrentLevel() const {
    engine::Object* level = At(levels, Controller::IndexLevelInGame2);
    if (!level || !level->activeInHierarchy()) return nullptr;
    return level->GetComponent<GameManager2>();
}

// Compares the spelled letters with the six slots in order and stops at the first exact match. A
// match sets AnswerIsTrue, aims the flight at that slot's picture and takes the word off the list
// of words left. A miss leaves AnswerIsTrue and the target as they were, and the count of found
// words is not changed here.
void LevelManager2::VerificationAnswers() {
    engine::Object* level = At(levels, Controller::IndexLevelInGame2);
    GameManager2* g = level ? level->GetComponent<GameManager2>() : nullptr;
    if (!g) {
        engine::Log("game 2: no answers to check at level " +
                    std::to_string(Controller::IndexLevelInGame2));
        return;
    }
    const std::u16string& selection = onmouve2::AllSelectionedCharacter;
    if (selection.empty()) return;  // an unused slot holds "" and must never match
    for (int slot = 1; slot <= GameManager2::kSlots; ++slot) {
        if (selection != g->Answer(slot)) continue;
        AnswerIsTrue = true;
        TranslateScripte::target = g->Image(slot);
        if (!TranslateScripte::target)
            engine::Log("game 2: word " + std::to_string(slot) + " has no picture to fly to");
        auto& left = g->LLiBa9i;
        if (auto it = std::find(left.begin(), left.end(), g->Answer(slot)); it != left.end())
            left.erase(it);
        return;
    }
}

void LevelManager2::CharacterAnimatorManager() {
    StartSequence(WaitCharacterAnimatorManager(u"", 0));
}

// This is a plain function that returns RunLaunch's sequence, so its body runs at once, when it is
// called. The cells and letters are therefore copied before any wait, and a later change to the
// selection cannot alter the launch.
engine::Sequence LevelManager2::WaitCharacterAnimatorManager(
    [[maybe_unused]] std::u16string sceneName, [[maybe_unused]] float seconds) {
    auto launch = std::make_shared<Launch>();
    // In the order of the character array, not the selection order.
    for (auto& ref : CharacterAnimator) {
        engine::Object* character = ref.get();
        auto* flight = character ? character->GetComponent<TranslateScripte>() : nullptr;
        if (!flight) continue;
        // Cells are matched by number: if the characters are stored in number order, a selection
        // of 9, 3, 8 launches 3, 8, 9.
        for (auto& cellRef : CareauxSelected) {
            onmouve2* cell = CellOf(cellRef);
            if (!cell || cell->Number != flight->Number) continue;
            launch->left.push_back(ref);
            launch->letters.push_back(cell->Letter());
        }
    }
    // Listed before it runs, so CharactersInFlight counts it and Shown can restart it after a
    // cut-off.
    launches_.push_back(launch);
    return RunLaunch(launch);
}

void LevelManager2::StartLaunch(std::shared_ptr<Launch> launch) {
    StartSequence(RunLaunch(std::move(launch)));
}

// Sends off one character per kLaunchSpacing. The lists are shared with launches_ and shrink as it
// goes, so a new sequence on the same launch carries on where the old one stopped.
engine::Sequence LevelManager2::RunLaunch(std::shared_ptr<Launch> launch) {
    while (!launch->left.empty()) {
        engine::Object* character = launch->left.front().get();
        const std::u16string letter = launch->letters.front();
        // Removed before the wait, so a restart does not send this character twice.
        launch->left.erase(launch->left.begin());
        launch->letters.erase(launch->letters.begin());
        if (auto* flight = character ? character->GetComponent<TranslateScripte>() : nullptr) {
            flight->go = true;
            flight->yes = true;
            // One character object serves a cell number in every level: show this level's letter.
            if (auto* label = character->GetComponentInChildren<engine::Label>(true)) {
                label->color = perfectColor;
                label->SetText(letter);
            }
            // Shown last, once its letter and colour are set, so the letter from an earlier use
            // does not appear.
            character->SetActive(true);
        }
        co_await engine::WaitSeconds(kLaunchSpacing);
    }
    std::erase(launches_, launch);
}

// Both checks are needed: between two launches the earlier characters may have landed while others
// still wait in the list, and after the last launch the list is empty while characters are still
// active.
bool LevelManager2::CharactersInFlight() const {
    for (auto& launch : launches_)
        if (!launch->left.empty()) return true;
    for (auto& ref : CharacterAnimator)
        if (auto* c = ref.get(); c && c->activeSelf()) return true;
    return false;
}

// Expects that no character is in flight, as it hides them all and moves them home;
// GameManager2::Update checks this before calling.
void LevelManager2::BeforSucces1() {
    SetupCharacterAnimator();
    // The wait before the success panel is the celebration's.
    if (auto* celebration = world().FindObjectOfType<progression::Celebration>())
        celebration->Play();
    // Scheduled whether or not a celebration was found, so the success panel does not depend on
    // one.
    Invoke("after", kSuccessDelay, &LevelManager2::after);
}

void LevelManager2::SetupCharacterAnimator() {
    for (std::size_t i = 0; i < CharacterAnimator.size(); ++i) {
        engine::Object* c = CharacterAnimator[i].get();
        if (!c) continue;
        // A character without a recorded home stays where it is and is just hidden.
        const engine::Vec2 home =
            i < OldPosCharacterAnimator.size() ? OldPosCharacterAnimator[i] : c->position().xy();
        c->SetPosition({home.x, home.y, 0});
        c->SetActive(false);
    }
}

void LevelManager2::after() {
    if (!object().activeInHierarchy()) {
        // The player left for the menu: the panel opens when this game is shown again.
        successOwed_ = true;
        engine::Log("game 2: level complete while away; the success panel waits for the return");
        return;
    }
    // Looked up again in case the panel was not in the scene when FirstRun ran.
    if (!admobNative) admobNative = world().FindObjectOfType<progression::AdmobNative>();
    if (auto* panel = admobNative.get())
        panel->RequestNative();
    else
        engine::Log("game 2: level complete, but there is no success panel");
}

// Hides the level at the given index and, when levels are built on demand, also removes it. With
// leftovers the objects are handed to the caller, who then has to destroy them; without it they
// are destroyed here. Levels that were not built on demand are only hidden and stay in the arrays.
void LevelManager2::RetireLevel(int index, std::vector<engine::ObjectRef>* leftovers) {
    engine::Object* pictures = At(ImageToFind, index);
    engine::Object* level = At(levels, index);
    if (!pictures && !level)
        engine::Log("game 2: cannot retire level " + std::to_string(index) + " (there are " +
                    std::to_string(levels.size()) + ")");
    if (pictures) pictures->SetActive(false);
    if (level) level->SetActive(false);
    // Hidden here, on the hidden panel, the next level's set-up finds them hidden already and
    // the continue frame does not list and unlist them.
    HideLines();
    if (!BuildLevelAt) return;
    // Built on set-up, so taken down when done: the panel holds the level being played only.
    for (engine::Object* o : {pictures, level}) {
        if (!o) continue;
        if (leftovers)
            leftovers->push_back(o);
        else
            world().Destroy(*o);
    }
    // Emptying the entries lets ShowQuestion and PrepareLevel see that the level must be built
    // again. Objects handed over in leftovers may still exist, and would otherwise pass for a
    // ready level.
    if (index >= 0 && index < static_cast<int>(ImageToFind.size())) ImageToFind[index].reset();
    if (index >= 0 && index < static_cast<int>(levels.size())) levels[index].reset();
}

void LevelManager2::RemapReferences(const engine::CloneMap& map) {
    map.Remap(BJPanel);
    map.Remap(Questionanel);
    map.Remap(DisplayerAidePanel);
    map.Remap(AidePanel);
    map.Remap(ImageToFind);
    map.Remap(levels);
    map.Remap(Lines);
    map.Remap(CharacterAnimator);
    map.Remap(ScoreGeneraleInGame);
    map.Remap(LevelNumberInGame);
    map.Remap(CareauxSelected);
    map.Remap(source);
    map.Remap(controller);
    map.Remap(admobNative);
    launches_.clear();  // a copy owes no characters of the original's words
}

}  // namespace game2
