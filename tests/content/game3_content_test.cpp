/*
 * Checks how letter-tile levels are read from JSON, which faults are reported, and when a word can
 * be spelled from a set of tiles. Many of the parsing cases take one clean document, change one
 * part of it, turn it back into text and look for a given phrase among the reported problems.
 * Texts that no JSON writer would produce go to the parser directly, and the level checker and the
 * spelling rule are also called without any JSON. The last group loads the game's own level file
 * once and holds it to rules on variety and order that reach beyond one level.
 */
#include "content/game3_content.h"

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

using content::Game3Level;
using content::Problem;
using nlohmann::json;

// Puts one description on each line, so that a failed assertion shows the whole list of problems.
// Nothing is printed for an empty list.
std::string AllDescribed(const std::vector<Problem>& problems) {
    std::string out;
    for (const auto& p : problems) out += content::Describe(p) + "\n";
    return out;
}

// Matches a part of the reason, so a caller need not repeat the full sentence. It looks neither at
// the file nor at the level of the problem.
bool HasReason(const std::vector<Problem>& problems, const std::string& part) {
    return std::any_of(problems.begin(), problems.end(),
                       [&](const Problem& p) { return p.reason.find(part) != std::string::npos; });
}

// A clean four-tile level whose words are shorter than the tile count as well as equal to it.
json BaseLevel() {
    // Inside braces, nlohmann reads a list made up of pairs that start with a string as an object
    // and other lists as arrays. The outer list therefore becomes the level object, while the
    // letters and words stay arrays.
    return json{
        {"id", "t-1"},
        {"letters", {"ت", "ب", "ك", "ا"}},
        {"words", {"كتاب", "كتب", "تاب", "بات"}},
    };
}

// The inner braces make "levels" an array holding one level, which is why the cases below edit
// levels[0].
json BaseDocument() { return json{{"levels", {BaseLevel()}}}; }

// Going through dump() sends the document down the same text path as a file. The name "test.json"
// comes back in Problem::file, where the broken-level cases expect it.
content::Loaded<content::Game3Content> Parse(const json& doc) {
    return content::ParseGame3(doc.dump(), "test.json");
}

TEST(Game3Parse, BaseLevelIsClean) {
    const auto loaded = Parse(BaseDocument());
    // A fatal assertion, because the next lines dereference the content, which is absent when
    // parsing fails.
    ASSERT_TRUE(loaded.ok()) << AllDescribed(loaded.problems);
    ASSERT_EQ(loaded.content->levels.size(), 1u);
    const auto& level = loaded.content->levels[0];
    EXPECT_EQ(level.id, "t-1");
    // Letters and words arrive as UTF-16 and keep the order of the document. That order matters,
    // since the reasons point at entries by index.
    EXPECT_EQ(level.letters, (std::vector<std::u16string>{u"ت", u"ب", u"ك", u"ا"}));
    EXPECT_EQ(level.words, (std::vector<std::u16string>{u"كتاب", u"كتب", u"تاب", u"بات"}));
}

TEST(Game3Parse, WordCountLimitsAreInclusive) {
    // Three words is the fewest rows the level builds, ten the most (one per builder).
    auto doc = BaseDocument();
    // Three words that the base tiles can spell, so the count is the one thing being tried here.
    doc["levels"][0]["words"] = {"كتاب", "كتب", "تاب"};
    EXPECT_TRUE(Parse(doc).ok()) << AllDescribed(Parse(doc).problems);

    doc["levels"][0]["letters"] = {"ج", "د", "م", "س"};
    // مسجد takes all four tiles and the others take two or three. No word is repeated and none
    // needs another letter, so a failure here could come only from the count of ten.
    doc["levels"][0]["words"] = {"مسجد", "جسد", "سجد", "مجد", "دمج", "جد", "سد", "دم", "سم", "مد"};
    EXPECT_TRUE(Parse(doc).ok()) << AllDescribed(Parse(doc).problems);
}

TEST(Game3Parse, ThreeTileLevelAndRepeatedTileLetter) {
    auto doc = BaseDocument();
    doc["levels"][0]["letters"] = {"ل", "م", "ح"};
    // With three tiles the longest possible word has three letters: حلم and لحم use all the tiles,
    // حل leaves one over.
    doc["levels"][0]["words"] = {"حلم", "لحم", "حل"};
    EXPECT_TRUE(Parse(doc).ok()) << AllDescribed(Parse(doc).problems);

    // Two tiles hold م, so a word may use it twice.
    doc["levels"][0]["letters"] = {"ل", "م", "ع", "م"};
    // معلم and ممل both take the two م tiles, while علم takes one of them and leaves the other.
    doc["levels"][0]["words"] = {"معلم", "ممل", "علم"};
    EXPECT_TRUE(Parse(doc).ok()) << AllDescribed(Parse(doc).problems);
}

struct BrokenCase {
    // Becomes part of the GoogleTest test name, so it must be unique in the table and hold only
    // ASCII letters and digits.
    const char* name;
    // Edits the level in place inside the document. It may also replace the level with a value
    // that is no object at all, so code running after it cannot count on any field.
    std::function<void(json& level)> breakIt;
    const char* expected;  // part of the reason that names the fault
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BrokenCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class Game3BrokenLevel : public testing::TestWithParam<BrokenCase> {};

TEST_P(Game3BrokenLevel, IsRejectedWithAReasonNamingTheFault) {
    auto doc = BaseDocument();
    // Indexing a non-const json gives a reference, so the edit lands in doc itself and is still
    // there when the id is looked up below.
    GetParam().breakIt(doc["levels"][0]);
    const auto loaded = Parse(doc);
    EXPECT_FALSE(loaded.ok());
    EXPECT_FALSE(loaded.content.has_value());
    ASSERT_FALSE(loaded.problems.empty());
    // One edit can cause several faults: a replaced tile letter also leaves words that can no
    // longer be spelled. The expected reason is therefore searched for in the whole list, not
    // taken from its front.
    const auto hit = std::find_if(
        loaded.problems.begin(), loaded.problems.end(),
        [](const Problem& p) { return p.reason.find(GetParam().expected) != std::string::npos; });
    ASSERT_NE(hit, loaded.problems.end())
        << "expected a reason with: " << GetParam().expected << "\n"
        << AllDescribed(loaded.problems);
    EXPECT_EQ(hit->file, "test.json");
    EXPECT_EQ(hit->level, 0);
    // The level is named by its id whenever the id itself is readable.
    const json& broken = doc["levels"][0];
    // The order of these conditions matters. operator[] with a key on a const json needs an object
    // that has the key, and the cases include a level that is an array and one without an id.
    const bool idReadable = broken.is_object() && broken.contains("id") && broken["id"].is_string();
    EXPECT_EQ(hit->levelId, idReadable ? broken["id"].get<std::string>() : "");
}

// Every case starts from a new BaseDocument, so the entries do not affect one another. Indexes in
// the expected reasons count from zero: clearing letters[3], the fourth tile, gives "letter 3 is
// empty".
const BrokenCase kBrokenCases[] = {
    // Tiles.
    {"TwoTiles",
     [](json& l) {
         l["letters"] = {"ت", "ب"};
         // Still three entries, so the word count stays within its limits while the tile count
         // falls to two.
         l["words"] = {"تب", "بت", "ب"};
     },
     "level has 2 letters; it needs 3 or 4"},
    {"FiveTiles", [](json& l) { l["letters"].push_back("ة"); },
     "level has 5 letters; it needs 3 or 4"},
    {"NoTiles", [](json& l) { l["letters"] = json::array(); },
     "level has 0 letters; it needs 3 or 4"},
    {"EmptyTileLetter", [](json& l) { l["letters"][3] = ""; }, "letter 3 is empty"},
    {"TwoLettersOnATile", [](json& l) { l["letters"][3] = "اب"; },
     "letter 3 \"اب\" is more than one letter"},
    {"LetterWithAMark", [](json& l) { l["letters"][1] = "بَ"; },
     "letter 1 \"بَ\" is more than one letter"},
    {"LatinLetter", [](json& l) { l["letters"][0] = "t"; },
     "letter 0 \"t\" is not an Arabic letter"},
    {"Tatweel", [](json& l) { l["letters"][0] = "ـ"; }, "letter 0 \"ـ\" is not an Arabic letter"},
    {"ArabicDigit", [](json& l) { l["letters"][0] = "٣"; }, "is not an Arabic letter"},
    {"PresentationForm", [](json& l) { l["letters"][2] = "ﻙ"; },
     "letter 2 \"ﻙ\" is not an Arabic letter"},
    {"LamAlefLigature", [](json& l) { l["letters"][3] = "ﻻ"; }, "is not an Arabic letter"},
    // Word counts.
    {"TwoWords",
     [](json& l) {
         // Both words can be spelled from the base tiles, which leaves the count, one below the
         // minimum of three, as the fault.
         l["words"] = {"كتاب", "كتب"};
     },
     "level has 2 words; it needs 3 to 10"},
    {"NoWords", [](json& l) { l["words"] = json::array(); }, "level has 0 words; it needs 3 to 10"},
    {"ElevenWords",
     [](json& l) {
         l["letters"] = {"ج", "د", "م", "س"};
         // The ten words accepted by WordCountLimitsAreInclusive plus مس, which the same tiles
         // also spell. Only the count is wrong, 11 against a limit of 10.
         l["words"] = {"مسجد", "جسد", "سجد", "مجد", "دمج", "جد", "سد", "دم", "سم", "مد", "مس"};
     },
     "level has 11 words; it needs 3 to 10"},
    // Words.
    {"EmptyWord", [](json& l) { l["words"][2] = ""; }, "word 2: word is empty"},
    {"OneLetterWord", [](json& l) { l["words"][3] = "ك"; },
     "word 3 \"ك\": has 1 letter; words need at least 2"},
    {"WordLongerThanTheTiles", [](json& l) { l["words"][1] = "كتابا"; },
     "word 1 \"كتابا\": has 5 letters but the level has 4 tiles"},
    {"LetterNoTileHolds", [](json& l) { l["words"][1] = "كلب"; },
     "word 1 \"كلب\": cannot be spelled from the letters: it needs \"ل\" once, no tile holds it"},
    {"TileUsedTwice", [](json& l) { l["words"][2] = "بتب"; },
     "word 2 \"بتب\": cannot be spelled from the letters: it needs \"ب\" 2 times, the tiles hold "
     "it once"},
    {"RepeatedTileUsedThreeTimes",
     [](json& l) {
         l["letters"] = {"ل", "م", "ع", "م"};
         // معلم and علم are fine with these tiles. ممم needs three م where two tiles hold it, so
         // the reason must give both numbers, not just say that the letter is missing.
         l["words"] = {"معلم", "علم", "ممم"};
     },
     "word 2 \"ممم\": cannot be spelled from the letters: it needs \"م\" 3 times, the tiles hold "
     "it 2 times"},
    {"HamzaSeatIsAnotherLetter", [](json& l) { l["words"][3] = "أب"; },
     "word 3 \"أب\": cannot be spelled from the letters: it needs \"أ\" once, no tile holds it"},
    {"TaaMarbutaIsNotHaa",
     [](json& l) {
         l["letters"] = {"ب", "ة", "ع", "ل"};
         // لعبة and لعب fit the tiles. علبه ends in ه while the tile holds ة, and the two must not
         // be treated as one letter.
         l["words"] = {"لعبة", "لعب", "علبه"};
     },
     "word 2 \"علبه\": cannot be spelled from the letters: it needs \"ه\" once"},
    {"WordWithAMark", [](json& l) { l["words"][1] = "كَتب"; },
     "word 1 \"كَتب\": holds U+064E, which is not an Arabic letter"},
    {"WordWithASpace", [](json& l) { l["words"][1] = "كت ب"; },
     "word 1 \"كت ب\": holds U+0020, which is not an Arabic letter"},
    {"WordWithALigature", [](json& l) { l["words"][1] = "كﻻ"; }, "holds U+FEFB"},
    {"WordWithAnEmoji", [](json& l) { l["words"][1] = "كت😀"; }, "holds U+1F600"},
    {"RepeatedWord", [](json& l) { l["words"][3] = "كتب"; }, "word 3 \"كتب\": repeats word 1"},
    // Fields.
    {"EmptyId", [](json& l) { l["id"] = ""; }, "id is empty"},
    {"MissingId", [](json& l) { l.erase("id"); }, "missing required field \"id\""},
    {"MissingLetters", [](json& l) { l.erase("letters"); }, "missing required field \"letters\""},
    {"MissingWords", [](json& l) { l.erase("words"); }, "missing required field \"words\""},
    {"UnknownField", [](json& l) { l["letter"] = {"ب"}; }, "unknown field \"letter\""},
    {"IdAsNumber", [](json& l) { l["id"] = 7; }, "field \"id\" must be a string, got integer"},
    {"LettersAsOneString", [](json& l) { l["letters"] = "تبكا"; },
     "field \"letters\" must be an array, got string"},
    {"LetterAsNumber", [](json& l) { l["letters"][2] = 7; },
     "letters[2] must be a string, got integer"},
    {"WordAsArray",
     [](json& l) {
         // Four strings in braces form a JSON array, so the word is spelled out as a list where
         // one string is required.
         l["words"][0] = {"ك", "ت", "ا", "ب"};
     },
     "words[0] must be a string, got array"},
    {"WordAsNull", [](json& l) { l["words"][1] = nullptr; }, "words[1] must be a string, got null"},
    {"LevelNotAnObject", [](json& l) { l = json::array({"تبكا"}); },
     "must be a JSON object, got array"},
};

// Names each run after its case, as in
// Cases/Game3BrokenLevel.IsRejectedWithAReasonNamingTheFault/TwoTiles, so a single case can be
// picked with a filter.
INSTANTIATE_TEST_SUITE_P(Cases, Game3BrokenLevel, testing::ValuesIn(kBrokenCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(Game3Check, ReportsEveryFaultOfALevel) {
    // The checker runs on levels built in code too, and does not stop at the first fault.
    const Game3Level level{"x-1", {u"ت", u"ب", u"ك"}, {u"كتب", u"كتاب", u"كلب", u"كتب"}};
    const auto problems = content::CheckGame3Level(level, "code", 5);
    // كتاب also needs an ا that no tile holds, yet three problems are expected in all: a word that
    // is too long gets the length reason alone.
    ASSERT_EQ(problems.size(), 3u) << AllDescribed(problems);
    EXPECT_EQ(problems[0].reason, "word 1 \"كتاب\": has 4 letters but the level has 3 tiles");
    EXPECT_EQ(problems[1].reason,
              "word 2 \"كلب\": cannot be spelled from the letters: it needs \"ل\" once, no tile "
              "holds it");
    EXPECT_EQ(problems[2].reason, "word 3 \"كتب\": repeats word 0");
    // The file name and the level number are handed in by the caller and must come back unchanged,
    // together with the id taken from the level itself.
    for (const auto& p : problems) {
        EXPECT_EQ(p.file, "code");
        EXPECT_EQ(p.level, 5);
        EXPECT_EQ(p.levelId, "x-1");
    }
    // Three orderings of the same three tiles are three different words, so none of them counts as
    // a repeat.
    EXPECT_TRUE(
        content::CheckGame3Level({"x-2", {u"ت", u"ب", u"ك"}, {u"كتب", u"كبت", u"بكت"}}, "code", 0)
            .empty());
}

TEST(SpelledFrom, EachTileAtMostOnce) {
    const std::vector<std::u16string> kitab{u"ت", u"ب", u"ك", u"ا"};
    // Two tiles hold م, which lets the cases tell "once per letter" apart from "once per tile".
    const std::vector<std::u16string> muallim{u"ل", u"م", u"ع", u"م"};
    struct Case {
        const char* name;
        std::vector<std::u16string> letters;
        std::u16string word;
        bool spelled;
    };
    // Letters are compared exactly, with no folding of hamza forms, ة and ه, or ى and ي. In ببا
    // the first ب takes the only ب tile and the second finds none. In كَتب the mark is a code
    // point of its own, which no tile holds.
    const Case cases[] = {
        {"all tiles, in another order", kitab, u"كتاب", true},
        {"some tiles", kitab, u"تاب", true},
        {"two tiles", kitab, u"با", true},
        {"the empty word", kitab, u"", true},
        {"a letter no tile holds", kitab, u"كلب", false},
        {"a tile used twice", kitab, u"ببا", false},
        {"more letters than tiles", kitab, u"كتابا", false},
        {"a letter two tiles hold, used twice", muallim, u"ممل", true},
        {"a letter two tiles hold, used three times", muallim, u"مممل", false},
        {"alef for alef with hamza", {u"أ", u"م", u"ل"}, u"امل", false},
        {"alef with hamza for alef", kitab, u"أب", false},
        {"hamza below for hamza above", {u"أ", u"ل", u"ى"}, u"إلى", false},
        {"bare hamza for hamza on yeh", {u"ب", u"ء", u"ر"}, u"بئر", false},
        {"haa for taa marbuta", {u"ب", u"ة", u"ع", u"ل"}, u"لعبه", false},
        {"yeh for alef maqsura", {u"ن", u"ى", u"م", u"ع"}, u"معني", false},
        {"alef maqsura where the tile holds it", {u"ن", u"ى", u"م", u"ع"}, u"معنى", true},
        {"a word with a mark", kitab, u"كَتب", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(content::SpelledFrom(c.letters, c.word), c.spelled) << c.name;
    }
}

TEST(SpelledFrom, TilesThatAreNotOneLetterAreNeverUsed) {
    // With no tiles at all, the empty word is the only one that can be spelled.
    EXPECT_FALSE(content::SpelledFrom({}, u"كتب"));
    EXPECT_TRUE(content::SpelledFrom({}, u""));
    // A two-letter tile cannot stand for its letters, neither together nor apart.
    EXPECT_FALSE(content::SpelledFrom({u"كت", u"ب"}, u"كتب"));
    // The tile ب is there, but ك exists only inside the two-letter tile, and a tile cannot be
    // split.
    EXPECT_FALSE(content::SpelledFrom({u"كت", u"ب"}, u"بك"));
    // An empty tile is skipped, not matched.
    EXPECT_TRUE(content::SpelledFrom({u"", u"ك", u"ت", u"ب"}, u"كتب"));
    // The empty tile must not act as a joker for the missing ك.
    EXPECT_FALSE(content::SpelledFrom({u"", u"ت", u"ب"}, u"كتب"));
    // A letter beyond the first plane is one code point, so one tile.
    EXPECT_TRUE(content::SpelledFrom({u"😀", u"ب"}, u"ب😀"));
    // The emoji takes two UTF-16 units, as many as the two-letter tile كت above, so size() alone
    // cannot tell them apart. It counts as one letter, and its single tile can be used once.
    EXPECT_FALSE(content::SpelledFrom({u"😀", u"ب"}, u"😀😀"));
}

TEST(Game3Parse, FileLevelFaults) {
    struct Case {
        const char* name;
        std::function<void(json&)> breakIt;
        const char* expected;
    };
    const Case cases[] = {
        {"unknown top field", [](json& d) { d["tileSize"] = 160; }, "unknown field \"tileSize\""},
        {"missing levels", [](json& d) { d.erase("levels"); }, "missing required field \"levels\""},
        {"levels not an array", [](json& d) { d["levels"] = json::object(); },
         "field \"levels\" must be an array, got object"},
        {"no levels", [](json& d) { d["levels"] = json::array(); }, "there are no levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so that one case's damage does not carry over into the next.
        auto doc = BaseDocument();
        c.breakIt(doc);
        const auto loaded = Parse(doc);
        EXPECT_FALSE(loaded.content.has_value());
        const auto hit = std::find_if(
            loaded.problems.begin(), loaded.problems.end(),
            [&](const Problem& p) { return p.reason.find(c.expected) != std::string::npos; });
        ASSERT_NE(hit, loaded.problems.end()) << AllDescribed(loaded.problems);
        // A level of -1 marks a problem that belongs to the file as a whole and not to one of its
        // levels.
        EXPECT_EQ(hit->level, -1);
    }
}

TEST(Game3Parse, DuplicateLevelIdIsReportedOnTheLaterLevel) {
    auto doc = BaseDocument();
    // The copy shares its letters and words with level 0 as well as its id, yet one problem is
    // expected. Equal puzzles are no fault to the parser; the shipped levels are held to that rule
    // further down.
    doc["levels"].push_back(BaseLevel());
    const auto loaded = Parse(doc);
    ASSERT_EQ(loaded.problems.size(), 1u) << AllDescribed(loaded.problems);
    EXPECT_EQ(loaded.problems[0].level, 1);
    EXPECT_EQ(loaded.problems[0].reason, "id \"t-1\" is already used by level 0");

    doc["levels"][1]["id"] = "t-2";
    EXPECT_TRUE(Parse(doc).ok());
}

TEST(Game3Parse, ProblemsInSeveralLevelsAreAllReported) {
    auto doc = BaseDocument();
    for (const char* id : {"t-2", "t-3"}) {
        doc["levels"].push_back(BaseLevel());
        doc["levels"].back()["id"] = id;
    }
    // The document now holds t-1, t-2 and t-3. This adds one fault to level 0, for the ل that no
    // tile holds, and level 1 stays clean.
    doc["levels"][0]["words"][1] = "كلب";
    doc["levels"][2]["letters"][2] = "k";
    const auto loaded = Parse(doc);
    EXPECT_FALSE(loaded.content.has_value());
    // Level 2 loses its ك, so كتاب and كتب no longer spell either.
    ASSERT_EQ(loaded.problems.size(), 4u) << AllDescribed(loaded.problems);
    EXPECT_EQ(loaded.problems[0].level, 0);
    EXPECT_EQ(loaded.problems[0].levelId, "t-1");
    // Problems come in the order of the levels. The order within level 2 is left open, so the
    // letter's reason is searched for below and not read from a fixed place.
    for (std::size_t i = 1; i < loaded.problems.size(); ++i) {
        EXPECT_EQ(loaded.problems[i].level, 2);
        EXPECT_EQ(loaded.problems[i].levelId, "t-3");
    }
    EXPECT_TRUE(HasReason(loaded.problems, "letter 2 \"k\" is not an Arabic letter"));
}

TEST(Game3Parse, BrokenFilesYieldProblemsNotCrashes) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    const std::string good = BaseDocument().dump();
    std::string badByte = good;
    // The quotes make the search find the tile letter and not a word that contains ك. Adding 1
    // steps over the opening quote, so `at` is the offset of the letter's first byte, the same
    // offset the reason has to name.
    const auto at = badByte.find("\"ك\"") + 1;
    // The byte 0xFF never occurs in valid UTF-8. It is written into finished text because dump()
    // by default throws on a string that is not valid UTF-8.
    badByte[at] = static_cast<char>(0xFF);
    // Some of these texts are valid JSON and fail for another reason. The 5000 brackets are
    // balanced, so the complaint is about the type at the top. The binary case passes its length,
    // 4, because the string starts with a zero byte and would otherwise be empty.
    const Case cases[] = {
        {"empty", "", "not valid JSON"},
        {"truncated", good.substr(0, good.size() / 2), "not valid JSON"},
        {"trailing comma", R"({"levels": [],})", "not valid JSON"},
        {"top level is an array", "[1, 2]", "must be a JSON object, got array"},
        {"top level is null", "null", "must be a JSON object, got null"},
        {"duplicate key", R"({"levels": [], "levels": []})",
         "field \"levels\" appears twice in one object"},
        {"bad UTF-8 inside a letter", badByte,
         "not valid UTF-8: bad byte at offset " + std::to_string(at)},
        {"binary", std::string("\x00\x01\x02\xFE", 4), "not valid UTF-8: bad byte at offset 3"},
        {"levels are numbers", R"({"levels": [1, 2]})", "must be a JSON object, got integer"},
        {"words are null", R"({"levels": [{"id": "x", "letters": [], "words": null}]})",
         "field \"words\" must be an array, got null"},
        {"letters nested", R"({"levels": [{"id": "x", "letters": [["ب"]], "words": []}]})",
         "letters[0] must be a string, got array"},
        {"deep nesting", std::string(5000, '[') + std::string(5000, ']'), "must be a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto loaded = content::ParseGame3(c.text, "broken.json");
        EXPECT_FALSE(loaded.ok());
        EXPECT_FALSE(loaded.content.has_value());
        EXPECT_TRUE(HasReason(loaded.problems, c.expected)) << "expected: " << c.expected << "\n"
                                                            << AllDescribed(loaded.problems);
    }
}

TEST(Game3Load, MissingFileAndFolderAreProblems) {
    auto loaded = content::LoadGame3("/nonexistent/game3.json");
    ASSERT_EQ(loaded.problems.size(), 1u);
    // Compares the whole line, which shows the form for a file problem: path, colon, reason, and
    // no level.
    EXPECT_EQ(content::Describe(loaded.problems[0]), "/nonexistent/game3.json: file is missing");
    EXPECT_FALSE(loaded.content.has_value());

    // The path names the content folder itself, so something exists there but cannot be read as a
    // file.
    loaded = content::LoadGame3(BEXANI_CONTENT_DIR);
    ASSERT_EQ(loaded.problems.size(), 1u);
    EXPECT_NE(loaded.problems[0].reason.find("folder"), std::string::npos);
    EXPECT_FALSE(loaded.content.has_value());
}

// The game's own levels. This is the gate that keeps broken content out.
class ShippedGame3 : public testing::Test {
  protected:
    // GoogleTest runs this once before the first test of the suite, so the file is read a single
    // time. The tests share loaded_ and must not change it.
    static void SetUpTestSuite() {
        loaded_ = content::LoadGame3(std::string(BEXANI_CONTENT_DIR) + "/game3.json");
    }
    static content::Loaded<content::Game3Content> loaded_;
};
content::Loaded<content::Game3Content> ShippedGame3::loaded_;

TEST_F(ShippedGame3, PassesTheChecker) {
    // Repeated in every test of this suite, because the others still run after this one fails and
    // would dereference content that is not there.
    ASSERT_TRUE(loaded_.ok()) << AllDescribed(loaded_.problems);
    EXPECT_GE(loaded_.content->levels.size(), 12u);
}

TEST_F(ShippedGame3, MixesThreeAndFourTilesAndNeverRepeats) {
    ASSERT_TRUE(loaded_.ok()) << AllDescribed(loaded_.problems);
    std::set<std::size_t> tileCounts;
    // A multiset ignores the order of the tiles but keeps repeats, so ل م ع م equals م ل م ع and
    // differs from ل م ع. The value is the id of the first level with those tiles, for the failure
    // message.
    std::map<std::multiset<std::u16string>, std::string> letterSets;
    // Short common words come back wherever the tiles build them; the longest word, the one the
    // level is about, does not.
    std::map<std::u16string, std::string> longestIn;
    for (const auto& level : loaded_.content->levels) {
        tileCounts.insert(level.letters.size());
        // The same tiles twice would be the same puzzle twice.
        auto [set, freshSet] = letterSets.emplace(
            std::multiset<std::u16string>(level.letters.begin(), level.letters.end()), level.id);
        EXPECT_TRUE(freshSet) << level.id << " has the letters of " << set->second;
        ASSERT_FALSE(level.words.empty()) << level.id;
        // The word listed first stands for the level's main word, so the order of words in the
        // file matters here. emplace leaves an existing entry alone, and `it` then points to the
        // earlier level.
        auto [it, fresh] = longestIn.emplace(level.words[0], level.id);
        EXPECT_TRUE(fresh) << text::Utf16ToUtf8(level.words[0]) << " leads " << it->second
                           << " and " << level.id;
    }
    // Both sizes have to occur, and no other.
    EXPECT_EQ(tileCounts, (std::set<std::size_t>{3, 4}));
}

TEST_F(ShippedGame3, DifficultyRisesFromThreeTilesToFour) {
    // The three-tile levels come first; a player never drops back to them after a four.
    ASSERT_TRUE(loaded_.ok()) << AllDescribed(loaded_.problems);
    bool fourSeen = false;
    for (const auto& level : loaded_.content->levels) {
        // Once set, the flag stays set. Tile counts of 3, 3, 4, 4 pass, while 3, 4, 3 fails at the
        // third level.
        if (level.letters.size() == 4) fourSeen = true;
        EXPECT_FALSE(fourSeen && level.letters.size() == 3) << level.id << " follows four tiles";
    }
}

TEST_F(ShippedGame3, EveryLevelHasAWordOfThreeLettersOrMore) {
    // Levels of two-letter words only would be too slight a puzzle.
    ASSERT_TRUE(loaded_.ok()) << AllDescribed(loaded_.problems);
    for (const auto& level : loaded_.content->levels) {
        // size() counts UTF-16 units. That equals the number of letters here, since the Arabic
        // letters the checker accepts take one unit each.
        EXPECT_TRUE(std::any_of(level.words.begin(), level.words.end(),
                                [](const std::u16string& w) { return w.size() >= 3; }))
            << level.id;
    }
}

}  // namespace
