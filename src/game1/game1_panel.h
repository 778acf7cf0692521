#pragma once
// Builds the word swipe panel from its level content.
#include "content/game1_content.h"
#include "engine/world.h"

namespace game1 {

// Fills `panel` (a full-canvas rectangle centred on the canvas, held in a build scope by the
// caller) with the level manager, one hidden level object per level with its tiles and answer
// holder, the found-word buttons, score points, labels, hint panels and the back button.
void BuildGame1Panel(engine::World& world, engine::Object& panel,
                     const content::Game1Content& levels);

// Where the board's centre sits, relative to the panel's centre.
inline constexpr engine::Vec2 kBoardCentre{0, 200};

}  // namespace game1
