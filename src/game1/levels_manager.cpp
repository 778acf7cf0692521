/*
 * Takes a level through set-up, play and retirement. LevelManager resets the word lists and
 * counters, builds the level's objects if they are made on demand, and shows them; the level's
 * answer holder then fills the lists. During play Update redraws the labels and derives the
 * found-word row from the shared count of correct answers. The holder's completion report starts
 * the celebration and a delayed call that requests the success panel, or puts it off until this
 * object is shown again. RetireLevel hides the level and, for one built on demand, empties its
 * slots so that it can be built anew.
 */
#include "game1/levels_manager.h"

#include <algorithm>

#include "ads/ad_manager.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game1/game1_kind.h"
#include "game1/game_manager.h"
#include "game1/onmouve.h"
#include "kit/ui_kit.h"
#include "progression/admob_native.h"
#include "progression/celebration.h"
#include "progression/score_point.h"
#include "shell/controller.h"
#include "text/display_form.h"

namespace game1 {

using shell::Controller;

namespace {
std::u16string Decimal(int value) { return kit::Number(value); }

// Gives a pointer to the entry, or null outside the list: with three entries, index 3 and index -1
// both give null. The entry found may itself be an empty reference, so callers test both.
template <class V>
auto At(V& list, int index) -> decltype(&list[0]) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return &list[index];
}
}  // namespace

void LevelsManager::Shown() {
    Controller::RecordShown(Kind());
    if (successOwed_) {
        // Cleared before the call, because after() sets it again if the panel is still not active.
        successOwed_ = false;
        after();
    }
}

void LevelsManager::FirstRun() {
    controller = world().FindObjectOfType<Controller>();
    admobNative = world().FindObjectOfType<progression::AdmobNative>();
    source = object().GetComponent<engine::SoundPlayer>();
    LevelManager();
}

void LevelsManager::LevelManager() {
    if (auto* ads = ads::AdManager::instance.get()) ads->RequestBannerAd();
    if (auto* o = AidePanel.get()) o->SetActive(true);
    for (auto* o : {BJPanel.get(), Questionanel.get(), DisplayerAidePanel.get()})
        if (o) o->SetActive(false);
    Controller::GameNumber = 1;
    // The lists are emptied before the level is activated below, since its answer holder fills
    // them when it starts; clearing them later would lose its words.
    answersInversed.clear();
    lliB9a.clear();
    answersNormal.clear();
    yes = true;
    go = true;
    // A swipe cut off when the last level was hidden must not leave its letters behind.
    onmouve::ismouved = false;
    onmouve::SelectionedCharacter.clear();
    onmouve::AllSelectionedCharacter.clear();

    const int index = Controller::IndexLevelInGame1;
    if (auto* level = At(Levels, index); BuildLevelAt && index >= 0 && (!level || !level->get()))
        BuildLevelAt(*this, index);
    // Looked up afresh, because the builder has just been handed this manager and may have changed
    // the list.
    if (auto* level = At(Levels, index); level && level->get()) {
        engine::Object& object = *level->get();
        object.SetActive(true);
        // Set up again after the level's answer holder already filled the lists (both start
        // steps can fall in one frame): fill them again so they hold the level's words.
        if (auto* holder = object.GetComponent<GameManager>(); holder && holder->hasRunFirst())
            holder->setupThrueAnswerA();
    } else {
        engine::Log("game 1: no level " + std::to_string(index) + " (there are " +
                    std::to_string(Levels.size()) + ")");
    }
    if (auto* panel = At(RawPanel, index); panel && panel->get()) panel->get()->SetActive(true);
    if (auto* raw = At(Raw, index); raw && raw->get()) raw->get()->SetEnabled(true);

    // A zero count also makes the next Update blank and hide the found-word row of the previous
    // level.
    indexCorrectAnswer = 0;
    CorrectAnswerIs = 0;
    AnswerIsTrue = false;
    WordIsComplet = false;
    loggedOverflowAt_ = 0;
}

// Returns true when there is nothing left to wait for, and false while MakeLevelAhead reports the
// level as not ready, so the caller has to ask again. True does not promise a level: with no
// builder or a negative index it is returned at once, and LevelManager logs a level it cannot
// find.
bool LevelsManager::PrepareLevel() {
    const int index = Controller::IndexLevelInGame1;
    if (!BuildLevelAt || index < 0) return true;
    if (auto* level = At(Levels, index); level && level->get()) return true;
    // Without MakeLevelAhead the level is built right here, within this call.
    if (MakeLevelAhead && !MakeLevelAhead(index)) return false;
    BuildLevelAt(*this, index);
    return true;
}

// Checks the finished selection against the level's words by exact match. A hit adds the display
// form to answersNormal and takes the word off lliB9a, the list of words still missing that
// PlanSwipes reads. A word spelled a second time is no longer in lliB9a, so only answersNormal
// grows.
void LevelsManager::verificationAnswers() {
    const std::u16string& selection = onmouve::AllSelectionedCharacter;
    if (selection.empty()) return;
    auto word = std::find(answersInversed.begin(), answersInversed.end(), selection);
    if (word == answersInversed.end()) return;
    answersNormal.push_back(text::DisplayForm(*word, {tashkeel, hinduNumbers}));
    if (auto left = std::find(lliB9a.begin(), lliB9a.end(), *word); left != lliB9a.end())
        lliB9a.erase(left);
}

void LevelsManager::BeforSucces1() {
    // The wait before the success panel is the celebration's.
    if (auto* celebration = world().FindObjectOfType<progression::Celebration>())
        celebration->Play();
    // The player can leave during this delay, which is why after() checks again whether the panel
    // is active.
    Invoke("after", kSuccessDelay, &LevelsManager::after);
}

void LevelsManager::after() {
    if (!object().activeInHierarchy()) {
        // The player left for the menu: the panel opens when this game is shown again.
        successOwed_ = true;
        engine::Log("game 1: level complete while away; the success panel waits for the return");
        return;
    }
    if (!admobNative) admobNative = world().FindObjectOfType<progression::AdmobNative>();
    if (auto* panel = admobNative.get())
        panel->RequestNative();
    else
        engine::Log("game 1: level complete, but there is no success panel");
}

void LevelsManager::Update() {
    if (auto* label = LevelNumberInGame.get())
        label->SetText(Decimal(Controller::IndexLevelGenerale));
    if (auto* label = ScoreGeneraleInGame.get()) label->SetText(Decimal(Controller::score));
    AnswerButtonManager();
}

// Works from the count alone and runs every frame, so each step must bear repeating. With a count
// of 2 it turns on entry 1; entry 0 was turned on when the count was 1 and stays on until the
// count returns to 0.
void LevelsManager::AnswerButtonManager() {
    const int k = indexCorrectAnswer;
    if (k > 0) {
        const int i = k - 1;
        engine::ObjectRef* button = At(TrueAnswerBtn, i);
        engine::ObjectRef* point = At(scorePoints, i);
        if (button && button->get()) {
            button->get()->SetActive(true);
            if (auto* animator = button->get()->GetComponent<engine::Animator>())
                animator->SetEnabled(true);
        }
        if (point && point->get()) point->get()->SetActive(true);
        // Logged once per count rather than every frame: with five buttons, a sixth word gives
        // index 5, which has no entry.
        if ((!button || !point) && loggedOverflowAt_ != k) {
            // A word spelled again from other tiles counts again, past the last button.
            loggedOverflowAt_ = k;
            engine::Log("game 1: word " + std::to_string(k) + " found, but there are only " +
                        std::to_string(TrueAnswerBtn.size()) + " found-word buttons and " +
                        std::to_string(scorePoints.size()) + " score points");
        }
    } else if (k == 0) {
        for (auto& ref : TrueAnswerBtn) {
            engine::Object* button = ref.get();
            if (!button) continue;
            if (auto* animator = button->GetComponent<engine::Animator>())
                animator->SetEnabled(false);
            for (auto& child : button->children())
                if (auto* label = child->GetComponentInChildren<engine::Label>(true)) {
                    label->SetText(u"");
                    // Only the first child that has a label is blanked; the search ends there.
                    break;
                }
            button->SetActive(false);
        }
        for (auto& ref : scorePoints) {
            if (auto* point = ref.get()) {
                point->SetActive(false);
                if (auto* star = point->GetComponent<progression::test>()) star->Rearm();
                // Ready to play when the point's word is found.
                if (auto* animator = point->GetComponent<engine::Animator>())
                    animator->SetEnabled(true);
            }
        }
    }
    // Runs after both branches, so a point turned on above is looked at in the same frame.
    SettleScorePoints();
}

void LevelsManager::SettleScorePoints() {
    // A played score point keeps still: shown again (back from the menu) it must not give its
    // word's point a second time.
    for (auto& ref : scorePoints) {
        engine::Object* point = ref.get();
        if (!point || !point->activeInHierarchy()) continue;
        auto* animator = point->GetComponent<engine::Animator>();
        // An empty state name means the animation has not begun, so the point is left enabled to
        // play.
        if (!animator || !animator->enabled() || animator->currentState().empty()) continue;
        // Only a clip that does not loop can finish: one of 0.5 s is stopped once its state time
        // reaches 0.5, while a looping one runs on.
        for (const auto& state : animator->states)
            if (state.clip.name == animator->currentState() && !state.clip.loop &&
                animator->stateTime() >= state.clip.length)
                animator->SetEnabled(false);
    }
}

// Given `leftovers`, the objects are hidden and handed over instead of destroyed, and dealing with
// them is then up to the caller.
void LevelsManager::RetireLevel(int index, std::vector<engine::ObjectRef>* leftovers) {
    auto* level = At(Levels, index);
    if (!level) {
        engine::Log("game 1: cannot retire level " + std::to_string(index) + " (there are " +
                    std::to_string(Levels.size()) + ")");
        return;
    }
    if (auto* o = level->get()) o->SetActive(false);
    if (auto* panel = At(RawPanel, index); panel && panel->get()) panel->get()->SetActive(false);
    if (auto* raw = At(Raw, index); raw && raw->get()) raw->get()->SetEnabled(false);
    // Levels built up front are only hidden and keep their references, so they can be shown again.
    if (!BuildLevelAt) return;
    // Built on set-up, so taken down when done: the panel holds the level being played only.
    auto drop = [&](engine::Object* o) {
        if (!o) return;
        if (leftovers)
            leftovers->push_back(o);
        else
            world().Destroy(*o);
    };
    drop(level->get());
    if (auto* panel = At(RawPanel, index)) drop(panel->get());
    // Raw refers to a component, so the object that owns it is what has to go.
    if (auto* raw = At(Raw, index); raw && raw->get()) drop(&raw->get()->object());
    // An empty slot is what tells PrepareLevel and LevelManager to build the level again; a
    // reference left here would make them take it as present.
    level->reset();
    if (auto* panel = At(RawPanel, index)) panel->reset();
    if (auto* raw = At(Raw, index)) raw->reset();
}

// Null when the index is out of range, the slot is empty, the level is hidden or it has no answer
// holder, so callers must check.
GameManager* LevelsManager::CurrentLevel() const {
    auto* level = At(Levels, Controller::IndexLevelInGame1);
    if (!level || !level->get() || !level->get()->activeInHierarchy()) return nullptr;
    return level->get()->GetComponent<GameManager>();
}

// A reference field added to this class needs its own line here, or a clone's field would not go
// through the map.
void LevelsManager::RemapReferences(const engine::CloneMap& map) {
    map.Remap(BJPanel);
    map.Remap(Questionanel);
    map.Remap(DisplayerAidePanel);
    map.Remap(AidePanel);
    map.Remap(RawPanel);
    map.Remap(Raw);
    map.Remap(Levels);
    map.Remap(TrueAnswerBtn);
    map.Remap(scorePoints);
    map.Remap(ScoreGeneraleInGameTransform);
    map.Remap(ScoreGeneraleInGame);
    map.Remap(LevelNumberInGame);
    map.Remap(source);
    map.Remap(controller);
    map.Remap(admobNative);
}

}  // namespace game1
