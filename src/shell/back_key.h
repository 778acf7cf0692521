#pragma once
// The phone's back key (Escape on a desktop): one step back. It closes the panel on top, leaves
// a game for the menu, and on a menu asks before quitting.
#include <vector>

#include "engine/behaviour.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace shell {

class BackKey final : public engine::Cloneable<BackKey, engine::Behaviour> {
  public:
    // The close buttons of the panels the key closes, lowest first: of those shown, the last
    // is pressed. A panel whose close is not usable now (coins still flying) stays.
    std::vector<engine::Ref<engine::Button>> closers;
    engine::ObjectRef quitConfirm;  // shown on a menu; null: the key quits at once

    void Update() override;
    // One step back, as the key does it.
    void Back();

    void RemapReferences(const engine::CloneMap& map) override {
        map.Remap(closers);
        map.Remap(quitConfirm);
    }
};

// "Quit the game?" with yes and no, hidden, over everything under `parent`; the no button is the
// child "QuitNo".
engine::Object& BuildQuitConfirm(engine::World& world, engine::Object& parent);

}  // namespace shell
