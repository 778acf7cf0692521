#pragma once
// The game's own word data, from the content folder's words/ (formats in content/words/README.md):
// the word list with frequency ranks, the blocklist, the themes for word swipe and the
// word-to-picture table for the grid. Plain tab-separated text, committed as reviewed.
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "content/content_common.h"

namespace content {

// Word building must offer every listed word of at most this rank that its tiles can build. The
// frequency list ends at 10000, so today that is every ranked word; rarer words a longer list
// would bring in stay optional.
inline constexpr int kCommonWordRank = 10000;

inline constexpr int kListedMinLetters = 2;
inline constexpr int kListedMaxLetters = 7;
// A theme has enough words that a level of four or five can be drawn from it in many ways.
inline constexpr int kThemeMinWords = 7;
// What the levels' slots hold: word swipe words of 3 to 5 letters, grid words of 3 to 6.
inline constexpr int kThemeWordMinLetters = 3;
inline constexpr int kThemeWordMaxLetters = 5;
inline constexpr int kPictureWordMinLetters = 3;
inline constexpr int kPictureWordMaxLetters = 6;

struct ListedWord {
    std::u16string word;
    int rank = 0;         // 1 is the most frequent; 0: not in the frequency list
    char partOfSpeech{};  // 'n' noun, 'v' verb, '-' not known
};

struct Theme {
    std::u16string name;
    std::vector<std::u16string> words;
};

struct PictureWord {
    std::u16string word;
    std::string picture;  // one emoji, UTF-8
};

struct WordList {
    std::vector<ListedWord> words;  // as in the file: ranked words by rank, unranked last
    std::vector<std::u16string> blocklist;
    // The blocklist's insults, unsuitable and religious words: no made board lets one be traced
    // even by chance (a name or a dialect word spelled by stray tiles harms nobody).
    std::vector<std::u16string> offensive;
    // The kind of each blocklisted word, by position: the "## kind" heading above it ("insult",
    // "name", ...), "other" before the first heading.
    std::vector<std::string> blocklistKinds;
    std::vector<Theme> themes;
    std::vector<PictureWord> pictures;

    // Fills the lookups below; the loaders call it, anyone who builds a list by hand must too.
    void Index();
    bool Listed(std::u16string_view word) const;
    bool Blocked(std::u16string_view word) const;
    // The word's blocklist kind, or empty when it is not blocklisted.
    std::string_view BlockedKind(std::u16string_view word) const;
    // The word's rank, or 0 when it is unranked or not listed.
    int RankOf(std::u16string_view word) const;

  private:
    std::unordered_map<std::u16string, int> rank_;
    std::unordered_map<std::u16string, std::string> blocked_;
};

// The raw text of the four files, for parsing without a folder.
struct WordFiles {
    std::string words, blocklist, themes, pictures;
};

// Reads words.tsv, blocklist.txt, themes.tsv and pictures.tsv from `folder`. Never throws;
// content is set only when there is no problem. Problems name the file and the line.
Loaded<WordList> LoadWordList(const std::filesystem::path& folder);
// `folder` only names the files in messages.
Loaded<WordList> ParseWordList(const WordFiles& files, const std::filesystem::path& folder);

// The listed words of rank 1 to `maxRank` that can be spelled from `letters`, each tile at most
// once (a word of one letter is never one): most frequent first.
std::vector<std::u16string> BuildableWords(const WordList& list,
                                           const std::vector<std::u16string>& letters,
                                           int maxRank = kCommonWordRank);

}  // namespace content
