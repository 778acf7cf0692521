/*
 * Reads and checks levels whose words run through touching cells of a grid, and answers questions
 * about those grids, such as which cells are neighbours and what the lines between them are
 * called. ReadLevel builds a level, CheckGame2Level judges it alone, and
 * CheckNumbersAgainstEarlierLevels then compares it with the levels before, through a map that
 * lives for the whole read. A cell has two names: its number from the file, used by answers, line
 * names and messages, and its row-by-row index, used for geometry; CellIndex leads from the first
 * to the second. Touch divides by the column count, so the grid's shape has to be tested before it
 * is called.
 */
#include "content/game2_content.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>

#include "content/json_reader.h"
#include "text/utf.h"

namespace content {
namespace {

using nlohmann::json;

std::string Num(float value) {
    // The limit also guards the cast: infinity equals its own floor but is not below 1e9, so it
    // falls through to the float form, where 112.5 prints as 112.500000.
    if (std::floor(value) == value && std::fabs(value) < 1e9f)
        return std::to_string(static_cast<long long>(value));
    return std::to_string(value);
}

std::string Position(int row, int col) {
    return "row " + std::to_string(row) + ", column " + std::to_string(col);
}

// An array element that must be an int; JSON integers can be far wider than int.
std::optional<int> ReadInt(const json& value, const std::string& where, std::string_view what,
                           ProblemList& problems) {
    // A number written as 3.0 is stored as floating point by the library and is refused here, even
    // though its value is whole.
    if (!value.is_number_integer()) {
        problems.Add(where + " must be " + std::string(what) + " (an integer), got " +
                     JsonTypeName(value));
        return std::nullopt;
    }
    constexpr auto kMax = std::numeric_limits<int>::max();
    constexpr auto kMin = std::numeric_limits<int>::min();
    // Converting first and checking later would hide the error: 4294967295 cut down to int
    // commonly becomes -1. Each stored form is therefore compared in its own 64-bit type.
    const bool fits = value.is_number_unsigned()
                          ? value.get<std::uint64_t>() <= std::uint64_t{kMax}
                          : value.get<std::int64_t>() >= kMin && value.get<std::int64_t>() <= kMax;
    if (!fits) {
        problems.Add(where + " = " + value.dump() + " is out of range");
        return std::nullopt;
    }
    return value.get<int>();
}

// A field that must be an int within [low, high].
std::optional<int> ReadBoundedInt(StrictObject& object, std::string_view key, int low, int high,
                                  ProblemList& problems) {
    auto value = object.Integer(key, Presence::kRequired);
    if (!value) return std::nullopt;
    // The comparison is made on the wide value, and since low and high are ints, whatever passes
    // fits the cast below.
    if (*value < low || *value > high) {
        problems.Add(object.Prefix() + "field " + Quote(key) + " must be " + std::to_string(low) +
                     " to " + std::to_string(high) + ", got " + std::to_string(*value));
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

std::optional<Game2Answer> ReadAnswer(const json& value, int index, ProblemList& problems) {
    StrictObject object(value, "answer " + std::to_string(index), problems);
    const auto before = problems.size();
    auto word = object.Text("word", Presence::kRequired);
    const json* cells = object.Array("cells", Presence::kRequired);
    auto picture = object.String("picture", Presence::kRequired);
    object.ReportUnknownFields();
    std::vector<int> numbers;
    if (cells) {
        // The loop goes on after a bad entry so that one load reports them all. Whether a number
        // exists in the grid is left to CheckGame2Level.
        for (std::size_t k = 0; k < cells->size(); ++k) {
            const std::string where = object.Prefix() + "cells[" + std::to_string(k) + "]";
            if (auto number = ReadInt((*cells)[k], where, "a cell number", problems))
                numbers.push_back(*number);
        }
    }
    if (problems.size() != before || !object.valid()) return std::nullopt;
    return Game2Answer{std::move(*word), std::move(numbers), std::move(*picture)};
}

// Reads a rows x cols grid given as an array of row arrays; `readEntry` turns one entry into T.
template <class T, class ReadEntry>
std::optional<std::vector<T>> ReadGrid(const json* grid, std::string_view key, int rows, int cols,
                                       ReadEntry readEntry, ProblemList& problems) {
    // A null grid returns without a message of its own; ReadLevel passes null on when the Array
    // call gave it nothing.
    if (!grid) return std::nullopt;
    const auto before = problems.size();
    const std::string name(key);
    // A wrong row count ends the read, since the loop below indexes rows without a bounds check. A
    // single bad row is only skipped, so the rows after it still get their messages.
    if (grid->size() != static_cast<std::size_t>(rows)) {
        problems.Add(Quote(key) + " has " + std::to_string(grid->size()) + " rows, but rows is " +
                     std::to_string(rows));
        return std::nullopt;
    }
    std::vector<T> out;
    for (int r = 0; r < rows; ++r) {
        const json& row = (*grid)[r];
        const std::string rowName = name + "[" + std::to_string(r) + "]";
        if (!row.is_array()) {
            problems.Add(rowName + " must be an array (one row), got " + JsonTypeName(row));
            continue;
        }
        if (row.size() != static_cast<std::size_t>(cols)) {
            problems.Add(rowName + " has " + std::to_string(row.size()) + " entries, but cols is " +
                         std::to_string(cols));
            continue;
        }
        for (int c = 0; c < cols; ++c) {
            // Entries are appended row by row, so with 3 columns the entry at row 1, column 2 has
            // index 5. A skipped entry would break that, which is why a new problem makes the
            // whole grid come back empty.
            if (auto entry = readEntry(row[c], rowName + "[" + std::to_string(c) + "]"))
                out.push_back(std::move(*entry));
        }
    }
    if (problems.size() != before) return std::nullopt;
    return out;
}

std::optional<Game2Level> ReadLevel(const json& value, float cellSize, ProblemList& problems) {
    StrictObject object(value, "", problems);
    const auto before = problems.size();
    Game2Level level;
    level.cellSize = cellSize;
    if (auto id = object.String("id", Presence::kRequired)) level.id = *id;
    // Both sides are bounded before a grid is read, so their product stays small and a huge value
    // in the file cannot drive the loops.
    auto rows = ReadBoundedInt(object, "rows", 1, kMaxGridSide, problems);
    auto cols = ReadBoundedInt(object, "cols", 1, kMaxGridSide, problems);
    const json* cells = object.Array("cells", Presence::kRequired);
    const json* numbers = object.Array("numbers", Presence::kRequired);
    // The full int range is given as the bounds, so this only makes sure the value fits; comparing
    // it with the real number of answers is left to CheckGame2Level.
    if (auto all = ReadBoundedInt(object, "allAnswersNumber", std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max(), problems))
        level.allAnswersNumber = *all;
    const json* answers = object.Array("answers", Presence::kRequired);
    object.ReportUnknownFields();

    // Without both sides there is nothing to measure the grids against, so they are skipped; the
    // answers below are still read for their own problems.
    if (rows && cols) {
        level.rows = *rows;
        level.cols = *cols;
        auto letter = [&](const json& entry,
                          const std::string& where) -> std::optional<std::u16string> {
            if (!entry.is_string()) {
                problems.Add(where + " must be a letter (a string), got " + JsonTypeName(entry));
                return std::nullopt;
            }
            // Only the encoding is tested here. Text of several letters gets through and is
            // reported by CheckGame2Level, which can name the cell's number and place.
            auto utf16 = text::Utf8ToUtf16(entry.get_ref<const std::string&>());
            if (!utf16) problems.Add(where + " is not valid UTF-8");
            return utf16;
        };
        auto number = [&](const json& entry, const std::string& where) {
            return ReadInt(entry, where, "a cell number", problems);
        };
        if (auto grid = ReadGrid<std::u16string>(cells, "cells", *rows, *cols, letter, problems))
            level.cells = std::move(*grid);
        if (auto grid = ReadGrid<int>(numbers, "numbers", *rows, *cols, number, problems))
            level.numbers = std::move(*grid);
    }
    if (answers) {
        for (std::size_t i = 0; i < answers->size(); ++i) {
            if (auto answer = ReadAnswer((*answers)[i], static_cast<int>(i), problems))
                level.answers.push_back(std::move(*answer));
        }
    }
    if (problems.size() != before || !object.valid()) return std::nullopt;
    return level;
}

// Where each cell number sits, so that a later level can be held to the same place.
struct NumberHome {
    // The position and level where a number was first seen. The id is a copy, so a message can
    // name that level without going back to it.
    int row, col, level;
    std::string id;
};

// Call it once per level, in file order, with the same map. Number 5 at index 4 of a 3-column grid
// sits at row 1, column 1; at index 4 of a 4-column grid it sits at row 1, column 0, and that is
// reported. The column count must not be zero, which ReadLevel's bounds ensure.
void CheckNumbersAgainstEarlierLevels(const Game2Level& level, int index,
                                      std::map<int, NumberHome>& homes, ProblemList& problems) {
    for (std::size_t i = 0; i < level.numbers.size(); ++i) {
        const int row = static_cast<int>(i) / level.cols;
        const int col = static_cast<int>(i) % level.cols;
        const int number = level.numbers[i];
        // emplace leaves an existing entry alone, so later levels are compared with the first
        // place a number had, not with the latest.
        auto [it, fresh] = homes.emplace(number, NumberHome{row, col, index, level.id});
        const NumberHome& home = it->second;
        if (fresh || (home.row == row && home.col == col)) continue;
        std::string earlier = "level " + std::to_string(home.level);
        if (!home.id.empty()) earlier += " (" + home.id + ")";
        problems.Add("cell number " + std::to_string(number) + " is at " + Position(row, col) +
                     ", but at " + Position(home.row, home.col) + " in " + earlier +
                     "; lines and flying characters are shared, so a number keeps one position");
    }
}

std::optional<Game2Content> ReadContent(const json& root, ProblemList& problems) {
    StrictObject object(root, "", problems);
    if (!object.valid()) return std::nullopt;
    auto cellSize = object.Number("cellSize", Presence::kRequired);
    const json* levels = object.Array("levels", Presence::kRequired);
    object.ReportUnknownFields();
    if (!cellSize || !levels) return std::nullopt;
    const auto size = static_cast<float>(*cellSize);
    // The negated form refuses NaN as well as values outside the range. The message prints the
    // double as read, so rounding to float cannot hide why it failed.
    if (!(size >= kMinCellSize && size <= kMaxCellSize)) {
        problems.Add("cellSize must be " + Num(kMinCellSize) + " to " + Num(kMaxCellSize) +
                     ", got " + json(*cellSize).dump());
        return std::nullopt;
    }
    if (levels->empty()) problems.Add("there are no levels");

    Game2Content content;
    // Declared outside the callbacks because it has to outlast each level; a map made per level
    // would have nothing earlier to compare with.
    std::map<int, NumberHome> homes;
    content.levels = ReadLevels(
        *levels, problems,
        [&](const json& entry, ProblemList& p) { return ReadLevel(entry, size, p); },
        [&](const Game2Level& level, int index) {
            for (auto& problem : CheckGame2Level(level, problems.file(), index))
                problems.Add(std::move(problem.reason));
            CheckNumbersAgainstEarlierLevels(level, index, homes, problems);
        });
    return content;
}

// Joins surrogate pairs so that letters can be compared one for one. A surrogate without its
// partner is kept as a value of its own, not dropped, so broken text does not look shorter.
std::vector<char32_t> CodePoints(std::u16string_view text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Each half gives ten bits: D83D and DE00 become 10000 + F400 + 200, which is 1F600
            // (all in hex).
            out.push_back(0x10000 + ((char32_t(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            out.push_back(unit);
        }
    }
    return out;
}

bool IsPictographic(char32_t c) {
    // Both exclusions must come before the ranges below, because they lie inside the last one,
    // 1F000 to 1FAFF.
    if (c >= 0x1F1E6 && c <= 0x1F1FF) return false;  // regional indicators: halves of flags
    if (c >= 0x1F3FB && c <= 0x1F3FF) return false;  // skin tones modify another emoji
    return (c >= 0x2190 && c <= 0x21FF) || (c >= 0x2300 && c <= 0x23FF) ||
           (c >= 0x25A0 && c <= 0x27BF) || (c >= 0x2900 && c <= 0x297F) ||
           (c >= 0x2B00 && c <= 0x2BFF) || (c >= 0x1F000 && c <= 0x1FAFF);
}

// Diagonals count, but a cell does not touch itself. Row and column are compared separately
// because consecutive indexes may be far apart: with 4 columns, 3 ends row 0 and 4 starts row 1,
// three columns away.
bool Touch(int a, int b, int cols) {
    const int dr = a / cols - b / cols;
    const int dc = a % cols - b % cols;
    return a != b && std::abs(dr) <= 1 && std::abs(dc) <= 1;
}

// True means that cols can be divided by and that an index below cells.size() is good for numbers
// too. The product is unsigned, so a negative side gives a large count without signed overflow and
// is then refused by the bounds.
bool ShapeOk(const Game2Level& level) {
    const auto count = static_cast<std::size_t>(level.rows) * static_cast<std::size_t>(level.cols);
    return level.rows >= 1 && level.rows <= kMaxGridSide && level.cols >= 1 &&
           level.cols <= kMaxGridSide && level.cells.size() == count &&
           level.numbers.size() == count;
}

// Looks for a run of touching lettered cells, other than the answer's own, that spells its word.
class SpellingSearch {
  public:
    // The level is held by reference and must outlive the search, while the word is decoded into a
    // copy. The word needs at least one letter, because the first visit already compares letter 0.
    SpellingSearch(const Game2Level& level, const std::u16string& word)
        : level_(level), letters_(CodePoints(word)) {}

    enum class Result { kOnlyItsOwn, kElsewhere, kTooManyWays };

    // Takes grid indexes, not cell numbers, and tries each cell as the start of a run. Neither the
    // budget nor a found run is reset, so each word needs a new object.
    Result Run(const std::vector<int>& ownIndexes) {
        own_ = std::set<int>(ownIndexes.begin(), ownIndexes.end());
        for (int i = 0; i < static_cast<int>(level_.cells.size()); ++i) {
            Walk(i);
            // A found run is looked at before the budget, so a second spelling counts even if
            // finding it used up the last visit.
            if (!found_.empty()) return Result::kElsewhere;
            if (budget_ < 0) return Result::kTooManyWays;
        }
        return Result::kOnlyItsOwn;
    }

    const std::vector<int>& found() const { return found_; }

  private:
    // A blank cell, or one with several letters, never matches. The position stays in range
    // because Walk goes deeper only while the path is shorter than the word.
    bool Matches(int index, std::size_t at) const {
        const auto cell = CodePoints(level_.cells[index]);
        return cell.size() == 1 && cell[0] == letters_[at];
    }

    // Extends the run one cell at a time, depth first, and steps back when a cell does not fit.
    // The path holds the cells chosen so far, so its length is also the position of the letter
    // wanted next.
    void Walk(int index) {
        // The budget is charged before the cell is tested, so failed tries cost a visit too. Once
        // it is spent or a run is found, the calls still pending return at once.
        if (--budget_ < 0 || !found_.empty()) return;
        if (!Matches(index, path_.size())) return;
        if (std::find(path_.begin(), path_.end(), index) != path_.end()) return;
        if (!path_.empty() && !Touch(path_.back(), index, level_.cols)) return;
        path_.push_back(index);
        // Sharing some cells with the answer does not excuse a run: with own cells 1, 2, 3, a run
        // over 1, 2, 4 is a different set and is kept as found.
        if (path_.size() == letters_.size()) {
            // The same cells taken backwards (a palindrome) are still its own cells.
            if (std::set<int>(path_.begin(), path_.end()) != own_) found_ = path_;
        } else {
            for (int next = 0; next < static_cast<int>(level_.cells.size()); ++next)
                if (Touch(index, next, level_.cols)) Walk(next);
        }
        // Undone after a success as well, which is why found_ takes a copy of the path.
        path_.pop_back();
    }

    const Game2Level& level_;
    std::vector<char32_t> letters_;
    std::set<int> own_;
    std::vector<int> path_;
    std::vector<int> found_;
    long budget_ = 200000;  // cell visits; shipped levels need a few hundred
};

std::string CellList(const Game2Level& level, const std::vector<int>& indexes) {
    std::string out;
    for (int i : indexes) {
        if (!out.empty()) out += ", ";
        // Indexes become file numbers here, so that the message names cells the way the content
        // file does.
        out += std::to_string(level.numbers[i]);
    }
    return out;
}

}  // namespace

bool IsSingleEmoji(std::u16string_view text) {
    const auto points = CodePoints(text);
    // One code point, or one followed by the variation selector FE0F, is accepted: 2600 FE0F
    // passes. A flag made of two regional indicators, or a thumb with a skin tone, has a different
    // second code point and fails.
    if (points.empty() || points.size() > 2) return false;
    if (points.size() == 2 && points[1] != 0xFE0F) return false;
    return IsPictographic(points[0]);
}

// Gives -1 for a number that is not in the grid. If a number occurs twice the first place wins, so
// the answer is only exact when numbers are unique, as CheckGame2Level demands.
int CellIndex(const Game2Level& level, int number) {
    const auto found = std::find(level.numbers.begin(), level.numbers.end(), number);
    return found == level.numbers.end() ? -1 : static_cast<int>(found - level.numbers.begin());
}

// Takes cell numbers, not indexes. Blank cells are not excluded here, whereas NeighbourPairs
// leaves them out.
bool AreGridNeighbours(const Game2Level& level, int a, int b) {
    if (!ShapeOk(level)) return false;
    const int i = CellIndex(level, a);
    const int j = CellIndex(level, b);
    return i >= 0 && j >= 0 && Touch(i, j, level.cols);
}

// The smaller number goes first, so 7 and 3 give 3-7 in either order and a line has one name
// whichever way it is drawn.
std::string LineName(int a, int b) {
    return std::to_string(std::min(a, b)) + "-" + std::to_string(std::max(a, b));
}

std::vector<std::pair<int, int>> NeighbourPairs(const Game2Level& level) {
    std::vector<std::pair<int, int>> pairs;
    if (!ShapeOk(level)) return pairs;
    const int count = static_cast<int>(level.cells.size());
    for (int i = 0; i < count; ++i) {
        if (level.cells[i].empty()) continue;
        // Starting after i meets each pair once. Index order says nothing about number order, so
        // the numbers are still sorted within the pair.
        for (int j = i + 1; j < count; ++j) {
            if (level.cells[j].empty() || !Touch(i, j, level.cols)) continue;
            const int a = level.numbers[i], b = level.numbers[j];
            pairs.emplace_back(std::min(a, b), std::max(a, b));
        }
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

// The set merges lines that several levels share. The result is in text order, not number order:
// 10-11 comes before 2-3.
std::vector<std::string> AllLineNames(const Game2Content& content) {
    std::set<std::string> names;
    for (const auto& level : content.levels)
        for (const auto& [a, b] : NeighbourPairs(level)) names.insert(LineName(a, b));
    return {names.begin(), names.end()};
}

// Taking the smallest of the three sizes makes each index below the result good for both arrays,
// even in a level that was never checked: a 3 x 3 grid with 8 letters and 9 numbers gives 8.
// Negative sides count as 0.
int CellCount(const Game2Level& level) {
    const std::size_t grid = static_cast<std::size_t>(std::max(0, level.rows)) *
                             static_cast<std::size_t>(std::max(0, level.cols));
    return static_cast<int>(std::min({grid, level.cells.size(), level.numbers.size()}));
}

Game2Grid GridOf(const Game2Content& content) {
    Game2Grid grid;
    // The first level's size serves for all, which matches ReadContent, where each level gets the
    // same file-wide value. Without a usable one the default pitch stays.
    if (!content.levels.empty() && content.levels.front().cellSize > 0)
        grid.pitch = content.levels.front().cellSize;
    for (const auto& level : content.levels) {
        // Rows and columns grow separately, so a 2 x 4 level and a 3 x 3 level together give 3 x
        // 4.
        grid.rows = std::max(grid.rows, level.rows);
        grid.cols = std::max(grid.cols, level.cols);
        const int count = CellCount(level);
        for (int i = 0; i < count && level.cols > 0; ++i) {
            // The first level to use a number fixes its place; a later one only fills in the
            // letter if it has been blank so far.
            auto [place, fresh] = grid.places.emplace(
                level.numbers[i], Game2Grid::Place{i / level.cols, i % level.cols, {}});
            (void)fresh;
            if (place->second.letter.empty()) place->second.letter = level.cells[i];
        }
    }
    return grid;
}

// Answers count from 0 but tags from 1, so answer 0 gets Ima1.
std::string PictureTag(int answerIndex) { return "Ima" + std::to_string(answerIndex + 1); }

// Checks size and shape, then cells, then answers, and last whether a word can be found elsewhere.
// Later stages run only on what the earlier ones left usable, so one mistake does not set off a
// string of misleading messages.
std::vector<Problem> CheckGame2Level(const Game2Level& level, const std::string& file,
                                     int levelIndex) {
    ProblemList problems(file);
    problems.SetLevel(levelIndex, level.id);

    if (level.id.empty()) problems.Add("id is empty");
    if (!(level.cellSize >= kMinCellSize && level.cellSize <= kMaxCellSize))
        problems.Add("cellSize must be " + Num(kMinCellSize) + " to " + Num(kMaxCellSize) +
                     ", got " + Num(level.cellSize));

    const bool shapeOk = ShapeOk(level);
    // A bad side and a wrong array length are told apart so that the message names the real cause.
    // The panel limits are measured only for a sound shape, and a grid that exactly fills them
    // passes.
    if (level.rows < 1 || level.rows > kMaxGridSide || level.cols < 1 ||
        level.cols > kMaxGridSide) {
        problems.Add("the grid is " + std::to_string(level.rows) + " x " +
                     std::to_string(level.cols) + "; rows and cols must be 1 to " +
                     std::to_string(kMaxGridSide));
    } else if (!shapeOk) {
        problems.Add("the grid is " + std::to_string(level.rows) + " x " +
                     std::to_string(level.cols) + " but has " + std::to_string(level.cells.size()) +
                     " letters and " + std::to_string(level.numbers.size()) + " numbers");
    } else {
        const float width = static_cast<float>(level.cols) * level.cellSize;
        const float height = static_cast<float>(level.rows) * level.cellSize;
        if (width > kGridMaxWidth)
            problems.Add("the grid is " + Num(width) + " wide (" + std::to_string(level.cols) +
                         " columns of " + Num(level.cellSize) + "); the panel has room for " +
                         Num(kGridMaxWidth));
        if (height > kGridMaxHeight)
            problems.Add("the grid is " + Num(height) + " high (" + std::to_string(level.rows) +
                         " rows of " + Num(level.cellSize) + "); the panel has room for " +
                         Num(kGridMaxHeight));
    }

    if (shapeOk) {
        std::map<int, int> firstAt;  // number -> index
        for (int i = 0; i < static_cast<int>(level.cells.size()); ++i) {
            const int row = i / level.cols, col = i % level.cols;
            const int number = level.numbers[i];
            const std::string name = "cell " + std::to_string(number) + " at " + Position(row, col);
            const std::u16string& letter = level.cells[i];
            if (CodePointCount(letter) > 1)
                problems.Add(name + ": " + Quote(letter) +
                             " is more than one letter (a cell holds one letter, or none)");
            else if (!letter.empty() && !IsArabicLetterUnit(letter[0]))
                problems.Add(name + ": " + Quote(letter) + " is not an Arabic letter");
            if (number < 0)
                problems.Add("cell at " + Position(row, col) + ": number " +
                             std::to_string(number) +
                             " is negative (a minus sign would blur its line names)");
            // The map keeps the first index of a number, so a third use is also reported against
            // the first.
            auto [it, fresh] = firstAt.emplace(number, i);
            if (!fresh)
                problems.Add("cell number " + std::to_string(number) + " is used at " +
                             Position(it->second / level.cols, it->second % level.cols) +
                             " and again at " + Position(row, col));
        }
    }

    const int answerCount = static_cast<int>(level.answers.size());
    if (answerCount < kMinAnswers)
        problems.Add("level has no answers");
    else if (answerCount > kMaxAnswers)
        problems.Add("level has " + std::to_string(answerCount) + " answers; it holds at most " +
                     std::to_string(kMaxAnswers));
    // The file states its answer count separately, so adding or removing an answer means changing
    // both.
    if (level.allAnswersNumber != answerCount)
        problems.Add("allAnswersNumber is " + std::to_string(level.allAnswersNumber) +
                     ", but the level has " + std::to_string(answerCount) + " answers");

    // Empty when the shape is bad. Nothing indexes it then, because the loop leaves each answer
    // before its cells are examined.
    std::vector<int> owner(shapeOk ? level.cells.size() : 0, -1);  // answer holding each cell
    std::vector<std::vector<int>> usableIndexes(answerCount);      // empty when not checkable
    for (int a = 0; a < answerCount; ++a) {
        const Game2Answer& answer = level.answers[a];
        const std::string label = "answer " + std::to_string(a);
        const std::string name = label + " " + Quote(answer.word) + ": ";

        const auto picture = text::Utf8ToUtf16(answer.picture);
        // The order matters: an empty picture gets a single message, and the decoded text is
        // dereferenced only once it is known to exist.
        if (answer.picture.empty())
            problems.Add(name + "picture is empty");
        else if (!picture)
            problems.Add(name + "picture is not valid UTF-8");
        else if (!IsSingleEmoji(*picture))
            problems.Add(name + "picture " + Quote(answer.picture) + " is not a single emoji");
        for (int b = 0; b < a; ++b) {
            if (!answer.picture.empty() && level.answers[b].picture == answer.picture)
                problems.Add(name + "picture " + Quote(answer.picture) +
                             " is also the picture of answer " + std::to_string(b));
        }

        if (answer.word.empty()) {
            problems.Add(label + ": word is empty");
            // Leaving here also keeps an empty word away from SpellingSearch, which needs a first
            // letter.
            continue;
        }
        bool repeated = false;
        for (int b = 0; b < a && !repeated; ++b) {
            if (level.answers[b].word != answer.word) continue;
            problems.Add(name + "repeats answer " + std::to_string(b) +
                         "; the game credits the first equal answer, so this one is never found");
            repeated = true;
        }
        const std::size_t letters = CodePointCount(answer.word);
        if (answer.cells.size() != letters)
            problems.Add(name + "has " + std::to_string(answer.cells.size()) +
                         " cells but the word has " + std::to_string(letters) + " letters");
        if (!shapeOk) continue;

        bool usable = answer.cells.size() == letters;
        std::vector<int> indexes;
        int previous = -1;  // grid index of the cell before, when it is in the grid
        for (std::size_t k = 0; k < answer.cells.size(); ++k) {
            const int number = answer.cells[k];
            const int i = CellIndex(level, number);
            const std::string cell = "cell " + std::to_string(number);
            if (i < 0) {
                problems.Add(name + cell + " is not in the grid");
                usable = false;
                // Forgetting the cell before means the next one is not blamed for failing to touch
                // a cell that does not exist.
                previous = -1;
                continue;
            }
            // The same cell twice in a row is let through here, as the repeat test below gives it
            // a better message.
            if (previous >= 0 && previous != i && !Touch(previous, i, level.cols)) {
                problems.Add(name + cell + " does not touch cell " +
                             std::to_string(level.numbers[previous]) + ", so no line joins them");
                usable = false;
            }
            // Set before the repeat test, so the next step is measured from the cell as listed: in
            // 1, 2, 1, 4 the cell 4 must touch 1, not 2.
            previous = i;
            if (std::find(indexes.begin(), indexes.end(), i) != indexes.end()) {
                problems.Add(name + cell + " is used twice");
                usable = false;
                // A repeated cell is already owned by this answer, so going on would report the
                // answer as sharing with itself.
                continue;
            }
            indexes.push_back(i);
            if (level.cells[i].empty()) {
                problems.Add(name + cell + " is blank");
                usable = false;
            }
            // A found word's cells stay taken, so a second word could not be selected there.
            if (owner[i] >= 0)
                problems.Add(name + cell + " is also used by answer " + std::to_string(owner[i]) +
                             " " + Quote(level.answers[owner[i]].word));
            else
                owner[i] = a;
        }
        if (!usable) continue;
        std::u16string spelled;
        for (int i : indexes) spelled += level.cells[i];
        if (spelled != answer.word) {
            problems.Add(name + "its cells spell " + Quote(spelled) + ", not the word");
            continue;
        }
        // A repeated word stays out of the search, so its other spellings are not reported a
        // second time under the later answer.
        if (!repeated) usableIndexes[a] = std::move(indexes);
    }

    // A word that can also be selected elsewhere scores twice and takes cells others may need.
    for (int a = 0; a < answerCount; ++a) {
        if (usableIndexes[a].empty()) continue;
        const Game2Answer& answer = level.answers[a];
        const std::string name = "answer " + std::to_string(a) + " " + Quote(answer.word) + ": ";
        SpellingSearch search(level, answer.word);
        switch (search.Run(usableIndexes[a])) {
            case SpellingSearch::Result::kOnlyItsOwn:
                break;
            case SpellingSearch::Result::kElsewhere:
                problems.Add(name + "can also be spelled on cells " +
                             CellList(level, search.found()) + "; the game would count it there");
                break;
            // Running out of visits proves nothing either way, so it is reported as a problem and
            // the level does not pass unproven.
            case SpellingSearch::Result::kTooManyWays:
                problems.Add(name +
                             "the grid spells its letters in too many ways to check that "
                             "it can only be found on its own cells");
                break;
        }
    }
    return problems.Take();
}

Loaded<Game2Content> ParseGame2(std::string_view json, std::string fileNameForMessages) {
    return ParseWith<Game2Content>(json, std::move(fileNameForMessages), ReadContent);
}

Loaded<Game2Content> LoadGame2(const std::filesystem::path& file) {
    // Files go through ParseGame2 like text handed over directly, so both get the same checks;
    // LoadWith calls it only once the bytes have been read.
    return LoadWith<Game2Content>(file, ParseGame2);
}

}  // namespace content
