#pragma once
// Builds the success panel.
#include "engine/behaviour.h"
#include "engine/render.h"

namespace engine {
class World;
}  // namespace engine

namespace progression {

// Puts the success panel's behaviour on `host` (an always-shown object drawn above the game
// panels) and builds the hidden panel under it: a shade, a card with the stars, the level number,
// the score and the continue button. `game1`..`game3` are the three game panels.
void BuildSuccessPanel(engine::World& world, engine::Object& host, engine::ObjectRef game1,
                       engine::ObjectRef game2, engine::ObjectRef game3);

}  // namespace progression
