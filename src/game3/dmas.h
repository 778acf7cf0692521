#pragma once
// The letter distributor: writes the level letters onto the tiles at every level set-up, and
// re-deals them on request. A re-deal gathers the tiles one by one at a point, then lands each on
// its tile position showing a letter of the next of three fixed arrangements, in turn.
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/ui.h"

namespace game3 {

class LevelsController;

class Dmas final : public engine::Cloneable<Dmas, engine::Behaviour> {
  public:
    static constexpr float kStepSeconds = 0.1f;    // between two tiles, real time
    static constexpr float kGatherSeconds = 0.2f;  // at the gathering point, real time

    // --- authored or given by the level set-up ---
    std::vector<engine::ObjectRef> objects;            // the letter tiles
    std::vector<engine::ObjectRef> CharacterAnimator;  // the tile positions, in tile order
    std::vector<engine::ObjectRef> trans;              // nothing reads it
    engine::ObjectRef Senter;                          // the gathering point
    engine::SoundClip jat;                             // a tile lands on its position
    engine::SoundClip Mchat;                           // a tile jumps to the gathering point
    std::vector<int> rdm1, rdm2, rdm3;                 // nothing reads them

    int indexer = -1;  // arrangement of the last re-deal; carries over from level to level
    std::vector<std::u16string> characters;  // the level letters; nothing reads it
    std::vector<std::u16string> charactersRdm1, charactersRdm2, charactersRdm3;

    void FirstRun() override;
    void Shown() override;
    void Update() override;

    // Writes the level letters onto the tiles in their own order and rebuilds the arrangements.
    void distributeurCharacters();
    // The re-deal button.
    void Dmasha();

    // True while a re-deal is moving tiles.
    bool redealing() const { return running_ > 0; }

    void RemapReferences(const engine::CloneMap& map) override;

  private:
    engine::Sequence Wait1();
    engine::Sequence Wait2();
    // Puts tile `i` on its position with its letter of the current arrangement.
    void Land(std::size_t i);
    const std::vector<std::u16string>* Arrangement() const;
    void Play(const engine::SoundClip& clip);
    LevelsController* Controller();

    engine::Ref<LevelsController> levelsController;
    engine::Ref<engine::SoundPlayer> source;
    int running_ = 0;
    bool owed_ = false;       // a re-deal started and not all its tiles landed yet
    std::size_t landed_ = 0;  // tiles of it landed so far
};

}  // namespace game3
