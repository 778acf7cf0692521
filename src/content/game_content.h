#pragma once
// Everything the game loads from its content folder: each kind's levels (each kind's loader fills
// its own part) and the word list they are checked against and generated from.
#include <memory>

#include "content/game1_content.h"
#include "content/game2_content.h"
#include "content/game3_content.h"
#include "content/level_supply.h"
#include "content/word_list.h"

namespace content {

struct GameContent {
    Game1Content game1;
    Game2Content game2;
    Game3Content game3;
    // The word list, blocklist, themes and pictures the levels are checked against, and what
    // made levels are drawn from; empty: the authored levels' own words stand in.
    WordList words;

    // Authored levels, then generated ones; made on first use and kept.
    const LevelSupply& supply() const;

  private:
    mutable std::shared_ptr<const LevelSupply> supply_;
};

}  // namespace content
