#pragma once
// How the desktop loop spaces its frames: at the display's pace while anything moves, asleep
// while the screen is still until the next thing due or input, whichever comes first.
#include <vector>

#include "engine/input.h"

namespace engine {
class World;
}

namespace app {

// The clock the loop reads and the waits it makes; SDL's in the game, a fake one in tests.
class FrameClock {
  public:
    virtual ~FrameClock() = default;
    virtual double Now() = 0;  // seconds
    // Waits `seconds` (engine::kNeverDue: with no limit), or until input or a window event.
    virtual void WaitForInput(double seconds) = 0;
    // Waits `seconds`; input keeps until the frame after.
    virtual void Sleep(double seconds) = 0;
};

class FramePacer {
  public:
    // After a stall the game slows down instead of jumping.
    static constexpr double kLongestFrame = 0.1;
    // A wake is at most this late and never early: an early one would step a frame for nothing.
    static constexpr double kWakeMargin = 0.001;

    explicit FramePacer(FrameClock& clock) : clock_(clock) {}

    // Real seconds a frame covers. After a still sleep, `asleep` is the sleep beyond one
    // ordinary frame, stepped as a frame of its own with no input, so that whatever the input
    // starts begins with an ordinary frame's time, as though the loop had never slept.
    struct Span {
        double asleep = 0;
        double frame = 0;
    };
    // At the start of a frame.
    Span StartFrame();

    struct LastFrame {
        bool drew = false;           // it presented a picture
        bool vsync = false;          // and that present waited for the display
        double interval = 1.0 / 60;  // the display's refresh interval
        double untilNeeded = 0;      // World::SecondsUntilNextFrame
    };
    // After a frame: returns when the next one should start.
    void WaitForNextFrame(const LastFrame& last);

  private:
    FrameClock& clock_;
    double lastStart_ = 0;
    bool started_ = false;
    double interval_ = 1.0 / 60;
    double sleptFor_ = 0;  // the still sleep asked for before this frame, 0 if none
};

// Steps `world` over `span`, the sleep first on its own; true when either step drew.
bool StepPaced(engine::World& world, const FramePacer::Span& span,
               const std::vector<engine::InputEvent>& events);

}  // namespace app
