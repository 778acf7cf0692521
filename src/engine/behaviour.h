#pragma once
// Behaviours: the game's code on scene objects. The world calls, in the game's words:
//   Created()    once, when the object is first shown in the hierarchy (inside that call)
//   Shown()      each time it is shown (after Created the first time)
//   FirstRun()   once, at the start of the next frame's update phase, parents before children
//   Update()     every frame while shown, after FirstRun
//   Hidden()     when it leaves the hierarchy (hidden, its parent hidden, or destroyed);
//                every timed sequence of the behaviour stops for good here
//   Destroyed()  when the object is destroyed, at the end of the frame
// plus pointer events (when HandlesPointer() is true), trigger events and animation events.
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/sequence.h"

namespace engine {

// A wait with no end: nothing is due until input comes.
inline constexpr double kNeverDue = std::numeric_limits<double>::infinity();

class Behaviour : public Component {
  public:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other) {}

    virtual void Created() {}
    virtual void Shown() {}
    virtual void FirstRun() {}
    virtual void Update() {}
    virtual void Hidden() {}
    virtual void Destroyed() {}

    // Pointer events, routed to the object under the pointer (see World).
    virtual bool HandlesPointer() const { return false; }
    virtual void PointerDown() {}
    virtual void PointerEnter() {}
    virtual void PointerExit() {}
    virtual void PointerUp() {}

    // Trigger volumes on this object overlapping another object's.
    virtual void TriggerEnter(Object& /*other*/) {}
    virtual void TriggerExit(Object& /*other*/) {}

    // Animation events call operations by name, on every behaviour of the animated object.
    virtual void AnimationEvent(std::string_view /*name*/) {}

    // A still screen sleeps until input or the next thing due, so an Update that counts time
    // says, in real seconds, when it next acts on its own. The default suits an Update that
    // only follows what other code changed: the world steps a few frames after every change.
    virtual double SecondsUntilDue() const { return kNeverDue; }

    void SetEnabled(bool enabled) override;
    bool isActiveAndEnabled() const;
    bool hasRunFirst() const { return started_; }

    // Starts a timed sequence; its first step runs now, inside this call.
    void StartSequence(Sequence sequence);
    void StopAllSequences();
    // A timed call of `method` after `delay` game seconds, kept under `name`. Hiding does not
    // cancel it; destroying the object does.
    void Invoke(std::string name, float delay, std::function<void()> method);
    template <class T>
    void Invoke(std::string name, float delay, void (T::*method)()) {
        T* self = static_cast<T*>(this);
        Invoke(std::move(name), delay, [self, method] { (self->*method)(); });
    }
    bool IsInvoking(std::string_view name) const;
    void CancelInvoke(std::string_view name);

  private:
    friend class World;
    // Lifecycle bookkeeping; a copy (clone) starts fresh.
    bool created_ = false;
    bool shownCalled_ = false;
    bool started_ = false;
};

}  // namespace engine
