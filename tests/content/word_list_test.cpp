/*
 * Exercises the word list from raw text to finished levels. The first tests feed four in-memory
 * files to the parser, starting from a clean set and replacing one file at a time, and match the
 * problems it reports. The next ones check which listed words a set of letter tiles can build, and
 * how a level check uses that to demand the common ones. The last group loads the real content
 * folder once and holds its levels against its list, including a path search that looks for
 * offensive words on the boards.
 */
#include "content/word_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "content/game1_content.h"
#include "content/game2_content.h"
#include "content/game3_content.h"
#include "content_dir.h"
#include "text/utf.h"

namespace {

using content::Problem;
using content::WordFiles;
using content::WordList;

// Puts one described problem on each line, so a test can search the whole text for a fragment and
// also print it when an expectation fails.
std::string AllDescribed(const std::vector<Problem>& problems) {
    std::string out;
    for (const auto& p : problems) out += content::Describe(p) + "\n";
    return out;
}

// A small clean folder: five ranked words, unranked ones, a theme of seven and three pictures.
WordFiles CleanFiles() {
    // The values fill the struct's members by position: words, blocklist, themes, pictures. The
    // cases below lean on these entries: the theme has exactly seven words, the smallest size
    // accepted, and بق (2 letters), سلحفاة (6) and ديناصور (7) are listed so that they can break
    // the length limits of themes and pictures without also being unlisted.
    return WordFiles{
        "# word\trank\tpos\n"
        "من\t2\t-\n"
        "قلب\t40\tn\n"
        "قبل\t41\tv\n"
        "كلب\t300\tn\n"
        "لقب\t20000\tn\n"
        "بق\t-\tn\n"
        "قطة\t-\tn\n"
        "فيل\t-\tn\n"
        "نمر\t-\tn\n"
        "أسد\t-\tn\n"
        "سلحفاة\t-\tn\n"
        "ديناصور\t-\tn\n",
        "## insult\nغبي  # a comment\n## religious\nرب\n",
        "حيوانات\tكلب قطة فيل نمر أسد لقب قلب\n",
        "كلب\t🐶\nقطة\t🐱\nفيل\t🐘\n",
    };
}

// The second argument is the folder name that problems are prefixed with, which is why expected
// texts below begin with "words/words.tsv" and the like.
content::Loaded<WordList> Parse(const WordFiles& files) {
    return content::ParseWordList(files, "words");
}

// The "# word" header line is not counted, so index 1 is قلب, the second data line: file order is
// kept.
TEST(WordListParse, CleanFolderReadsEveryFile) {
    const auto loaded = Parse(CleanFiles());
    ASSERT_TRUE(loaded.ok()) << AllDescribed(loaded.problems);
    const WordList& list = *loaded.content;
    ASSERT_EQ(list.words.size(), 12u);
    EXPECT_EQ(list.words[1].word, u"قلب");
    EXPECT_EQ(list.words[1].rank, 40);
    EXPECT_EQ(list.words[1].partOfSpeech, 'n');
    // Rank 0 stands for both a listed word with "-" as its rank and a word that is not in the list
    // at all; Listed() is what tells the two apart.
    EXPECT_EQ(list.RankOf(u"بق"), 0) << "unranked";
    EXPECT_EQ(list.RankOf(u"غبي"), 0) << "not listed";
    EXPECT_TRUE(list.Listed(u"بق"));
    EXPECT_FALSE(list.Listed(u"غبي"));
    // The blocklist line is "غبي  # a comment", so a match on the bare word also proves that the
    // trailing comment and the spaces before it are dropped.
    EXPECT_TRUE(list.Blocked(u"غبي"));
    EXPECT_TRUE(list.Blocked(u"رب"));
    EXPECT_FALSE(list.Blocked(u"كلب"));
    // The kind of a blocked word is the "##" heading it stands under; a word that is not blocked
    // gives an empty kind.
    EXPECT_EQ(list.BlockedKind(u"غبي"), "insult");
    EXPECT_EQ(list.BlockedKind(u"رب"), "religious");
    EXPECT_EQ(list.BlockedKind(u"كلب"), "");
    ASSERT_EQ(list.themes.size(), 1u);
    EXPECT_EQ(list.themes[0].name, u"حيوانات");
    EXPECT_EQ(list.themes[0].words.size(), 7u);
    ASSERT_EQ(list.pictures.size(), 3u);
    EXPECT_EQ(list.pictures[1].word, u"قطة");
    EXPECT_EQ(list.pictures[1].picture, "🐱");
}

TEST(WordListParse, BrokenLinesAreNamedByFileAndLine) {
    struct Case {
        const char* what;
        // A pointer to member picks which of the four texts the case replaces, so one table can
        // cover all the files.
        std::string WordFiles::*file;
        std::string text;
        std::string expected;  // part of the one problem, with its file name
    };
    // UTF-8 bytes of U+FE0F, the selector that asks for the emoji form of the character before it.
    // Spelled as bytes because it is invisible in source.
    const std::string fe0f = "\xEF\xB8\x8F";
    // Line numbers in the expected texts count from 1. Theme cases about a single bad word still
    // list seven words, so the size rule does not fire as well. The length limits differ by use:
    // سلحفاة with 6 letters is a valid list word (2 to 7) but too long for a theme (3 to 5), and
    // ديناصور with 7 is too long for a picture (3 to 6).
    const Case cases[] = {
        {"two fields", &WordFiles::words, "من\t2\n",
         "words/words.tsv: line 1: has 2 tab-separated"},
        {"rank not a number", &WordFiles::words, "من\tx\t-\n", "rank \"x\" is not a positive"},
        {"rank zero", &WordFiles::words, "من\t0\t-\n", "rank \"0\" is not a positive"},
        {"ranks out of order", &WordFiles::words, "من\t5\t-\nقلب\t3\tn\n",
         "line 2: rank 3 is out of order"},
        {"ranked after unranked", &WordFiles::words, "من\t-\t-\nقلب\t3\tn\n", "out of order"},
        {"part of speech", &WordFiles::words, "من\t2\tx\n", "part of speech \"x\""},
        {"diacritic", &WordFiles::words, "مَن\t2\t-\n", "holds a sign that is not a letter"},
        {"latin", &WordFiles::words, "cat\t2\t-\n", "holds a sign that is not a letter"},
        {"one letter", &WordFiles::words, "م\t2\t-\n", "has 1 letter; words have 2 to 7"},
        {"eight letters", &WordFiles::words, "مستشفيات\t2\t-\n", "has 8 letters"},
        {"twice", &WordFiles::words, "من\t2\t-\nمن\t3\t-\n", "line 2: \"من\" is listed twice"},
        {"blocklisted", &WordFiles::words, "غبي\t2\t-\n", "\"غبي\" is blocklisted"},
        {"empty list", &WordFiles::words, "# nothing\n", "words/words.tsv: lists no words"},
        {"not utf-8", &WordFiles::words, "\xff\xfe", "words/words.tsv: is not UTF-8 (byte 0)"},
        {"blocklist sign", &WordFiles::blocklist, "## insult\nغ!بي\n",
         "words/blocklist.txt: line 2: \"غ!بي\" holds a sign"},
        {"theme without tab", &WordFiles::themes, "حيوانات كلب قط\n",
         "words/themes.tsv: line 1: needs a name, one tab"},
        {"theme word unlisted", &WordFiles::themes, "حيوانات\tكلب قطة فيل نمر قلب لقب ذئب\n",
         "\"ذئب\" is not in words.tsv"},
        {"theme word blocked", &WordFiles::themes, "حيوانات\tكلب قطة فيل نمر أسد لقب غبي\n",
         "\"غبي\" is blocklisted"},
        {"theme word too short", &WordFiles::themes, "حيوانات\tكلب قطة فيل نمر أسد لقب بق\n",
         "\"بق\" has 2 letters; a level here takes 3 to 5"},
        {"theme word too long", &WordFiles::themes, "حيوانات\tكلب قطة فيل نمر أسد لقب سلحفاة\n",
         "\"سلحفاة\" has 6 letters; a level here takes 3 to 5"},
        {"picture word too long", &WordFiles::pictures, "ديناصور\t🦖\n",
         "\"ديناصور\" has 7 letters; a level here takes 3 to 6"},
        {"theme repeats", &WordFiles::themes, "حيوانات\tكلب قطة فيل نمر أسد لقب كلب\n",
         "\"كلب\" is in the theme twice"},
        {"theme too small", &WordFiles::themes, "حيوانات\tكلب قطة فيل نمر أسد لقب\n",
         "has 6 words; a theme needs at least 7"},
        {"picture two fields", &WordFiles::pictures, "كلب\t🐶\tx\n",
         "words/pictures.tsv: line 1: needs a word, one tab, then one emoji"},
        {"picture word unlisted", &WordFiles::pictures, "ذئب\t🐺\n", "\"ذئب\" is not in words.tsv"},
        {"picture is text", &WordFiles::pictures, "كلب\tdog\n", "is not one emoji"},
        {"picture is a letter", &WordFiles::pictures, "كلب\tك\n", "is not one emoji"},
        {"picture is a sequence", &WordFiles::pictures, "كلب\t🐕\xE2\x80\x8D🦺\n",
         "is not one emoji"},
        {"picture is a flag", &WordFiles::pictures, "كلب\t🇸🇦\n", "is not one emoji"},
        {"picture word twice", &WordFiles::pictures, "كلب\t🐶\nكلب\t🐕\n",
         "line 2: \"كلب\" already has a picture on line 1"},
        {"picture twice", &WordFiles::pictures, "كلب\t🐶\nقطة\t🐶\n",
         "line 2: picture 🐶 is already used on line 1"},
        {"no pictures", &WordFiles::pictures, "", "words/pictures.tsv: holds no pictures"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh clean set for each case, so a failure comes from the one replaced file and
        // nothing carries over from the case before.
        WordFiles files = CleanFiles();
        files.*c.file = c.text;
        const auto loaded = Parse(files);
        // One problem is enough to withhold the whole list: there is no partly loaded content to
        // use by mistake.
        EXPECT_FALSE(loaded.content.has_value());
        // A broken word file also leaves theme and picture words unlisted; the cause is named.
        const std::string all = AllDescribed(loaded.problems);
        EXPECT_NE(all.find(c.expected), std::string::npos) << all;
    }
    // Emoji presentation after a text-style symbol is one picture, not two.
    WordFiles files = CleanFiles();
    files.pictures = "كلب\t☀" + fe0f + "\n";
    EXPECT_TRUE(Parse(files).ok()) << AllDescribed(Parse(files).problems);
}

// Loading must not stop at the first file it cannot read: all four paths have to appear in the
// problems.
TEST(WordListLoad, MissingFolderNamesEveryFile) {
    const auto loaded = content::LoadWordList("/nonexistent/words");
    EXPECT_FALSE(loaded.content.has_value());
    const std::string all = AllDescribed(loaded.problems);
    for (const char* name : {"words.tsv", "blocklist.txt", "themes.tsv", "pictures.tsv"})
        EXPECT_NE(all.find(std::string("/nonexistent/words/") + name), std::string::npos) << all;
}

TEST(BuildableWords, EachTileOnceAndOnlyCommonWords) {
    const auto loaded = Parse(CleanFiles());
    ASSERT_TRUE(loaded.ok()) << AllDescribed(loaded.problems);
    const WordList& list = *loaded.content;
    struct Case {
        const char* what;
        // Tiles are strings, not single characters, because a tile may hold more than one letter;
        // one case below has such a tile.
        std::vector<std::u16string> tiles;
        int maxRank;
        std::vector<std::u16string> expected;
    };
    // The results are compared in order, by rising rank. With the tiles ك ب ن ل م, من (rank 2)
    // comes before كلب (rank 300), while قلب is out for want of a ق. The first case also pins the
    // default cut-off between 41, which is kept, and 20000, which is not.
    const Case cases[] = {
        // Most frequent first; لقب (rank 20000) is past the cut-off, بق is unranked.
        {"cut-off and unranked", {u"ق", u"ل", u"ب"}, content::kCommonWordRank, {u"قلب", u"قبل"}},
        {"a rarer word under a higher cut-off",
         {u"ق", u"ل", u"ب"},
         30000,
         {u"قلب", u"قبل", u"لقب"}},
        {"a tile is used once", {u"ق", u"ل"}, 30000, {}},
        {"letters beyond a word's are spare",
         {u"ك", u"ب", u"ن", u"ل", u"م"},
         30000,
         {u"من", u"كلب"}},
        {"a tile of two letters is never used", {u"قل", u"ب", u"م", u"ن"}, 30000, {u"من"}},
        {"no tiles", {}, 30000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(content::BuildableWords(list, c.tiles, c.maxRank), c.expected);
    }
}

TEST(BuildableWords, RepeatedLettersNeedRepeatedTiles) {
    WordList list;
    // Only the first entry spells out std::pair; the list's element type is deduced from it and
    // the braced entries after it convert to that type.
    for (auto [word, rank] : {std::pair{u"مم", 1}, {u"ممل", 2}, {u"مل", 3}})
        list.words.push_back({word, rank, '-'});
    // This list is filled by hand rather than by the parser, so Index() is called here, after the
    // last word is added and before the first query.
    list.Index();
    // One م builds neither مم nor ممل, which leaves مل. The second م in the next check makes all
    // three possible, and they come back in rank order 1, 2, 3.
    EXPECT_EQ(content::BuildableWords(list, {u"م", u"ل"}), (std::vector<std::u16string>{u"مل"}));
    EXPECT_EQ(content::BuildableWords(list, {u"م", u"ل", u"م"}),
              (std::vector<std::u16string>{u"مم", u"ممل", u"مل"}));
}

// The word-building rule: every common word the tiles build is one of the level's words.
class Game3CommonWords : public testing::Test {
  protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against an empty
    // list_. The fixture is built anew for each test, which gives each its own list.
    void SetUp() override {
        auto loaded = Parse(CleanFiles());
        ASSERT_TRUE(loaded.ok()) << AllDescribed(loaded.problems);
        list_ = std::move(*loaded.content);
    }
    // Checks a level whose tiles are always ق ل ب, as level 0 of "test.json", so a test varies
    // nothing but the words. From the clean list these tiles build two common words, قلب (40) and
    // قبل (41).
    std::vector<Problem> Check(std::vector<std::u16string> words) {
        content::Game3Level level{"t-1", {u"ق", u"ل", u"ب"}, std::move(words)};
        return content::CheckGame3Level(level, "test.json", 0, &list_);
    }
    WordList list_;
};

TEST_F(Game3CommonWords, ALevelThatLeavesOutACommonWordFails) {
    // قلب is named and قبل is not, so قبل is the single problem. Naming the rare لقب and the
    // unranked بق does not make up for it.
    const auto problems = Check({u"قلب", u"لقب", u"بق"});
    ASSERT_EQ(problems.size(), 1u) << AllDescribed(problems);
    EXPECT_EQ(content::Describe(problems[0]),
              "test.json: level 0 (t-1): the tiles build common words the level leaves out: "
              "\"قبل\" (rank 41)");
}

TEST_F(Game3CommonWords, RareUnrankedAndAuthoredWordsAreOptional) {
    // لقب is past the cut-off and بق has no rank: leaving them out is allowed; بل is not listed
    // and is accepted because the level names it.
    const auto problems = Check({u"قلب", u"قبل", u"بل"});
    EXPECT_TRUE(problems.empty()) << AllDescribed(problems);
    // Asks the rule directly, apart from the other level checks: with both common words named,
    // nothing is missing.
    EXPECT_TRUE(
        content::MissingCommonWords({"t-1", {u"ق", u"ل", u"ب"}, {u"قلب", u"قبل"}}, list_).empty());
}

TEST_F(Game3CommonWords, BlocklistedWordsAndTooManyWordsAreNamed) {
    // Two separate problems in one level: رب is on the blocklist, and قلب can be built from three
    // of the four tiles but is not named. Both must be reported, not just the first.
    content::Game3Level level{"t-2", {u"ر", u"ب", u"ق", u"ل"}, {u"رب", u"قبل", u"لقب"}};
    const auto problems = content::CheckGame3Level(level, "test.json", 1, &list_);
    const std::string all = AllDescribed(problems);
    EXPECT_NE(all.find("word 0 \"رب\": is blocklisted"), std::string::npos) << all;
    EXPECT_NE(all.find("leaves out: \"قلب\" (rank 40)"), std::string::npos) << all;

    // Ten words plus one left out cannot fit: the message says to change the tiles.
    level.letters = {u"ق", u"ل", u"ب", u"ن"};
    // Of the ten words only قبل is a common one in the list; the tiles also build قلب, which is
    // left out, so the message counts 10 + 1 = 11.
    level.words = {u"قبل", u"بل", u"لب", u"نب", u"بن", u"قن", u"نق", u"لن", u"نل", u"قل"};
    const std::string tooMany = AllDescribed(content::CheckGame3Level(level, "t", 0, &list_));
    EXPECT_NE(tooMany.find("with them it would have 11 words, so change the tiles"),
              std::string::npos)
        << tooMany;
}

TEST_F(Game3CommonWords, WithoutAWordListTheRuleIsNotApplied) {
    // The same words that fail above for leaving out قبل. Without the list argument the check has
    // nothing to compare them with, and the level passes.
    content::Game3Level level{"t-1", {u"ق", u"ل", u"ب"}, {u"قلب", u"لقب", u"بق"}};
    EXPECT_TRUE(content::CheckGame3Level(level, "test.json", 0).empty());
    // And the file loader applies it when given one.
    const std::string json =
        R"({"levels": [{"id": "t-1", "letters": ["ق", "ل", "ب"], "words": ["قلب", "لقب", "بق"]}]})";
    EXPECT_TRUE(content::ParseGame3(json, "t.json").ok());
    const auto loaded = content::ParseGame3(json, "t.json", &list_);
    EXPECT_FALSE(loaded.ok());
    EXPECT_NE(AllDescribed(loaded.problems).find("\"قبل\" (rank 41)"), std::string::npos);
}

// The game's own word folder and levels.
class ShippedWords : public testing::Test {
  protected:
    // Runs once for the whole suite, so the folder is read a single time. Nothing is asserted
    // here: problems stay in words_, and each test asserts ok() before it dereferences the
    // content.
    static void SetUpTestSuite() {
        const std::string dir = BEXANI_CONTENT_DIR;
        words_ = content::LoadWordList(dir + "/words");
    }
    static content::Loaded<WordList> words_;
};
// A static member needs this definition outside the class; it holds a default value until
// SetUpTestSuite assigns the loaded list.
content::Loaded<WordList> ShippedWords::words_;

TEST_F(ShippedWords, LoadCleanly) { ASSERT_TRUE(words_.ok()) << AllDescribed(words_.problems); }

TEST_F(ShippedWords, NoAuthoredLevelUsesABlocklistedWord) {
    ASSERT_TRUE(words_.ok()) << AllDescribed(words_.problems);
    const WordList& list = *words_.content;
    const std::string dir = BEXANI_CONTENT_DIR;
    auto game1 = content::LoadGame1(dir + "/game1.json");
    auto game2 = content::LoadGame2(dir + "/game2.json");
    auto game3 = content::LoadGame3(dir + "/game3.json");
    ASSERT_TRUE(game1.ok() && game2.ok() && game3.ok());
    // Uses EXPECT rather than ASSERT so that one run names every offending level and word. The
    // word is converted to UTF-8 to be printable in the message.
    auto expectClean = [&](const std::string& id, const std::u16string& word) {
        EXPECT_FALSE(list.Blocked(word)) << id << ": " << text::Utf16ToUtf8(word);
    };
    for (const auto& level : game1.content->levels)
        for (const auto& word : level.words) expectClean(level.id, word.word);
    for (const auto& level : game2.content->levels)
        for (const auto& answer : level.answers) expectClean(level.id, answer.word);
    for (const auto& level : game3.content->levels)
        for (const auto& word : level.words) expectClean(level.id, word);
}

// Whether `word` can be traced through distinct cells, each step between neighbours.
bool Traceable(const std::vector<std::u16string>& letters, const std::u16string& word,
               const std::function<bool(int, int)>& neighbours) {
    // Indexes of the cells used so far; its length is also the position of the next letter to
    // match, so no separate counter is needed.
    std::vector<int> path;
    // Depth-first search with backtracking. It is a std::function because the lambda has to call
    // itself by name.
    std::function<bool()> extend = [&] {
        // All letters are placed. An empty word is traceable at once, even with no cells.
        if (path.size() == word.size()) return true;
        for (int next = 0; next < static_cast<int>(letters.size()); ++next) {
            // The cell must hold exactly this one letter, so an empty cell or one with several
            // letters never matches.
            if (letters[next] != std::u16string(1, word[path.size()])) continue;
            if (std::find(path.begin(), path.end(), next) != path.end()) continue;
            // The first letter may start on any cell; from the second on, the cell must touch the
            // one before it.
            if (!path.empty() && !neighbours(path.back(), next)) continue;
            path.push_back(next);
            if (extend()) return true;
            // Gives the cell back so that another route can be tried. For قل on a row ق ب ق ل, the
            // start at cell 0 has no ل beside it and is dropped; the start at cell 2 then reaches
            // cell 3.
            path.pop_back();
        }
        return false;
    };
    return extend();
}

TEST(Traceable, FollowsNeighboursAndUsesEachCellOnce) {
    // A row of four cells, neighbours side by side only.
    const std::vector<std::u16string> row = {u"ق", u"ت", u"ل", u"ب"};
    auto side = [](int a, int b) { return a - b == 1 || b - a == 1; };
    // قتل takes cells 0, 1, 2. In قلت below, the step from cell 0 to cell 2 is a distance of 2, so
    // it fails.
    EXPECT_TRUE(Traceable(row, u"قتل", side));
    EXPECT_TRUE(Traceable(row, u"لتق", side)) << "backwards along the row";
    EXPECT_FALSE(Traceable(row, u"قلت", side)) << "ق and ل do not touch";
    EXPECT_FALSE(Traceable(row, u"تقت", side)) << "the one ت is used once";
}

// Insults and unsuitable words only: a religious word may sit inside an answer (ردة in وردة) and
// a name or a clitic form spelled by stray tiles harms nobody.
TEST_F(ShippedWords, NoBoardLetsAnOffensiveWordBeTraced) {
    ASSERT_TRUE(words_.ok()) << AllDescribed(words_.problems);
    const WordList& list = *words_.content;
    std::vector<std::u16string> offensive;
    // blocklist and blocklistKinds run in parallel: entry i of one gives the kind of entry i of
    // the other. Words of one or two letters are left out of the search.
    for (std::size_t i = 0; i < list.blocklist.size(); ++i)
        if ((list.blocklistKinds[i] == "insult" || list.blocklistKinds[i] == "unsuitable") &&
            list.blocklist[i].size() >= 3)
            offensive.push_back(list.blocklist[i]);
    // With nothing to search for, the loops below would pass without checking a thing.
    ASSERT_FALSE(offensive.empty());
    const std::string dir = BEXANI_CONTENT_DIR;
    auto game1 = content::LoadGame1(dir + "/game1.json");
    auto game2 = content::LoadGame2(dir + "/game2.json");
    ASSERT_TRUE(game1.ok() && game2.ok());
    for (const auto& level : game1.content->levels) {
        // Copied in tile order, so an index in letters is also the tile index that AreNeighbours
        // is given.
        std::vector<std::u16string> letters;
        for (const auto& tile : level.tiles) letters.push_back(tile.letter);
        auto touch = [&](int a, int b) { return content::AreNeighbours(level, a, b); };
        for (const auto& word : offensive)
            EXPECT_FALSE(Traceable(letters, word, touch))
                << level.id << ": " << text::Utf16ToUtf8(word);
    }
    for (const auto& level : game2.content->levels) {
        // The search works with positions in level.cells, while AreGridNeighbours is given cell
        // numbers, so each position is first looked up in level.numbers.
        auto touch = [&](int a, int b) {
            return content::AreGridNeighbours(level, level.numbers[a], level.numbers[b]);
        };
        for (const auto& word : offensive)
            EXPECT_FALSE(Traceable(level.cells, word, touch))
                << level.id << ": " << text::Utf16ToUtf8(word);
    }
}

TEST_F(ShippedWords, WordBuildingLevelsOfferEveryCommonWord) {
    ASSERT_TRUE(words_.ok()) << AllDescribed(words_.problems);
    // Passing the list is what turns the common-word rule on. &* turns the optional's content into
    // a plain pointer, which is valid only because the assertion above has passed.
    const auto game3 =
        content::LoadGame3(std::string(BEXANI_CONTENT_DIR) + "/game3.json", &*words_.content);
    EXPECT_TRUE(game3.ok()) << AllDescribed(game3.problems);
}

}  // namespace
