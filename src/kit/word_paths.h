#pragma once
// For the built-in player: the strokes that spell a level's missing words over lettered cells.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"

namespace kit {

// The cells a finger can go over, read from the live scene by each game's solver.
struct WordBoard {
    std::vector<engine::Vec2> centres;    // one per cell
    std::vector<std::u16string> letters;  // one per cell; empty: the cell is not to be used
    // Whether one straight stroke may go from cell `from` to cell `to` (adding no other letter).
    std::function<bool(int from, int to)> canStep;
};

// One list of cell centres per word, in stroke order, spelling the word. Different words get
// different cells when a bounded search finds such a plan; otherwise each word gets the first of
// its own paths. At most `pathsPerWord` paths of a word are tried. A word with no path at all is
// left out and passed (as UTF-8) to `noPath`, so the caller can say so in its own words.
std::vector<std::vector<engine::Vec2>> PlanWordPaths(
    const WordBoard& board, const std::vector<std::u16string>& words, std::size_t pathsPerWord,
    const std::function<void(const std::string& word)>& noPath);

}  // namespace kit
