#pragma once
// On word-building objects with a child label and an image: keeps the label opaque black in the
// normal font style and the image simple, every frame.
#include <string>

#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/ui.h"
#include "game3/game3_state.h"

namespace shell {
class Controller;
}

namespace game3 {

class SoundOnAnimation4 final : public engine::Cloneable<SoundOnAnimation4, engine::Behaviour> {
  public:
    static constexpr engine::Color kInk{0, 0, 0, 1};

    // Kept for the scene: no operation uses them.
    engine::SoundClip Kat3ammar, Mchat, FilicitationSound;
    engine::ObjectRef tr;
    static inline int& indeTrigger = Shared().reveal.indeTrigger;
    std::string pref;
    bool chkoun9asni = false;

    void FirstRun() override;
    void Update() override;
    void RemapReferences(const engine::CloneMap& map) override;

  private:
    engine::Ref<shell::Controller> controller;
    engine::Ref<engine::Label> label;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::SoundPlayer> source;
};

}  // namespace game3
