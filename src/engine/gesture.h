#pragma once
// Scripted pointer gestures, fed to the world frame by frame through the real pointer routing.
// Tests and the built-in player use the same gestures, so what they prove is what a finger does.
#include <deque>
#include <vector>

#include "engine/input.h"
#include "engine/math.h"

namespace engine {

class World;

class Gestures {
  public:
    // Press and release at `point` (one frame apart).
    void Tap(Vec2 point);
    // Press on the first point, move in steps of at most `stepUnits` through every point, release
    // on the last. One move per frame.
    void Swipe(const std::vector<Vec2>& points, float stepUnits = 24);
    void Press(Vec2 point, int touchId = 0);
    void MoveTo(Vec2 point, int touchId = 0);
    void Release(Vec2 point, int touchId = 0);
    // Frames with no events.
    void Wait(int frames);

    // The events of the next frame (empty while waiting or idle).
    std::vector<InputEvent> NextFrame();
    bool idle() const { return frames_.empty(); }
    void Clear() { frames_.clear(); }

    // Steps `world` at 60 frames a second until every queued gesture has been fed.
    void Run(World& world);

  private:
    std::deque<std::vector<InputEvent>> frames_;
    Vec2 last_{};
};

}  // namespace engine
