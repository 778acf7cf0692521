#pragma once
// Levels made from the word list, for when the authored ones run out. A level depends on nothing
// but its kind, its index and the word data: the same index gives the same level on every device,
// so the random numbers, bounded integers and shuffles are our own (standard library
// distributions differ between implementations).
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "content/game1_content.h"
#include "content/game2_content.h"
#include "content/game3_content.h"
#include "content/word_list.h"

namespace content {

// SplitMix64: small, fast, and the same sequence everywhere.
class LevelRandom {
  public:
    explicit LevelRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next();
    // Uniform in [0, bound); 0 when bound is 0 or 1. Rejection keeps it unbiased.
    std::uint32_t Below(std::uint32_t bound);
    // Uniform in [0, 1).
    double Unit();
    // Fisher-Yates with Below.
    template <class T>
    void Shuffle(std::vector<T>& items) {
        for (std::size_t i = items.size(); i > 1; --i)
            std::swap(items[i - 1], items[Below(static_cast<std::uint32_t>(i))]);
    }

  private:
    std::uint64_t state_;
};

// The seed of level `index` of kind `kind` (1, 2 or 3): FNV-1a over both, bytes in a fixed order.
std::uint64_t LevelSeed(int kind, int index);

// What the generator draws on.
struct WordData {
    // Common words (2 to 7 letters), each once. Word building takes every one of these that its
    // tiles can build, so only words above the frequency cut-off belong here.
    std::vector<ListedWord> words;
    // Hand-picked themes for word swipe: words that belong together.
    std::vector<std::vector<std::u16string>> themes;
    // Words with a picture, for the grid.
    std::vector<PictureWord> pictures;
    // Words no level may use.
    std::vector<std::u16string> blocklist;
    // The part of it no board may even let be traced by chance (insults and the like); a name
    // or a dialect word spelled by two stray tiles harms nobody.
    std::vector<std::u16string> offensive;
};

// Until the game has its own word list: the words, themes and pictures of the authored levels.
WordData WordDataFromLevels(const Game1Content& game1, const Game2Content& game2,
                            const Game3Content& game3);

// Words by their letters, for walks over a board that stop as soon as no word starts so.
class WordTrie {
  public:
    WordTrie() : nodes_(1) {}
    void Add(std::u16string_view word);
    // The node after `letter` from `node` (0 is the root), or -1.
    int Next(int node, char16_t letter) const {
        const unsigned slot = static_cast<unsigned>(letter) - kFirst;
        if (slot >= kLetters) return -1;
        return nodes_[static_cast<std::size_t>(node)].next[slot];
    }
    bool EndsWord(int node) const { return nodes_[static_cast<std::size_t>(node)].word; }

  private:
    static constexpr unsigned kFirst = 0x0621, kLetters = 0x064A - 0x0621 + 1;
    struct Node {
        Node() { next.fill(-1); }
        std::array<int, kLetters> next;
        bool word = false;
    };
    std::vector<Node> nodes_;
};

class LevelGenerator {
  public:
    explicit LevelGenerator(WordData data, float game2CellSize = 160);

    // Level `index` (0 upwards) of each kind, or nullopt when the data cannot make one.
    std::optional<Game1Level> Game1(int index) const;
    std::optional<Game2Level> Game2(int index) const;
    std::optional<Game3Level> Game3(int index) const;

    // Distinct tile sets word building can draw; its levels repeat a word set only after this
    // many.
    std::size_t game3Sets() const { return game3Sets_.size(); }
    // The listed words that `letters` can build (each tile at most once), longest first.
    std::vector<std::u16string> BuildableWords(const std::vector<char16_t>& letters) const;

    const WordData& data() const { return data_; }

  private:
    struct Game3Set {
        std::u16string letters;  // sorted
        std::vector<std::u16string> words;
        double difficulty = 0;
    };
    void IndexGame3();

    WordData data_;
    float game2CellSize_;
    WordTrie listed_;
    std::unordered_set<std::u16string> blocked_, offensive_;
    // Picture words and offensive words: what a board must not let be traced by accident.
    WordTrie gridWords_;
    std::unordered_map<std::u16string, std::vector<std::u16string>> byLetters_;  // sorted -> words
    std::map<std::u16string, int> rankOf_;
    std::vector<Game3Set> game3Sets_;  // easiest first
};

}  // namespace content
