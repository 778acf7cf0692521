#pragma once
// Small behaviours on single scene objects: removal, a switch-off for animations, a hidden object
// revealed by rubbing, trigger flags and plain data holders.
#include <string>
#include <string_view>

#include "behaviours/behaviours_state.h"
#include "engine/behaviour.h"

namespace behaviours {

class destroyme final : public engine::Cloneable<destroyme, engine::Behaviour> {
  public:
    void destroymee();
    void AnimationEvent(std::string_view name) override;
};

class DesableAnimation final : public engine::Cloneable<DesableAnimation, engine::Behaviour> {
  public:
    void DesableAnimator();
    void AnimationEvent(std::string_view name) override;
};

// Rubbing over it (entries and exits while pressed) reveals `hakkanObject`: the first entry that
// brings the count to 10 or more shows it. A press starts the count again.
class Hakk final : public engine::Cloneable<Hakk, engine::Behaviour> {
  public:
    int hakkanCounter = 0;
    engine::ObjectRef hakkanObject;
    bool downed = false;

    static constexpr int kReveal = 10;

    void FirstRun() override;
    void down();
    void up();
    void Enter();
    void Exit();

    // The scene binds its pointer events to the operations above.
    bool HandlesPointer() const override { return true; }
    void PointerDown() override { down(); }
    void PointerUp() override { up(); }
    void PointerEnter() override { Enter(); }
    void PointerExit() override { Exit(); }

    void RemapReferences(const engine::CloneMap& map) override { map.Remap(hakkanObject); }

  private:
    void Count();
};

class JustInstintiatedManager final
    : public engine::Cloneable<JustInstintiatedManager, engine::Behaviour> {
  public:
    bool Complet = false;
    std::u16string character;
    void FirstRun() override { character.clear(); }
};

// Flags for chains ("chaine", "chaine2") inside its trigger; shared by every instance.
class Adspanel final : public engine::Cloneable<Adspanel, engine::Behaviour> {
  public:
    static inline bool& Ads1 = Shared().adsPanel.Ads1;
    static inline bool& Ads2 = Shared().adsPanel.Ads2;
    void FirstRun() override;
    void TriggerEnter(engine::Object& other) override;
    void TriggerExit(engine::Object& other) override;
};

// An authored explanation text.
class ExplicationNot final : public engine::Cloneable<ExplicationNot, engine::Behaviour> {
  public:
    std::u16string explication;
};

}  // namespace behaviours
