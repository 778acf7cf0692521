#pragma once
// Small behaviours that play sounds.
#include <string_view>

#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/ui.h"

namespace behaviours {

// Its sound player is on exactly if sound was on when it first ran; destroyme() removes it.
class dead final : public engine::Cloneable<dead, engine::Behaviour> {
  public:
    engine::SoundClip clip;  // authored; never played

    void FirstRun() override;
    void destroyme();
    void AnimationEvent(std::string_view name) override;
    engine::SoundPlayer* player() const { return source.get(); }
    void RemapReferences(const engine::CloneMap& map) override { map.Remap(source); }

  private:
    engine::Ref<engine::SoundPlayer> source;
};

// Plays its clip from an animation, while sound is on.
class JustSound final : public engine::Cloneable<JustSound, engine::Behaviour> {
  public:
    engine::Ref<engine::SoundPlayer> source;  // replaced by the own player at first run
    engine::SoundClip clip;

    void FirstRun() override;
    void SoundOnWheenAnimationOn();
    void AnimationEvent(std::string_view name) override;
    void RemapReferences(const engine::CloneMap& map) override { map.Remap(source); }
};

// Plays the star clip while sound is on.
class StarSounds final : public engine::Cloneable<StarSounds, engine::Behaviour> {
  public:
    engine::SoundClip StarsSounds;

    void FirstRun() override;
    void StarsSound();
    void AnimationEvent(std::string_view name) override;
    void RemapReferences(const engine::CloneMap& map) override { map.Remap(source); }

  private:
    engine::Ref<engine::SoundPlayer> source;
};

// The star catcher: a star ("najma") entering its trigger switches its player on and swells it
// for 1.5 seconds. It does not ask the sound switch.
class triggerSound final : public engine::Cloneable<triggerSound, engine::Behaviour> {
  public:
    static constexpr const char* kStarTag = "najma";
    static constexpr float kSwell = 1.5f;
    static constexpr float kSwellSeconds = 1.5f;

    void FirstRun() override;
    void TriggerEnter(engine::Object& other) override;
    void descale();
    engine::SoundPlayer* player() const { return source.get(); }
    void RemapReferences(const engine::CloneMap& map) override { map.Remap(source); }

  private:
    engine::Ref<engine::SoundPlayer> source;
};

}  // namespace behaviours
