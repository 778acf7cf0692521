#pragma once
// The three scenes: "Menu" (start menu), "Stages" (on the way into play) and "All" (the controller,
// the menu panel, the container and the game panels).
#include "content/game1_content.h"
#include "content/game3_content.h"
#include "engine/world.h"

namespace scenes {

struct GameContent {
    content::Game1Content game1;
    content::Game3Content game3;
    // Number of general levels in the schedule.
    int generalLevels() const { return 3 * static_cast<int>(game1.levels.size()); }
};

// Registers the scenes on `world`; `content` must outlive it.
void RegisterScenes(engine::World& world, const GameContent& content);

void BuildMenu(engine::World& world);
void BuildStages(engine::World& world);
void BuildAll(engine::World& world, const GameContent& content);

}  // namespace scenes
