#include "game1/onmouve.h"

#include "engine/log.h"
#include "engine/world.h"
#include "game1/game_manager.h"
#include "game1/levels_manager.h"
#include "shell/controller.h"

namespace game1 {

void onmouve::FirstRun() {
    levelsManager = world().FindObjectOfType<LevelsManager>();
    za = object().GetComponentInChildren<engine::Label>();
    image = object().GetComponent<engine::Image>();
    source = object().GetComponent<engine::SoundPlayer>();
    yesTimer = true;
    scale = 0;
    indexEnter = 0;
    ismouved = false;
    CharactersBlocked = false;
}

bool onmouve::HasLetter() const {
    auto* label = thisCharacter.get();
    return label && !label->text.empty();
}

engine::Color onmouve::RestingColour() const { return HasLetter() ? engine::kWhite : kBlankColour; }

void onmouve::Grow(float by) {
    object().localScale.x += by;
    object().localScale.y += by;
}

void onmouve::Highlight() {
    auto* img = image.get();
    if (!img) return;
    if (!HasLetter()) {
        img->color = kBlankColour;
    } else if (LevelsManager::indexCorrectAnswer >= 0 && LevelsManager::indexCorrectAnswer <= 5) {
        img->color = kWordColours[LevelsManager::indexCorrectAnswer];
    }
}

void onmouve::Down() {
    ismouved = true;
    LevelsManager::AnswerIsTrue = false;
    Enter();
}

void onmouve::Enter() {
    if (!ismouved || CharactersBlocked) return;
    ++indexEnter;
    if (scale == 0) {
        Grow(kGrow);
        scale = 1;
    }
    if (shell::Controller::sound)
        if (auto* player = source.get()) player->PlayOneShot(clikk);
    CurseurEntre = true;
    // Coloured as it is entered, not only while the pointer is near: a fast finger can enter and
    // leave a tile within one frame, and a white tile would stay free though its letter counted.
    Highlight();
    auto* label = thisCharacter.get();
    SelectionedCharacter = label ? label->text : std::u16string();
    AllSelectionedCharacter += SelectionedCharacter;
}

bool onmouve::SelectionIsALevelWord() {
    const std::u16string& s = AllSelectionedCharacter;
    if (s.empty()) return false;
    // A level of four words leaves the fifth empty, and an empty selection matched nothing above.
    return s == GameManager::TrueAnswer11 || s == GameManager::TrueAnswer22 ||
           s == GameManager::TrueAnswer33 || s == GameManager::TrueAnswer44 ||
           s == GameManager::TrueAnswer55;
}

void onmouve::Up() {
    ismouved = false;
    if (auto* label = za.get()) label->object().rotation = 0;
    // Only a swipe that began on a free, already coloured tile counts the word. One that does not
    // is treated as a wrong word: locking its tiles or taking it off the words left without
    // counting it would leave a level that can never be finished.
    auto* img = image.get();
    const bool counted =
        SelectionIsALevelWord() && !CharactersBlocked && img && !(img->color == engine::kWhite);
    LevelsManager::AnswerIsTrue = counted;
    if (!counted) return;
    LevelsManager::indexCorrectAnswer += 1;
    timer = 10;
    yesTimer = true;
    if (!levelsManager) levelsManager = world().FindObjectOfType<LevelsManager>();
    if (auto* manager = levelsManager.get())
        manager->verificationAnswers();
    else
        engine::Log("tile: no game 1 level manager to check the word");
}

void onmouve::Update() {
    auto* img = image.get();
    const engine::Vec2 pointer = world().input().pointer;
    distance = engine::Distance({pointer.x, pointer.y, 0}, object().position());

    if (distance <= kHighlightDistance && ismouved && !CharactersBlocked) Highlight();

    if (CurseurEntre) {
        if (ismouved) return;
        if (!LevelsManager::AnswerIsTrue || !img || img->color == engine::kWhite) {
            CharactersBlocked = false;
            if (img) img->color = RestingColour();
        } else {
            CharactersBlocked = true;
        }
        CurseurEntre = false;
        SelectionedCharacter.clear();
        AllSelectionedCharacter.clear();
        return;
    }

    if (CharactersBlocked) return;
    if (img) img->color = RestingColour();
    if (scale == 1) {
        Grow(-kGrow);
        scale = 0;
    }
}

void onmouve::RemapReferences(const engine::CloneMap& map) {
    map.Remap(thisCharacter);
    map.Remap(image);
    map.Remap(source);
    map.Remap(za);
    map.Remap(levelsManager);
}

}  // namespace game1
