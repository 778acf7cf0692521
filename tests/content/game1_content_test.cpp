/*
 * Feeds documents to the first game's parser and loader and checks both what they accept and how
 * they word, place and order the problems they report. Many parser tests take one clean level
 * built as JSON, change a single thing in it and parse the dumped text, so a failure points at one
 * rule. The geometry functions behind the neighbour and stroke rules are called directly with
 * small numbers. The last tests load the real level file once and hold it to further rules of
 * play, such as no word being traceable on other tiles. Apart from that loaded file, which they
 * only read, the tests share nothing that changes.
 */
#include "content/game1_content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "content_dir.h"
#include "text/utf.h"

namespace {

using content::Game1Level;
using content::Problem;
using nlohmann::json;

// Gives one line for each problem, used as the message of failing assertions. It is empty when
// there are no problems.
std::string AllDescribed(const std::vector<Problem>& problems) {
    std::string out;
    for (const auto& p : problems) out += content::Describe(p) + "\n";
    return out;
}

// A clean four-word level. Word 0 steps diagonally from tile 0 to tile 1 past the blank tile 3,
// whose square the stroke cuts through: blank tiles may be crossed, lettered ones may not.
json BaseLevel() {
    auto tile = [](int x, int y, const char* letter) {
        return json{{"x", x}, {"y", y}, {"letter", letter}};
    };
    // Paths refer to tiles by position in this list, and so do the broken cases further down, so
    // inserting or moving a tile means renumbering both. Four words is the fewest a level may
    // have, and tile 13 belongs to none of them, which leaves it free for cases that need a spare
    // tile.
    return json{
        {"id", "t-1"},
        {"tiles",
         {
             tile(-360, -420, "ب"),  // 0
             tile(-120, -180, "ا"),  // 1
             tile(-120, 20, "ب"),    // 2
             tile(-180, -380, ""),   // 3: on the stroke 0 -> 1
             tile(100, -420, "ق"),   // 4
             tile(300, -420, "ل"),   // 5
             tile(300, -220, "م"),   // 6
             tile(100, -20, "ب"),    // 7
             tile(100, 180, "ح"),    // 8
             tile(300, 380, "ر"),    // 9
             tile(-360, 220, "ش"),   // 10
             tile(-160, 220, "م"),   // 11
             tile(-160, 420, "س"),   // 12
             tile(300, 180, "ن"),    // 13: decoy
         }},
        {"words",
         {
             {{"word", "باب"}, {"path", {0, 1, 2}}},
             {{"word", "قلم"}, {"path", {4, 5, 6}}},
             {{"word", "بحر"}, {"path", {7, 8, 9}}},
             {{"word", "شمس"}, {"path", {10, 11, 12}}},
         }},
    };
}

// The level has no `tileSize` of its own, so it takes the file's 160. The inner braces make an
// array holding that one level.
json BaseDocument() { return json{{"tileSize", 160}, {"levels", {BaseLevel()}}}; }

// Goes through text, so the checks on raw bytes and JSON syntax run as they do for a file. Input
// that a JSON value cannot hold, such as a duplicate key, has to be given to ParseGame1 directly.
content::Loaded<content::Game1Content> Parse(const json& doc) {
    return content::ParseGame1(doc.dump(), "test.json");
}

TEST(Game1Parse, BaseLevelIsClean) {
    const auto loaded = Parse(BaseDocument());
    // The content is empty when anything was reported, so the test must stop here before it is
    // dereferenced.
    ASSERT_TRUE(loaded.ok()) << AllDescribed(loaded.problems);
    const auto& level = loaded.content->levels.at(0);
    EXPECT_EQ(level.id, "t-1");
    // The file's default has been copied into the level, so users of a level need not look at the
    // file's value.
    EXPECT_EQ(level.tileSize, 160);
    ASSERT_EQ(level.tiles.size(), 14u);
    EXPECT_EQ(level.tiles[0].x, -360);
    EXPECT_EQ(level.tiles[0].y, -420);
    // Letters are UTF-8 in the file but UTF-16 once loaded.
    EXPECT_EQ(level.tiles[0].letter, u"ب");
    // A blank tile stays in the list with an empty letter, so the indexes after it still match the
    // file.
    EXPECT_TRUE(level.tiles[3].letter.empty());
    ASSERT_EQ(level.words.size(), 4u);
    EXPECT_EQ(level.words[3].word, u"شمس");
    EXPECT_EQ(level.words[3].path, (std::vector<int>{10, 11, 12}));
}

TEST(Game1Parse, LevelTileSizeOverridesTheFileDefault) {
    // Word 0's diagonal step of 240 is within reach (1.5 tiles) of 160 tiles but not of 150.
    const std::string tooFar = "word 0 \"باب\": tile 1 is not a neighbour of tile 0";
    auto doc = BaseDocument();
    // With 150 the reach is 225. The step from (-360, -420) to (-120, -180) is 240 on each axis
    // and fails, while the other steps, at 200, still pass; hence exactly one problem.
    doc["tileSize"] = 150;
    auto loaded = Parse(doc);
    ASSERT_EQ(loaded.problems.size(), 1u) << AllDescribed(loaded.problems);
    EXPECT_EQ(loaded.problems[0].reason, tooFar);

    // The file still says 150, so the level is accepted only if its own 160 wins.
    doc["levels"][0]["tileSize"] = 160;
    loaded = Parse(doc);
    ASSERT_TRUE(loaded.ok()) << AllDescribed(loaded.problems);
    EXPECT_EQ(loaded.content->levels[0].tileSize, 160);

    doc["tileSize"] = 160;
    // The reverse of the step above. Taking the larger of the two sizes would pass that one and
    // fail here; taking the smaller would do the opposite.
    doc["levels"][0]["tileSize"] = 150;
    loaded = Parse(doc);
    ASSERT_EQ(loaded.problems.size(), 1u) << AllDescribed(loaded.problems);
    EXPECT_EQ(loaded.problems[0].reason, tooFar);
}

// One change to the clean level and the text it must produce. The name also becomes part of the
// test's name, so it must be unique and made of letters, digits or underscores.
struct BrokenCase {
    const char* name;
    std::function<void(json& level)> breakIt;
    const char* expected;  // part of the reason that names the fault
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BrokenCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class Game1BrokenLevel : public testing::TestWithParam<BrokenCase> {};

TEST_P(Game1BrokenLevel, IsRejectedWithAReasonNamingTheFault) {
    auto doc = BaseDocument();
    // This is a reference into `doc`, so the change is made in the document parsed below.
    GetParam().breakIt(doc["levels"][0]);
    const auto loaded = Parse(doc);
    EXPECT_FALSE(loaded.ok());
    EXPECT_FALSE(loaded.content.has_value());
    ASSERT_FALSE(loaded.problems.empty());
    // Looks for one matching problem and does not compare the whole list, because a single change
    // can break several rules: the case with too many words repeats word 0 and thereby shares its
    // tiles too.
    const auto hit = std::find_if(
        loaded.problems.begin(), loaded.problems.end(),
        [](const Problem& p) { return p.reason.find(GetParam().expected) != std::string::npos; });
    // Must be an ASSERT, as `hit` is dereferenced next.
    ASSERT_NE(hit, loaded.problems.end())
        << "expected a reason with: " << GetParam().expected << "\n"
        << AllDescribed(loaded.problems);
    EXPECT_EQ(hit->file, "test.json");
    EXPECT_EQ(hit->level, 0);
    // Each case must leave the level's id alone and be a problem of the level. Problems of the
    // whole file, with level -1, belong in FileLevelFaults.
    EXPECT_EQ(hit->levelId, "t-1");
}

// Where possible a case breaks only the rule it names. The huge index is 2 to the power 32: cut
// down to 32 bits it would become 0, a valid tile, so the range has to be checked before the value
// is narrowed.
const BrokenCase kBrokenCases[] = {
    {"WordNotSpelledByItsTiles", [](json& l) { l["tiles"][1]["letter"] = "ت"; },
     "word 0 \"باب\": its tiles spell \"بتب\", not the word"},
    {"PathLongerThanWord",
     [](json& l) {
         // Tile 13 is in no other word, so the extra step does not also share a tile.
         l["words"][1]["path"] = {4, 5, 6, 13};
     },
     "word 1 \"قلم\": path has 4 tiles but the word has 3 letters"},
    {"PathShorterThanWord",
     [](json& l) {
         l["words"][1]["path"] = {4, 5};
     },
     "path has 2 tiles but the word has 3 letters"},
    {"StrokeCrossesLetteredTile", [](json& l) { l["tiles"][3]["letter"] = "ن"; },
     "word 0 \"باب\": the stroke from tile 0 to tile 1 crosses lettered tile 3"},
    {"StepToFarTile", [](json& l) { l["tiles"][6]["y"] = -20; },
     "word 1 \"قلم\": tile 6 is not a neighbour of tile 5"},
    {"OverlappingTiles",
     [](json& l) {
         // Tile 8 is at (100, 180), so the centres are 150 apart in x and 30 in y. Both are under
         // the tile size of 160, which makes the squares overlap; 160 on either axis would only
         // make them touch.
         l["tiles"][13]["x"] = 250;
         l["tiles"][13]["y"] = 150;
     },
     "tiles 8 and 13 overlap"},
    {"TileOutsideBoard", [](json& l) { l["tiles"][0]["x"] = -400; },
     "tile 0 at (-400, -420) leaves"},
    {"TileBelowBoard", [](json& l) { l["tiles"][12]["y"] = 440; }, "tile 12 at (-160, 440) leaves"},
    {"TileReusedInOnePath",
     [](json& l) {
         // Tile 0 carries the word's last letter as well as its first, so the word is still
         // spelled correctly and only the reuse is wrong.
         l["words"][0]["path"] = {0, 1, 0};
     },
     "tile 0 is used twice in the path"},
    {"TileSharedBetweenWords",
     [](json& l) {
         // Tile 2 has the same letter as tile 7 and lies 220 and 160 from tile 8, within the reach
         // of 240. Spelling and distance therefore hold, and the shared tile is what remains.
         l["words"][2]["path"] = {2, 8, 9};
     },
     "word 2 \"بحر\": tile 2 is also used by word 0 \"باب\""},
    {"PathThroughBlank",
     [](json& l) {
         l["tiles"][3]["letter"] = "";
         // A stroke may pass over a blank tile, but a path may not stop on one.
         l["tiles"][1]["letter"] = "";
     },
     "the path passes through tile 1, which is blank"},
    {"IndexOutOfRange", [](json& l) { l["words"][0]["path"][2] = 14; },
     "path[2] = 14 is out of range (the level has 14 tiles)"},
    {"NegativeIndex", [](json& l) { l["words"][0]["path"][0] = -1; },
     "path[0] = -1 is out of range"},
    {"HugeIndex", [](json& l) { l["words"][0]["path"][0] = 4294967296LL; },
     "path[0] = 4294967296 is out of range"},
    {"TooFewWords", [](json& l) { l["words"].erase(3); }, "level has 3 words; it needs 4 or 5"},
    {"TooManyWords",
     [](json& l) {
         // Two copies are needed: four words and one more would make five, which is still allowed.
         for (int i = 0; i < 2; ++i) l["words"].push_back(l["words"][0]);
     },
     "level has 6 words"},
    {"NoTiles", [](json& l) { l["tiles"] = json::array(); }, "level has no tiles"},
    {"EmptyWord", [](json& l) { l["words"][1]["word"] = ""; }, "word 1: word is empty"},
    {"TwoLettersOnATile", [](json& l) { l["tiles"][13]["letter"] = "نب"; },
     "tile 13: letter \"نب\" is more than one letter"},
    {"LetterWithAMark", [](json& l) { l["tiles"][13]["letter"] = "نَ"; }, "is more than one letter"},
    {"LatinLetter", [](json& l) { l["tiles"][13]["letter"] = "n"; },
     "tile 13: letter \"n\" is not an Arabic letter"},
    {"Tatweel", [](json& l) { l["tiles"][13]["letter"] = "ـ"; }, "is not an Arabic letter"},
    {"ZeroTileSize", [](json& l) { l["tileSize"] = 0; }, "tileSize must be positive, got 0"},
    {"MissingTileLetter", [](json& l) { l["tiles"][4].erase("letter"); },
     "tile 4: missing required field \"letter\""},
    {"MissingPath", [](json& l) { l["words"][2].erase("path"); },
     "word 2: missing required field \"path\""},
    {"MissingWords", [](json& l) { l.erase("words"); }, "missing required field \"words\""},
    {"UnknownTileField", [](json& l) { l["tiles"][0]["leter"] = "ب"; },
     "tile 0: unknown field \"leter\""},
    {"UnknownWordField",
     [](json& l) {
         // The proper `path` stays in place, so the misspelled extra field is reported for itself
         // and not as a missing one.
         l["words"][1]["paths"] = {4, 5, 6};
     },
     "word 1: unknown field \"paths\""},
    {"UnknownLevelField", [](json& l) { l["tile_size"] = 150; }, "unknown field \"tile_size\""},
    {"CoordinateAsString", [](json& l) { l["tiles"][0]["x"] = "-360"; },
     "tile 0: field \"x\" must be a number, got string"},
    {"LetterAsNumber", [](json& l) { l["tiles"][2]["letter"] = 7; },
     "tile 2: field \"letter\" must be a string, got integer"},
    {"PathAsString", [](json& l) { l["words"][0]["path"] = "0,1,2"; },
     "word 0: field \"path\" must be an array, got string"},
    {"PathStepAsString", [](json& l) { l["words"][0]["path"][1] = "1"; },
     "word 0: path[1] must be a tile index (an integer), got string"},
    {"PathStepFractional", [](json& l) { l["words"][0]["path"][1] = 1.5; },
     "path[1] must be a tile index (an integer), got number"},
    {"TileNotAnObject",
     [](json& l) {
         l["tiles"][5] = json::array({300, -420});
     },
     "tile 5: must be a JSON object, got array"},
};

// The generator names each test after its case, so a failing one can be run by itself with a
// filter.
INSTANTIATE_TEST_SUITE_P(Cases, Game1BrokenLevel, testing::ValuesIn(kBrokenCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(Game1Parse, FileLevelFaults) {
    struct Case {
        const char* name;
        std::function<void(json&)> breakIt;
        const char* expected;
    };
    // The last row is a valid double but far above the largest float, about 3.4e38, so it must be
    // refused before it is converted.
    const Case cases[] = {
        {"unknown top field", [](json& d) { d["tilesize"] = 160; }, "unknown field \"tilesize\""},
        {"missing levels", [](json& d) { d.erase("levels"); }, "missing required field \"levels\""},
        {"levels not an array", [](json& d) { d["levels"] = json::object(); },
         "field \"levels\" must be an array, got object"},
        {"no levels", [](json& d) { d["levels"] = json::array(); }, "there are no levels"},
        {"negative tile size", [](json& d) { d["tileSize"] = -160; }, "tileSize must be positive"},
        {"tile size too large for a float", [](json& d) { d["tileSize"] = 1e300; },
         "field \"tileSize\" is too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, so one row's change cannot reach the next.
        auto doc = BaseDocument();
        c.breakIt(doc);
        const auto loaded = Parse(doc);
        EXPECT_FALSE(loaded.content.has_value());
        const auto hit = std::find_if(
            loaded.problems.begin(), loaded.problems.end(),
            [&](const Problem& p) { return p.reason.find(c.expected) != std::string::npos; });
        ASSERT_NE(hit, loaded.problems.end()) << AllDescribed(loaded.problems);
        // Level -1 stands for the whole file; 0 would blame the first level.
        EXPECT_EQ(hit->level, -1);
    }
}

TEST(Game1Parse, DuplicateLevelIdIsReportedOnTheLaterLevel) {
    auto doc = BaseDocument();
    // An exact copy: tiles and words may repeat from one level to another as far as the parser is
    // concerned, so the id is the only problem.
    doc["levels"].push_back(BaseLevel());
    const auto loaded = Parse(doc);
    ASSERT_EQ(loaded.problems.size(), 1u) << AllDescribed(loaded.problems);
    EXPECT_EQ(loaded.problems[0].level, 1);
    EXPECT_EQ(loaded.problems[0].reason, "id \"t-1\" is already used by level 0");

    // With the id changed the document is clean although both levels hold the same words. Reuse of
    // words is checked only for the real level file, further down.
    doc["levels"][1]["id"] = "t-2";
    EXPECT_TRUE(Parse(doc).ok());
}

TEST(Game1Parse, ProblemsInSeveralLevelsAreAllReported) {
    auto doc = BaseDocument();
    doc["levels"].push_back(BaseLevel());
    doc["levels"].push_back(BaseLevel());
    doc["levels"][1]["id"] = "t-2";
    doc["levels"][2]["id"] = "t-3";
    // Puts a letter on the tile that word 0's stroke crosses.
    doc["levels"][0]["tiles"][3]["letter"] = "ن";
    // Index 99 is past the 14 tiles. Level 1 between the two is left clean, which shows that
    // checking goes on after a bad level and that problems carry the level's real position.
    doc["levels"][2]["words"][0]["path"][2] = 99;
    const auto loaded = Parse(doc);
    // Two and no more: the index that is out of range must not bring further problems about
    // spelling or distance with it.
    ASSERT_EQ(loaded.problems.size(), 2u) << AllDescribed(loaded.problems);
    EXPECT_EQ(loaded.problems[0].level, 0);
    EXPECT_EQ(loaded.problems[1].level, 2);
    EXPECT_EQ(loaded.problems[1].levelId, "t-3");
}

TEST(Game1Parse, BadUtf8IsReportedWithItsByteOffset) {
    std::string text = BaseDocument().dump();
    // The search includes the quotes, so it finds the tile's single letter and not a word
    // containing it. Adding 1 skips the opening quote and gives the letter's first byte.
    const auto at = text.find("\"ش\"") + 1;
    // The byte 0xFF never occurs in UTF-8. It is put in after `dump`, which would throw on a
    // string holding it.
    text[at] = static_cast<char>(0xFF);
    const auto loaded = content::ParseGame1(text, "test.json");
    ASSERT_EQ(loaded.problems.size(), 1u) << AllDescribed(loaded.problems);
    // The bytes are checked before any level is read, so there is no level to name.
    EXPECT_EQ(loaded.problems[0].level, -1);
    EXPECT_EQ(loaded.problems[0].reason,
              "not valid UTF-8: bad byte at offset " + std::to_string(at));
    EXPECT_FALSE(loaded.content.has_value());
}

// The result is the offset where the bad sequence starts, not of the byte at which it goes wrong:
// the overlong pair after "a" gives 1, its lead byte.
TEST(Game1Parse, FirstBadUtf8Byte) {
    EXPECT_EQ(content::FirstBadUtf8Byte("abc كتاب"), std::nullopt);
    EXPECT_EQ(content::FirstBadUtf8Byte(""), std::nullopt);
    EXPECT_EQ(content::FirstBadUtf8Byte("ab\x80"), 2u);              // stray continuation byte
    // The two letters take two bytes each, so the lone lead byte is at offset 4.
    EXPECT_EQ(content::FirstBadUtf8Byte("كت\xD8"), 4u);              // cut off at the end
    EXPECT_EQ(content::FirstBadUtf8Byte("a\xC0\xAF"), 1u);           // overlong '/'
    EXPECT_EQ(content::FirstBadUtf8Byte("ab\xED\xA0\x80"), 2u);      // a surrogate
    EXPECT_EQ(content::FirstBadUtf8Byte("\xF4\x90\x80\x80 x"), 0u);  // above U+10FFFF
}

TEST(Game1Parse, BrokenFilesYieldProblemsNotCrashes) {
    struct Case {
        const char* name;
        // A `std::string` and not a C string, because the binary row starts with a zero byte and
        // would otherwise be empty. Its bytes 0 to 2 are valid UTF-8, so the bad one is at offset
        // 3.
        std::string text;
        const char* expected;
    };
    const std::string good = BaseDocument().dump();
    // The rows fail at different stages: bytes, JSON syntax, then the shape of the document. The
    // 5000 nested brackets are valid JSON and must get as far as the complaint about the top level
    // without exhausting the stack. A duplicate key has to be looked for, since the JSON library
    // by default keeps one value and says nothing.
    const Case cases[] = {
        {"empty", "", "not valid JSON"},
        {"truncated", good.substr(0, good.size() / 2), "not valid JSON"},
        {"trailing comma", R"({"tileSize": 160, "levels": [],})", "not valid JSON"},
        {"comment", "// levels\n" + good, "not valid JSON"},
        {"top level is an array", "[1, 2]", "must be a JSON object, got array"},
        {"top level is a string", "\"levels\"", "must be a JSON object, got string"},
        {"duplicate key", R"({"tileSize": 160, "tileSize": 150, "levels": []})",
         "field \"tileSize\" appears twice in one object"},
        {"binary", std::string("\x00\x01\x02\xFE", 4), "not valid UTF-8: bad byte at offset 3"},
        {"levels are numbers", R"({"tileSize": 160, "levels": [1, 2]})",
         "must be a JSON object, got integer"},
        {"words are null",
         R"({"tileSize": 160, "levels": [{"id": "x", "tiles": [], "words": null}]})",
         "field \"words\" must be an array, got null"},
        {"deep nesting", std::string(5000, '[') + std::string(5000, ']'), "must be a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto loaded = content::ParseGame1(c.text, "broken.json");
        EXPECT_FALSE(loaded.ok());
        EXPECT_FALSE(loaded.content.has_value());
        const auto hit = std::find_if(
            loaded.problems.begin(), loaded.problems.end(),
            [&](const Problem& p) { return p.reason.find(c.expected) != std::string::npos; });
        // An EXPECT is enough, as `hit` is not used afterwards and the remaining rows can still
        // run.
        EXPECT_NE(hit, loaded.problems.end()) << AllDescribed(loaded.problems);
    }
}

TEST(Game1Load, MissingFileAndFolderAreProblems) {
    auto loaded = content::LoadGame1("/nonexistent/game1.json");
    ASSERT_EQ(loaded.problems.size(), 1u);
    EXPECT_EQ(content::Describe(loaded.problems[0]), "/nonexistent/game1.json: file is missing");
    EXPECT_FALSE(loaded.content.has_value());

    // The content folder itself is given in place of a file; opening a folder can succeed on some
    // systems, so it needs a check of its own.
    loaded = content::LoadGame1(BEXANI_CONTENT_DIR);
    ASSERT_EQ(loaded.problems.size(), 1u);
    EXPECT_NE(loaded.problems[0].reason.find("folder"), std::string::npos);
}

TEST(Describe, NamesFileLevelAndId) {
    EXPECT_EQ(content::Describe(Problem{"content/game1.json", 3,
                                        "word 2 \"كتاب\": tile 7 is not a neighbour of tile 3",
                                        "g1-004"}),
              "content/game1.json: level 3 (g1-004): word 2 \"كتاب\": tile 7 is not a neighbour of "
              "tile 3");
    // Level 0 is a real level and is printed, while an empty id drops the brackets. Only -1,
    // below, leaves the level out.
    EXPECT_EQ(content::Describe(Problem{"a.json", 0, "id is empty", ""}),
              "a.json: level 0: id is empty");
    EXPECT_EQ(content::Describe(Problem{"a.json", -1, "file is missing", ""}),
              "a.json: file is missing");
}

// The square is open: a segment that merely touches an edge or a corner does not enter it, so
// strokes may run along a tile's border. From (-2, 0) to (0, -2) only the corner (-1, -1) is met,
// which is no entry; from (-2, 0.5) to (0.5, -2) the segment crosses from (-1, -0.5) to (-0.5, -1)
// inside, which is.
TEST(Geometry, SegmentEntersSquare) {
    struct Case {
        const char* name;
        float ax, ay, bx, by;
        bool enters;
    };
    // Against the square of side 2 centred on the origin: x and y in [-1, 1].
    const Case cases[] = {
        {"through the middle", -3, 0, 3, 0, true},
        {"diagonal through", -3, -3, 3, 3, true},
        {"along the top edge", -3, -1, 3, -1, false},
        {"through one corner only", -2, 0, 0, -2, false},
        {"clips a corner", -2, 0.5f, 0.5f, -2, true},
        {"stops at the edge", -3, 0, -1, 0, false},
        {"stops just inside", -3, 0, -0.9f, 0, true},
        {"starts inside", 0, 0, 5, 5, true},
        {"passes beside", -3, 1.5f, 3, 1.5f, false},
        {"vertical, beside", 1.2f, -3, 1.2f, 3, false},
        {"point inside", 0.5f, 0.5f, 0.5f, 0.5f, true},
        {"ends short of it", -3, -3, -1.5f, -1.5f, false},
    };
    for (const auto& c : cases) {
        // The last three arguments are the square's centre and its side, not half of it.
        EXPECT_EQ(content::SegmentEntersSquare(c.ax, c.ay, c.bx, c.by, 0, 0, 2), c.enters)
            << c.name;
        // The same in reverse.
        EXPECT_EQ(content::SegmentEntersSquare(c.bx, c.by, c.ax, c.ay, 0, 0, 2), c.enters)
            << c.name;
    }
}

TEST(Geometry, NeighboursOnTheGrid) {
    // 3 x 3 cells of pitch 200 with 160 tiles: index = row * 3 + column.
    Game1Level level;
    // Centres run from -200 to 200, so index 4 is the middle tile at (0, 0). The reach of 1.5
    // tiles is 240: one cell at 200 is within it, two cells at 400 are not.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            level.tiles.push_back({float(column * 200 - 200), float(row * 200 - 200), u"ب"});
    EXPECT_TRUE(content::AreNeighbours(level, 4, 0));   // diagonal: passes through the gaps
    EXPECT_TRUE(content::AreNeighbours(level, 4, 5));   // side by side
    EXPECT_TRUE(content::AreNeighbours(level, 2, 4));   // diagonal the other way
    EXPECT_FALSE(content::AreNeighbours(level, 0, 2));  // two cells along: too far
    EXPECT_FALSE(content::AreNeighbours(level, 0, 8));  // two cells diagonally: too far
    // A tile is not its own neighbour.
    EXPECT_FALSE(content::AreNeighbours(level, 4, 4));
    // Indexes past the end or below zero give false and must not be used to read the tiles.
    EXPECT_FALSE(content::AreNeighbours(level, 4, 9));
    EXPECT_FALSE(content::AreNeighbours(level, -1, 4));
}

// The game's own levels. This is the gate that keeps broken content out.
class ShippedGame1 : public testing::Test {
  protected:
    // Runs once before the first test of the suite, so the file is read a single time. The tests
    // must leave the result unchanged for one another.
    static void SetUpTestSuite() {
        loaded_ = content::LoadGame1(std::string(BEXANI_CONTENT_DIR) + "/game1.json");
    }
    static content::Loaded<content::Game1Content> loaded_;
};
content::Loaded<content::Game1Content> ShippedGame1::loaded_;

TEST_F(ShippedGame1, PassesTheChecker) {
    // Each test of the suite asserts this for itself: a failure here does not keep the others from
    // running, and they would dereference empty content.
    ASSERT_TRUE(loaded_.ok()) << AllDescribed(loaded_.problems);
    EXPECT_GE(loaded_.content->levels.size(), 12u);
}

TEST_F(ShippedGame1, WordsAreThreeToFiveLettersAndNotReused) {
    ASSERT_TRUE(loaded_.ok()) << AllDescribed(loaded_.problems);
    // Maps each word to the level it was first seen in, so the message can name both places.
    std::map<std::u16string, std::string> seenIn;
    std::set<std::size_t> wordCounts;
    for (const auto& level : loaded_.content->levels) {
        wordCounts.insert(level.words.size());
        for (const auto& word : level.words) {
            const auto letters = content::CodePointCount(word.word);
            EXPECT_GE(letters, 3u) << level.id << " " << text::Utf16ToUtf8(word.word);
            EXPECT_LE(letters, 5u) << level.id << " " << text::Utf16ToUtf8(word.word);
            // `emplace` leaves an existing entry alone, so on a repeat `it->second` is still the
            // earlier level's id. A word used twice within one level is caught as well.
            auto [it, fresh] = seenIn.emplace(word.word, level.id);
            EXPECT_TRUE(fresh) << text::Utf16ToUtf8(word.word) << " is in " << it->second << " and "
                               << level.id;
        }
    }
    // Both four- and five-word levels, for variety.
    EXPECT_EQ(wordCounts, (std::set<std::size_t>{4, 5}));
}

// Every set of tiles along which a finger could spell `word`.
void Traces(const Game1Level& level, const std::u16string& word, std::vector<int>& path,
            std::set<std::set<int>>& found) {
    // Path steps are counted against UTF-16 units, which works because an Arabic letter on a tile
    // is a single unit.
    if (path.size() == word.size()) {
        // Stored as a set, so the order is dropped: a word that reads the same both ways, traced
        // as 0, 1, 2 or as 2, 1, 0, counts once.
        found.insert(std::set<int>(path.begin(), path.end()));
        return;
    }
    for (int t = 0; t < static_cast<int>(level.tiles.size()); ++t) {
        // The path's length is the position of the next letter to find. A blank tile's empty
        // letter never equals a one-letter string, so blanks are passed over here.
        if (level.tiles[t].letter != word.substr(path.size(), 1)) continue;
        if (std::find(path.begin(), path.end(), t) != path.end()) continue;
        // The first tile has nothing before it, so any tile with the right letter can start a
        // trace.
        if (!path.empty() && !content::AreNeighbours(level, path.back(), t)) continue;
        path.push_back(t);
        Traces(level, word, path, found);
        // Undoes the step before the next tile is tried, so `path` comes back to the caller as it
        // was given.
        path.pop_back();
    }
}

TEST_F(ShippedGame1, EachWordCanOnlyBeTracedOnItsOwnTiles) {
    // Otherwise a player who traces a word elsewhere locks tiles another word needs.
    ASSERT_TRUE(loaded_.ok()) << AllDescribed(loaded_.problems);
    for (const auto& level : loaded_.content->levels) {
        for (const auto& word : level.words) {
            // Traces goes by the path's length, so it has to start empty for each word.
            std::vector<int> path;
            std::set<std::set<int>> found;
            Traces(level, word.word, path, found);
            // Expects exactly one set, the word's own tiles. A second way to trace the word fails,
            // and so does finding none, which would mean the stored path cannot be followed.
            EXPECT_EQ(found,
                      (std::set<std::set<int>>{std::set<int>(word.path.begin(), word.path.end())}))
                << level.id << " " << text::Utf16ToUtf8(word.word);
        }
    }
}

}  // namespace
