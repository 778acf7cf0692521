#pragma once
// Builds the word swipe panel from its level content.
#include <functional>
#include <optional>

#include "content/game1_content.h"
#include "engine/behaviour.h"
#include "engine/render.h"

namespace engine {
class World;
}  // namespace engine

namespace game1 {

// Fills `panel` (a full-canvas rectangle centred on the canvas, held in a build scope by the
// caller) with the level manager, one hidden level object per level with its tiles and answer
// holder, the found-word buttons, score points, labels, hint panels and the back button.
void BuildGame1Panel(engine::World& world, engine::Object& panel,
                     const content::Game1Content& levels);

// Level `index` of game 1, or nullopt when there is none.
using Game1Source = std::function<std::optional<content::Game1Level>(int index)>;

// The same panel with no level built yet: the level manager builds a level's objects from
// `source` when it sets the level up, and takes them down when the level is retired, so the
// panel holds one level however many there are.
// `slow` (may be empty) says which levels take long to make: those are made ahead on a thread
// of their own, so `source` must then be safe to call from one.
void BuildGame1Panel(engine::World& world, engine::Object& panel, Game1Source source,
                     std::function<bool(int index)> slow = {});

// Where the board's centre sits, relative to the panel's centre.
inline constexpr engine::Vec2 kBoardCentre{0, 200};

}  // namespace game1
