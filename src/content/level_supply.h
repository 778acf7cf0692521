#pragma once
// The levels the game plays: each kind's authored levels first, then generated ones without end.
#include <memory>
#include <mutex>
#include <optional>

#include "content/level_generator.h"

namespace content {

class LevelSupply {
  public:
    LevelSupply(Game1Content game1, Game2Content game2, Game3Content game3, WordData words);

    // Level `index` of each kind (counting that kind's levels from 0), or nullopt for a negative
    // index or when neither the authored levels nor the generator have one.
    std::optional<Game1Level> Game1(int index) const;
    // `index` counts game 2's levels played; the game's own index steps by 2 (Game2ArrayPosition).
    std::optional<Game2Level> Game2(int index) const;
    std::optional<Game3Level> Game3(int index) const;

    const Game1Content& authored1() const { return game1_; }
    const Game2Content& authored2() const { return game2_; }
    const Game3Content& authored3() const { return game3_; }
    // Game 2's shared grid as the authored levels number it, worked out once.
    const Game2Grid& grid2() const { return grid2_; }
    // Made on first use: indexing the word data takes some milliseconds that a player who is
    // still in the authored levels need not wait for.
    // Safe to call from any thread.
    const LevelGenerator& generator() const;
    // True when level `index` of that kind (as its accessor above counts) is generated, not
    // authored: it takes milliseconds to make.
    bool Generated1(int index) const;
    bool Generated2(int index) const;
    bool Generated3(int index) const;

  private:
    Game1Content game1_;
    Game2Content game2_;
    Game3Content game3_;
    WordData words_;
    Game2Grid grid2_;
    float cellSize_;
    mutable std::once_flag generatorMade_;
    mutable std::unique_ptr<const LevelGenerator> generator_;
};

}  // namespace content
