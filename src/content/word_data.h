#pragma once
// What the level generator draws on, taken from the game's word list.
#include "content/level_generator.h"
#include "content/word_list.h"

namespace content {

// The list's common words (rank 1 to kCommonWordRank: word building must offer each its tiles
// build), its themes, pictures and blocklist. A list with no words, as a test's content may have,
// leaves the authored levels' own words, themes and pictures to stand in.
WordData WordDataFrom(const WordList& list, const Game1Content& game1, const Game2Content& game2,
                      const Game3Content& game3);

}  // namespace content
