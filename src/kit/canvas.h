#pragma once
// The game's canvas: every screen is laid out in these units (portrait, y down), and the backend
// fits them into whatever window or phone screen it has.
#include "engine/math.h"

namespace kit {

inline constexpr float kCanvasWidth = 1080;
inline constexpr float kCanvasHeight = 1920;
inline constexpr engine::Vec2 kCanvasSize{kCanvasWidth, kCanvasHeight};

}  // namespace kit
