/*
 * Moves an object toward a shared target in fixed steps, whatever the frame rate; Update turns
 * frame time into PhysicsStep calls and carries the rest over in owed_.
 */
#include "economy/benefits.h"

#include <algorithm>

#include "engine/world.h"
#include "shell/controller.h"

namespace economy {

void BenificesScipte::FirstRun() { source = object().GetComponent<engine::SoundPlayer>(); }

void BenificesScipte::Update() {
    owed_ += world().deltaTime();
    // The tolerance admits a step that rounding left just short. A 0.5 s frame runs 10 steps, and
    // the 0.3 s left is cut to 0.02 below.
    for (int steps = 0; owed_ >= engine::World::kFixedStep - 1e-7 && steps < 10; ++steps) {
        owed_ -= engine::World::kFixedStep;
        PhysicsStep();
    }
    // A long frame after the screen sat still owes no motion.
    owed_ = std::min(owed_, static_cast<double>(engine::World::kFixedStep));
}

void BenificesScipte::PhysicsStep() {
    step_ = speed * engine::World::kFixedStep;
    if (auto* player = source.get(); player && player->enabled() != shell::Controller::sound)
        player->SetEnabled(shell::Controller::sound);
    auto* to = target.get();
    if (!go || !to || step_ <= 0) return;
    const engine::Vec3 here = object().position();
    const engine::Vec3 way = to->position() - here;
    const float distance = way.Length();
    // Landing exactly within the last step also keeps a distance of 0 out of the division.
    object().SetPosition(distance <= step_ ? to->position() : here + way * (step_ / distance));
}

}  // namespace economy
