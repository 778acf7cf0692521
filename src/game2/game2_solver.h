#pragma once
// For the built-in player: the drags that spell the words still missing in the shown grid.
#include <vector>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/render.h"

namespace engine {
class World;
}  // namespace engine

namespace game2 {

// For the level on screen, one list of canvas points (cell centres in selection order) per word
// not yet found, read from the live scene: the level's answer holder and its free cells' letters
// and positions. Each drag goes from a cell to a touching one, so it enters no other cell. Empty
// while the cells are being dealt in, while characters of a found word are still on their way
// (wait for them to land), once every word is found, or when no game 2 level is shown.
std::vector<std::vector<engine::Vec2>> PlanDrags(engine::World& world);

}  // namespace game2
