#pragma once
#include <algorithm>
#include <memory>
#include <optional>
// The three scenes: "Menu" (start menu), "Stages" (on the way into play) and "All" (the controller,
// the menu panel, the container and the game panels).
#include "content/game1_content.h"
#include "content/game2_content.h"
#include "content/game3_content.h"
#include "content/level_supply.h"
#include "engine/behaviour.h"
#include "engine/render.h"

namespace engine {
class World;
}  // namespace engine

namespace scenes {

struct GameContent {
    content::Game1Content game1;
    content::Game2Content game2;
    content::Game3Content game3;
    // The word list, blocklist, themes and pictures the levels are checked against, and what
    // made levels are drawn from; empty: the authored levels' own words stand in.
    content::WordList words;

    // Number of general levels in the schedule: enough for every authored level to be reached.
    // Play goes on past it with generated levels.
    int generalLevels() const {
        const std::size_t rounds =
            std::max({game1.levels.size(), game2.levels.size(), game3.levels.size()});
        return 3 * static_cast<int>(rounds);
    }

    // Authored levels, then generated ones; made on first use and kept.
    const content::LevelSupply& supply() const;

  private:
    mutable std::shared_ptr<const content::LevelSupply> supply_;
};

// Registers the scenes on `world`; `content` must outlive it.
void RegisterScenes(engine::World& world, const GameContent& content);

void BuildMenu(engine::World& world);
void BuildStages(engine::World& world);
void BuildAll(engine::World& world, const GameContent& content);

}  // namespace scenes
