/*
 * Writes the current level's letters onto the tiles and re-deals them in one of three fixed
 * orders. distributeurCharacters puts the letters down in word order and prepares the three
 * orders. Dmasha repeats that deal, picks the next order and starts Wait1, which stacks the tiles
 * on the centre and then starts Wait2 to land them one by one. owed_ and landed_ record how far
 * the landing has come, so Shown can finish one that was cut off.
 */
#include "game3/dmas.h"

#include "engine/log.h"
#include "engine/world.h"
#include "game3/data_scripts.h"
#include "game3/game_manager4.h"
#include "game3/levels_controller.h"
#include "game3/onmouve4.h"
#include "game3/scene_util.h"
#include "shell/controller.h"

namespace game3 {

namespace {
std::vector<engine::ObjectRef> ShownTiles(engine::World& world) {
    std::vector<engine::ObjectRef> tiles;
    for (engine::Object* o : world.FindAllWithTag("obj")) tiles.emplace_back(o);
    return tiles;
}
}  // namespace

LevelsController* Dmas::Controller() {
    if (!levelsController) levelsController = world().FindObjectOfType<LevelsController>();
    return levelsController.get();
}

void Dmas::FirstRun() {
    levelsController = world().FindObjectOfType<LevelsController>();
    characters.clear();
    source = object().GetComponent<engine::SoundPlayer>();
    indexer = -1;
    objects = ShownTiles(world());
    // The current level object may have been created before this first run, with its tiles still
    // hidden from the tag search: its own list is the one to deal onto.
    if (auto* levels = levelsController.get())
        if (GameManager4* level = levels->CurrentLevel(); level && level->isActiveAndEnabled())
            objects = level->OgjectToMouve;
    distributeurCharacters();
}

void Dmas::Update() {
    if (auto* player = source.get()) player->SetEnabled(shell::Controller::sound);
}

// Works on the tiles already in objects, so callers fill that list first. Tile i and tile position
// i both receive letter i.
void Dmas::distributeurCharacters() {
    owed_ = false;  // a level set-up places the tiles itself
    characters.clear();
    charactersRdm1.clear();
    charactersRdm2.clear();
    charactersRdm3.clear();
    LevelsController* levels = Controller();
    GameManager4* level = levels ? levels->CurrentLevel() : nullptr;
    if (!level) {
        engine::Log("game 3 distributor: no current level to deal");
        return;
    }
    const std::u16string& kalima = level->Kalima;
    for (std::size_t i = 0; i < kalima.size(); ++i) characters.push_back(level->Letter(i));
    const std::size_t n = objects.size();
    if (kalima.size() < n)
        engine::Log("game 3 distributor: " + std::to_string(n) + " tiles but only " +
                    std::to_string(kalima.size()) + " letters; the rest stay as they are");
    for (std::size_t i = 0; i < n && i < kalima.size(); ++i) {
        if (auto* label = FirstChildLabel(objects[i].get())) label->SetText(characters[i]);
        if (i < CharacterAnimator.size())
            if (auto* label = FirstChildLabel(CharacterAnimator[i].get()))
                label->SetText(characters[i]);
    }
    // The three orders then stay empty, and Land moves a tile without changing its letter.
    if (kalima.size() < n) return;
    const auto& K = characters;
    if (n == 4) {
        // Letters A B C D become A C B D, B A D C and D C B A; three letters A B C become A C B, B
        // A C and B C A. Letters beyond the tile count are left out.
        charactersRdm1 = {K[0], K[2], K[1], K[3]};
        charactersRdm2 = {K[1], K[0], K[3], K[2]};
        charactersRdm3 = {K[3], K[2], K[1], K[0]};
    } else if (n == 3) {
        charactersRdm1 = {K[0], K[2], K[1]};
        charactersRdm2 = {K[1], K[0], K[2]};
        charactersRdm3 = {K[1], K[2], K[0]};
    }
}

void Dmas::Dmasha() {
    objects = ShownTiles(world());
    distributeurCharacters();
    if (objects.size() != 3 && objects.size() != 4) {
        // Only three and four tiles have arrangements.
        engine::Log("game 3 re-deal: " + std::to_string(objects.size()) +
                    " tiles shown; nothing to re-deal");
        return;
    }
    // Starting from -1 the orders run 0, 1, 2 and then 0 again. The remainder keeps its sign in
    // C++, so an index below -1 could come out negative; the next line brings it back to 0. A
    // refused tile count returns earlier and uses up no order.
    indexer = (indexer + 1) % 3;
    if (indexer < 0) indexer = 0;
    // Has to come after distributeurCharacters, which clears this flag.
    owed_ = true;
    landed_ = 0;
    StartSequence(Wait1());
}

// Null until the first re-deal, while indexer is still -1.
const std::vector<std::u16string>* Dmas::Arrangement() const {
    switch (indexer) {
        case 0:
            return &charactersRdm1;
        case 1:
            return &charactersRdm2;
        case 2:
            return &charactersRdm3;
        default:
            return nullptr;
    }
}

void Dmas::Play(const engine::SoundClip& clip) {
    if (!shell::Controller::sound) return;
    if (auto* player = source.get()) player->PlayOneShot(clip);
}

engine::Sequence Dmas::Wait1() {
    RunningCount running(running_);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Without a centre object the tiles stay where they are, but the sounds and pauses run the
        // same.
        if (engine::Object* tile = objects[i].get())
            if (engine::Object* centre = Senter.get()) tile->SetPosition(centre->position());
        Play(Mchat);
        co_await engine::WaitRealSeconds(kStepSeconds);
    }
    co_await engine::WaitRealSeconds(kGatherSeconds);
    StartSequence(Wait2());
}

// Puts tile i down at position i with its letter in the current order. Wait2 and Shown both use
// it, so a landing finished without the show ends in the same state. If the position is missing,
// the letter still changes but the tile is not moved.
void Dmas::Land(std::size_t i) {
    engine::Object* tile = objects[i].get();
    if (!tile) return;
    engine::Object* place = i < CharacterAnimator.size() ? CharacterAnimator[i].get() : nullptr;
    const std::vector<std::u16string>* letters = Arrangement();
    auto* label = FirstChildLabel(tile);
    if (label && letters && i < letters->size()) label->SetText((*letters)[i]);
    if (!place) {
        engine::Log("game 3 re-deal: no tile position " + std::to_string(i));
        return;
    }
    tile->SetPosition(place->position());
    auto* number = place->GetComponent<TranslateScripte4>();
    auto* swipe = tile->GetComponent<onmouve4>();
    if (number && swipe) swipe->Number = number->Number;
    // The position's label copies the tile's new letter, replacing the word-order letter written
    // by distributeurCharacters.
    if (auto* placeLabel = FirstChildLabel(place); placeLabel && label)
        placeLabel->SetText(label->text);
}

engine::Sequence Dmas::Wait2() {
    RunningCount running(running_);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        Land(i);
        // Recorded before the pause: if the sequence stops after two of four tiles, landed_ is 2
        // and Shown lands indexes 2 and 3. Stopped during Wait1 it is still 0, so Shown lands them
        // all.
        landed_ = i + 1;
        Play(jat);
        co_await engine::WaitRealSeconds(kStepSeconds);
    }
    owed_ = false;
}

void Dmas::Shown() {
    if (!owed_) return;
    // A re-deal cut off by leaving the panel: the tiles it had not landed yet would stay stacked
    // on the gathering point, so land them now, without the show.
    owed_ = false;
    for (std::size_t i = landed_; i < objects.size(); ++i) Land(i);
    landed_ = objects.size();
    engine::Log("game 3 re-deal: finished on return to the panel");
}

void Dmas::RemapReferences(const engine::CloneMap& map) {
    map.Remap(objects);
    map.Remap(CharacterAnimator);
    map.Remap(trans);
    map.Remap(Senter);
    map.Remap(levelsController);
    map.Remap(source);
}

}  // namespace game3
