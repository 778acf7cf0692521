/*
 * Turns a drag across the letter tiles into a selection. The tile pressed first starts it, each
 * tile entered adds its letter, and the release hands the result to the level controller for
 * checking. The drag flag, the counter and the spelled text are shared by all tiles, while the
 * list of chosen tiles lives on the controller.
 */
#include "game3/onmouve4.h"

#include "engine/log.h"
#include "engine/world.h"
#include "game3/levels_controller.h"
#include "game3/scene_util.h"
#include "shell/controller.h"
#include "shell/word_shake.h"

namespace game3 {

void onmouve4::FirstRun() {
    levelsController = world().FindObjectOfType<LevelsController>();
    ismouved = false;
    image = object().GetComponent<engine::Image>();
    source = object().GetComponent<engine::SoundPlayer>();
    if (!thisCharacter) engine::Log("game 3 tile " + object().name() + " has no letter label");
    // A tile without a letter takes no part in the level.
    if (Letter().empty()) object().SetActive(false);
}

std::u16string onmouve4::Letter() const {
    auto* label = thisCharacter.get();
    return label ? label->text : std::u16string();
}

LevelsController* onmouve4::Controller() {
    if (!levelsController) levelsController = world().FindObjectOfType<LevelsController>();
    return levelsController.get();
}

void onmouve4::Play(const engine::SoundClip& clip) {
    if (!shell::Controller::sound) return;
    if (auto* player = source.get()) player->PlayOneShot(clip);
}

void onmouve4::Enlarge() {
    if (auto* animator = object().GetComponent<engine::Animator>()) animator->SetEnabled(false);
    object().localScale.x += kGrow;
    // Scaled records the growth, and the controller's DeScale resets only tiles that carry it.
    object().localScale.y += kGrow;
    Scaled = true;
}

void onmouve4::Down() {
    if (Selected) return;
    LevelsController* levels = Controller();
    if (!levels) {
        engine::Log("game 3 tile: no level controller; the press is ignored");
        return;
    }
    // A new selection starts from the tiles' own places.
    if (auto* shake = levels->object().GetComponent<shell::WordShake>()) shake->Stop();
    indexEnter = 1;
    Play(clikk);
    Enlarge();
    LevelsController::AnswerIsTrue = false;
    SelectionedCharacter = Letter();
    AllSelectionedCharacter = SelectionedCharacter;
    Selected = true;
    // New lists replace those of the previous drag. From here the three grow together, one entry
    // per tile, because the controller pairs them by position to name the lines.
    levels->CareauxSelected = {engine::ObjectRef(&object())};
    levels->CareauxSelectedNumbers = {DecimalText(Number)};
    levels->CareauxSelectedNamesL = {""};
    ismouved = true;
}

void onmouve4::Enter() {
    // A tile joins a selection once; passing over it again changes nothing.
    if (!ismouved || Selected) return;
    LevelsController* levels = Controller();
    if (!levels) return;
    ++indexEnter;
    Enlarge();
    levels->CareauxSelectedNumbers.push_back(DecimalText(Number));
    levels->CareauxSelected.push_back(&object());
    levels->CareauxSelectedNamesL.push_back("");
    Play(clikk);
    SelectionedCharacter = Letter();
    // Letters join in the order entered: A, then B, then C spells \"ABC\", which must equal an
    // authored word exactly.
    AllSelectionedCharacter += SelectionedCharacter;
    Selected = true;
    // Comes after the lists have grown, as the newest line is named from the last two numbers.
    levels->AddLines();
}

void onmouve4::Up() {
    ismouved = false;
    LevelsController* levels = Controller();
    if (!levels) {
        engine::Log("game 3 tile: no level controller to check the selection");
        return;
    }
    levels->VerificationAnswers();
    // Every tile of the selection is free again, right word or wrong: a reveal that ended during
    // the drag would otherwise leave the tiles entered after it selected for good.
    levels->DeSelecte();
    levels->DeScale();
    levels->RemoveLines();
}

void onmouve4::RemapReferences(const engine::CloneMap& map) {
    map.Remap(thisCharacter);
    map.Remap(image);
    map.Remap(levelsController);
    map.Remap(source);
}

}  // namespace game3
