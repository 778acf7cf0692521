#pragma once
// Builds the word-building panel from its level content.
#include <functional>
#include <optional>

#include "content/game3_content.h"
#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/render.h"

namespace engine {
class World;
}  // namespace engine

namespace game3 {

// Fills `panel` (a full-canvas rectangle centred on the canvas, held in a build scope by the
// caller) with the level controller, the letter distributor with its tile positions and gathering
// point, one hidden level object per level with its tiles, the ten row builders, the slot template
// and reveal effect, the selection lines, the labels, the hint objects and the buttons (re-deal,
// settings, stages, back to the menu).
void BuildGame3Panel(engine::World& world, engine::Object& panel,
                     const content::Game3Content& levels);

// Level `index` of game 3, or nullopt when there is none.
using Game3Source = std::function<std::optional<content::Game3Level>(int index)>;

// The same panel with no level built yet: the level controller builds a level's objects from
// `source` when it sets the level up, and takes them down when the level is retired.
// `slow` (may be empty) says which levels take long to make: those are made ahead on a thread
// of their own, so `source` must then be safe to call from one.
void BuildGame3Panel(engine::World& world, engine::Object& panel, Game3Source source,
                     std::function<bool(int index)> slow = {});

// The tile positions relative to the panel's centre: three round the centre of the tile disc,
// the fourth on it, so a three-tile level is balanced and no stroke between two tiles crosses a
// third.
inline constexpr int kTilePositions = 4;
inline constexpr engine::Vec2 kDiscCentre{0, 390};
inline constexpr float kDiscRadius = 270;  // of the three outer positions
inline constexpr float kTileSize = 180;
engine::Vec2 TilePosition(int index);

}  // namespace game3
