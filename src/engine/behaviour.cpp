/*
 * Passes a behaviour's activation changes, sequences and timed calls on to its world, naming
 * itself as their owner. The world is reached through the object, so the behaviour must be
 * attached before these calls.
 */
#include "engine/behaviour.h"

#include "engine/world.h"

namespace engine {

void Behaviour::SetEnabled(bool enabled) {
    // Setting the same value again ends here, so activation is refreshed only after a real change.
    if (enabled == this->enabled()) return;
    Component::SetEnabled(enabled);
    world().RefreshActivation(object());
}

bool Behaviour::isActiveAndEnabled() const { return enabled() && object().activeInHierarchy(); }

void Behaviour::StartSequence(Sequence sequence) {
    world().StartSequence(*this, std::move(sequence));
}

void Behaviour::StopAllSequences() { world().StopSequences(*this); }

void Behaviour::Invoke(std::string name, float delay, std::function<void()> method) {
    world().Invoke(*this, std::move(name), delay, std::move(method));
}

bool Behaviour::IsInvoking(std::string_view name) const { return world().IsInvoking(*this, name); }

void Behaviour::CancelInvoke(std::string_view name) { world().CancelInvoke(*this, name); }

}  // namespace engine
