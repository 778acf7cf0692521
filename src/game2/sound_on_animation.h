#pragma once
// A picture of the grid puzzle: every character that reaches it while it is the target swells it
// for a moment and scores a point; once as many have arrived as the selection had cells, its
// animation starts.
#include <string>

#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/ui.h"

namespace game2 {

class SoundOnAnimation final : public engine::Cloneable<SoundOnAnimation, engine::Behaviour> {
  public:
    static constexpr float kSwell = 0.3f;
    static constexpr float kSwellSeconds = 0.05f;  // real time
    static constexpr const char* kAnimationParameter = "yes";

    // --- authored ---
    engine::SoundClip Kat3ammar;  // each arrival
    engine::SoundClip Mchat;      // SoundMchat
    int indeTrigger = 0;          // characters arrived here; never reset

    void FirstRun() override;
    void TriggerEnter(engine::Object& other) override;
    void AnimationEvent(std::string_view name) override;

    // Shrinks back after an arrival and starts the animation once the word is in; its two
    // arguments are not used.
    engine::Sequence Wait(std::u16string sceneName, float seconds);
    // Plays its sound and makes the picture vanish.
    void SoundMchat();

    void RemapReferences(const engine::CloneMap& map) override;

  private:
    void Play(const engine::SoundClip& clip);

    engine::Ref<engine::SoundPlayer> source;
    engine::Ref<engine::Animator> anim;
};

}  // namespace game2
