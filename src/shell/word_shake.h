#pragma once
// A wrong word, felt: the selected tiles shake side to side, fading out, and a short low sound
// plays (when sound is on). Every kind's panel carries one and hands it the selection on release.
#include <vector>

#include "engine/audio.h"
#include "engine/behaviour.h"
#include "shell/sounds.h"

namespace shell {

class WordShake final : public engine::Cloneable<WordShake, engine::Behaviour> {
  public:
    static constexpr float kSeconds = 0.4f;
    static constexpr float kAmplitude = 26;  // canvas units, at the start

    engine::SoundClip sound = sounds::kWrongWord;

    // Shakes `tiles` (a shake still running ends first). Fewer than two tiles is a tap, not a
    // word: nothing happens. Returns whether it shook.
    bool Start(const std::vector<engine::ObjectRef>& tiles);
    void Stop();  // every tile back where it rests
    bool shaking() const { return !shaken_.empty(); }

    void Hidden() override { Stop(); }

  private:
    engine::Sequence Run();
    void Place(float offset);

    struct Shaken {
        engine::ObjectRef tile;
        float restX;
    };
    std::vector<Shaken> shaken_;
    float offset_ = 0;  // what is added to every tile's rest right now
};

}  // namespace shell
