#include "app/frame_pacer.h"

#include <algorithm>
#include <utility>

#include "engine/behaviour.h"
#include "engine/world.h"

namespace app {

FramePacer::Span FramePacer::StartFrame() {
    const double now = clock_.Now();
    Span span;
    if (!started_) {
        span.frame = interval_;
    } else {
        const double elapsed = std::max(0.0, now - lastStart_);
        if (sleptFor_ > 0 && elapsed > interval_) {
            // The world promised nothing was due before the wake: the whole sleep is real time
            // for its clocks, only an oversleep past it is a stall.
            span.frame = interval_;
            span.asleep = std::min(elapsed, sleptFor_ + kLongestFrame) - interval_;
        } else {
            span.frame = std::min(elapsed, kLongestFrame);
        }
    }
    started_ = true;
    lastStart_ = now;
    sleptFor_ = 0;
    return span;
}

void FramePacer::WaitForNextFrame(const LastFrame& last) {
    if (last.interval > 0) interval_ = last.interval;
    if (last.untilNeeded > 0) {
        // Still: nothing to draw before the world's next due time; input wakes it at once.
        if (last.untilNeeded == engine::kNeverDue) {
            sleptFor_ = engine::kNeverDue;
            clock_.WaitForInput(engine::kNeverDue);
            return;
        }
        // From the frame's start, where the world's clocks stand.
        const double wait = lastStart_ + last.untilNeeded + kWakeMargin - clock_.Now();
        sleptFor_ = last.untilNeeded + kWakeMargin;
        if (wait > 0) clock_.WaitForInput(wait);
        return;
    }
    const double left = lastStart_ + interval_ - clock_.Now();
    if (left <= 0) return;
    if (last.drew) {
        // A present that kept to vsync already waited for the display. Some renderers say they
        // do and return at once, so pace only when most of the interval is still ahead.
        if (last.vsync && left < interval_ / 2) return;
        clock_.Sleep(left);
        return;
    }
    // Settling after a change: the next frame at the display's pace, input sooner.
    clock_.WaitForInput(left);
}

bool StepPaced(engine::World& world, const FramePacer::Span& span,
               const std::vector<engine::InputEvent>& events) {
    bool drew = false;
    if (span.asleep > 0) {
        // Keys read at the wake were pressed at the wake, not during the sleep.
        engine::InputState& input = world.mutableInput();
        const int back = std::exchange(input.backPresses, 0);
        const float axis = std::exchange(input.horizontalAxis, 0.f);
        world.Step(static_cast<float>(span.asleep));
        drew = world.drewThisFrame();
        input.backPresses = back;
        input.horizontalAxis = axis;
    }
    world.Step(static_cast<float>(span.frame), events);
    return drew || world.drewThisFrame();
}

}  // namespace app
