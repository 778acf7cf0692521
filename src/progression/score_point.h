#pragma once
// The score point of game 1: a small animated star shown for each word found. Its animation's
// first event gives the word's point and swells the score display; the second shrinks it again.
#include <string_view>

#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/ui.h"

namespace progression {

class test final : public engine::Cloneable<test, engine::Behaviour> {
  public:
    static constexpr float kSwell = 0.3f;
    static constexpr const char* kScoreTag = "HightScore";

    // --- authored ---
    engine::ObjectRef scora;  // the score display; found by its tag when empty
    engine::SoundClip clip;

    void FirstRun() override;
    void Update() override;
    void AnimationEvent(std::string_view name) override;
    // Cut off between its two events: the display shrinks back now, not never.
    void Hidden() override;

    // The add event: swell, sound, and the point while game 1 or game 3 was shown last.
    void ara();
    // The release event: shrink back and vibrate.
    void sir();
    // Ready to pay for the next word this point stands for (the level's words were reset).
    void Rearm() { paid_ = false; }
    bool paid() const { return paid_; }

    void RemapReferences(const engine::CloneMap& map) override;

  private:
    engine::Object* Display();

    engine::Ref<engine::SoundPlayer> source;
    // A word pays once: an animation cut off by leaving the panel replays when shown again.
    bool paid_ = false;
    bool swollen_ = false;
};

}  // namespace progression
