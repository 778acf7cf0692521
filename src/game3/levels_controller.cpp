/*
 * Drives a word-building level from set-up to completion. Setting up makes or finds the level
 * object, resets lines and tile places and clones one covered slot per letter into the word rows.
 * A released selection is compared with the level's words: a match uncovers its row slot by slot
 * and then marks the word found, while a miss shakes the tiles. Both paths end in a stage check,
 * which counts the found words and, once all are found, clears the rows and calls for the success
 * panel. The selection lists are filled by the tiles and read here.
 */
#include "game3/levels_controller.h"

#include <algorithm>

#include "ads/ad_manager.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game3/data_scripts.h"
#include "game3/dmas.h"
#include "game3/game3_kind.h"
#include "game3/game_manager4.h"
#include "game3/onmouve4.h"
#include "game3/scene_util.h"
#include "progression/admob_native.h"
#include "shell/controller.h"
#include "shell/loading_screen.h"
#include "shell/word_shake.h"

namespace game3 {

using shell::Controller;

namespace {
using Row = std::vector<engine::ObjectRef> LevelsController::*;
// WordRow uses a word's number as the index here, so the order of the entries ties word k to row
// k. Member pointers let one table serve each instance of the controller, clones included.
constexpr Row kWordRows[LevelsController::kRows] = {
    &LevelsController::Word0, &LevelsController::Word1, &LevelsController::Word2,
    &LevelsController::Word3, &LevelsController::Word4, &LevelsController::Word5,
    &LevelsController::Word6, &LevelsController::Word7, &LevelsController::Word8,
    &LevelsController::Word9, &LevelsController::Word10};

using BuilderField = engine::ObjectRef LevelsController::*;
// In the same order as the rows: the slots of word k are cloned under builder k. There is one
// entry fewer than there are rows, which is enough because BuildRows stops at kMaxWords, 10, and
// so asks for builders 0 to 9.
constexpr BuilderField kBuilderFields[LevelsController::kBuilders] = {
    &LevelsController::builder0, &LevelsController::builder1, &LevelsController::builder2,
    &LevelsController::builder3, &LevelsController::builder4, &LevelsController::builder5,
    &LevelsController::builder6, &LevelsController::builder7, &LevelsController::builder8,
    &LevelsController::builder9};

// Null for an empty reference and for an object without the tile behaviour, so the selection
// clean-ups can pass over such entries.
onmouve4* TileOf(const engine::ObjectRef& ref) {
    engine::Object* o = ref.get();
    return o ? o->GetComponent<onmouve4>() : nullptr;
}
}  // namespace

std::vector<engine::ObjectRef>* LevelsController::WordRow(int k) {
    if (k < 0 || k >= kRows) return nullptr;
    return &(this->*kWordRows[k]);
}

engine::ObjectRef* LevelsController::Builder(int k) {
    if (k < 0 || k >= kBuilders) return nullptr;
    return &(this->*kBuilderFields[k]);
}

// Looked up afresh on each call, because the index moves on and RetireLevel can empty an entry.
// Callers must expect null.
GameManager4* LevelsController::CurrentLevel() const {
    const int index = Controller::IndexLevelInGame3;
    if (index < 0 || index >= static_cast<int>(LevelsStage1.size())) return nullptr;
    engine::Object* level = LevelsStage1[index].get();
    return level ? level->GetComponent<GameManager4>() : nullptr;
}

void LevelsController::Play(const engine::SoundClip& clip) {
    if (!Controller::sound) return;
    if (!source) source = object().GetComponent<engine::SoundPlayer>();
    if (auto* player = source.get()) player->PlayOneShot(clip);
}

// ---------------------------------------------------------------- lifecycle

void LevelsController::Shown() { Controller::RecordShown(Kind()); }

void LevelsController::Hidden() {
    // A drag cut off by leaving the panel never gets its release: free its tiles now.
    if (onmouve4::ismouved) {
        // The cut-off selection is dropped without an answer check. CareauxSelected keeps its
        // entries, as the three calls below work from it; the next press replaces them.
        onmouve4::ismouved = false;
        DeScale();
        DeSelecte();
        RemoveLines();
    }
}

void LevelsController::FirstRun() {
    controller = world().FindObjectOfType<Controller>();
    admobNative = world().FindObjectOfType<progression::AdmobNative>();
    if (auto* o = AidePack.get()) o->SetActive(false);
    if (auto* o = AideDesplayer.get()) o->SetActive(false);
    source = object().GetComponent<engine::SoundPlayer>();
    if (auto* cam = camera.get()) camerasource = cam->GetComponent<engine::SoundPlayer>();
    // Must come before ShowLevel, which moves the places back to what is saved here.
    SaveCharacterAnimatorPositions();
    ShowLevel();
}

void LevelsController::Update() {
    if (auto* label = ScoreGeneraleInGame.get()) label->SetText(Decimal16(Controller::score));
    if (!source) source = object().GetComponent<engine::SoundPlayer>();
    if (auto* player = source.get()) player->SetEnabled(Controller::sound);
}

// ---------------------------------------------------------------- level set-up

void LevelsController::SaveCharacterAnimatorPositions() {
    // oldpos is not grown, so its authored length decides how many places are saved. With 12
    // places and 10 entries, places 0 to 9 are saved and later restored, while 10 and 11 are only
    // rescaled and hidden.
    for (std::size_t i = 0; i < oldpos.size() && i < CharacterAnimator.size(); ++i)
        if (engine::Object* place = CharacterAnimator[i].get()) oldpos[i] = place->position().xy();
    positionsSaved_ = true;
}

void LevelsController::ShowLevel() {
    if (auto* ads = ads::AdManager::instance.get()) ads->RequestBannerAd();
    if (auto* label = LevelNumberInGame.get())
        label->SetText(Decimal16(Controller::IndexLevelGenerale));
    if (auto* o = AidePack.get()) o->SetActive(false);
    // A hint bought in the level before may still be up: its word cannot be built here.
    if (auto* o = AideDesplayer.get()) o->SetActive(false);

    const int index = Controller::IndexLevelInGame3;
    // An index past the end is tested first, which keeps the entry lookup in range. An empty entry
    // counts as not built, and that is the state RetireLevel leaves behind. The level is read from
    // the list only after this call, since the call may have filled it in.
    if (BuildLevelAt && index >= 0 &&
        (index >= static_cast<int>(LevelsStage1.size()) || !LevelsStage1[index]))
        BuildLevelAt(*this, index);
    engine::Object* level = index >= 0 && index < static_cast<int>(LevelsStage1.size())
                                ? LevelsStage1[index].get()
                                : nullptr;
    if (!level) {
        engine::Log("game 3: no level " + std::to_string(index) + " (there are " +
                    std::to_string(LevelsStage1.size()) + "); nothing to set up");
        // Lines and tile places are still reset, so nothing of the previous level's selection
        // stays on the panel.
        HideLines();
        SetupCharacterAnimator();
        AnswerIsTrue = false;
        return;
    }
    level->SetActive(true);
    HideLines();
    // The distributor needs the places before it deals. The level asks it to deal again when its
    // own tiles have finished appearing.
    if (auto* d = dmas.get()) {
        d->CharacterAnimator = CharacterAnimator;
        d->distributeurCharacters();
    } else {
        engine::Log("game 3: the level controller has no letter distributor");
    }
    SetupDisplayersStagte1();
    SetupCharacterAnimator();
    AnswerIsTrue = false;
}

// Meant to be called until it returns true. While the content is being made each call returns
// false; the call that builds the level object also returns false, because the rows remain; the
// next one builds the rows and returns true. If BuildLevelAt reports no such level, the answer is
// true at once, as there is nothing left to prepare.
bool LevelsController::PrepareLevel() {
    const int index = Controller::IndexLevelInGame3;
    if (!BuildLevelAt || index < 0) return true;
    if (index >= static_cast<int>(LevelsStage1.size()) || !LevelsStage1[index]) {
        if (MakeLevelAhead && !MakeLevelAhead(index)) return false;
        // Its word rows in a step of their own.
        return !BuildLevelAt(*this, index);
    }
    if (rowsBuiltFor_ != index)
        if (auto* level = LevelsStage1[index]->GetComponent<GameManager4>())
            BuildRows(*level, index);
    return true;
}

void LevelsController::SetupDisplayersStagte1() {
    if (GameManager4* level = CurrentLevel()) BuildRows(*level, Controller::IndexLevelInGame3);
}

void LevelsController::BuildRows(const GameManager4& level, int index) {
    // The continue button sets the level up, and so does this controller's first run when the
    // panel is new, and a level made ahead has its rows already: the rows are built once.
    if (rowsBuiltFor_ == index) return;
    // Recorded before the checks below, so a level that fails them is reported once and not on
    // every set-up. Slots are appended, so the rows have to be empty by now; destroylists empties
    // them and resets this index.
    rowsBuiltFor_ = index;
    const int words = static_cast<int>(level.ReversedAnswer.size());
    if (words < kMinWords || words > kMaxWords) {
        engine::Log("game 3 level " + std::to_string(index) + " has " + std::to_string(words) +
                    " words; rows are built for 3 to 10");
        return;
    }
    engine::Object* slotTemplate = HorizontalLayout.get();
    if (!slotTemplate) {
        engine::Log("game 3: no slot template; no word rows built");
        return;
    }
    auto* number = slotTemplate->GetComponent<ObjecttScripte>();
    auto* letter = FirstChildLabel(slotTemplate);
    const engine::Vec3 at = object().position();
    // The template itself is changed before each clone, and the clone carries the values away. A
    // four-letter word gives slots numbered 0 to 3, each holding its letter with the label
    // switched off until UncoverSlot turns it on. The order matters: entry j of a row is letter j,
    // and the reveal walks the row in that order.
    for (int k = 0; k < words; ++k) {
        engine::Object* builder = Builder(k)->get();
        const std::u16string& word = level.ReversedAnswer[k];
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (number) number->Number = static_cast<int>(i);
            if (letter) {
                letter->SetText(word.substr(i, 1));  // one unit, as authored
                letter->SetEnabled(false);
            }
            engine::Object& slot = world().Clone(*slotTemplate, builder, &at);
            slot.rotation = 0;
            WordRow(k)->emplace_back(&slot);
        }
    }
}

void LevelsController::SetupCharacterAnimator() {
    // A set-up can reach this before the first run has saved the places. They must be saved before
    // the loop below writes positions from oldpos.
    if (!positionsSaved_) SaveCharacterAnimatorPositions();
    for (std::size_t j = 0; j < CharacterAnimator.size(); ++j) {
        engine::Object* place = CharacterAnimator[j].get();
        if (!place) continue;
        if (j < oldpos.size()) place->SetPosition({oldpos[j].x, oldpos[j].y, 0});
        place->localScale = {1, 1, 1};
        place->SetActive(false);
    }
}

void LevelsController::VieweSettingPanel() {
    Play(InstintiateSound);
    if (auto* panel = SettingPanel.get())
        panel->SetActive(true);
    else
        engine::Log("game 3: no settings panel to show");
}

void LevelsController::ToStage() {
    Play(InstintiateSound);
    shell::LoadBehindScreen(world(), "Stages");
}

// ---------------------------------------------------------------- selection

void LevelsController::SetLines(bool shown) {
    // Each pair of neighbours in the selection names one line object. Tiles numbered 1, 5 and 9
    // give \"1-5\" and \"5-9\", and the last name entry stays as it was, since n tiles have n - 1
    // joins. The order counts: going from 5 to 1 looks for \"5-1\". A pair with no line of that
    // name shows nothing.
    for (std::size_t i = 0; i + 1 < CareauxSelectedNamesL.size(); ++i) {
        if (i + 1 >= CareauxSelectedNumbers.size()) break;
        CareauxSelectedNamesL[i] = CareauxSelectedNumbers[i] + "-" + CareauxSelectedNumbers[i + 1];
        for (auto& ref : Lines)
            if (engine::Object* line = ref.get(); line && line->name() == CareauxSelectedNamesL[i])
                line->SetActive(shown);
    }
}

void LevelsController::AddLines() { SetLines(true); }

void LevelsController::RemoveLines() { SetLines(false); }

// Goes through every line whatever the selection lists hold, which a level change needs because
// those lists may be out of date.
void LevelsController::HideLines() {
    for (auto& ref : Lines)
        if (engine::Object* line = ref.get()) line->SetActive(false);
}

void LevelsController::DeScale() {
    for (auto& ref : CareauxSelected)
        if (onmouve4* tile = TileOf(ref); tile && tile->Scaled) {
            // The scale is set back to 1 instead of subtracting what Enlarge added, so repeated
            // calls cannot drift. Clearing Scaled makes a second call skip the tile.
            tile->object().localScale = {1, 1, 0};
            tile->Scaled = false;
        }
}

void LevelsController::DeSelecte() {
    for (auto& ref : CareauxSelected)
        if (onmouve4* tile = TileOf(ref)) tile->Selected = false;
}

// ---------------------------------------------------------------- answer check

void LevelsController::VerificationAnswers() { StartSequence(WaitStage1(u"", 0)); }

// Checks one released selection. With no usable level or no match it goes straight to the stage
// check; with a match it first spends kRevealSeconds on each slot of the row.
engine::Sequence LevelsController::WaitStage1([[maybe_unused]] std::u16string name,
                                              [[maybe_unused]] float seconds) {
    // Held as a reference because the waits below span many frames and the level may be destroyed
    // meanwhile; it is tested again after them.
    engine::Ref<GameManager4> level = CurrentLevel();
    const std::u16string selection = onmouve4::AllSelectionedCharacter;
    const int words = level ? static_cast<int>(level->ReversedAnswer.size()) : 0;
    if (!level || words < kMinWords || words > kMaxWords) {
        StageCheck();
        co_return;
    }
    int match = -1;
    // Found words are passed over, so a word listed twice can be built twice: with the same word
    // at 1 and 4, the first selection fills row 1 and, once that is marked found, the next fills
    // row 4.
    for (int k = 0; k < words; ++k)
        if (selection == level->ReversedAnswer[k] && !level->Found(k)) {
            match = k;
            break;
        }
    if (match < 0) {
        AnswerIsTrue = false;
        if (auto* shake = object().GetComponent<shell::WordShake>()) shake->Start(CareauxSelected);
        StageCheck();
        co_return;
    }

    // Counts this reveal in reveals_ while it runs, which is what revealsRunning reports.
    RunningCount running(reveals_);
    // The row is read again at every step: the end of the level empties it.
    for (std::size_t j = 0;; ++j) {
        std::vector<engine::ObjectRef>& row = *WordRow(match);
        if (j >= row.size()) break;
        if (engine::Object* slot = row[j].get()) UncoverSlot(*slot);
        // The wait follows each slot, the last included: a four-letter word uncovers at 0, 1, 2
        // and 3 seconds and is marked found at about 4.
        co_await engine::WaitSeconds(kRevealSeconds);
    }
    if (GameManager4* g = level.get()) {
        if (static_cast<std::size_t>(match) < g->BoolNormaleAnswer.size())
            g->BoolNormaleAnswer[match] = true;
        if (static_cast<std::size_t>(match) < g->NormaleAnswer.size()) {
            auto& left = LKALIMAT_LLI_BA9YAN;
            // The list holds display forms, so the search uses NormaleAnswer and not the
            // selection. Only one entry is erased, which leaves the second copy of a repeated word
            // still to find.
            if (auto it = std::find(left.begin(), left.end(), g->NormaleAnswer[match]);
                it != left.end())
                left.erase(it);
        }
    }
    AnswerIsTrue = true;
    StageCheck();
}

void LevelsController::UncoverSlot(engine::Object& slot) {
    // Switched off before the effect is cloned in as a child of the slot, at the slot's own
    // position.
    if (auto* layout = slot.GetComponent<engine::LayoutGroup>()) layout->SetEnabled(false);
    if (engine::Object* effect = Animt.get()) {
        const engine::Vec3 at = slot.position();
        engine::Object& clone = world().Clone(*effect, &slot, &at);
        clone.rotation = slot.rotation;
    }
    if (auto* image = slot.GetComponent<engine::Image>()) image->sprite = kUncoveredSprite;
    if (auto* label = FirstChildLabel(&slot)) label->SetEnabled(true);
}

void LevelsController::StageCheck() {
    DeSelecte();
    RemoveLines();
    // Has to run before the comparison below, which reads the kamBool it recounts.
    Verification_If_Level_Finish_Or_No();
    GameManager4* level = CurrentLevel();
    if (!level) {
        engine::Log("game 3: stage check with no level " +
                    std::to_string(Controller::IndexLevelInGame3));
        return;
    }
    if (level->kamBool >= static_cast<int>(level->ReversedAnswer.size())) BeforSucces1();
}

void LevelsController::Verification_If_Level_Finish_Or_No() {
    GameManager4* level = CurrentLevel();
    if (!level) return;
    // Recounted from zero, so repeated checks do not inflate it. Points are different: each check
    // calls GainPoint once per word found so far. Finding three words one after another gives 1 +
    // 2 + 3 = 6 calls, and a miss in between adds one for each word already found.
    level->kamBool = 0;
    for (bool found : level->BoolNormaleAnswer) {
        if (!found) continue;
        level->kamBool += 1;
        Controller::GainPoint(world().store());
    }
}

void LevelsController::BeforSucces1() {
    GameManager4* level = CurrentLevel();
    if (!level) {
        engine::Log("game 3: no current level to complete");
        return;
    }
    if (level->completed) {
        // A later stage check (a second reveal of the last word) finds every word again.
        engine::Log("game 3: level " + std::to_string(Controller::IndexLevelInGame3) +
                    " is already complete");
        return;
    }
    // Set before the clean-up, so that any later stage check stops at the test above and the panel
    // is requested once.
    level->completed = true;
    SetupCharacterAnimator();
    destroylists();
    if (!admobNative) admobNative = world().FindObjectOfType<progression::AdmobNative>();
    if (auto* panel = admobNative.get())
        panel->RequestNative();
    else
        engine::Log("game 3: level complete, but there is no success panel");
}

void LevelsController::destroylists() {
    for (int k = 0; k < kRows; ++k) {
        auto& row = *WordRow(k);
        for (auto& ref : row)
            if (engine::Object* slot = ref.get()) world().Destroy(*slot);
        row = {};
    }
    // No level has rows now, so BuildRows will work for any index, the same one included.
    rowsBuiltFor_ = -1;
}

void LevelsController::RetireLevel(int index, std::vector<engine::ObjectRef>* leftovers) {
    if (index < 0 || index >= static_cast<int>(LevelsStage1.size())) {
        engine::Log("game 3: cannot retire level " + std::to_string(index) + " (there are " +
                    std::to_string(LevelsStage1.size()) + ")");
        return;
    }
    engine::Object* level = LevelsStage1[index].get();
    // Authored levels are only hidden and keep their entry; the rest of the method is for levels
    // built on set-up.
    if (level) level->SetActive(false);
    if (!BuildLevelAt) return;
    // Built on set-up, so taken down when done: the panel holds the level being played only.
    if (level && leftovers)
        leftovers->push_back(level);
    else if (level)
        world().Destroy(*level);
    // The entry is emptied but not removed, so later levels keep their index. An empty entry is
    // also what makes ShowLevel and PrepareLevel build the level again.
    LevelsStage1[index].reset();
}

// Points a clone's object and component references at their counterparts in the clone. A new
// reference field needs its own line here; plain values such as oldpos and the name lists do not.
void LevelsController::RemapReferences(const engine::CloneMap& map) {
    map.Remap(BJPanel);
    map.Remap(Questionanel);
    map.Remap(AidePanel);
    map.Remap(AideDesplayer);
    map.Remap(AidePack);
    for (int k = 0; k < kBuilders; ++k) map.Remap(*Builder(k));
    map.Remap(LevelsStage1);
    map.Remap(Lines);
    map.Remap(Backgrounds);
    map.Remap(camera);
    map.Remap(CareauxSelected);
    map.Remap(CharacterAnimator);
    map.Remap(LevelNumberInGame);
    map.Remap(ScoreGeneraleInGame);
    map.Remap(SettingPanel);
    map.Remap(HorizontalLayout);
    map.Remap(HorizontalLayout2);
    map.Remap(VerticalalLayoutToLeft);
    map.Remap(VerticalalLayout);
    map.Remap(Animt);
    for (int k = 0; k < kRows; ++k) map.Remap(*WordRow(k));
    map.Remap(dmas);
    map.Remap(source);
    map.Remap(camerasource);
    map.Remap(controller);
    map.Remap(admobNative);
}

}  // namespace game3
