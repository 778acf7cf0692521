/*
 * Tests the path of game 2 level content from JSON text to grid queries. Parsing tests start from
 * one clean document, change a spot or two, turn it back into text and look for a problem whose
 * reason holds a given phrase. Limits that need one exact level are tested on a Game2Level built
 * or altered by hand and passed straight to the checker. The grid tests query neighbours, line
 * names and the merged grid on a clean parsed level, and a last group runs the loader on the
 * game's own file, read once and shared by its tests.
 */
#include "content/game2_content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content_dir.h"
#include "text/utf.h"

namespace {

using content::Game2Level;
using content::Problem;
using nlohmann::json;

// Puts one problem on each line. Assertions stream this text, so a failing test shows every
// problem that was reported and not just that the wanted one is absent.
std::string AllDescribed(const std::vector<Problem>& problems) {
    std::string out;
    for (const auto& p : problems) out += content::Describe(p) + "\n";
    return out;
}

// A clean 3 x 4 level with two blanks (23, 31) and one decoy (22):
//   11 ق  12 ط  13 ة  14 م
//   21 ع  22 ر  23 -  24 و
//   31 -  32 ن  33 ب  34 ز
// قطة runs along row 0, موز down the last column, عنب steps diagonally from 21 to 32.
json BaseLevel() {
    // Other tests edit this by index, so the order of rows and answers matters: answer 0 is قطة, 1
    // is موز, 2 is عنب. A number's first digit is its row plus one and its last digit its column
    // plus one, so 24 sits at row 1, column 3. Rows of four strings stay arrays here; nlohmann
    // would read a list of two-string rows as an object.
    return json{
        {"id", "t-1"},
        {"rows", 3},
        {"cols", 4},
        {"cells", {{"ق", "ط", "ة", "م"}, {"ع", "ر", "", "و"}, {"", "ن", "ب", "ز"}}},
        {"numbers", {{11, 12, 13, 14}, {21, 22, 23, 24}, {31, 32, 33, 34}}},
        {"allAnswersNumber", 3},
        {"answers",
         {
             {{"word", "قطة"}, {"cells", {11, 12, 13}}, {"picture", "🐱"}},
             {{"word", "موز"}, {"cells", {14, 24, 34}}, {"picture", "🍌"}},
             {{"word", "عنب"}, {"cells", {21, 32, 33}}, {"picture", "🍇"}},
         }},
    };
}

// Builds a new value on each call, so an edit made for one case cannot leak into the next. The
// cell size stands beside the levels and is not repeated inside them.
json BaseDocument() { return json{{"cellSize", 160}, {"levels", {BaseLevel()}}}; }

// Goes through real text, so the parser under test does its own reading. dump() throws on strings
// that are not valid UTF-8, which is why tests of bad bytes or malformed JSON pass their text to
// ParseGame2 directly.
content::Loaded<content::Game2Content> Parse(const json& doc) {
    return content::ParseGame2(doc.dump(), "test.json");
}

// Uses EXPECT because ASSERT macros return without a value and so cannot stand in a function that
// returns one. On failure the caller gets an empty level, and the test has already been marked as
// failed.
Game2Level ParsedBaseLevel() {
    auto loaded = Parse(BaseDocument());
    EXPECT_TRUE(loaded.ok()) << AllDescribed(loaded.problems);
    return loaded.ok() ? loaded.content->levels.at(0) : Game2Level{};
}

// Looks for a substring, so callers can give just the telling part of a reason. The first match in
// report order wins, and nullptr means none matched. The pointer leads into the vector passed in,
// so that vector must stay alive and unchanged while the pointer is used.
const Problem* Find(const std::vector<Problem>& problems, const std::string& part) {
    const auto hit = std::find_if(problems.begin(), problems.end(), [&](const Problem& p) {
        return p.reason.find(part) != std::string::npos;
    });
    return hit == problems.end() ? nullptr : &*hit;
}

TEST(Game2Parse, BaseLevelIsClean) {
    const auto loaded = Parse(BaseDocument());
    // Has to be an ASSERT: the next line dereferences content, which is absent when the parse
    // failed.
    ASSERT_TRUE(loaded.ok()) << AllDescribed(loaded.problems);
    const auto& level = loaded.content->levels.at(0);
    EXPECT_EQ(level.id, "t-1");
    EXPECT_EQ(level.rows, 3);
    EXPECT_EQ(level.cols, 4);
    // The level object in the JSON has no cell size of its own; the value at the top of the
    // document is carried into the level.
    EXPECT_EQ(level.cellSize, 160);
    ASSERT_EQ(level.cells.size(), 12u);
    EXPECT_EQ(level.cells[0], u"ق");
    EXPECT_EQ(level.cells[7], u"و");  // row-major: row 1, column 3
    // Index 6 is row 1, column 2 (1 * 4 + 2), the blank 23. A blank keeps its place in both
    // vectors, as an empty string in cells and as a normal number in numbers.
    EXPECT_TRUE(level.cells[6].empty());
    EXPECT_EQ(level.numbers, (std::vector<int>{11, 12, 13, 14, 21, 22, 23, 24, 31, 32, 33, 34}));
    EXPECT_EQ(level.allAnswersNumber, 3);
    ASSERT_EQ(level.answers.size(), 3u);
    EXPECT_EQ(level.answers[2].word, u"عنب");
    EXPECT_EQ(level.answers[2].cells, (std::vector<int>{21, 32, 33}));
    EXPECT_EQ(level.answers[2].picture, "🍇");
}

// One row of the table of faults. The name also becomes part of the test's name, so it must be
// unique and use only letters, digits and underscores, as GoogleTest demands.
struct BrokenCase {
    const char* name;
    // Gets the level inside the document by reference and edits it in place, before the document
    // is turned into text.
    std::function<void(json& level)> breakIt;
    const char* expected;  // part of the reason that names the fault
};

// GoogleTest finds this through the namespace of BrokenCase, so the two must stay together.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

// Holds no state and serves to tie the test body to its parameters. Each row runs as a test of its
// own, so a failing row does not stop the others.
class Game2BrokenLevel : public testing::TestWithParam<BrokenCase> {};

// Breaks level 0 of a clean document, parses it and looks for the expected phrase among all the
// problems. Further problems caused by the same edit are allowed, since one wrong value can upset
// several checks. A single problem is enough to withhold the content altogether.
TEST_P(Game2BrokenLevel, IsRejectedWithAReasonNamingTheFault) {
    auto doc = BaseDocument();
    GetParam().breakIt(doc["levels"][0]);
    const auto loaded = Parse(doc);
    EXPECT_FALSE(loaded.ok());
    EXPECT_FALSE(loaded.content.has_value());
    const Problem* hit = Find(loaded.problems, GetParam().expected);
    ASSERT_NE(hit, nullptr) << "expected a reason with: " << GetParam().expected << "\n"
                            << AllDescribed(loaded.problems);
    EXPECT_EQ(hit->file, "test.json");
    EXPECT_EQ(hit->level, 0);
    // Compares with the id as it stands after the edit. value() falls back to an empty string when
    // the key was erased, so the rows that empty or remove the id expect an empty levelId and need
    // no special handling.
    EXPECT_EQ(hit->levelId, doc["levels"][0].value("id", ""));
}

json Answer(const char* word, std::vector<int> cells, const char* picture) {
    return json{{"word", word}, {"cells", cells}, {"picture", picture}};
}

// A new row should change as little as it can and keep the rest consistent, so that the phrase it
// expects comes from the fault it is named after. Phrases with a position or a number also check
// that the message points at the right spot.
const BrokenCase kBrokenCases[] = {
    // Answers against the grid.
    {"WordNotSpelledByItsCells", [](json& l) { l["cells"][0][1] = "ت"; },
     "answer 0 \"قطة\": its cells spell \"قتة\", not the word"},
    {"StepToACellThatDoesNotTouch",
     [](json& l) {
         // Blanks 32 and moves its ن to 23, so the cells 21, 23, 33 still spell عنب. Only the step
         // is wrong: 21 is in column 0 and 23 in column 2 of the same row.
         l["cells"][2][1] = "";
         l["cells"][1][2] = "ن";
         l["answers"][2]["cells"] = {21, 23, 33};
     },
     "answer 2 \"عنب\": cell 23 does not touch cell 21, so no line joins them"},
    {"CellUsedTwiceInOneWord",
     [](json& l) {
         // The word is changed along with the cells: 11, 12, 11 does spell قطق, so the repeated
         // cell is the fault and not the spelling.
         l["answers"][0] = Answer("قطق", {11, 12, 11}, "🐱");
     },
     "answer 0 \"قطق\": cell 11 is used twice"},
    {"CellSharedBetweenAnswers",
     [](json& l) {
         // Cells 34 and 33 touch and spell زب, so the new answer is sound by itself. It clashes
         // only because عنب already ends on 33. The declared count goes up to 4 to match.
         l["answers"].push_back(Answer("زب", {34, 33}, "🐝"));
         l["allAnswersNumber"] = 4;
     },
     "answer 3 \"زب\": cell 33 is also used by answer 2 \"عنب\""},
    {"CellNotInTheGrid", [](json& l) { l["answers"][0]["cells"][2] = 99; },
     "answer 0 \"قطة\": cell 99 is not in the grid"},
    {"CellIsBlank", [](json& l) { l["cells"][0][1] = ""; }, "answer 0 \"قطة\": cell 12 is blank"},
    {"FewerCellsThanLetters",
     [](json& l) {
         // Two numbers stay a JSON array here; a pair is taken as part of an object only when its
         // first entry is a string.
         l["answers"][1]["cells"] = {14, 24};
     },
     "answer 1 \"موز\": has 2 cells but the word has 3 letters"},
    {"MoreCellsThanLetters",
     [](json& l) {
         // 33 touches 34, so the path itself is unbroken and the extra cell is what is wrong.
         l["answers"][1]["cells"] = {14, 24, 34, 33};
     },
     "has 4 cells but the word has 3 letters"},
    {"DecoyLetsTheWordBeSpelledElsewhere", [](json& l) { l["cells"][1][1] = "ة"; },
     "answer 0 \"قطة\": can also be spelled on cells 11, 12, 22"},
    {"RepeatedWord",
     [](json& l) {
         // The picture differs from the first 🐱, which keeps the repeated word apart from the
         // repeated picture tested further down.
         l["answers"].push_back(Answer("قطة", {11, 12, 13}, "🐈"));
         l["allAnswersNumber"] = 4;
     },
     "answer 3 \"قطة\": repeats answer 0"},
    {"EmptyWord", [](json& l) { l["answers"][1]["word"] = ""; }, "answer 1: word is empty"},

    // Answer counts.
    {"NoAnswers",
     [](json& l) {
         // The count is set to 0 as well, so it agrees with the list. json::array() gives a real
         // empty array, which keeps the field's type right.
         l["answers"] = json::array();
         l["allAnswersNumber"] = 0;
     },
     "level has no answers"},
    {"SevenAnswers",
     [](json& l) {
         // Three answers plus four copies make seven, one over the limit. The copies also repeat
         // words, cells and a picture, but the test only needs the limit to be among the reasons.
         for (int i = 0; i < 4; ++i) l["answers"].push_back(l["answers"][0]);
         l["allAnswersNumber"] = 7;
     },
     "level has 7 answers; it holds at most 6"},
    {"AllAnswersNumberBelowTheAnswers", [](json& l) { l["allAnswersNumber"] = 2; },
     "allAnswersNumber is 2, but the level has 3 answers"},
    {"AllAnswersNumberAboveTheAnswers", [](json& l) { l["allAnswersNumber"] = 6; },
     "allAnswersNumber is 6, but the level has 3 answers"},

    // Pictures.
    {"MissingPicture", [](json& l) { l["answers"][1].erase("picture"); },
     "answer 1: missing required field \"picture\""},
    {"EmptyPicture", [](json& l) { l["answers"][1]["picture"] = ""; },
     "answer 1 \"موز\": picture is empty"},
    {"PictureIsAWord", [](json& l) { l["answers"][1]["picture"] = "banana"; },
     "answer 1 \"موز\": picture \"banana\" is not a single emoji"},
    {"PictureIsAnArabicLetter", [](json& l) { l["answers"][1]["picture"] = "م"; },
     "is not a single emoji"},
    {"TwoPictures", [](json& l) { l["answers"][1]["picture"] = "🍌🍌"; }, "is not a single emoji"},
    {"ZwjSequence", [](json& l) { l["answers"][0]["picture"] = "🐈‍⬛"; },
     "is not a single emoji"},
    {"Flag", [](json& l) { l["answers"][0]["picture"] = "🇸🇦"; }, "is not a single emoji"},
    {"SamePictureTwice", [](json& l) { l["answers"][2]["picture"] = "🐱"; },
     "answer 2 \"عنب\": picture \"🐱\" is also the picture of answer 0"},
    {"PictureAsNumber", [](json& l) { l["answers"][0]["picture"] = 127822; },
     "answer 0: field \"picture\" must be a string, got integer"},

    // Cells and numbers.
    {"TwoLettersInACell", [](json& l) { l["cells"][1][1] = "رر"; },
     "cell 22 at row 1, column 1: \"رر\" is more than one letter"},
    {"LetterWithAMark", [](json& l) { l["cells"][1][1] = "رَ"; }, "is more than one letter"},
    {"LatinLetter", [](json& l) { l["cells"][1][1] = "r"; },
     "cell 22 at row 1, column 1: \"r\" is not an Arabic letter"},
    {"Tatweel", [](json& l) { l["cells"][1][1] = "ـ"; }, "is not an Arabic letter"},
    {"DuplicateNumber", [](json& l) { l["numbers"][1][1] = 12; },
     "cell number 12 is used at row 0, column 1 and again at row 1, column 1"},
    {"NegativeNumber", [](json& l) { l["numbers"][1][1] = -5; },
     "cell at row 1, column 1: number -5 is negative"},
    {"RowsDisagreeWithCells", [](json& l) { l["rows"] = 4; },
     "\"cells\" has 3 rows, but rows is 4"},
    {"ShortRowOfCells", [](json& l) { l["cells"][1].erase(3); },
     "cells[1] has 3 entries, but cols is 4"},
    {"ShortRowOfNumbers", [](json& l) { l["numbers"][2].erase(0); },
     "numbers[2] has 3 entries, but cols is 4"},
    {"MissingRowOfNumbers", [](json& l) { l["numbers"].erase(2); },
     "\"numbers\" has 2 rows, but rows is 3"},
    {"RowAsString", [](json& l) { l["cells"][0] = "قطةم"; },
     "cells[0] must be an array (one row), got string"},
    {"CellAsNumber", [](json& l) { l["cells"][0][3] = 5; },
     "cells[0][3] must be a letter (a string), got integer"},
    {"NumberAsString", [](json& l) { l["numbers"][0][0] = "11"; },
     "numbers[0][0] must be a cell number (an integer), got string"},
    {"NumberTooLarge", [](json& l) { l["numbers"][0][0] = 10000000000LL; },
     "numbers[0][0] = 10000000000 is out of range"},
    {"AnswerCellAsString", [](json& l) { l["answers"][0]["cells"][0] = "11"; },
     "answer 0: cells[0] must be a cell number (an integer), got string"},
    {"AnswerCellFractional", [](json& l) { l["answers"][0]["cells"][0] = 11.5; },
     "answer 0: cells[0] must be a cell number (an integer), got number"},
    {"SevenRows", [](json& l) { l["rows"] = 7; }, "field \"rows\" must be 1 to 6, got 7"},
    {"NoColumns", [](json& l) { l["cols"] = 0; }, "field \"cols\" must be 1 to 6, got 0"},

    // Fields.
    {"EmptyId", [](json& l) { l["id"] = ""; }, "id is empty"},
    {"MissingId", [](json& l) { l.erase("id"); }, "missing required field \"id\""},
    {"MissingRows", [](json& l) { l.erase("rows"); }, "missing required field \"rows\""},
    {"MissingCells", [](json& l) { l.erase("cells"); }, "missing required field \"cells\""},
    {"MissingNumbers", [](json& l) { l.erase("numbers"); }, "missing required field \"numbers\""},
    {"MissingAllAnswersNumber", [](json& l) { l.erase("allAnswersNumber"); },
     "missing required field \"allAnswersNumber\""},
    {"MissingAnswers", [](json& l) { l.erase("answers"); }, "missing required field \"answers\""},
    {"MissingWord", [](json& l) { l["answers"][2].erase("word"); },
     "answer 2: missing required field \"word\""},
    {"MissingAnswerCells", [](json& l) { l["answers"][2].erase("cells"); },
     "answer 2: missing required field \"cells\""},
    {"UnknownLevelField", [](json& l) { l["cellsize"] = 150; }, "unknown field \"cellsize\""},
    {"UnknownAnswerField", [](json& l) { l["answers"][1]["image"] = "🍌"; },
     "answer 1: unknown field \"image\""},
    {"RowsAsString", [](json& l) { l["rows"] = "3"; },
     "field \"rows\" must be an integer, got string"},
    {"AnswersAsObject", [](json& l) { l["answers"] = json::object(); },
     "field \"answers\" must be an array, got object"},
    {"AnswerAsString", [](json& l) { l["answers"][1] = "موز"; },
     "answer 1: must be a JSON object, got string"},
    {"AnswerCellsAsString", [](json& l) { l["answers"][0]["cells"] = "11,12,13"; },
     "answer 0: field \"cells\" must be an array, got string"},
};

// The last argument names each test after its row, in place of a bare index, so a row can be
// picked by name in a test filter.
INSTANTIATE_TEST_SUITE_P(Cases, Game2BrokenLevel, testing::ValuesIn(kBrokenCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

// The search for a second spelling must compare sets of cells, not their order. باب on 21, 22, 32
// can also be read as 32, 22, 21, which is the same place. A run counts as another place only when
// it takes in a different cell, as 21, 22, 33 does.
TEST(Game2Parse, PalindromeTakenBackwardsIsStillItsOwnCells) {
    // باب selected from either end lands on the same cells, which is no second place.
    auto doc = BaseDocument();
    // A reference into doc, so the later edit of cell 33 changes the document that is parsed the
    // second time.
    auto& level = doc["levels"][0];
    level["cells"][1] = {"ب", "ا", "", "و"};
    level["cells"][2] = {"", "ب", "ب", "ز"};
    level["answers"][2] = Answer("باب", {21, 22, 32}, "🚪");
    // ب 33 also touches ا 22, so it gives باب a second place 21-22-33 ...
    auto loaded = Parse(doc);
    ASSERT_NE(Find(loaded.problems, "answer 2 \"باب\": can also be spelled on cells 21, 22, 33"),
              nullptr)
        << AllDescribed(loaded.problems);
    // ... which goes once 33 holds another letter.
    level["cells"][2][2] = "ث";
    loaded = Parse(doc);
    EXPECT_TRUE(loaded.ok()) << AllDescribed(loaded.problems);
}

// Covers faults that belong to the document and not to one level. They carry -1 as their level,
// where a fault inside a level carries its index.
TEST(Game2Parse, FileLevelFaults) {
    struct Case {
        const char* name;
        std::function<void(json&)> breakIt;
        const char* expected;
    };
    // 140 falls below the range of 150 to 170, and 170.5 just above it, which also shows that
    // fractions are read and not rounded away. For 1e300 the expected phrase stops before the
    // printed value, so the test does not depend on how such a number is written out.
    const Case cases[] = {
        {"unknown top field", [](json& d) { d["cellsize"] = 160; }, "unknown field \"cellsize\""},
        {"missing cell size", [](json& d) { d.erase("cellSize"); },
         "missing required field \"cellSize\""},
        {"cell size as string", [](json& d) { d["cellSize"] = "160"; },
         "field \"cellSize\" must be a number, got string"},
        {"cells too small for a finger", [](json& d) { d["cellSize"] = 140; },
         "cellSize must be 150 to 170, got 140"},
        {"cells too large", [](json& d) { d["cellSize"] = 170.5; },
         "cellSize must be 150 to 170, got 170.5"},
        {"cell size too large for a float", [](json& d) { d["cellSize"] = 1e300; },
         "cellSize must be 150 to 170"},
        {"missing levels", [](json& d) { d.erase("levels"); }, "missing required field \"levels\""},
        {"levels not an array", [](json& d) { d["levels"] = json::object(); },
         "field \"levels\" must be an array, got object"},
        {"no levels", [](json& d) { d["levels"] = json::array(); }, "there are no levels"},
    };
    // Each case breaks a fresh document. The ASSERT in the loop ends the whole test at the first
    // missing reason, because the line after it needs the pointer; the trace tells which case it
    // was.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = BaseDocument();
        c.breakIt(doc);
        const auto loaded = Parse(doc);
        EXPECT_FALSE(loaded.content.has_value());
        const Problem* hit = Find(loaded.problems, c.expected);
        ASSERT_NE(hit, nullptr) << AllDescribed(loaded.problems);
        EXPECT_EQ(hit->level, -1);
    }
}

// The second level is a full copy, yet exactly one problem is expected. So the parser accepts the
// same words and pictures in two levels, and a new id alone makes the document valid. Repeats
// across levels are checked separately, on the game's own file.
TEST(Game2Parse, DuplicateLevelIdIsReportedOnTheLaterLevel) {
    auto doc = BaseDocument();
    doc["levels"].push_back(BaseLevel());
    const auto loaded = Parse(doc);
    ASSERT_EQ(loaded.problems.size(), 1u) << AllDescribed(loaded.problems);
    EXPECT_EQ(loaded.problems[0].level, 1);
    EXPECT_EQ(loaded.problems[0].reason, "id \"t-1\" is already used by level 0");

    doc["levels"][1]["id"] = "t-2";
    EXPECT_TRUE(Parse(doc).ok());
}

// Pins down that a cell number stands for one grid position in the whole document. Grids may
// differ in size, as 11, 12, 21 and 22 mean the same places in a 2 x 2 and a 3 x 4 grid, but a
// number may not move.
TEST(Game2Parse, ANumberKeepsItsGridPositionAcrossLevels) {
    auto doc = BaseDocument();
    // A smaller grid that reuses the numbers of the same positions is fine.
    doc["levels"].push_back(json{
        {"id", "t-2"},
        {"rows", 2},
        {"cols", 2},
        // Spelled out: two-string rows would read as key-value pairs.
        {"cells", json::array({json::array({"ب", "ا"}), json::array({"ب", ""})})},
        {"numbers", {{11, 12}, {21, 22}}},
        {"allAnswersNumber", 1},
        {"answers", {Answer("باب", {11, 12, 21}, "🚪")}},
    });
    // The small level is valid in itself too: باب runs 11, 12, 21, and the step from 12 to 21 is a
    // diagonal.
    auto loaded = Parse(doc);
    ASSERT_TRUE(loaded.ok()) << AllDescribed(loaded.problems);

    // Swapping two blanks' numbers moves both numbers to positions other levels gave them.
    doc["levels"][1] = BaseLevel();
    doc["levels"][1]["id"] = "t-3";
    // 23 and 31 are blanks and no answer uses them, so swapping their numbers leaves every word
    // intact. Each of the two then conflicts with level 0, which gives two problems.
    doc["levels"][1]["numbers"][1][2] = 31;
    doc["levels"][1]["numbers"][2][0] = 23;
    loaded = Parse(doc);
    ASSERT_EQ(loaded.problems.size(), 2u) << AllDescribed(loaded.problems);
    EXPECT_EQ(loaded.problems[0].level, 1);
    EXPECT_EQ(loaded.problems[0].levelId, "t-3");
    // rfind with position 0 can only match at the very start, so this tests for a prefix and
    // leaves the end of the message open.
    EXPECT_EQ(loaded.problems[0].reason.rfind("cell number 31 is at row 1, column 2, but at row "
                                              "2, column 0 in level 0 (t-1)",
                                              0),
              0u)
        << loaded.problems[0].reason;
    EXPECT_NE(loaded.problems[1].reason.find("cell number 23"), std::string::npos);
}

// The checker must not stop at the first faulty level. Levels 0 and 2 are broken and level 1 is
// left clean, so the expected indices 0 and 2 also show that a clean level in between is counted
// and that problems come in level order.
TEST(Game2Parse, ProblemsInSeveralLevelsAreAllReported) {
    auto doc = BaseDocument();
    for (const char* id : {"t-2", "t-3"}) {
        doc["levels"].push_back(BaseLevel());
        doc["levels"].back()["id"] = id;
    }
    doc["levels"][0]["cells"][0][1] = "ت";
    doc["levels"][2]["answers"][1]["picture"] = "";
    const auto loaded = Parse(doc);
    ASSERT_EQ(loaded.problems.size(), 2u) << AllDescribed(loaded.problems);
    EXPECT_EQ(loaded.problems[0].level, 0);
    EXPECT_EQ(loaded.problems[1].level, 2);
    EXPECT_EQ(loaded.problems[1].levelId, "t-3");
}

// Each cell size here lies within 150 to 170, and six is an allowed number of rows or columns. It
// is the product that breaks the limit, so the grid's size needs a check besides those ranges.
TEST(Game2Check, GridMustFitThePanel) {
    // Six columns of 170 make 1020, more than the 1000 the panel has; 166 fit.
    Game2Level level;
    level.id = "wide";
    level.rows = 1;
    level.cols = 6;
    level.cellSize = 170;
    level.cells = {u"ق", u"ط", u"ة", u"", u"", u""};
    level.numbers = {11, 12, 13, 14, 15, 16};
    level.allAnswersNumber = 1;
    level.answers = {{u"قطة", {11, 12, 13}, "🐱"}};
    // The file name and the index 4 are only labels for the report, as there is no file here. They
    // come back in the described text together with the level's own id.
    auto problems = content::CheckGame2Level(level, "x.json", 4);
    ASSERT_EQ(problems.size(), 1u) << AllDescribed(problems);
    EXPECT_EQ(content::Describe(problems[0]),
              "x.json: level 4 (wide): the grid is 1020 wide (6 columns of 170); the panel has "
              "room for 1000");

    level.cellSize = 166;
    problems = content::CheckGame2Level(level, "x.json", 4);
    EXPECT_TRUE(problems.empty()) << AllDescribed(problems);

    // Turned on its side it is too high instead.
    level.rows = 6;
    // The letters need no change: six cells in one row or in one column have the same order in a
    // row-major vector. The numbers and the answer's cells are replaced to fit the new positions.
    level.cols = 1;
    level.cellSize = 170;
    level.numbers = {11, 21, 31, 41, 51, 61};
    level.answers[0].cells = {11, 21, 31};
    problems = content::CheckGame2Level(level, "x.json", 4);
    ASSERT_EQ(problems.size(), 1u) << AllDescribed(problems);
    EXPECT_NE(problems[0].reason.find("the grid is 1020 high"), std::string::npos);
}

// A level made in code can have vectors that do not match rows x cols, here 11 letters for 12
// cells. Indexing by row and column could then run past the end, so the checker reports the sizes
// and the two grid helpers answer with false and an empty list.
TEST(Game2Check, HandBuiltLevelWithMismatchedVectorsIsReportedNotRead) {
    Game2Level level = ParsedBaseLevel();
    level.cells.pop_back();
    const auto problems = content::CheckGame2Level(level, "x.json", 0);
    ASSERT_NE(Find(problems, "the grid is 3 x 4 but has 11 letters and 12 numbers"), nullptr)
        << AllDescribed(problems);
    EXPECT_FALSE(content::AreGridNeighbours(level, 11, 12));
    EXPECT_TRUE(content::NeighbourPairs(level).empty());
}

TEST(Game2Parse, BadUtf8IsReportedWithItsByteOffset) {
    std::string text = BaseDocument().dump();
    // The quotes on both sides make the search hit the cell that holds ز alone and skip the word
    // موز; adding 1 steps over the opening quote to the letter's first byte.
    const auto at = text.find("\"ز\"") + 1;
    // 0xFF occurs nowhere in valid UTF-8, so this byte is the first bad one and its index is the
    // offset the message must give. The index counts bytes, not letters, though many characters
    // before it take more than one byte.
    text[at] = static_cast<char>(0xFF);
    const auto loaded = content::ParseGame2(text, "test.json");
    ASSERT_EQ(loaded.problems.size(), 1u) << AllDescribed(loaded.problems);
    EXPECT_EQ(loaded.problems[0].level, -1);
    EXPECT_EQ(loaded.problems[0].reason,
              "not valid UTF-8: bad byte at offset " + std::to_string(at));
    EXPECT_FALSE(loaded.content.has_value());
}

// Feeds in text that a json value could not produce, or that is wrong from the first byte on.
// Every case must come back as a normal result with a problem and no content.
TEST(Game2Parse, BrokenFilesYieldProblemsNotCrashes) {
    struct Case {
        const char* name;
        std::string text;
        const char* expected;
    };
    const std::string good = BaseDocument().dump();
    // The binary case passes its length because it starts with a zero byte, which would otherwise
    // end the string at once; its first three bytes are valid UTF-8, so offset 3 is the bad one.
    // The deep nesting is balanced and therefore valid JSON, so it must be refused for its type
    // and not for its syntax.
    const Case cases[] = {
        {"empty", "", "not valid JSON"},
        {"truncated", good.substr(0, good.size() / 2), "not valid JSON"},
        {"trailing comma", R"({"cellSize": 160, "levels": [],})", "not valid JSON"},
        {"top level is an array", "[1, 2]", "must be a JSON object, got array"},
        {"duplicate key", R"({"cellSize": 160, "cellSize": 150, "levels": []})",
         "field \"cellSize\" appears twice in one object"},
        {"binary", std::string("\x00\x01\x02\xFE", 4), "not valid UTF-8: bad byte at offset 3"},
        {"levels are numbers", R"({"cellSize": 160, "levels": [1, 2]})",
         "must be a JSON object, got integer"},
        {"grid rows are null",
         R"({"cellSize": 160, "levels": [{"id": "x", "rows": 1, "cols": 1, "cells": [null],
             "numbers": [[1]], "allAnswersNumber": 0, "answers": []}]})",
         "cells[0] must be an array (one row), got null"},
        {"huge grid size",
         R"({"cellSize": 160, "levels": [{"id": "x", "rows": 9223372036854775807, "cols": -1,
             "cells": [], "numbers": [], "allAnswersNumber": 0, "answers": []}]})",
         "field \"rows\" must be 1 to 6"},
        {"deep nesting", std::string(5000, '[') + std::string(5000, ']'), "must be a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto loaded = content::ParseGame2(c.text, "broken.json");
        EXPECT_FALSE(loaded.ok());
        EXPECT_FALSE(loaded.content.has_value());
        EXPECT_NE(Find(loaded.problems, c.expected), nullptr) << AllDescribed(loaded.problems);
    }
}

TEST(Game2Check, WordSpelledInTooManyWaysIsReportedNotSearchedForever) {
    // A 6 x 6 grid of alef but for ب in the corner and two blanks beside it. The word is every
    // alef and then ب, so any run that spells it takes the same cells: nothing else to find, but
    // far too many runs to try them all.
    Game2Level level;
    level.id = "alefs";
    level.rows = level.cols = 6;
    level.cellSize = 160;
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 6; ++c) {
            // Uses the same numbering as the base level: row 0, column 0 gives 11 and row 5,
            // column 5 gives 66. Blanking 21 and 22 leaves 12 as the only lettered neighbour of
            // 11, so each run that spells the word must end 12, 11.
            const int number = (r + 1) * 10 + c + 1;
            level.numbers.push_back(number);
            level.cells.push_back(number == 11 ? u"ب" : number == 21 || number == 22 ? u"" : u"ا");
        }
    }
    // Takes in each lettered cell once: 36 cells less the two blanks make 34. It winds back and
    // forth through the lower rows, then zigzags through the top two so that it ends on 12, 11.
    const std::vector<int> path = {66, 65, 64, 63, 62, 61, 51, 52, 53, 54, 55, 56,
                                   46, 45, 44, 43, 42, 41, 31, 32, 33, 34, 35, 36,
                                   26, 16, 15, 25, 24, 14, 13, 23, 12, 11};
    level.allAnswersNumber = 1;
    // 33 alefs and one ب match the 34 cells of the path. A word that used fewer alefs could be
    // spelled on other cells and would be reported for that instead.
    std::u16string word(33, u'ا');
    word.push_back(u'ب');
    level.answers = {{word, path, "🌵"}};
    const auto problems = content::CheckGame2Level(level, "x.json", 0);
    ASSERT_EQ(problems.size(), 1u) << AllDescribed(problems);
    EXPECT_NE(problems[0].reason.find("in too many ways to check"), std::string::npos)
        << problems[0].reason;

    // The same grid with a short word is searched to the end: alef-ب only fits at 12-11.
    level.answers = {{u"اب", {12, 11}, "🌵"}};
    // An empty result means that the search ran to its end within the limit, although the grid is
    // the same. It is the length of the word, not the size of the grid, that makes the number of
    // runs explode.
    EXPECT_TRUE(content::CheckGame2Level(level, "x.json", 0).empty());
}

// Loading reports a bad path as a problem in the result, in the same form as faults in the
// content. Such a problem concerns no level, so its description is just the path and the reason.
// The second call passes an existing folder, which has to be told apart from a missing file.
TEST(Game2Load, MissingFileAndFolderAreProblems) {
    auto loaded = content::LoadGame2("/nonexistent/game2.json");
    ASSERT_EQ(loaded.problems.size(), 1u);
    EXPECT_EQ(content::Describe(loaded.problems[0]), "/nonexistent/game2.json: file is missing");
    EXPECT_FALSE(loaded.content.has_value());

    loaded = content::LoadGame2(BEXANI_CONTENT_DIR);
    ASSERT_EQ(loaded.problems.size(), 1u);
    EXPECT_NE(loaded.problems[0].reason.find("folder"), std::string::npos);
}

TEST(Game2Grid, Neighbours) {
    const Game2Level level = ParsedBaseLevel();
    struct Case {
        int a, b;
        bool touch;
        const char* why;
    };
    // Two cells touch when their rows and their columns each differ by at most one and they are
    // not the same cell. Positions decide, not the numbers: 14 and 21 are near in value but three
    // columns apart. An unknown number such as 99 gives false.
    const Case cases[] = {
        {11, 12, true, "side by side"},
        {12, 11, true, "side by side, the other way"},
        {14, 24, true, "one above the other"},
        {21, 32, true, "diagonal"},
        {14, 23, true, "the other diagonal"},
        {22, 23, true, "a blank still touches; selecting it is what is refused"},
        {11, 13, false, "two apart in a row"},
        {11, 33, false, "two apart diagonally"},
        {14, 21, false, "end of one row and start of the next are far apart"},
        {24, 31, false, "likewise from row 1 to row 2"},
        {12, 12, false, "a cell is not its own neighbour"},
        {12, 99, false, "a number the grid does not have"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(content::AreGridNeighbours(level, c.a, c.b), c.touch)
            << c.a << "-" << c.b << ": " << c.why;
}

TEST(Game2Grid, NeighbourPairsJoinLetteredCellsOnly) {
    const Game2Level level = ParsedBaseLevel();
    // The count can be worked out: a 3 x 4 grid has 9 pairs side by side, 8 one above the other
    // and 12 diagonal, 29 in all. The blank 23 takes away 8 and the blank 31 takes away 3, which
    // leaves these 18. Each pair has its smaller number first, and the list is in ascending order.
    const std::vector<std::pair<int, int>> expected = {
        {11, 12}, {11, 21}, {11, 22}, {12, 13}, {12, 21}, {12, 22}, {13, 14}, {13, 22}, {13, 24},
        {14, 24}, {21, 22}, {21, 32}, {22, 32}, {22, 33}, {24, 33}, {24, 34}, {32, 33}, {33, 34},
    };
    EXPECT_EQ(content::NeighbourPairs(level), expected);  // none to the blanks 23 and 31

    // Over levels the names are gathered once each.
    content::Game2Content both{{level, level}};
    const auto names = content::AllLineNames(both);
    EXPECT_EQ(names.size(), expected.size());
    // The order is part of what callers may rely on: binary_search on the next line gives a
    // meaningful answer only on a sorted range.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_TRUE(std::binary_search(names.begin(), names.end(), "21-32"));
}

// Merging takes the largest rows and columns of all the levels, keeps the first position seen for
// each number and fills in a blank letter from a later level. The grid need not match any single
// level: here the five rows come from one level and the four columns from another.
TEST(Game2Grid, OneGridHoldsEveryLevelsNumbers) {
    // The base level (3 x 4, blanks at 23 and 31); then a 4 x 2 one that puts 11 to 24 elsewhere
    // (the first place stays), gives 23 a letter and brings 41 and 42 on a fourth row; then one
    // whose letters and numbers fall short of its rows x cols, which gives only the cells it has.
    const Game2Level base = ParsedBaseLevel();
    Game2Level tall;
    tall.rows = 4;
    tall.cols = 2;
    tall.cellSize = 150;
    tall.cells = {u"ل", u"ي", u"س", u"ك", u"ا", u"ج", u"ه", u"د"};
    tall.numbers = {11, 12, 21, 22, 23, 24, 41, 42};
    Game2Level short_;
    short_.rows = 5;
    short_.cols = 1;
    short_.cells = {u"ف"};
    short_.numbers = {51, 52};
    const content::Game2Grid grid = content::GridOf({{base, tall, short_}});

    // Taken from the rows the short level declares, although it has just one usable cell.
    EXPECT_EQ(grid.rows, 5);
    EXPECT_EQ(grid.cols, 4);
    EXPECT_EQ(grid.pitch, base.cellSize);  // the first level's
    struct Case {
        int number, row, col;
        const char16_t* letter;
        const char* why;
    };
    // 51 shares row 0, column 0 with 11. Places are kept by number, so two numbers may stand on
    // the same spot without one replacing the other.
    const Case cases[] = {
        {11, 0, 0, u"ق", "the first level to place a number places it"},
        {14, 0, 3, u"م", "only the first level has it"},
        {23, 1, 2, u"ا", "blank in the first level: the next level's letter for it shows"},
        {24, 1, 3, u"و", "the second level's other place for it does not move it"},
        {31, 2, 0, u"", "blank everywhere"},
        {41, 3, 0, u"ه", "placed by the second level"},
        {51, 0, 0, u"ف", "from the short level's one cell"},
    };
    for (const auto& c : cases) {
        auto place = grid.places.find(c.number);
        ASSERT_NE(place, grid.places.end()) << c.number << ": " << c.why;
        EXPECT_EQ(place->second.row, c.row) << c.number << ": " << c.why;
        EXPECT_EQ(place->second.col, c.col) << c.number << ": " << c.why;
        EXPECT_EQ(place->second.letter, c.letter) << c.number << ": " << c.why;
    }
    EXPECT_FALSE(grid.places.count(52)) << "the short level has no second cell";
    // The base level brings 12 numbers, the tall one adds 41 and 42, and the short one adds 51.
    EXPECT_EQ(grid.places.size(), 15u);

    // With no levels the result is still a usable grid of 1 x 1 with a positive pitch, so a caller
    // that divides by these values does not meet a zero.
    const content::Game2Grid none = content::GridOf({});
    EXPECT_EQ(none.rows, 1);
    EXPECT_EQ(none.cols, 1);
    EXPECT_EQ(none.pitch, 160);
    EXPECT_TRUE(none.places.empty());
}

// The names the game compares when the selection steps from cell `from` to cell `to`.
std::pair<std::string, std::string> GameLookup(int from, int to) {
    // Gives both spellings of a step, so 12 to 13 yields "12-13" and "13-12". A line is found if
    // its name equals either of them.
    return {std::to_string(from) + "-" + std::to_string(to),
            std::to_string(to) + "-" + std::to_string(from)};
}

TEST(Game2Grid, LineNameIsFoundFromEitherDirection) {
    EXPECT_EQ(content::LineName(12, 13), "12-13");
    EXPECT_EQ(content::LineName(13, 12), "12-13");
    // As text "10" sorts before "9", so comparing strings would give "10-9".
    EXPECT_EQ(content::LineName(9, 10), "9-10");  // by number, not by text
    // LineName puts the smaller number first whichever way the step goes, so 66 to 55 is named
    // "55-66" and matches the second of the two lookup names.
    for (auto [from, to] : {std::pair{12, 13}, std::pair{13, 12}, std::pair{66, 55}}) {
        const auto [left, right] = GameLookup(from, to);
        const std::string name = content::LineName(from, to);
        EXPECT_TRUE(name == left || name == right) << from << " -> " << to;
    }
}

// Answers count from 0 and tags from 1. Slot 5 is the last one, since a level holds at most six
// answers.
TEST(Game2Scene, PictureTagsFollowAnswerSlots) {
    EXPECT_EQ(content::PictureTag(0), "Ima1");
    EXPECT_EQ(content::PictureTag(5), "Ima6");
}

TEST(Game2Picture, SingleEmoji) {
    struct Case {
        const char* text;
        bool single;
    };
    // Accepted is one emoji code point, with or without VS16 after it. Counting UTF-16 units would
    // not do, as 🍎 alone takes two of them. Being one visible symbol is not enough either: flags,
    // keycaps, skin tones and joined sequences are built from several code points and are refused.
    const Case cases[] = {
        {"🍎", true},       {"⌚", true},           {"☀️", true},  // with VS16
        {"⭐", true},       {"✈", true},           {"", false},        {"A", false},
        {"ب", false},      {"1️⃣", false},     // keycap: digit, VS16, keycap
        {"🍎🍌", false},     {"👍🏽", false},    // skin tone joins a second code point
        {"🏽", false},   {"🐈‍⬛", false},  // zero width joiner sequence
        {"🇸🇦", false},     {"©️", false},      {"🍎\uFE0E", false},  // text style selector
        {"\uFE0F", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(content::IsSingleEmoji(text::U16(c.text)), c.single) << c.text;
}

// The game's own levels. This is the gate that keeps broken content out.
class ShippedGame2 : public testing::Test {
  protected:
    // GoogleTest calls this once before the first test of the suite, so the file is read and
    // checked a single time.
    static void SetUpTestSuite() {
        loaded_ = content::LoadGame2(std::string(BEXANI_CONTENT_DIR) + "/game2.json");
    }
    // Shared by the tests of this suite, which only read it. It may hold a failed load, so each
    // test asserts ok() before it touches the content.
    static content::Loaded<content::Game2Content> loaded_;
};
content::Loaded<content::Game2Content> ShippedGame2::loaded_;

TEST_F(ShippedGame2, PassesTheChecker) {
    ASSERT_TRUE(loaded_.ok()) << AllDescribed(loaded_.problems);
    EXPECT_GE(loaded_.content->levels.size(), 10u);
}

// Asks more than the parser does, which accepts a level with a single answer and the same word in
// two levels. Here both the answers in a level and the letters in a word must number three to six,
// and no word or picture may come up twice in the whole game.
TEST_F(ShippedGame2, WordsArePicturedOnceAndLevelsHoldThreeToSix) {
    ASSERT_TRUE(loaded_.ok()) << AllDescribed(loaded_.problems);
    std::map<std::u16string, std::string> wordIn;
    std::map<std::string, std::string> pictureIn;
    for (const auto& level : loaded_.content->levels) {
        EXPECT_GE(level.answers.size(), 3u) << level.id;
        EXPECT_LE(level.answers.size(), 6u) << level.id;
        for (const auto& answer : level.answers) {
            const std::string word = text::Utf16ToUtf8(answer.word);
            // Counts code points, the unit in which a word's letters are matched to its cells.
            const auto letters = content::CodePointCount(answer.word);
            EXPECT_GE(letters, 3u) << level.id << " " << word;
            EXPECT_LE(letters, 6u) << level.id << " " << word;
            // emplace leaves an existing entry alone and returns it, so on a repeat w still points
            // to the level that had the word first and the message can name both levels.
            auto [w, freshWord] = wordIn.emplace(answer.word, level.id);
            EXPECT_TRUE(freshWord) << word << " is in " << w->second << " and " << level.id;
            auto [p, freshPicture] = pictureIn.emplace(answer.picture, level.id);
            EXPECT_TRUE(freshPicture)
                << answer.picture << " is in " << p->second << " and " << level.id;
        }
    }
}

TEST_F(ShippedGame2, EveryStepOfEveryAnswerHasALineTheGameFinds) {
    ASSERT_TRUE(loaded_.ok()) << AllDescribed(loaded_.problems);
    const auto names = content::AllLineNames(*loaded_.content);
    const std::set<std::string> lines(names.begin(), names.end());
    for (const auto& level : loaded_.content->levels) {
        for (const auto& answer : level.answers) {
            for (std::size_t k = 1; k < answer.cells.size(); ++k) {
                const auto [left, right] = GameLookup(answer.cells[k - 1], answer.cells[k]);
                // Exactly one of the two names must exist. With none the step would have no line
                // to show, and with both the same pair of cells would have two.
                EXPECT_TRUE(lines.count(left) + lines.count(right) == 1)
                    << level.id << " " << text::Utf16ToUtf8(answer.word) << ": " << left;
            }
        }
    }
}

}  // namespace
