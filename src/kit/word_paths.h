#pragma once
// For the built-in player: the strokes that spell a level's missing words over lettered cells.
#include <cstddef>
#include <functional>
#include <optional>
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
    // Optional: where no straight stroke goes, the points a bent one passes through on its way
    // from `from` to `to` (ends left out), or nullopt when there is none either.
    std::function<std::optional<std::vector<engine::Vec2>>(int from, int to)> detour;
};

// One list of points per word, in stroke order, spelling the word: the centres of its cells, with
// a detour's points between two of them where the stroke bends. Different words get different
// cells when a bounded search finds such a plan; otherwise each word gets the first of its own
// paths. At most `pathsPerWord` paths of a word are tried. Straight strokes are planned first;
// only when some word has none is the plan made again with the board's detours allowed, so a board
// that straight strokes can finish is played as before. A word with no path at all is left out
// and passed (as UTF-8) to `noPath`, so the caller can say so in its own words.
std::vector<std::vector<engine::Vec2>> PlanWordPaths(
    const WordBoard& board, const std::vector<std::u16string>& words, std::size_t pathsPerWord,
    const std::function<void(const std::string& word)>& noPath);

}  // namespace kit
