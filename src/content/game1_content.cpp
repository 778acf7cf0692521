/*
 * Turns the JSON of a word-swipe level file into levels and lists what is wrong with them. The
 * readers work from the outside in: ReadContent takes the file-wide fields, ReadLevel one level,
 * ReadTile and ReadWord its elements, and a reader whose fields added a problem gives back
 * nothing. A level that reads well goes on to CheckGame1Level, which judges geometry, letters and
 * paths together, because a path means nothing until the tiles it indexes are known. StepFault and
 * SegmentEntersSquare hold the rule for a stroke, and both the check and AreNeighbours use it, so
 * checked paths and live strokes obey the same geometry.
 */
#include "content/game1_content.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "content/json_reader.h"
#include "text/utf.h"

namespace content {
namespace {

using nlohmann::json;

std::string Num(float value) {
    // Content coordinates are whole numbers in practice; keep messages short.
    if (std::floor(value) == value && std::fabs(value) < 1e9f)
        return std::to_string(static_cast<long long>(value));
    // Fractions print with six decimals, so 0.5 gives 0.500000. NaN lands here because it never
    // equals its own floor, and infinity because it fails the 1e9 limit, which also keeps the cast
    // to long long in range.
    return std::to_string(value);
}

// An empty value passes through without a report, so leaving out an optional field is no error
// here. A double such as 1e39 is finite but beyond float's range of about 3.4e38, hence the test
// after narrowing.
std::optional<float> ToFloat(std::optional<double> value, std::string_view key,
                             const StrictObject& object, ProblemList& problems) {
    if (!value) return std::nullopt;
    const auto narrowed = static_cast<float>(*value);
    if (!std::isfinite(narrowed)) {
        problems.Add(object.Prefix() + "field " + Quote(key) + " is too large");
        return std::nullopt;
    }
    return narrowed;
}

std::optional<Tile> ReadTile(const json& value, int index, ProblemList& problems) {
    StrictObject object(value, "tile " + std::to_string(index), problems);
    // The count is taken after the object is built, so anything reported during construction is
    // not part of the difference; valid() covers that case in the final test. The dereferences at
    // the end rely on a failed required read having added a problem.
    const auto before = problems.size();
    auto x = ToFloat(object.Number("x", Presence::kRequired), "x", object, problems);
    auto y = ToFloat(object.Number("y", Presence::kRequired), "y", object, problems);
    auto letter = object.Text("letter", Presence::kRequired);
    object.ReportUnknownFields();
    if (problems.size() != before || !object.valid()) return std::nullopt;
    return Tile{*x, *y, std::move(*letter)};
}

// Only the shape of the path is checked here. Whether a step names an existing tile is left to
// CheckGame1Level, since one word's JSON does not tell how many tiles the level has.
std::optional<Game1Word> ReadWord(const json& value, int index, ProblemList& problems) {
    StrictObject object(value, "word " + std::to_string(index), problems);
    const auto before = problems.size();
    auto word = object.Text("word", Presence::kRequired);
    const json* path = object.Array("path", Presence::kRequired);
    object.ReportUnknownFields();
    std::vector<int> steps;
    if (path) {
        for (std::size_t k = 0; k < path->size(); ++k) {
            const json& step = (*path)[k];
            const std::string where = object.Prefix() + "path[" + std::to_string(k) + "]";
            if (!step.is_number_integer()) {
                problems.Add(where + " must be a tile index (an integer), got " +
                             JsonTypeName(step));
            } else {
                // JSON integers can be far wider than int; such an index names no tile.
                constexpr auto kMax = std::numeric_limits<int>::max();
                constexpr auto kMin = std::numeric_limits<int>::min();
                // The test follows the way the library stores the number. Read as signed,
                // 18446744073709551615 would turn into -1 and seem to fit, so unsigned values are
                // compared as unsigned and 3000000000 is refused against 2147483647.
                const bool fits =
                    step.is_number_unsigned()
                        ? step.get<std::uint64_t>() <= std::uint64_t{kMax}
                        : step.get<std::int64_t>() >= kMin && step.get<std::int64_t>() <= kMax;
                if (fits)
                    steps.push_back(step.get<int>());
                else
                    problems.Add(where + " = " + step.dump() + " is out of range");
            }
        }
    }
    // A bad step drops the whole word, so a path never leaves here shorter than the array in the
    // file.
    if (problems.size() != before || !object.valid()) return std::nullopt;
    return Game1Word{std::move(*word), std::move(steps)};
}

// Reads one level's fields; nullopt when any field is missing or malformed.
std::optional<Game1Level> ReadLevel(const json& value, float fileTileSize, ProblemList& problems) {
    StrictObject object(value, "", problems);
    const auto before = problems.size();
    Game1Level level;
    if (auto id = object.String("id", Presence::kRequired)) level.id = *id;
    // The file's size is the default and a level's own tileSize replaces it. Zero or a negative
    // size in the level passes this point and is reported by CheckGame1Level.
    level.tileSize = fileTileSize;
    if (auto size =
            ToFloat(object.Number("tileSize", Presence::kOptional), "tileSize", object, problems))
        level.tileSize = *size;
    if (const json* tiles = object.Array("tiles", Presence::kRequired)) {
        for (std::size_t i = 0; i < tiles->size(); ++i) {
            // Skipping a bad tile shifts the indexes of the tiles after it. That does no harm,
            // because the problem it reported makes the count test at the end discard the level.
            if (auto tile = ReadTile((*tiles)[i], static_cast<int>(i), problems))
                level.tiles.push_back(std::move(*tile));
        }
    }
    if (const json* words = object.Array("words", Presence::kRequired)) {
        for (std::size_t i = 0; i < words->size(); ++i) {
            if (auto word = ReadWord((*words)[i], static_cast<int>(i), problems))
                level.words.push_back(std::move(*word));
        }
    }
    object.ReportUnknownFields();
    if (problems.size() != before || !object.valid()) return std::nullopt;
    return level;
}

std::optional<Game1Content> ReadContent(const json& root, ProblemList& problems) {
    StrictObject object(root, "", problems);
    if (!object.valid()) return std::nullopt;
    auto fileTileSize =
        ToFloat(object.Number("tileSize", Presence::kRequired), "tileSize", object, problems);
    const json* levels = object.Array("levels", Presence::kRequired);
    object.ReportUnknownFields();
    if (!fileTileSize || !levels) return std::nullopt;
    // Stopping here reports a bad file-wide size once, instead of again for each level that
    // inherits it.
    if (!(*fileTileSize > 0)) {
        problems.Add("tileSize must be positive, got " + Num(*fileTileSize));
        return std::nullopt;
    }
    if (levels->empty()) problems.Add("there are no levels");

    Game1Content content;
    content.levels = ReadLevels(
        *levels, problems,
        [&](const json& entry, ProblemList& p) { return ReadLevel(entry, *fileTileSize, p); },
        [&](const Game1Level& level, int index) {
            // CheckGame1Level fills in file and level on its own problems. Only the reason is
            // moved over, and Add stamps it with the level the shared list is currently on.
            for (auto& problem : CheckGame1Level(level, problems.file(), index))
                problems.Add(std::move(problem.reason));
        });
    // Content comes back even when levels added problems, so a value here does not mean a clean
    // file; the problem list tells that.
    return content;
}

bool IsArabicLetter(char16_t c) {
    // Hamza through yeh, without tatweel (U+0640) and the unassigned gap after ghain.
    return (c >= 0x0621 && c <= 0x063A) || (c >= 0x0641 && c <= 0x064A);
}

float Half(const Game1Level& level) { return level.tileSize / 2; }

// Both gaps must be under the size, and strictly: with size 160, centres 160 apart on one axis
// share an edge and do not overlap, while a gap of 159 on both axes does.
bool SquaresOverlap(const Tile& a, const Tile& b, float size) {
    return std::fabs(a.x - b.x) < size && std::fabs(a.y - b.y) < size;
}

// Why the stroke from one tile to the next is not allowed, or "" when it is.
std::string StepFault(const Game1Level& level, int from, int to) {
    // Both indexes must already be in range, since nothing is checked here. CheckGame1Level and
    // AreNeighbours test them before calling.
    const Tile& a = level.tiles[from];
    const Tile& b = level.tiles[to];
    // The reach applies to each axis on its own, so diagonals are allowed. With size 160 it is
    // 240: a step of (160, 160) passes and a step of (320, 0) does not.
    const float reach = 1.5f * level.tileSize;
    if (std::fabs(a.x - b.x) > reach || std::fabs(a.y - b.y) > reach)
        return "tile " + std::to_string(to) + " is not a neighbour of tile " + std::to_string(from);
    for (std::size_t i = 0; i < level.tiles.size(); ++i) {
        const int other = static_cast<int>(i);
        const Tile& t = level.tiles[i];
        // Blank tiles are no obstacle, and the two end tiles must be left out because the stroke
        // starts and ends inside them.
        if (other == from || other == to || t.letter.empty()) continue;
        if (SegmentEntersSquare(a.x, a.y, b.x, b.y, t.x, t.y, level.tileSize))
            return "the stroke from tile " + std::to_string(from) + " to tile " +
                   std::to_string(to) + " crosses lettered tile " + std::to_string(other);
    }
    return {};
}

}  // namespace

bool SegmentEntersSquare(float ax, float ay, float bx, float by, float cx, float cy, float size) {
    const float half = size / 2;
    float enter = 0, leave = 1;
    // Clip the segment's parameter range to the open slab on each axis.
    auto clip = [&](float start, float delta, float low, float high) {
        // A segment that does not move on this axis would divide by zero. It is either strictly
        // between the edges all the way, leaving the range as it was, or it never enters.
        if (delta == 0) return start > low && start < high;
        float t0 = (low - start) / delta;
        float t1 = (high - start) / delta;
        // A segment running towards smaller coordinates meets the high edge first, so the two
        // crossings are put in order.
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        return true;
    };
    if (!clip(ax, bx - ax, cx - half, cx + half)) return false;
    if (!clip(ay, by - ay, cy - half, cy + half)) return false;
    // Strict, so a touched corner does not count. With size 160 and a square at (160, 0), the
    // stroke (0, 0) to (160, 160) gives enter 0.5 and leave 0.5, a miss; the stroke to (240, 160)
    // gives 0.33 and 0.5, a hit.
    return enter < leave;
}

bool AreNeighbours(const Game1Level& level, int from, int to) {
    const int count = static_cast<int>(level.tiles.size());
    // These guards come first because StepFault indexes the tiles directly. Letters at the two
    // ends are not looked at, so a blank tile can be a neighbour.
    if (from < 0 || to < 0 || from >= count || to >= count || from == to) return false;
    if (!(level.tileSize > 0)) return false;
    return StepFault(level, from, to).empty();
}

std::vector<Problem> CheckGame1Level(const Game1Level& level, const std::string& file,
                                     int levelIndex) {
    ProblemList problems(file);
    problems.SetLevel(levelIndex, level.id);
    const int tileCount = static_cast<int>(level.tiles.size());

    if (level.id.empty()) problems.Add("id is empty");
    // Infinity is greater than 0, hence the second test. When the size is bad the geometry checks
    // are skipped, but letters and paths are still examined.
    const bool sizeOk = level.tileSize > 0 && std::isfinite(level.tileSize);
    if (!sizeOk) problems.Add("tileSize must be positive, got " + Num(level.tileSize));
    if (level.tiles.empty()) problems.Add("level has no tiles");
    const int wordCount = static_cast<int>(level.words.size());
    if (wordCount < kMinWords || wordCount > kMaxWords)
        problems.Add("level has " + std::to_string(wordCount) + " words; it needs " +
                     std::to_string(kMinWords) + " or " + std::to_string(kMaxWords));

    for (int i = 0; i < tileCount; ++i) {
        const Tile& tile = level.tiles[i];
        const std::string name = "tile " + std::to_string(i);
        // Code points are counted, so a surrogate pair is one letter here and then fails the
        // Arabic test on its first unit.
        if (CodePointCount(tile.letter) > 1) {
            problems.Add(name + ": letter " + Quote(tile.letter) +
                         " is more than one letter (a tile holds one letter, or none)");
        } else if (!tile.letter.empty() && !IsArabicLetter(tile.letter[0])) {
            problems.Add(name + ": letter " + Quote(tile.letter) + " is not an Arabic letter");
        }
        if (!sizeOk) continue;
        const float half = Half(level);
        // With size 160 half is 80, so a centre may lie within 360 across and 420 up or down. The
        // negated form also reports a NaN coordinate.
        if (!(tile.x - half >= -kBoardHalfWidth && tile.x + half <= kBoardHalfWidth &&
              tile.y - half >= -kBoardHalfHeight && tile.y + half <= kBoardHalfHeight))
            problems.Add(name + " at (" + Num(tile.x) + ", " + Num(tile.y) +
                         ") leaves the board: its square must stay within x -" +
                         Num(kBoardHalfWidth) + ".." + Num(kBoardHalfWidth) + ", y -" +
                         Num(kBoardHalfHeight) + ".." + Num(kBoardHalfHeight));
        for (int j = 0; j < i; ++j) {
            if (SquaresOverlap(level.tiles[j], tile, level.tileSize))
                problems.Add("tiles " + std::to_string(j) + " and " + std::to_string(i) +
                             " overlap");
        }
    }

    std::vector<int> owner(tileCount, -1);  // which word's path holds each tile
    for (int w = 0; w < wordCount; ++w) {
        const Game1Word& word = level.words[w];
        const std::string name = "word " + std::to_string(w) + " " + Quote(word.word) + ": ";
        if (word.word.empty()) {
            problems.Add("word " + std::to_string(w) + ": word is empty");
            // A word without text claims no tiles, so its path causes no sharing reports for later
            // words.
            continue;
        }
        const std::size_t letters = CodePointCount(word.word);
        if (word.path.size() != letters)
            problems.Add(name + "path has " + std::to_string(word.path.size()) +
                         " tiles but the word has " + std::to_string(letters) + " letters");

        bool pathUsable = true;  // every index names a distinct lettered tile
        for (std::size_t k = 0; k < word.path.size(); ++k) {
            const int t = word.path[k];
            if (t < 0 || t >= tileCount) {
                problems.Add(name + "path[" + std::to_string(k) + "] = " + std::to_string(t) +
                             " is out of range (the level has " + std::to_string(tileCount) +
                             " tiles)");
                pathUsable = false;
                continue;
            }
            if (std::find(word.path.begin(), word.path.begin() + k, t) != word.path.begin() + k) {
                problems.Add(name + "tile " + std::to_string(t) + " is used twice in the path");
                pathUsable = false;
                // Leaving now keeps a repeated tile from being reported as shared with the very
                // word being checked.
                continue;
            }
            if (level.tiles[t].letter.empty()) {
                problems.Add(name + "the path passes through tile " + std::to_string(t) +
                             ", which is blank");
                pathUsable = false;
            }
            if (owner[t] >= 0) {
                problems.Add(name + "tile " + std::to_string(t) + " is also used by word " +
                             std::to_string(owner[t]) + " " + Quote(level.words[owner[t]].word));
            } else {
                // The first word keeps the tile, so later users are reported against it. Sharing
                // does not clear pathUsable: the path can still be spelled and traced.
                owner[t] = w;
            }
        }
        if (!pathUsable) continue;

        std::u16string spelled;
        for (int t : word.path) spelled += level.tiles[t].letter;
        // Spelling is compared only when the lengths agree, as a wrong length has already been
        // reported and would always misspell too.
        if (word.path.size() == letters && spelled != word.word)
            problems.Add(name + "its tiles spell " + Quote(spelled) + ", not the word");

        if (!sizeOk) continue;
        for (std::size_t k = 1; k < word.path.size(); ++k) {
            auto fault = StepFault(level, word.path[k - 1], word.path[k]);
            if (!fault.empty()) problems.Add(name + fault);
        }
    }
    return problems.Take();
}

Loaded<Game1Content> ParseGame1(std::string_view json, std::string fileNameForMessages) {
    // ReadContent is passed as the step that turns the parsed root into content; inside this body
    // the name json means the text, not the library type.
    return ParseWith<Game1Content>(json, std::move(fileNameForMessages), ReadContent);
}

Loaded<Game1Content> LoadGame1(const std::filesystem::path& file) {
    return LoadWith<Game1Content>(file, ParseGame1);
}

}  // namespace content
