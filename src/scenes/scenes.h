#pragma once
#include <algorithm>
// The three scenes: "Menu" (start menu), "Stages" (on the way into play) and "All" (the controller,
// the menu panel, the container and the game panels).
#include "content/game1_content.h"
#include "content/game2_content.h"
#include "content/game3_content.h"
#include "engine/world.h"

namespace scenes {

struct GameContent {
    content::Game1Content game1;
    content::Game2Content game2;
    content::Game3Content game3;
    // The word list, blocklist, themes and pictures the levels are checked against.
    content::WordList words;
    // Number of general levels in the schedule.
    // Kinds rotate 1, 2, 3, so the schedule ends where the shortest kind runs out of levels.
    int generalLevels() const {
        std::size_t rounds =
            std::min({game1.levels.size(), game2.levels.size(), game3.levels.size()});
        return 3 * static_cast<int>(rounds);
    }
};

// Registers the scenes on `world`; `content` must outlive it.
void RegisterScenes(engine::World& world, const GameContent& content);

void BuildMenu(engine::World& world);
void BuildStages(engine::World& world);
void BuildAll(engine::World& world, const GameContent& content);

}  // namespace scenes
