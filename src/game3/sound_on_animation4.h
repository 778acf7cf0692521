#pragma once
// On word-building objects with a child label and an image: keeps the label opaque black in the
// normal font style and the image simple, every frame.
#include <string>

#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/ui.h"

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
    static int indeTrigger;
    std::string pref;
    bool chkoun9asni = false;

    void FirstRun() override;
    void Update() override;

    static void ResetStatics() { indeTrigger = 0; }
    void RemapReferences(const engine::CloneMap& map) override;

  private:
    engine::Ref<shell::Controller> controller;
    engine::Ref<engine::Label> label;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::SoundPlayer> source;
};

}  // namespace game3
