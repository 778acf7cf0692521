/*
 * Runs one grid level from the deal-in to the completion report. FirstRun starts the Wait
 * sequence, which puts the cells on their places one by one and then has FindImages bind the
 * pictures and list the words left; Shown restarts that sequence if hiding the level cut it off.
 * Meanwhile Update compares the shared count of found words with this level's total and reports to
 * LevelManager2 once the last characters have landed.
 */
#include "game2/game_manager2.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/world.h"
#include "game2/level_manager2.h"
#include "shell/controller.h"

namespace game2 {

namespace {
// Answer returns a reference, so the empty result needs an object that outlives the call.
const std::u16string kNoAnswer;
engine::ObjectRef noImage;
}  // namespace

const std::u16string& GameManager2::Answer(int slot) const {
    switch (slot) {
        case 1:
            return ReversedAnswer1;
        case 2:
            return ReversedAnswer2;
        case 3:
            return ReversedAnswer3;
        case 4:
            return ReversedAnswer4;
        case 5:
            return ReversedAnswer5;
        case 6:
            return ReversedAnswer6;
        default:
            return kNoAnswer;
    }
}

engine::ObjectRef& GameManager2::Image(int slot) {
    switch (slot) {
        case 1:
            return Image1;
        case 2:
            return Image2;
        case 3:
            return Image3;
        case 4:
            return Image4;
        case 5:
            return Image5;
        case 6:
            return Image6;
        default:
            // Cleared on each use, so a picture assigned through an invalid slot does not turn up
            // in a later call.
            noImage.reset();
            return noImage;
    }
}

void GameManager2::FirstRun() {
    source = object().GetComponent<engine::SoundPlayer>();
    controller = world().FindObjectOfType<shell::Controller>();
    levelManager2 = world().FindObjectOfType<LevelManager2>();
    if (auto* manager = levelManager2.get()) {
        if (auto* hint = manager->DisplayerAidePanel.get()) hint->SetActive(false);
    } else {
        engine::Log("game 2 level " + object().name() + ": no level manager in the scene");
    }
    // FindImages appends to this list, so it has to start empty.
    LLiBa9i.clear();
    shell::Controller::GameNumber = 2;
    go = true;
    dealing_ = true;
    StartSequence(Wait(u"", 0));
}

void GameManager2::Shown() {
    // The deal-in stops when the level is hidden (back to the menu); finish it on return, or the
    // cells would never take a touch.
    if (!hasRunFirst() || dealDone_ || dealing_) return;
    // Hidden clears dealing_ while dealDone_ stays false, and that pair marks a deal that was cut
    // off.
    engine::Log("game 2 level " + object().name() + ": deal-in resumed at cell " +
                std::to_string(dealt_));
    dealing_ = true;
    StartSequence(Wait(u"", 0));
}

engine::Sequence GameManager2::Wait([[maybe_unused]] std::u16string sceneName,
                                    [[maybe_unused]] float seconds) {
    const std::size_t count = OgjectToMouve.size();
    if (OgjectTransforms.size() != count)
        engine::Log("game 2 level " + object().name() + ": " + std::to_string(count) +
                    " cells for " + std::to_string(OgjectTransforms.size()) + " places");
    const std::size_t places = std::min(count, OgjectTransforms.size());
    // Each cell is due 0.04 s after the one before, counted from the start, so frame rounding
    // does not slow the deal down.
    const double start = world().time();
    // On a resume the due times restart too: with dealt_ at 10, cell 10 is followed by a wait
    // until start + 0.04 s and cell 11 by one until start + 0.08 s.
    const std::size_t first = static_cast<std::size_t>(dealt_);
    for (std::size_t i = first; i < places; ++i) {
        engine::Object* cell = OgjectToMouve[i].get();
        engine::Object* place = OgjectTransforms[i].get();
        if (cell && place) cell->SetPosition(place->position());
        // Counted before the wait, so a deal stopped there resumes with the next cell.
        dealt_ = static_cast<int>(i) + 1;
        if (shell::Controller::sound)
            if (auto* player = source.get()) player->PlayOneShot(InstintiateSound);
        const double due = start + kDealSeconds * static_cast<double>(i + 1 - first);
        co_await engine::WaitSeconds(static_cast<float>(due - world().time()));
    }
    // Must come before dealDone_ is set, because dealtIn() promises bound pictures.
    FindImages();
    dealing_ = false;
    dealDone_ = true;
}

void GameManager2::FindImages() {
    for (int slot = 1; slot <= kSlots; ++slot) {
        // The picture rows of all levels use the same six tags, so this level's row must be the
        // one shown when the lookup runs.
        engine::Object* picture = world().FindWithTag("Ima" + std::to_string(slot));
        Image(slot) = picture;
        if (!picture && !Answer(slot).empty())
            engine::Log("game 2 level " + object().name() + ": no shown picture tagged Ima" +
                        std::to_string(slot) + " for its word");
    }
    // Unused slots go in as "", so readers of the list have to skip empty words.
    for (int slot = 1; slot <= kSlots; ++slot) LLiBa9i.push_back(Answer(slot));
}

void GameManager2::Update() {
    if (LevelManager2::indexCorrectAnswer < allAnswersNumber || !go) return;
    if (!levelManager2) levelManager2 = world().FindObjectOfType<LevelManager2>();
    LevelManager2* manager = levelManager2.get();
    if (!manager) {
        go = false;
        engine::Log("game 2 level " + object().name() + ": complete, but no level manager");
        return;
    }
    // Putting the characters back while some still fly would take their points away.
    if (manager->CharactersInFlight()) return;
    // Disarmed before the call, so the report is made once. While characters were still flying, go
    // stayed set and the check was repeated on the next update.
    go = false;
    manager->BeforSucces1();
}

void GameManager2::RemapReferences(const engine::CloneMap& map) {
    // Object references have to be remapped so that a cloned level works on its own cells and
    // pictures; a new reference field needs a line here too.
    map.Remap(OgjectTransforms);
    map.Remap(OgjectToMouve);
    map.Remap(Image1);
    map.Remap(Image2);
    map.Remap(Image3);
    map.Remap(Image4);
    map.Remap(Image5);
    map.Remap(Image6);
    map.Remap(source);
    map.Remap(controller);
    map.Remap(levelManager2);
}

}  // namespace game2
