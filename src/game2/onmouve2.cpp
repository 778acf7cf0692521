/*
 * Turns pointer events on single cells into one selection that all cells share. Down opens it,
 * Enter extends it and Up has the level manager judge it; the swipe state is static, so a cell can
 * extend or finish a selection that another cell began. Down and Enter give the manager's four
 * CareauxSelected lists one entry per cell, which keeps them the same length. After a right word
 * Up starts the characters and raises the count of words found; after a wrong one it has the
 * manager undo the selection.
 */
#include "game2/onmouve2.h"

#include <string>

#include "engine/log.h"
#include "engine/world.h"
#include "game2/game_manager2.h"
#include "game2/level_manager2.h"
#include "shell/controller.h"
#include "shell/word_shake.h"

namespace game2 {

void onmouve2::FirstRun() {
    levelManager2 = world().FindObjectOfType<LevelManager2>();
    ismouved = false;
    image = object().GetComponent<engine::Image>();
    source = object().GetComponent<engine::SoundPlayer>();
    if (Letter().empty()) object().SetActive(false);  // a blank position takes no part
}

std::u16string onmouve2::Letter() const {
    auto* label = thisCharacter.get();
    return label ? label->text : std::u16string();
}

LevelManager2* onmouve2::Manager() {
    // The search is repeated only while the reference is empty, so a cell whose first run found no
    // manager can still pick one up later.
    if (!levelManager2) levelManager2 = world().FindObjectOfType<LevelManager2>();
    return levelManager2.get();
}

GameManager2* onmouve2::Level() const {
    // The climb starts at the parent, so a holder on the cell itself is not considered and the
    // nearest one above wins.
    for (engine::Object* o = object().parent(); o; o = o->parent())
        if (auto* holder = o->GetComponent<GameManager2>()) return holder;
    return nullptr;
}

void onmouve2::Click() {
    if (!shell::Controller::sound) return;
    if (auto* player = source.get()) player->PlayOneShot(clikk);
}

void onmouve2::Mark(engine::Color colour) {
    if (auto* shadow = object().GetComponent<engine::Shadow>()) shadow->SetEnabled(false);
    if (auto* outline = object().GetComponent<engine::Outline>()) {
        outline->SetEnabled(true);
        outline->effectColor = colour;
    }
}

void onmouve2::Unmark() {
    if (auto* outline = object().GetComponent<engine::Outline>()) outline->SetEnabled(false);
    if (auto* shadow = object().GetComponent<engine::Shadow>()) shadow->SetEnabled(true);
}

void onmouve2::Down() {
    if (Selected || Colored) return;
    // A word found before its pictures are bound would have nowhere to fly.
    if (GameManager2* level = Level(); level && !level->dealtIn()) {
        engine::Log("game 2: touch on cell " + std::to_string(Number) +
                    " ignored, the cells are still being dealt in");
        return;
    }
    LevelManager2* manager = Manager();
    if (!manager) {
        engine::Log("game 2: cell " + std::to_string(Number) + " has no level manager");
        return;
    }
    // A new selection starts from the cells' own places.
    if (auto* shake = manager->object().GetComponent<shell::WordShake>()) shake->Stop();
    indexEnter = 1;
    Click();
    LevelManager2::AnswerIsTrue = false;
    SelectionedCharacter = Letter();
    AllSelectionedCharacter = SelectionedCharacter;
    // This step pairs with the one back in Up: from -1 the first press moves to 0, and a wrong
    // word returns it to -1. RandomColor has to run before Mark reads perfectColor.
    manager->IndexColor += 1;
    manager->RandomColor();
    Selected = true;
    Mark(manager->perfectColor);
    Colored = true;
    // Assigning, not appending, drops whatever the previous selection left in the four lists.
    manager->CareauxSelected = {&object()};
    manager->CareauxSelectedNamesL = {""};
    manager->CareauxSelectedNamesR = {""};
    manager->CareauxSelectedNumbers = {std::to_string(Number)};
    ismouved = true;
}

void onmouve2::Enter() {
    if (!ismouved) return;
    LevelManager2* manager = Manager();
    if (!manager) return;
    // A cell already coloured is not added twice: going over cells 1, 2 and back to 1 leaves two
    // entries and indexEnter at 2. AddLines still runs for it.
    if (!Colored) {
        ++indexEnter;
        Mark(manager->perfectColor);
        Colored = true;
        manager->CareauxSelectedNumbers.push_back(std::to_string(Number));
        manager->CareauxSelectedNamesL.push_back("");
        manager->CareauxSelectedNamesR.push_back("");
        manager->CareauxSelected.push_back(&object());
        Selected = true;
        Click();
        SelectionedCharacter = Letter();
        AllSelectionedCharacter += SelectionedCharacter;
    }
    manager->AddLines();
}

void onmouve2::Up() {
    if (!ismouved) return;  // the touch began on a marked cell
    // Cleared before the manager is looked up, so a missing manager cannot leave the swipe open.
    ismouved = false;
    LevelManager2* manager = Manager();
    if (!manager) return;
    manager->VerificationAnswers();
    if (LevelManager2::AnswerIsTrue) {
        manager->CharacterAnimatorManager();
        LevelManager2::indexCorrectAnswer += 1;
    } else {
        if (auto* shake = manager->object().GetComponent<shell::WordShake>())
            shake->Start(manager->CareauxSelected);
        manager->Decolor();
        manager->RemoveLines();
        manager->DeSelecte();
        manager->IndexColor -= 1;  // the next selection gets this colour again
    }
}

void onmouve2::RemapReferences(const engine::CloneMap& map) {
    map.Remap(thisCharacter);
    map.Remap(image);
    map.Remap(levelManager2);
    map.Remap(source);
}

}  // namespace game2
