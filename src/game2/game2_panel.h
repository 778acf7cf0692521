#pragma once
// Builds the grid puzzle panel from its level content.
#include <functional>
#include <optional>

#include "content/game2_content.h"
#include "engine/behaviour.h"
#include "engine/render.h"

namespace engine {
class World;
}  // namespace engine

namespace game2 {

// Fills `panel` (a full-canvas rectangle centred on the canvas, held in a build scope by the
// caller) with the level manager; per played level k, at position 2k of the level arrays, a hidden
// level object (its cells and answer holder) and a hidden row of six pictures tagged "Ima1" to
// "Ima6", with a never-shown entry at position 2k + 1; the lines between neighbouring cells; one
// hidden flying character per cell number, tagged "CharacterAnimator"; the score and level labels,
// the hint panels and the back button.
void BuildGame2Panel(engine::World& world, engine::Object& panel,
                     const content::Game2Content& levels);

// Played level k of game 2, or nullopt when there is none.
using Game2Source = std::function<std::optional<content::Game2Level>(int k)>;

// The same panel with no level built yet: the level manager builds played level k's objects
// (at position 2k) from `source` when it sets the level up, and takes them down when the level
// is retired. The grid's frame, its lines and the flying characters serve every place of a
// 6 x 6 grid, numbered as `grid` (the authored levels' grid) numbers them.
void BuildGame2Panel(engine::World& world, engine::Object& panel, const content::Game2Grid& grid,
                     Game2Source source, std::function<bool(int k)> slow = {});

// Where the grid's centre and the picture row sit, relative to the panel's centre.
inline constexpr engine::Vec2 kGridCentre{0, 250};
inline constexpr float kPictureRowY = -430;
inline constexpr float kPictureSize = 140;
// Cells are this part of the distance between neighbouring centres; the rest is the gap.
inline constexpr float kCellFill = 0.8f;

}  // namespace game2
