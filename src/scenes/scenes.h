#pragma once
// The three scenes: "Menu" (start menu), "Stages" (on the way into play) and "All" (the controller,
// the menu panel, the container and the game panels).
#include "content/game_content.h"
#include "engine/behaviour.h"
#include "engine/render.h"

namespace engine {
class World;
}  // namespace engine

namespace scenes {

// Everything loaded from the content folder.
using GameContent = content::GameContent;

// Registers the scenes on `world`; `content` must outlive it.
void RegisterScenes(engine::World& world, const GameContent& content);

void BuildMenu(engine::World& world);
void BuildStages(engine::World& world);
void BuildAll(engine::World& world, const GameContent& content);

}  // namespace scenes
