/*
 * Turns four text files into one checked word list, and finds which of its words a set of letter
 * tiles can spell. LoadWordList reads the files and hands their text to ParseWordList, which takes
 * the blocklist first and the words second, because themes and pictures are checked against both.
 * A bad line is skipped and noted, so one run can report many problems, but a single problem keeps
 * the whole list from being returned. The list is indexed as the last step, and BuildableWords
 * looks up its candidates in that index.
 */
#include "content/word_list.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "text/utf.h"

namespace content {
namespace {

// The invisible variation selector that may follow an emoji; the picture check sets it aside
// before counting code points.
constexpr char16_t kEmojiPresentation = 0xFE0F;

// Lines of a file with their 1-based numbers; comment and blank lines are left out, except
// "## " headings when asked for.
std::vector<std::pair<int, std::string_view>> DataLines(std::string_view text,
                                                        bool headings = false) {
    // The views point into the caller's text, which must outlive them.
    std::vector<std::pair<int, std::string_view>> out;
    int number = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Counted before any line is skipped, so numbers match the file: "# a", a blank line and
        // "b" give one entry, numbered 3.
        ++number;
        // Removed before the blank test, so that an empty line with a CRLF ending still counts as
        // blank and no last field ends in a carriage return.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const bool heading = headings && line.substr(0, 3) == "## ";
        if (line.empty() || (line.front() == '#' && !heading)) continue;
        out.emplace_back(number, line);
    }
    return out;
}

// Keeps empty pieces: n separators give n + 1 pieces, and an empty text gives one empty piece. The
// field counts in ParseWordList rest on this, as two tabs in a row still make three fields.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    while (true) {
        const auto at = text.find(separator);
        out.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return out;
        text = text.substr(at + 1);
    }
}

// Words separated by one space each; an empty piece is a doubled or stray space.
std::vector<std::string_view> SpaceSeparated(std::string_view text) {
    std::vector<std::string_view> out;
    for (auto piece : Split(text, ' '))
        if (!piece.empty()) out.push_back(piece);
    return out;
}

std::string Line(int number) { return "line " + std::to_string(number) + ": "; }

// Why `word` cannot be a listed word, or nullopt when it can.
std::optional<std::string> BadWord(std::u16string_view word) {
    for (char16_t unit : word)
        if (!IsArabicLetterUnit(unit)) return Quote(word) + " holds a sign that is not a letter";
    // Units can be counted as letters here because the loop above has turned away everything else.
    // Testing signs first also means that a word with both faults is reported for its sign, which
    // the blocklist pass relies on.
    const int length = static_cast<int>(word.size());
    if (length < kListedMinLetters || length > kListedMaxLetters)
        return Quote(word) + " has " + std::to_string(length) +
               (length == 1 ? " letter" : " letters") + "; words have " +
               std::to_string(kListedMinLetters) + " to " + std::to_string(kListedMaxLetters);
    return std::nullopt;
}

}  // namespace

// Rebuilds both lookups from the lists. Listed, Blocked, BlockedKind and RankOf read only these
// lookups, so a change to the lists does not show until this runs again.
void WordList::Index() {
    rank_.clear();
    blocked_.clear();
    for (const auto& entry : words) rank_.emplace(entry.word, entry.rank);
    // Kinds pair with blocked words by position; a word past the end of blocklistKinds gets
    // "other".
    for (std::size_t i = 0; i < blocklist.size(); ++i)
        blocked_.emplace(blocklist[i], i < blocklistKinds.size() ? blocklistKinds[i] : "other");
}

bool WordList::Listed(std::u16string_view word) const {
    return rank_.count(std::u16string(word)) != 0;
}

bool WordList::Blocked(std::u16string_view word) const {
    return blocked_.count(std::u16string(word)) != 0;
}

// The view points into blocked_, so it must not be kept past the next Index or the life of the
// list. A word that is not blocked gives an empty view.
std::string_view WordList::BlockedKind(std::u16string_view word) const {
    const auto found = blocked_.find(std::u16string(word));
    return found == blocked_.end() ? std::string_view{} : std::string_view(found->second);
}

// 0 stands for a word that is not listed; accepted ranks start at 1, so the two cannot be
// confused.
int WordList::RankOf(std::u16string_view word) const {
    const auto found = rank_.find(std::u16string(word));
    return found == rank_.end() ? 0 : found->second;
}

Loaded<WordList> ParseWordList(const WordFiles& files, const std::filesystem::path& folder) {
    // One list for every file: each problem carries its own file name in its reason, so the
    // list's own file is left empty and Describe is not applied twice.
    std::vector<Problem> all;
    auto add = [&](const std::string& file, int line, std::string reason) {
        all.push_back(Problem{file, -1, (line > 0 ? Line(line) : std::string()) + reason, {}});
    };
    const auto path = [&](const char* name) { return (folder / name).string(); };
    WordList list;

    // Run on each file before any of its text is converted. A file that fails is skipped whole
    // while the others are still checked, so a words file that fails here also makes theme and
    // picture words come out as not listed.
    auto utf8 = [&](const std::string& file, std::string_view text) {
        if (auto bad = FirstBadUtf8Byte(text)) {
            add(file, 0, "is not UTF-8 (byte " + std::to_string(*bad) + ")");
            return false;
        }
        return true;
    };

    // The blocklist first: no other file may hold its words.
    const std::string blockFile = path("blocklist.txt");
    if (utf8(blockFile, files.blocklist)) {
        std::unordered_set<std::u16string> seen;
        // Holds for words above the first heading.
        std::string kind = "other";
        for (auto [number, line] : DataLines(files.blocklist, true)) {
            if (line.substr(0, 3) == "## ") {
                // "## insult: insults and vulgar words" names the kind of the words below it.
                auto name =
                    line.substr(3, line.find(':') == std::string_view::npos ? std::string_view::npos
                                                                            : line.find(':') - 3);
                while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
                kind = std::string(name);
                continue;
            }
            // DataLines drops only lines that begin with #, so a note after the words on a line is
            // cut off here.
            line = line.substr(0, line.find('#'));
            for (auto piece : SpaceSeparated(line)) {
                const std::u16string word = text::U16(piece);
                if (auto bad = BadWord(word)) {
                    // Blocked words may be short pieces, but never other signs.
                    if (std::any_of(word.begin(), word.end(),
                                    [](char16_t u) { return !IsArabicLetterUnit(u); })) {
                        add(blockFile, number, *bad);
                        continue;
                    }
                }
                // A repeat is passed over without a problem, and the first heading it stood under
                // decides its kind and whether it is offensive. Word and kind are added together
                // to keep the two lists in step for Index.
                if (seen.insert(word).second) {
                    list.blocklist.push_back(word);
                    list.blocklistKinds.push_back(kind);
                    if (kind == "insult" || kind == "unsuitable" || kind == "religious")
                        list.offensive.push_back(word);
                }
            }
        }
    }
    // list.Blocked cannot answer yet, as Index runs only at the end, so the checks below use this
    // set.
    const std::unordered_set<std::u16string> blocked(list.blocklist.begin(), list.blocklist.end());

    const std::string wordFile = path("words.tsv");
    std::unordered_set<std::u16string> listed;
    if (utf8(wordFile, files.words)) {
        int lastRank = 0;
        bool unrankedSeen = false;
        for (auto [number, line] : DataLines(files.words)) {
            const auto fields = Split(line, '\t');
            if (fields.size() != 3) {
                add(wordFile, number,
                    "has " + std::to_string(fields.size()) +
                        " tab-separated fields; it needs word, rank and part of speech");
                continue;
            }
            ListedWord entry;
            entry.word = text::U16(fields[0]);
            if (auto bad = BadWord(entry.word)) {
                add(wordFile, number, *bad);
                continue;
            }
            if (fields[1] != "-") {
                const auto* first = fields[1].data();
                const auto* last = first + fields[1].size();
                auto [end, error] = std::from_chars(first, last, entry.rank);
                // Requiring the parse to reach the end of the field turns away "12a"; an empty
                // field or a number too large for the type sets the error, and 0 or a negative
                // number fails the last test.
                if (error != std::errc() || end != last || entry.rank < 1) {
                    add(wordFile, number,
                        "rank \"" + std::string(fields[1]) + "\" is not a positive number or -");
                    continue;
                }
                // Ranks must strictly rise but may leave gaps: after 3 and 7, another 7 is
                // reported and 9 is fine. Once a line with "-" has been seen, every ranked line is
                // reported.
                if (unrankedSeen || entry.rank <= lastRank) {
                    add(wordFile, number,
                        "rank " + std::to_string(entry.rank) +
                            " is out of order (ranked words go by rank, unranked ones last)");
                    continue;
                }
                lastRank = entry.rank;
            } else {
                unrankedSeen = true;
            }
            if (fields[2] != "n" && fields[2] != "v" && fields[2] != "-") {
                add(wordFile, number,
                    "part of speech \"" + std::string(fields[2]) + "\" is not n, v or -");
                continue;
            }
            // The check above leaves exactly one character in the field.
            entry.partOfSpeech = fields[2][0];
            if (blocked.count(entry.word)) {
                add(wordFile, number, Quote(entry.word) + " is blocklisted");
                continue;
            }
            // Comes after the other checks, so `listed` holds accepted words only and no theme or
            // picture can use a word whose line was rejected.
            if (!listed.insert(entry.word).second) {
                add(wordFile, number, Quote(entry.word) + " is listed twice");
                continue;
            }
            list.words.push_back(std::move(entry));
        }
        // Also reached when the file had lines but each of them was rejected.
        if (list.words.empty()) add(wordFile, 0, "lists no words");
    }

    // Theme and picture words must be listed words: they are what levels show.
    auto usable = [&](const std::string& file, int number, const std::u16string& word,
                      int minLetters, int maxLetters) {
        // Stops at the first reason, so a word gets one problem at most. The general rule for
        // listed words comes first, then the range the caller asks for.
        if (auto bad = BadWord(word)) {
            add(file, number, *bad);
            return false;
        }
        const int length = static_cast<int>(word.size());
        if (length < minLetters || length > maxLetters) {
            add(file, number,
                Quote(word) + " has " + std::to_string(length) + " letters; a level here takes " +
                    std::to_string(minLetters) + " to " + std::to_string(maxLetters));
            return false;
        }
        if (blocked.count(word)) {
            add(file, number, Quote(word) + " is blocklisted");
            return false;
        }
        if (!listed.count(word)) {
            add(file, number, Quote(word) + " is not in words.tsv");
            return false;
        }
        return true;
    };

    const std::string themeFile = path("themes.tsv");
    if (utf8(themeFile, files.themes)) {
        for (auto [number, line] : DataLines(files.themes)) {
            const auto fields = Split(line, '\t');
            if (fields.size() != 2 || fields[0].empty()) {
                add(themeFile, number, "needs a name, one tab, then the words");
                continue;
            }
            Theme theme;
            theme.name = text::U16(fields[0]);
            // One bad word drops the whole theme, but the loop goes on so that the line's other
            // bad words are reported too.
            bool clean = true;
            for (auto piece : SpaceSeparated(fields[1])) {
                std::u16string word = text::U16(piece);
                if (!usable(themeFile, number, word, kThemeWordMinLetters, kThemeWordMaxLetters)) {
                    clean = false;
                } else if (std::find(theme.words.begin(), theme.words.end(), word) !=
                           theme.words.end()) {
                    add(themeFile, number, Quote(word) + " is in the theme twice");
                    clean = false;
                } else {
                    theme.words.push_back(std::move(word));
                }
            }
            // Counted only for a clean line; otherwise a theme that came up short because a word
            // was rejected would be reported a second time.
            if (clean && static_cast<int>(theme.words.size()) < kThemeMinWords) {
                add(themeFile, number,
                    "theme " + Quote(theme.name) + " has " + std::to_string(theme.words.size()) +
                        " words; a theme needs at least " + std::to_string(kThemeMinWords));
                clean = false;
            }
            if (clean) list.themes.push_back(std::move(theme));
        }
        if (list.themes.empty()) add(themeFile, 0, "holds no themes");
    }

    const std::string pictureFile = path("pictures.tsv");
    if (utf8(pictureFile, files.pictures)) {
        // The line that first claimed each word and each picture, for naming it when a later line
        // repeats one.
        std::map<std::u16string, int> wordLine;
        std::map<std::string, int> pictureLine;
        for (auto [number, line] : DataLines(files.pictures)) {
            const auto fields = Split(line, '\t');
            if (fields.size() != 2) {
                add(pictureFile, number, "needs a word, one tab, then one emoji");
                continue;
            }
            PictureWord entry{text::U16(fields[0]), std::string(fields[1])};
            if (!usable(pictureFile, number, entry.word, kPictureWordMinLetters,
                        kPictureWordMaxLetters))
                continue;
            const std::u16string units = text::U16(entry.picture);
            // Only this copy loses the selector; entry.picture keeps it. U+2600 with a selector is
            // two units and passes as one after the drop. An emoji beyond U+FFFF is also two units
            // but a single code point, so it passes. The digit 7 is one code point yet lies below
            // 0x203C and fails. The count is tested first, so base[0] is not read from an empty
            // string.
            std::u16string base = units;
            if (!base.empty() && base.back() == kEmojiPresentation) base.pop_back();
            // One code point: ZWJ sequences, flags and skin tones draw as several glyphs where
            // the font lacks the sequence.
            const bool single = CodePointCount(base) == 1 && !IsArabicLetterUnit(base[0]) &&
                                (base[0] >= 0x203C || base.size() == 2);
            if (!single) {
                add(pictureFile, number,
                    "picture \"" + entry.picture + "\" is not one emoji (one code point)");
                continue;
            }
            if (auto [it, fresh] = wordLine.emplace(entry.word, number); !fresh) {
                add(pictureFile, number,
                    Quote(entry.word) + " already has a picture on line " +
                        std::to_string(it->second));
                continue;
            }
            if (auto [it, fresh] = pictureLine.emplace(entry.picture, number); !fresh) {
                add(pictureFile, number,
                    "picture " + entry.picture + " is already used on line " +
                        std::to_string(it->second));
                continue;
            }
            list.pictures.push_back(std::move(entry));
        }
        if (list.pictures.empty()) add(pictureFile, 0, "holds no pictures");
    }

    Loaded<WordList> result;
    result.problems = std::move(all);
    // Index reads the finished lists, so it comes after the last of them is filled. With any
    // problem the content stays unset and the caller gets only the problems.
    if (result.problems.empty()) {
        list.Index();
        result.content = std::move(list);
    }
    return result;
}

Loaded<WordList> LoadWordList(const std::filesystem::path& folder) {
    WordFiles files;
    std::vector<Problem> unread;
    const std::pair<const char*, std::string*> parts[] = {{"words.tsv", &files.words},
                                                          {"blocklist.txt", &files.blocklist},
                                                          {"themes.tsv", &files.themes},
                                                          {"pictures.tsv", &files.pictures}};
    // Each file gets its own ProblemList so that its problems carry its path. An exception while
    // reading becomes a problem too, and the remaining files are still tried.
    for (auto [name, text] : parts) {
        ProblemList problems((folder / name).string());
        std::optional<std::string> bytes;
        try {
            bytes = ReadContentFile(folder / name, problems);
        } catch (const std::exception& e) {
            problems.Add(std::string("cannot be read: ") + e.what());
        }
        if (bytes) *text = std::move(*bytes);
        for (auto& problem : problems.Take()) unread.push_back(std::move(problem));
    }
    // Parsing stops here because an unread file would look like an empty one and add misleading
    // problems, such as a words file that lists no words.
    if (!unread.empty()) return Loaded<WordList>{std::nullopt, std::move(unread)};
    return ParseWordList(files, folder);
}

// Gives the words most common first and without repeats. Only ranks from 1 to maxRank count, so a
// maxRank below 1 gives an empty result.
std::vector<std::u16string> BuildableWords(const WordList& list,
                                           const std::vector<std::u16string>& letters,
                                           int maxRank) {
    // Tiles holding anything but one letter are never used, as in play.
    std::u16string tiles;
    for (const auto& letter : letters)
        if (letter.size() == 1 && IsArabicLetterUnit(letter[0])) tiles += letter[0];
    // Puts equal tiles side by side, which the skip in the loop below depends on.
    std::sort(tiles.begin(), tiles.end());

    // Every arrangement of every part of the tiles: at most a few thousand for the few tiles a
    // level has, and each is one lookup.
    std::vector<std::pair<int, std::u16string>> found;
    // `word` and `used` are shared by every level of the recursion; each call must leave them as
    // it found them.
    std::u16string word;
    std::vector<bool> used(tiles.size(), false);
    // A std::function, because the lambda has to call itself by name.
    std::function<void()> extend = [&] {
        // A word found here is still extended, since a longer one may begin with it.
        if (static_cast<int>(word.size()) >= kListedMinLetters) {
            const int rank = list.RankOf(word);
            if (rank >= 1 && rank <= maxRank) found.emplace_back(rank, word);
        }
        if (static_cast<int>(word.size()) == kListedMaxLetters) return;
        // With tiles A, A, B the second A is passed over while the first is free, so AAB is built
        // once instead of twice and `found` needs no later clearing of repeats.
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            // Equal tiles are interchangeable: take the first unused one only.
            if (used[i] || (i > 0 && tiles[i] == tiles[i - 1] && !used[i - 1])) continue;
            used[i] = true;
            word += tiles[i];
            extend();
            word.pop_back();
            used[i] = false;
        }
    };
    extend();
    // Pairs compare by rank first, then by word, so the order does not depend on the order of the
    // tiles.
    std::sort(found.begin(), found.end());
    std::vector<std::u16string> out;
    for (auto& [rank, w] : found) out.push_back(std::move(w));
    return out;
}

}  // namespace content
