#pragma once
// The coin counter, which shows the balance and adds one coin for every flying coin that reaches
// it, and the catcher, which takes a flying coin out of its flight without counting it.
#include <string_view>

#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/ui.h"

namespace economy {

class AideDisplayer;

inline constexpr const char* kCoinTag = "point";

class detedter final : public engine::Cloneable<detedter, engine::Behaviour> {
  public:
    static constexpr float kPulseScale = 1.4f;
    static constexpr float kPulseSeconds = 0.02f;

    // --- authored ---
    engine::Ref<AideDisplayer> aideDisplayer;
    engine::ObjectRef xx;  // the coin caught last
    engine::SoundClip sound;

    void FirstRun() override;
    void Update() override;
    void TriggerEnter(engine::Object& other) override;

    void RemapReferences(const engine::CloneMap& map) override;

  private:
    engine::Sequence Descale();
    engine::Ref<engine::SoundPlayer> source;
};

class PointsAddedTrigger final : public engine::Cloneable<PointsAddedTrigger, engine::Behaviour> {
  public:
    // --- authored ---
    engine::SoundClip clip;       // a coin caught
    engine::SoundClip Attention;  // played by sound()
    engine::ObjectRef PointA;     // where a caught coin is put back

    void FirstRun() override;
    void TriggerEnter(engine::Object& other) override;
    void AnimationEvent(std::string_view name) override;
    // Plays Attention if the sound switch is on.
    void sound();

    void RemapReferences(const engine::CloneMap& map) override;

  private:
    void Play(const engine::SoundClip& c);
    engine::Ref<engine::SoundPlayer> source;
    engine::Ref<engine::Label> text;  // taken, not used further
    engine::Ref<engine::Animator> anim;
};

}  // namespace economy
