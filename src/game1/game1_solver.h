#pragma once
// For the built-in player: the swipes that spell the words still missing in the shown level.
#include <vector>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/render.h"

namespace engine {
class World;
}  // namespace engine

namespace game1 {

// For the level on screen, one list of canvas points (tile centres in touch order) per word not
// yet found, read from the live scene: the level's answer holder, its tiles' letters, positions
// and locks. Each stroke between two centres enters no other free lettered tile, and different
// words use different tiles where the board allows it. Empty while the tiles are being dealt in,
// once every word is found, or when no game 1 level is shown.
std::vector<std::vector<engine::Vec2>> PlanSwipes(engine::World& world);

}  // namespace game1
