#pragma once
// A benefit object: its sound player follows the sound switch, and while `go` is set it moves
// toward the target shared by every benefit object (none is set unless a scene sets one).
#include "engine/behaviour.h"
#include "engine/shared_state.h"
#include "engine/ui.h"

namespace economy {

// The economy's shared state, through the static names of its behaviours.
struct EconomyState {
    // Where every benefit object flies (BenificesScipte).
    engine::ObjectRef target;
};

inline EconomyState& Shared() { return engine::SharedState<EconomyState>(); }

class BenificesScipte final : public engine::Cloneable<BenificesScipte, engine::Behaviour> {
  public:
    // --- authored ---
    int Number = 0;  // not read
    bool go = false;
    static inline engine::ObjectRef& target = Shared().target;
    float speed = 0;
    bool yes = false;  // not read

    void FirstRun() override;
    // Runs one physics step for every 0.02 s of game time the frame has brought.
    void Update() override;
    float step() const { return step_; }
    void RemapReferences(const engine::CloneMap& map) override { map.Remap(source); }

  private:
    void PhysicsStep();
    float step_ = 0;
    double owed_ = 0;  // game time not yet stepped
    engine::Ref<engine::SoundPlayer> source;
};

}  // namespace economy
