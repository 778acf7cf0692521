/*
 * Reads letter-tile levels from JSON and reports each rule a level breaks as a problem text. Data
 * goes from file bytes to JSON, then each entry is read into a level and checked by
 * CheckGame3Level, with the problems gathered in a ProblemList on the way. The central test is
 * whether a word can be laid from the tiles, using each tile at most once; it works by comparing
 * letter counts. An optional word list adds two checks: blocklisted words, and common words the
 * tiles build but the level omits. Passing null for it skips both.
 */
#include "content/game3_content.h"

#include <algorithm>
#include <map>
#include <utility>

#include "content/json_reader.h"
#include "text/utf.h"

namespace content {
namespace {

using nlohmann::json;

// The text split into code points, each kept as its UTF-16 units.
std::vector<std::u16string> CodePoints(std::u16string_view text) {
    // Surrogate pairs stay together as one two-unit entry. A surrogate without its partner becomes
    // an entry of its own, so joining the entries always gives back the input.
    std::vector<std::u16string> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const bool pair = unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() &&
                          text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        out.emplace_back(text.substr(i, pair ? 2 : 1));
        // Steps over the low half, which would otherwise be added again as a separate entry.
        if (pair) ++i;
    }
    return out;
}

// Tiles that are empty or hold several code points are left out of the counts, so a faulty tile
// never helps to spell a word.
std::map<std::u16string, int> TileCounts(const std::vector<std::u16string>& letters) {
    std::map<std::u16string, int> counts;
    for (const auto& letter : letters)
        if (CodePoints(letter).size() == 1) ++counts[letter];
    return counts;
}

// Describes one letter the tiles cannot supply; needed is always greater than held, and held is 0
// when no tile has the letter.
struct Shortfall {
    std::u16string letter;
    int needed = 0;
    int held = 0;
};

// The first letter of the word, in word order, that the tiles hold too few times.
std::optional<Shortfall> FirstShortfall(const std::vector<std::u16string>& letters,
                                        std::u16string_view word) {
    const auto held = TileCounts(letters);
    std::map<std::u16string, int> needed;
    const auto points = CodePoints(word);
    // Totals for the whole word must be ready before the comparison, so that the result tells the
    // full need. With one tile for a letter the word uses twice, the first occurrence already
    // gives needed 2, held 1. Walking the word rather than the map in the second pass keeps word
    // order. An empty word has no shortfall.
    for (const auto& point : points) ++needed[point];
    for (const auto& point : points) {
        const auto found = held.find(point);
        const int have = found == held.end() ? 0 : found->second;
        if (needed[point] > have) return Shortfall{point, needed[point], have};
    }
    return std::nullopt;
}

std::string Times(int count) { return count == 1 ? "once" : std::to_string(count) + " times"; }

// Needs a non-empty entry as CodePoints makes them: one unit, or a full surrogate pair.
std::string CodePointName(std::u16string_view point) {
    char32_t value = point[0];
    // Joins a pair into one value: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (point.size() == 2) value = 0x10000 + ((point[0] - 0xD800) << 10) + (point[1] - 0xDC00);
    static const char kHex[] = "0123456789ABCDEF";
    std::string digits;
    // Takes hex digits from the low end and puts each in front, going on past zero until there are
    // four: 0x64B becomes "064B".
    for (; value != 0 || digits.size() < 4; value >>= 4)
        digits.insert(digits.begin(), kHex[value & 0xF]);
    return "U+" + digits;
}

std::optional<Game3Level> ReadLevel(const json& value, ProblemList& problems) {
    StrictObject object(value, "", problems);
    // The list may already hold problems from earlier levels, so only growth from this count shows
    // that this level failed to read.
    const auto before = problems.size();
    Game3Level level;
    if (auto id = object.String("id", Presence::kRequired)) level.id = *id;
    if (auto letters = object.TextArray("letters", Presence::kRequired))
        level.letters = std::move(*letters);
    if (auto words = object.TextArray("words", Presence::kRequired))
        level.words = std::move(*words);
    // Comes after all fields have been asked for, since a field not yet requested could not be
    // told from an unknown one.
    object.ReportUnknownFields();
    if (problems.size() != before || !object.valid()) return std::nullopt;
    return level;
}

std::optional<Game3Content> ReadContent(const json& root, ProblemList& problems,
                                        const WordList* words) {
    StrictObject object(root, "", problems);
    if (!object.valid()) return std::nullopt;
    const json* levels = object.Array("levels", Presence::kRequired);
    // Runs before the null test so that a missing "levels" and a misspelled field are reported
    // together.
    object.ReportUnknownFields();
    if (!levels) return std::nullopt;
    if (levels->empty()) problems.Add("there are no levels");

    Game3Content content;
    content.levels = ReadLevels(
        *levels, problems, [&](const json& entry, ProblemList& p) { return ReadLevel(entry, p); },
        [&](const Game3Level& level, int index) {
            // The check fills a list of its own; only the reason texts move into the shared list,
            // which supplies file and level itself.
            for (auto& problem : CheckGame3Level(level, problems.file(), index, words))
                problems.Add(std::move(problem.reason));
        });
    return content;
}

}  // namespace

// True for an empty word, which needs no tiles; CheckGame3Level reports empty words separately.
bool SpelledFrom(const std::vector<std::u16string>& letters, std::u16string_view word) {
    return !FirstShortfall(letters, word).has_value();
}

// Words are matched by exact text, and the result keeps the order BuildableWords gives.
std::vector<std::u16string> MissingCommonWords(const Game3Level& level, const WordList& words) {
    std::vector<std::u16string> missing;
    for (auto& word : BuildableWords(words, level.letters))
        if (std::find(level.words.begin(), level.words.end(), word) == level.words.end())
            missing.push_back(std::move(word));
    return missing;
}

// Goes on after a problem so that one run reports as much as possible. Letter and word numbers in
// the messages count from 0.
std::vector<Problem> CheckGame3Level(const Game3Level& level, const std::string& file,
                                     int levelIndex, const WordList* words) {
    ProblemList problems(file);
    problems.SetLevel(levelIndex, level.id);
    if (level.id.empty()) problems.Add("id is empty");

    const int letterCount = static_cast<int>(level.letters.size());
    if (letterCount < kGame3MinLetters || letterCount > kGame3MaxLetters)
        problems.Add("level has " + std::to_string(letterCount) + " letters; it needs " +
                     std::to_string(kGame3MinLetters) + " or " + std::to_string(kGame3MaxLetters));
    for (int i = 0; i < letterCount; ++i) {
        const auto& letter = level.letters[i];
        const std::string name = "letter " + std::to_string(i);
        if (letter.empty()) {
            problems.Add(name + " is empty (every tile needs a letter)");
        } else if (CodePointCount(letter) > 1) {
            problems.Add(name + " " + Quote(letter) + " is more than one letter");
        } else if (!IsArabicLetterUnit(letter[0])) {
            // Reading letter[0] relies on the empty case having been handled above.
            problems.Add(name + " " + Quote(letter) + " is not an Arabic letter");
        }
    }

    const int wordCount = static_cast<int>(level.words.size());
    if (wordCount < kGame3MinWords || wordCount > kGame3MaxWords)
        problems.Add("level has " + std::to_string(wordCount) + " words; it needs " +
                     std::to_string(kGame3MinWords) + " to " + std::to_string(kGame3MaxWords));
    for (int w = 0; w < wordCount; ++w) {
        const auto& word = level.words[w];
        const std::string name = "word " + std::to_string(w) + " " + Quote(word) + ": ";
        if (word.empty()) {
            problems.Add("word " + std::to_string(w) + ": word is empty");
            continue;
        }
        const auto points = CodePoints(word);
        // A two-unit entry is rejected by size alone. After this test every entry is one unit, so
        // the number of entries is the number of letters.
        const auto stray = std::find_if(points.begin(), points.end(), [](const auto& point) {
            return point.size() != 1 || !IsArabicLetterUnit(point[0]);
        });
        if (stray != points.end()) {
            // Gives the code point rather than the character, as a combining mark is hard to see
            // when quoted alone.
            problems.Add(name + "holds " + CodePointName(*stray) +
                         ", which is not an Arabic letter (no marks or other signs)");
            continue;
        }
        const int length = static_cast<int>(points.size());
        // At most one of these three messages appears per word: a word longer than the tile count
        // is bound to have a shortfall too, and the length says it more plainly.
        if (length < kGame3MinWordLength) {
            problems.Add(name + "has " + std::to_string(length) +
                         (length == 1 ? " letter" : " letters") + "; words need at least " +
                         std::to_string(kGame3MinWordLength));
        } else if (length > letterCount) {
            problems.Add(name + "has " + std::to_string(length) + " letters but the level has " +
                         std::to_string(letterCount) + " tiles");
        } else if (auto shortfall = FirstShortfall(level.letters, word)) {
            problems.Add(name + "cannot be spelled from the letters: it needs " +
                         Quote(shortfall->letter) + " " + Times(shortfall->needed) + ", " +
                         (shortfall->held == 0 ? std::string("no tile holds it")
                                               : "the tiles hold it " + Times(shortfall->held)));
        }
        // Searches only the words before this one, so the first copy is not flagged. With copies
        // at 0, 2 and 5, both 2 and 5 are reported as repeating word 0.
        const auto earlier = std::find(level.words.begin(), level.words.begin() + w, word);
        if (earlier != level.words.begin() + w)
            problems.Add(name + "repeats word " + std::to_string(earlier - level.words.begin()));
        if (words && words->Blocked(word)) problems.Add(name + "is blocklisted");
    }
    if (words) {
        const auto missing = MissingCommonWords(level, *words);
        if (!missing.empty()) {
            std::string list;
            for (const auto& word : missing)
                list += (list.empty() ? "" : ", ") + Quote(word) + " (rank " +
                        std::to_string(words->RankOf(word)) + ")";
            // Adding the missing words is a remedy only while the total stays within
            // kGame3MaxWords; beyond that the message says to change the tiles.
            const std::size_t total = level.words.size() + missing.size();
            problems.Add("the tiles build common words the level leaves out: " + list +
                         (total > static_cast<std::size_t>(kGame3MaxWords)
                              ? "; with them it would have " + std::to_string(total) +
                                    " words, so change the tiles"
                              : ""));
        }
    }
    return problems.Take();
}

Loaded<Game3Content> ParseGame3(std::string_view json, std::string fileNameForMessages,
                                const WordList* words) {
    // The parameter named json hides the alias of that name here, so the lambda has to spell out
    // nlohmann::json.
    return ParseWith<Game3Content>(json, std::move(fileNameForMessages),
                                   [words](const nlohmann::json& root, ProblemList& problems) {
                                       return ReadContent(root, problems, words);
                                   });
}

// Hands the bytes to ParseGame3, so a level file and a JSON text in memory pass the same checks.
Loaded<Game3Content> LoadGame3(const std::filesystem::path& file, const WordList* words) {
    return LoadWith<Game3Content>(file, [words](std::string_view bytes, std::string name) {
        return ParseGame3(bytes, std::move(name), words);
    });
}

}  // namespace content
