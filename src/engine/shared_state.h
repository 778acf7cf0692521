#pragma once
// State a subsystem shares between its behaviours for the whole run, outside any one object (the
// level reached, the swipe in progress). Each subsystem keeps all of it in one struct whose fields
// carry their starting values; SharedState<T>() is that struct's one instance. ResetSharedState()
// puts every instance back to its struct's defaults, so a field added to a struct starts fresh
// with no list to keep up to date. A new process starts from the same values; tests and
// benchmarks that build several worlds in one process reset between them.
namespace engine {

namespace detail {
void RegisterSharedState(void (*reset)());
}  // namespace detail

template <class T>
T& SharedState() {
    static T* const state = [] {
        static T instance{};
        detail::RegisterSharedState([] { SharedState<T>() = T{}; });
        return &instance;
    }();
    return *state;
}

// Every subsystem's shared state back to a fresh process's values.
void ResetSharedState();

}  // namespace engine
