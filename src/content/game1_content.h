#pragma once
// Word-swipe levels: letter tiles on a board, and the words the player traces across them.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "content/content_common.h"

namespace content {

// Tile centre relative to the board centre, canvas units, y down. An empty letter is a blank.
struct Tile {
    float x = 0, y = 0;
    std::u16string letter;
};

struct Game1Word {
    std::u16string word;
    std::vector<int> path;  // tile indexes in touch order
};

struct Game1Level {
    std::string id;
    float tileSize = 160;
    std::vector<Tile> tiles;
    std::vector<Game1Word> words;
};

struct Game1Content {
    std::vector<Game1Level> levels;
};

// Room the board has for tile squares around its centre.
inline constexpr float kBoardHalfWidth = 440;
inline constexpr float kBoardHalfHeight = 500;
inline constexpr int kMinWords = 4;
inline constexpr int kMaxWords = 5;

// Read, parse and check. Never throws; content is set only when there is no problem.
Loaded<Game1Content> LoadGame1(const std::filesystem::path& file);
Loaded<Game1Content> ParseGame1(std::string_view json, std::string fileNameForMessages);

// The rules a parsed level must meet to be playable.
std::vector<Problem> CheckGame1Level(const Game1Level& level, const std::string& file,
                                     int levelIndex);

// Whether a finger may slide from one tile straight to the other: close enough on both axes, and
// the stroke between their centres enters no other lettered tile.
bool AreNeighbours(const Game1Level& level, int from, int to);

// Whether the segment a-b passes through the inside of the axis-aligned square; touching an edge
// or a corner does not count.
bool SegmentEntersSquare(float ax, float ay, float bx, float by, float cx, float cy, float size);

}  // namespace content
