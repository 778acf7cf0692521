#pragma once
// A short celebration when a level is done, in the wait before its success panel opens: a word of
// praise grows in the middle of the screen, stars fly out from it, and a rising chime plays.
#include <vector>

#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/ui.h"

namespace progression {

class Celebration final : public engine::Cloneable<Celebration, engine::Behaviour> {
  public:
    static constexpr float kSeconds = 1.6f;
    static constexpr float kStarTravel = 420;  // how far the stars fly, canvas units

    // --- authored ---
    engine::ObjectRef overlay;  // hidden until played; holds the word and the stars
    engine::Ref<engine::Label> word;
    std::vector<engine::ObjectRef> stars;
    engine::SoundClip clip;

    // Starts it (again, from the beginning, if it is running).
    void Play();
    bool playing() const { return playing_; }

    void Hidden() override;

    void RemapReferences(const engine::CloneMap& map) override {
        map.Remap(overlay);
        map.Remap(word);
        map.Remap(stars);
    }

  private:
    engine::Sequence Run();
    void End();
    bool playing_ = false;
};

// The celebration on `host` (which stays shown), with its overlay centred on the canvas; the
// games find it by type.
Celebration& BuildCelebration(engine::World& world, engine::Object& host);

}  // namespace progression
