/*
 * Runs one level from the deal to its completion. The first run hands the level's words to the
 * level manager, then starts a timed sequence that puts the tiles on their places and can go on
 * later from where it stopped. Meanwhile each Update compares the swipe in progress with the words
 * in the shared state and publishes the outcome there. When the shared count of correct answers
 * reaches the number of words, the level manager is told, once.
 */
#include "game1/game_manager.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/world.h"
#include "game1/levels_manager.h"
#include "game1/onmouve.h"
#include "shell/controller.h"
#include "text/display_form.h"

namespace game1 {

void GameManager::FirstRun() {
    source = object().GetComponent<engine::SoundPlayer>();
    levelsManager = world().FindObjectOfType<LevelsManager>();
    if (auto* manager = levelsManager.get()) {
        if (auto* hint = manager->DisplayerAidePanel.get()) hint->SetActive(false);
    } else {
        engine::Log("game 1 level " + object().name() + ": no level manager in the scene");
    }
    shell::Controller::GameNumber = 1;
    go = true;
    setupThrueAnswerA();
    // Raised before the sequence starts, so that Shown does not start a second deal beside this
    // one.
    dealing_ = true;
    StartSequence(Wait(u"", 0));
}

void GameManager::Shown() {
    // The deal-in stops when the level is hidden (back to the menu); it goes on from the next
    // tile on return, or the tiles not yet dealt would stay off the board.
    const std::size_t places = std::min(OgjectToMouve.size(), OgjectTransforms.size());
    if (!hasRunFirst() || dealing_ || dealt_ >= static_cast<int>(places)) return;
    engine::Log("game 1 level " + object().name() + ": deal-in resumed at tile " +
                std::to_string(dealt_));
    dealing_ = true;
    StartSequence(Wait(u"", 0));
}

void GameManager::setupThrueAnswerA() {
    std::vector<const std::u16string*> words = {&TrueAnswer1, &TrueAnswer2, &TrueAnswer3,
                                                &TrueAnswer4};
    // The order here matches TrueAnswer11 to TrueAnswer55, so a match index found in Update also
    // picks the right display form.
    if (!TrueAnswer5.empty()) words.push_back(&TrueAnswer5);
    allAnswersNumber = static_cast<int>(words.size());
    const text::DisplayOptions options{tashkeel, hinduNumbers};
    TrueAnswerA.clear();
    for (const auto* word : words) TrueAnswerA.push_back(text::DisplayForm(*word, options));

    auto* manager = levelsManager.get();
    if (!manager) manager = world().FindObjectOfType<LevelsManager>();
    if (!manager) return;
    // Must hold each word once per set-up, because verificationAnswers erases a single entry for a
    // found word.
    manager->lliB9a.clear();
    for (const auto* word : words) {
        manager->answersInversed.push_back(*word);
        manager->lliB9a.push_back(*word);
    }
}

engine::Sequence GameManager::Wait([[maybe_unused]] std::u16string sceneName,
                                   [[maybe_unused]] float seconds) {
    const std::size_t count = OgjectToMouve.size();
    if (OgjectTransforms.size() != count)
        engine::Log("game 1 level " + object().name() + ": " + std::to_string(count) +
                    " tiles for " + std::to_string(OgjectTransforms.size()) + " places");
    const std::size_t places = std::min(count, OgjectTransforms.size());
    // Each tile is due 0.04 s after the one before, counted from the start, so frame rounding
    // does not slow the deal down.
    const double start = world().time();
    const std::size_t first = static_cast<std::size_t>(dealt_);
    for (std::size_t i = first; i < places; ++i) {
        engine::Object* tile = OgjectToMouve[i].get();
        engine::Object* place = OgjectTransforms[i].get();
        if (tile && place) tile->SetPosition(place->position());
        // Counted before the wait and even when a reference is empty, so a deal cut off after five
        // tiles resumes at index 5 and the count can still reach the end.
        dealt_ = static_cast<int>(i) + 1;
        if (shell::Controller::sound)
            if (auto* player = source.get()) player->PlayOneShot(click);
        // Counted from this run's first tile: resumed at index 5, that tile is due at start + 0.04
        // s and the next at start + 0.08 s.
        const double due = start + kDealSeconds * static_cast<double>(i + 1 - first);
        co_await engine::WaitSeconds(static_cast<float>(due - world().time()));
    }
    dealing_ = false;
}

void GameManager::Update() {
    LevelsManager::allAnswersNumberToPartage = allAnswersNumber;

    const std::u16string& selection = onmouve::AllSelectionedCharacter;
    const std::u16string* shared[] = {&TrueAnswer11, &TrueAnswer22, &TrueAnswer33, &TrueAnswer44,
                                      &TrueAnswer55};
    // The array above has five entries, so the count may not go past them.
    const int words = std::clamp(allAnswersNumber, 0, 5);
    int match = -1;
    for (int i = 0; i < words && match < 0; ++i)
        if (!selection.empty() && selection == *shared[i]) match = i;
    LevelsManager::WordIsComplet = match >= 0;
    if (match >= 0 && match < static_cast<int>(TrueAnswerA.size()))
        LevelsManager::textToShare = TrueAnswerA[match];

    // The count can pass the number of words when a word is spelled again, hence >=; `go` keeps
    // the report to one.
    if (LevelsManager::indexCorrectAnswer >= allAnswersNumber && go) {
        go = false;
        if (!levelsManager) levelsManager = world().FindObjectOfType<LevelsManager>();
        if (auto* manager = levelsManager.get())
            manager->BeforSucces1();
        else
            engine::Log("game 1 level " + object().name() + ": complete, but no level manager");
    }

    // Refreshed after the comparison, which therefore works on the words copied by an earlier
    // Update.
    shareWords();
}

// An empty fifth word is copied too, so a four-word level does not keep the fifth word of the
// level before.
void GameManager::shareWords() {
    TrueAnswer11 = TrueAnswer1;
    TrueAnswer22 = TrueAnswer2;
    TrueAnswer33 = TrueAnswer3;
    TrueAnswer44 = TrueAnswer4;
    TrueAnswer55 = TrueAnswer5;
}

void GameManager::RemapReferences(const engine::CloneMap& map) {
    map.Remap(OgjectTransforms);
    map.Remap(OgjectToMouve);
    map.Remap(source);
    map.Remap(levelsManager);
}

}  // namespace game1
