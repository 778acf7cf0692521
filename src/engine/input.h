#pragma once
// Input as the backend reports it, in canvas units. The mouse is touch 0 on a desktop.
#include <cstdint>
#include <vector>

#include "engine/math.h"

namespace engine {

struct InputEvent {
    // Cancel: every finger is gone without a release (focus lost, sent to the background).
    enum class Kind { Press, Move, Release, Cancel } kind;
    int touchId = 0;
    Vec2 position;
};

struct Touch {
    int id = 0;
    Vec2 position;
    Vec2 delta;  // movement since the previous frame
};

// The state the game reads during a frame.
struct InputState {
    Vec2 pointer;  // last known primary pointer position
    bool pointerDown = false;
    std::vector<Touch> touches;   // fingers down this frame
    float horizontalAxis = 0;     // -1..1 (arrow keys, A/D)
    int backPresses = 0;          // the phone's back key (Escape on a desktop) this frame
    Vec3 acceleration{0, 0, -1};  // in g; lying still on a table when no sensor exists
};

}  // namespace engine
