#pragma once
// Grid-puzzle levels: a grid of letter cells, and up to six pictured words hidden in it.
//
// Row 0 is the top row and column 0 the rightmost column, so a row reads right to left like the
// words. Every cell has a number; the game names the line between two touching cells after their
// numbers and flies the character object with the same number. Those line and character objects
// serve every level, so a number stands for one grid position throughout the game.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/content_common.h"

namespace content {

struct Game2Answer {
    std::u16string word;     // letters in the order the player selects them
    std::vector<int> cells;  // cell numbers in selection order
    std::string picture;     // one emoji, UTF-8
};

struct Game2Level {
    std::string id;
    int rows = 0, cols = 0;
    float cellSize = 160;               // centre-to-centre distance of neighbouring cells
    std::vector<std::u16string> cells;  // row-major letters; "" is a blank, hidden position
    std::vector<int> numbers;           // row-major cell numbers
    int allAnswersNumber = 0;           // words needed to finish; equals answers.size()
    std::vector<Game2Answer> answers;   // answer N is shown by the picture tagged PictureTag(N)
};

struct Game2Content {
    std::vector<Game2Level> levels;  // the levels played, in order
};

inline constexpr int kMinAnswers = 1;
inline constexpr int kMaxAnswers = 6;  // the level holds six answer slots and six pictures
inline constexpr int kMaxGridSide = 6;
inline constexpr float kMinCellSize = 150;  // smaller cells are hard to hit on a phone
inline constexpr float kMaxCellSize = 170;
// Room on the game 2 panel for the grid, canvas units; the pictures sit above it.
inline constexpr float kGridMaxWidth = 1000;
inline constexpr float kGridMaxHeight = 1000;

// Read, parse and check. Never throws; content is set only when there is no problem.
Loaded<Game2Content> LoadGame2(const std::filesystem::path& file);
Loaded<Game2Content> ParseGame2(std::string_view json, std::string fileNameForMessages);

// The rules one parsed level must meet to be playable. The rules that tie levels together (ids
// and cell numbers) are checked by ParseGame2.
std::vector<Problem> CheckGame2Level(const Game2Level& level, const std::string& file,
                                     int levelIndex);

// Row-major position of the cell with this number, or -1.
int CellIndex(const Game2Level& level, int number);

// Whether the two numbered cells touch: side by side, one above the other, or diagonally.
bool AreGridNeighbours(const Game2Level& level, int a, int b);

// The name of the line object between two neighbouring cells, smaller number first ("12-13").
// The game looks a line up under both orders, so this one name serves both directions.
std::string LineName(int a, int b);

// Every pair of touching lettered cells, each once, smaller number first, sorted.
std::vector<std::pair<int, int>> NeighbourPairs(const Game2Level& level);

// The names of all line objects the game needs over all levels, sorted, each once.
std::vector<std::string> AllLineNames(const Game2Content& content);

// Cells a level really has: rows x cols, cut to the letters and numbers it gives.
int CellCount(const Game2Level& level);

// The one grid every level's numbers sit on: the most rows and columns any level has, the first
// level's cell size, and for each cell number its place with the letter the first level that has
// a letter there shows. Made once from all levels, not per panel, as the levels grow in number.
struct Game2Grid {
    struct Place {
        int row = 0, col = 0;
        std::u16string letter;
    };
    int rows = 1, cols = 1;
    float pitch = 160;
    std::map<int, Place> places;
};
Game2Grid GridOf(const Game2Content& content);

// "Ima1" for answer 0 ... "Ima6" for answer 5: the tag of the answer's picture.
std::string PictureTag(int answerIndex);

// One emoji: a single pictographic code point, optionally followed by VS16 (U+FE0F).
bool IsSingleEmoji(std::u16string_view text);

// Where played level k goes in the game's level arrays: the game steps its index by 2.
constexpr int Game2ArrayPosition(int playedLevel) { return 2 * playedLevel; }

}  // namespace content
