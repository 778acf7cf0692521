/*
 * Turns scripted gestures into a queue of per-frame event lists. The gesture calls append frames
 * at the back, and NextFrame takes them from the front, so gestures play in the order they were
 * asked for.
 */
#include "engine/gesture.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"

namespace engine {

void Gestures::Press(Vec2 point, int touchId) {
    frames_.push_back({{InputEvent::Kind::Press, touchId, point}});
    last_ = point;
}

void Gestures::MoveTo(Vec2 point, int touchId) {
    frames_.push_back({{InputEvent::Kind::Move, touchId, point}});
    last_ = point;
}

void Gestures::Release(Vec2 point, int touchId) {
    frames_.push_back({{InputEvent::Kind::Release, touchId, point}});
    last_ = point;
}

void Gestures::Tap(Vec2 point) {
    Press(point);
    Release(point);
}

void Gestures::Swipe(const std::vector<Vec2>& points, float stepUnits) {
    if (points.empty()) return;
    Press(points.front());
    Vec2 at = points.front();
    for (std::size_t i = 1; i < points.size(); ++i) {
        Vec2 to = points[i];
        float length = (to - at).Length();
        // A leg 60 units long with steps of 24 gives ceil(2.5) = 3 moves of 20 units. The inner
        // max keeps the divisor at 1 or more; the outer one gives a repeated point one move.
        int steps = std::max(1, static_cast<int>(std::ceil(length / std::max(1.f, stepUnits))));
        for (int s = 1; s <= steps; ++s) MoveTo(at + (to - at) * (static_cast<float>(s) / steps));
        at = to;
    }
    Release(at);
}

void Gestures::Wait(int frames) {
    for (int i = 0; i < frames; ++i) frames_.push_back({});
}

// A waiting frame and an empty queue both return no events; idle() tells them apart.
std::vector<InputEvent> Gestures::NextFrame() {
    if (frames_.empty()) return {};
    auto events = std::move(frames_.front());
    frames_.pop_front();
    return events;
}

void Gestures::Run(World& world) {
    while (!idle()) world.Step(1.f / 60.f, NextFrame());
}

}  // namespace engine
