#pragma once
// Word-building levels: three or four letter tiles, and the words the player builds from them.
// Each word gets a row of hidden slots, one per letter, in the order the words are listed.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "content/content_common.h"
#include "content/word_list.h"

namespace content {

struct Game3Level {
    std::string id;
    // One letter per tile, in tile order: the order the tiles show before any re-deal.
    std::vector<std::u16string> letters;
    // In selection order; word k fills word row k. The first word is the first one a hint offers.
    std::vector<std::u16string> words;
};

struct Game3Content {
    std::vector<Game3Level> levels;
};

// The re-deal only has arrangements for three and four tiles.
inline constexpr int kGame3MinLetters = 3;
inline constexpr int kGame3MaxLetters = 4;
// One word row per builder; with fewer or more words no row is built.
inline constexpr int kGame3MinWords = 3;
inline constexpr int kGame3MaxWords = 10;
// A tap alone selects one letter; a word is at least a drag across two tiles.
inline constexpr int kGame3MinWordLength = 2;

// Read, parse and check. Never throws; content is set only when there is no problem. With a word
// list, every level must also offer each common word its tiles build (see CheckGame3Level).
Loaded<Game3Content> LoadGame3(const std::filesystem::path& file, const WordList* words = nullptr);
Loaded<Game3Content> ParseGame3(std::string_view json, std::string fileNameForMessages,
                                const WordList* words = nullptr);

// The rules a parsed level must meet to be playable. With a word list, also: the level offers
// every listed word of rank 1 to kCommonWordRank its tiles can build (a player who builds a
// common word must never hear it is none), and no blocklisted word.
std::vector<Problem> CheckGame3Level(const Game3Level& level, const std::string& file,
                                     int levelIndex, const WordList* words = nullptr);

// The common words the tiles build that the level leaves out, most frequent first.
std::vector<std::u16string> MissingCommonWords(const Game3Level& level, const WordList& words);

// Whether the word can be built by selecting tiles, each tile at most once: every letter of the
// word (a code point) needs a tile of its own holding exactly that letter. Tiles holding anything
// but one code point are never used. The empty word is spelled by selecting nothing.
bool SpelledFrom(const std::vector<std::u16string>& letters, std::u16string_view word);

}  // namespace content
