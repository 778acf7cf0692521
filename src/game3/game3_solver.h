#pragma once
// For the built-in player: the selections that spell the words still missing in the shown
// word-building level.
#include <vector>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/render.h"

namespace engine {
class World;
}  // namespace engine

namespace game3 {

// For the level on screen, one list of canvas points per word not yet found: the centres of the
// tiles that spell it, found by the letters the tiles show now (after any re-deal), in selection
// order, with a detour point where a straight stroke would cross another tile. A word listed twice
// gets one list. Empty while the tiles are appearing or being re-dealt, while a word reveal runs,
// while a drag is in progress, once every word is found, or when no word-building level is shown.
// Feed each list to engine::Gestures::Swipe, then ask again.
std::vector<std::vector<engine::Vec2>> PlanSelections(engine::World& world);

}  // namespace game3
