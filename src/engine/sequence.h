#pragma once
// Timed sequences: C++20 coroutines started on a behaviour. Starting one runs its first step at
// once, inside the starting call; each co_await of a wait below suspends it until the world resumes
// it in a later phase of a later frame.
#include <exception>

#include "engine/coroutine.h"

namespace engine {

enum class WaitKind { None, GameSeconds, RealSeconds, NextFrame, EndOfFrame };

struct WaitRequest {
    WaitKind kind = WaitKind::None;
    float seconds = 0;
};

class Sequence {
  public:
    struct promise_type {
        WaitRequest wait;
        std::exception_ptr error;
        Sequence get_return_object() {
            return Sequence{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = other.handle_;
            other.handle_ = {};
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }
    // Hands the coroutine over to the scheduler.
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

  private:
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept { h.promise().wait = request; }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Seconds of game time (scaled by the world's time scale).
inline detail::WaitAwaiter WaitSeconds(float s) { return {{WaitKind::GameSeconds, s}}; }
// Seconds of real time, unaffected by the time scale.
inline detail::WaitAwaiter WaitRealSeconds(float s) { return {{WaitKind::RealSeconds, s}}; }
// Resume in the next frame's sequence phase.
inline detail::WaitAwaiter NextFrame() { return {{WaitKind::NextFrame, 0}}; }
// Resume at the end of this frame, after drawing.
inline detail::WaitAwaiter EndOfFrame() { return {{WaitKind::EndOfFrame, 0}}; }

}  // namespace engine
