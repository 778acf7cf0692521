/*
 * Checks that generated levels for the three games are repeatable, pass the same content checks as
 * authored ones, and keep blocked or offensive words out. Small invented word data makes the rules
 * easy to trace by hand; the shipped word lists and levels then go through the same generator over
 * hundreds of indexes. Boards are searched by brute force for words a player could trace by
 * chance, and levels are compared through short text fingerprints. The last tests cover how word
 * files and authored levels are turned into the data the generator works from.
 */
#include "content/level_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/level_supply.h"
#include "content/word_data.h"
#include "content_dir.h"

namespace {

using content::Game1Level;
using content::Game2Level;
using content::Game3Level;
using content::LevelGenerator;
using content::WordData;

// Returns an empty string when there are no problems. Comparing the result with "" therefore
// checks for a clean level and prints the faults when it is not.
std::string Described(const std::vector<content::Problem>& problems) {
    std::string out;
    for (const auto& p : problems) out += content::Describe(p) + "\n";
    return out;
}

// A small word world: common words for word building, two themes, a dozen pictures, and a
// blocklist with an offensive word whose letters the themes and pictures hold.
WordData SmallData() {
    WordData data;
    // Ranks follow the order of the list, from 1 for كتاب to 25 for بر.
    int rank = 0;
    for (const char16_t* w :
         {u"كتاب", u"كتب", u"تاب", u"بات", u"بك",  u"قلم", u"لم",  u"قل",  u"ملك",
          u"كلم",  u"باب", u"نار", u"نور", u"ورد", u"درس", u"سرد", u"رسم", u"مرس",
          u"سمر",  u"قرد", u"درب", u"برد", u"رب",  u"در",  u"بر"})
        data.words.push_back({w, ++rank});
    data.themes = {{u"تفاح", u"موز", u"عنب", u"تين", u"خوخ"},
                   {u"قطة", u"كلب", u"حصان", u"جمل", u"أسد"}};
    data.pictures = {{u"قمر", "🌙"},   {u"شمس", "☀️"}, {u"نجمة", "⭐"}, {u"قلب", "❤️"},
                     {u"بيت", "🏠"},   {u"سيارة", "🚗"},    {u"وردة", "🌹"}, {u"كتاب", "📖"},
                     {u"تفاحة", "🍎"}, {u"سمكة", "🐟"},     {u"قطة", "🐱"},  {u"كلب", "🐶"}};
    // "درب" and "بات" are common yet blocked here: word building must leave them out. "قذر"
    // must never be traceable on a board; "جون" (a name) may be, by chance.
    data.blocklist = {u"درب", u"بات", u"قذر", u"جون"};
    // A subset of the blocklist. جون is left out, so it may not be used as a word but may turn up
    // on a board by chance.
    data.offensive = {u"قذر"};
    return data;
}

// Every word of `words` that can be traced on a grid of `cols` columns whose cells touch their
// eight neighbours, each with the cell sets it is traced on. Empty cells are skipped.
std::map<std::u16string, std::set<std::set<int>>> Traceable(
    const std::vector<std::u16string>& cells, int cols, const std::set<std::u16string>& words) {
    // The cells of a path are kept as a set, so the same cells walked in another order count once,
    // while the same word on other cells counts again.
    std::map<std::u16string, std::set<std::set<int>>> found;
    const int n = static_cast<int>(cells.size());
    // Assumes full rows: cells left over after the last full row would have no row of their own
    // and fail the bounds check.
    const int rows = n / cols;
    std::vector<int> path;
    std::u16string spelled;
    // A depth-first search that adds a cell, tries its neighbours and takes the cell off again. It
    // is a std::function because a lambda cannot call itself by name.
    std::function<void(int)> walk = [&](int cell) {
        // Returns before anything is added, so there is nothing to undo. A cell already on the
        // path cannot be used twice.
        if (cells[cell].empty() || std::count(path.begin(), path.end(), cell)) return;
        path.push_back(cell);
        spelled += cells[cell];
        // The walk goes on after a hit, because a longer word may begin with this one, as تفاحة
        // begins with تفاح.
        if (words.count(spelled)) found[spelled].insert({path.begin(), path.end()});
        // Keeps the search small by not extending a path that has reached eight UTF-16 units. A
        // watched word longer than that could go unnoticed, so the limit has to grow with the
        // data.
        if (spelled.size() < 8)
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    // With 4 columns, cell 7 is row 1, column 3. Its right-hand neighbour would be
                    // column 4, which the bounds check drops; adding 1 to the cell number alone
                    // would wrap round to the next row.
                    const int r = cell / cols + dr, c = cell % cols + dc;
                    if ((dr || dc) && r >= 0 && r < rows && c >= 0 && c < cols) walk(r * cols + c);
                }
        // Takes off as many units as this cell added, which need not be one. This and the pop
        // leave both buffers as the caller had them, ready for the next neighbour.
        spelled.resize(spelled.size() - cells[cell].size());
        path.pop_back();
    };
    for (int i = 0; i < n; ++i) walk(i);
    return found;
}

// Joins the id, the tile positions and letters, and the path of every word. The words need no text
// of their own, since the paths point into the tiles. An empty tile is written as 0.
std::string Fingerprint(const Game1Level& l) {
    std::string out = l.id;
    for (const auto& t : l.tiles)
        out += std::to_string(t.x) + "," + std::to_string(t.y) + ":" +
               std::to_string(t.letter.empty() ? 0 : t.letter[0]) + ";";
    for (const auto& w : l.words)
        for (int p : w.path) out += std::to_string(p) + ".";
    return out;
}
// The answers add their picture and cells to the grid, so two boards with equal letters but
// different answers still differ.
std::string Fingerprint(const Game2Level& l) {
    std::string out = l.id;
    for (const auto& c : l.cells) out += std::to_string(c.empty() ? 0 : c[0]) + ";";
    for (const auto& a : l.answers) {
        out += a.picture;
        for (int c : a.cells) out += std::to_string(c) + ".";
    }
    return out;
}
std::string Fingerprint(const Game3Level& l) {
    std::string out = l.id;
    for (const auto& c : l.letters) out += std::to_string(c[0]) + ";";
    // A word is reduced to its length and first letter, so كتاب becomes "41603." from length 4 and
    // U+0643. Two words alike in both look the same here.
    for (const auto& w : l.words) out += std::to_string(w.size()) + std::to_string(w[0]) + ".";
    return out;
}

TEST(LevelRandomTest, FollowsTheSplitMix64ReferenceSequence) {
    // The published SplitMix64 outputs for seed 0: the same on every compiler and library.
    content::LevelRandom random(0);
    // Each call moves the state on, so these three lines check the order of the draws as well as
    // their values.
    EXPECT_EQ(random.Next(), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(random.Next(), 0x6E789E6AA1B965F4ull);
    EXPECT_EQ(random.Next(), 0x06C45D188009454Full);
}

TEST(LevelRandomTest, BoundedDrawsStayInRangeAndShufflesKeepEveryItem) {
    content::LevelRandom random(7);
    // Zero is a permitted bound: the check below treats it like 1, so Below(0) has to return 0.
    for (std::uint32_t bound : {0u, 1u, 2u, 3u, 7u, 1000u}) {
        std::set<std::uint32_t> seen;
        for (int i = 0; i < 2000; ++i) {
            const auto x = random.Below(bound);
            ASSERT_LT(x, std::max(bound, 1u)) << "bound " << bound;
            seen.insert(x);
        }
        // Small bounds are covered completely, so no value is unreachable.
        if (bound > 0 && bound <= 7) {
            // 2000 draws are plenty for up to seven values. With a bound of 1000 about 135 values
            // would stay unseen on average, so that bound is checked for range alone. The fixed
            // seed makes the outcome the same on every run.
            EXPECT_EQ(seen.size(), bound);
        }
    }
    std::vector<int> items{1, 2, 3, 4, 5, 6, 7, 8, 9};
    random.Shuffle(items);
    // Shows that no item is lost or doubled. It does not ask for the order to have changed.
    EXPECT_TRUE(std::is_permutation(items.begin(), items.end(),
                                    std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}.begin()));
}

TEST(LevelGeneratorTest, TheSameIndexGivesTheSameLevelAndIndexesDiffer) {
    // Two generators built from separate copies of the data, so equal levels cannot come from
    // shared state.
    const LevelGenerator a(SmallData()), b(SmallData());
    std::set<std::string> kinds1, kinds2;
    for (int i = 0; i < 30; ++i) {
        auto a1 = a.Game1(i), b1 = b.Game1(i);
        auto a2 = a.Game2(i), b2 = b.Game2(i);
        auto a3 = a.Game3(i), b3 = b.Game3(i);
        ASSERT_TRUE(a1 && b1 && a2 && b2 && a3 && b3) << "level " << i;
        EXPECT_EQ(Fingerprint(*a1), Fingerprint(*b1));
        EXPECT_EQ(Fingerprint(*a2), Fingerprint(*b2));
        EXPECT_EQ(Fingerprint(*a3), Fingerprint(*b3));
        // Asking again, or out of order, changes nothing: a level depends on its index only.
        EXPECT_EQ(Fingerprint(*a.Game2(i)), Fingerprint(*a2));
        kinds1.insert(Fingerprint(*a1).substr(Fingerprint(*a1).find('-')));
        kinds2.insert(Fingerprint(*a2).substr(Fingerprint(*a2).find('-')));
    }
    EXPECT_GT(kinds1.size(), 20u);
    EXPECT_GT(kinds2.size(), 20u);
    // A negative index yields no level in any of the three games.
    EXPECT_FALSE(a.Game1(-1) || a.Game2(-1) || a.Game3(-1));
}

TEST(LevelGeneratorTest, WordBuildingListsEveryCommonBuildableWordAndNoBlockedOne) {
    const WordData data = SmallData();
    const LevelGenerator generator(data);
    ASSERT_GT(generator.game3Sets(), 0u);
    std::set<std::u16string> lettersSeen;
    for (int i = 0; i < 40; ++i) {
        auto level = generator.Game3(i);
        ASSERT_TRUE(level);
        // Generated levels have to meet the same checker that authored files go through.
        EXPECT_EQ(Described(content::CheckGame3Level(*level, "gen", i)), "");
        const std::set<std::u16string> words(level->words.begin(), level->words.end());
        // The set drops repeats, so equal sizes mean that every word is listed once.
        EXPECT_EQ(words.size(), level->words.size()) << "a word listed twice";
        EXPECT_GE(words.size(), 3u);
        EXPECT_LE(words.size(), 10u);
        for (const auto& w : data.words) {
            const bool blocked = std::count(data.blocklist.begin(), data.blocklist.end(), w.word);
            const bool buildable = content::SpelledFrom(level->letters, w.word);
            // Works in both directions: a common word the tiles can build must be listed, and a
            // blocked or unbuildable one must not. Tiles ت ب ك ا build بات, which still has to
            // stay out. Combined with the limit of ten, tiles that build more than ten common
            // words cannot make a level, since no word may be dropped.
            EXPECT_EQ(words.count(w.word) == 1, buildable && !blocked)
                << "level " << i << " " << content::Quote(w.word);
        }
        std::u16string key;
        for (const auto& l : level->letters) key += l;
        // Sorting gives the same key to the same tiles in any order, so a reshuffled set is not
        // counted as a new one.
        std::sort(key.begin(), key.end());
        lettersSeen.insert(key);
    }
    // Word sets come round again only after every set was played once.
    EXPECT_EQ(lettersSeen.size(), std::min<std::size_t>(40, generator.game3Sets()));
}

TEST(LevelGeneratorTest, GridLetsOnlyItsAnswersBeTracedAndOnlyOnTheirOwnCells) {
    const WordData data = SmallData();
    const LevelGenerator generator(data);
    std::set<std::u16string> watched{u"قذر"};
    // Watches every picture word, not just the answers of the level, because a picture word formed
    // by chance would look like an answer to the player.
    for (const auto& p : data.pictures) watched.insert(p.word);
    for (int i = 0; i < 40; ++i) {
        auto level = generator.Game2(i);
        ASSERT_TRUE(level);
        EXPECT_EQ(Described(content::CheckGame2Level(*level, "gen", i)), "");
        ASSERT_GE(level->answers.size(), 3u);
        std::set<std::u16string> answers;
        std::set<std::string> pictures;
        for (const auto& a : level->answers) {
            answers.insert(a.word);
            pictures.insert(a.picture);
        }
        // The set drops repeats, so a picture used for two answers makes it smaller than the
        // answer list.
        EXPECT_EQ(pictures.size(), level->answers.size()) << "two answers share a picture";
        const auto traced = Traceable(level->cells, level->cols, watched);
        for (const auto& [word, sets] : traced) {
            // قذر belongs to no picture, so it is not expected among the answers and finding it
            // fails here.
            ASSERT_TRUE(answers.count(word)) << "level " << i << ": " << content::Quote(word);
            // One set of cells means that the player cannot trace the word over cells other than
            // the intended ones.
            EXPECT_EQ(sets.size(), 1u) << "level " << i << ": " << content::Quote(word);
        }
        // The loop has shown that every traced word is an answer, so equal counts mean that every
        // answer can be traced too.
        EXPECT_EQ(traced.size(), answers.size());
    }
}

TEST(LevelGeneratorTest, WordSwipeTakesOneThemeAndHidesNoOffensiveWord) {
    const WordData data = SmallData();
    const LevelGenerator generator(data);
    for (int i = 0; i < 40; ++i) {
        auto level = generator.Game1(i);
        ASSERT_TRUE(level);
        EXPECT_EQ(Described(content::CheckGame1Level(*level, "gen", i)), "");
        // Looks for a single theme that holds all words of the level; words drawn from two themes
        // would fail in both.
        const bool oneTheme = std::any_of(data.themes.begin(), data.themes.end(), [&](auto& t) {
            return std::all_of(level->words.begin(), level->words.end(), [&](auto& w) {
                return std::count(t.begin(), t.end(), w.word) == 1;
            });
        });
        EXPECT_TRUE(oneTheme) << "level " << i;
        // The tiles are a grid of equal pitch: rebuild it to trace on it.
        std::set<float> xs;
        // Tiles in one column share the same x, so the number of different values is the number of
        // columns. Rebuilding the grid this way needs the tiles to be listed row by row.
        for (const auto& t : level->tiles) xs.insert(t.x);
        std::vector<std::u16string> cells;
        for (const auto& t : level->tiles) cells.push_back(t.letter);
        EXPECT_TRUE(Traceable(cells, static_cast<int>(xs.size()), {u"قذر"}).empty())
            << "level " << i;
    }
}

TEST(LevelGeneratorTest, WithoutThemesPicturesOrWordsThereIsNoLevelRatherThanACrash) {
    const LevelGenerator empty(WordData{});
    EXPECT_FALSE(empty.Game1(0));
    EXPECT_FALSE(empty.Game2(0));
    EXPECT_FALSE(empty.Game3(0));
    // Blocked theme and picture words are dropped before anything is made of them.
    WordData data = SmallData();
    // Leaves the first theme with two words, تين and خوخ, and the pictures with ten of their
    // twelve. Levels must still come out of what remains.
    data.blocklist.insert(data.blocklist.end(), {u"تفاح", u"موز", u"عنب", u"قمر", u"شمس"});
    const LevelGenerator generator(data);
    for (int i = 0; i < 20; ++i) {
        auto l1 = generator.Game1(i);
        auto l2 = generator.Game2(i);
        ASSERT_TRUE(l1 && l2);
        for (const auto& w : l1->words) EXPECT_NE(w.word, u"موز");
        for (const auto& a : l2->answers) EXPECT_NE(a.word, u"قمر");
    }
}

TEST(LevelSupplyTest, AuthoredLevelsComeFirstThenGeneratedOnesCountingFromZero) {
    content::Game1Content g1;
    content::Game2Content g2;
    content::Game3Content g3;
    g3.levels.push_back({"a-1", {u"ب", u"ك", u"ت"}, {u"كتب", u"بك", u"كب"}});
    g3.levels.push_back({"a-2", {u"ب", u"ك", u"ت"}, {u"كتب", u"بك", u"كب"}});
    const content::LevelSupply supply(g1, g2, g3, SmallData());
    EXPECT_EQ(supply.Game3(0)->id, "a-1");
    EXPECT_EQ(supply.Game3(1)->id, "a-2");
    // Two levels are authored, so index 2 is the generator's level 0, and index 9 below is its
    // level 7.
    EXPECT_EQ(Fingerprint(*supply.Game3(2)), Fingerprint(*supply.generator().Game3(0)));
    EXPECT_EQ(Fingerprint(*supply.Game3(9)), Fingerprint(*supply.generator().Game3(7)));
    // Game 1 has no authored levels here, so generated ones start at index 0. Each game counts
    // from its own authored list.
    EXPECT_EQ(Fingerprint(*supply.Game1(0)), Fingerprint(*supply.generator().Game1(0)));
    EXPECT_FALSE(supply.Game3(-1));
}

// The shipped word data and levels: what players get.
class ShippedLevelsTest : public ::testing::Test {
  protected:
    // Runs before each test, so every test reads the files afresh and has its own copies. A failed
    // ASSERT here makes GoogleTest skip the test body, which would otherwise work on empty data.
    void SetUp() override {
        const std::filesystem::path dir = BEXANI_CONTENT_DIR;
        auto l1 = content::LoadGame1(dir / "game1.json");
        auto l2 = content::LoadGame2(dir / "game2.json");
        auto l3 = content::LoadGame3(dir / "game3.json");
        ASSERT_TRUE(l1.ok() && l2.ok() && l3.ok());
        g1 = *l1.content;
        g2 = *l2.content;
        g3 = *l3.content;
        auto words = content::LoadWordList(dir / "words");
        ASSERT_TRUE(words.ok()) << Described(words.problems);
        list = *words.content;
        // Comes last because it needs both the word list and the authored levels of all three
        // games.
        data = content::WordDataFrom(list, g1, g2, g3);
    }
    content::Game1Content g1;
    content::Game2Content g2;
    content::Game3Content g3;
    content::WordList list;
    WordData data;
};

TEST_F(ShippedLevelsTest, NoBlockedWordInAnyAuthoredOrGeneratedLevel) {
    const std::set<std::u16string> blocked(data.blocklist.begin(), data.blocklist.end());
    // With an empty blocklist the loop below would pass without checking anything.
    ASSERT_FALSE(blocked.empty());
    const content::LevelSupply supply(g1, g2, g3, data);
    // Counts past the longest authored list, so each game reaches at least 300 generated levels.
    // Lists of 12, 20 and 15 would give 320 indexes, 308 of them generated in the first game.
    const int count =
        static_cast<int>(std::max({g1.levels.size(), g2.levels.size(), g3.levels.size()})) + 300;
    for (int i = 0; i < count; ++i) {
        auto l1 = supply.Game1(i);
        auto l2 = supply.Game2(i);
        auto l3 = supply.Game3(i);
        ASSERT_TRUE(l1 && l2 && l3) << "level " << i;
        for (const auto& w : l1->words)
            EXPECT_FALSE(blocked.count(w.word)) << l1->id << " " << content::Quote(w.word);
        for (const auto& a : l2->answers)
            EXPECT_FALSE(blocked.count(a.word)) << l2->id << " " << content::Quote(a.word);
        for (const auto& w : l3->words)
            EXPECT_FALSE(blocked.count(w)) << l3->id << " " << content::Quote(w);
    }
}

TEST_F(ShippedLevelsTest, GeneratedLevelsPassTheContentChecksAndGetHarderGently) {
    // Takes the cell size of the first authored level, so that generated boards use the same size.
    // This needs at least one authored level for game 2.
    const LevelGenerator generator(data, g2.levels.front().cellSize);
    std::size_t early = 0, late = 0, early2 = 0, late2 = 0;
    for (int i = 0; i < 200; ++i) {
        auto l1 = generator.Game1(i);
        auto l2 = generator.Game2(i);
        auto l3 = generator.Game3(i);
        ASSERT_TRUE(l1 && l2 && l3) << "level " << i;
        EXPECT_EQ(Described(content::CheckGame1Level(*l1, "gen1", i)), "");
        EXPECT_EQ(Described(content::CheckGame2Level(*l2, "gen2", i)), "");
        // Unlike the checks on the small data, this one also hands the word list to the checker.
        EXPECT_EQ(Described(content::CheckGame3Level(*l3, "gen3", i, &list)), "");
        // Compares levels 0 to 49 with levels 150 to 199 and leaves out the middle. Both spans
        // hold fifty levels, so their sums compare like averages, and single levels may still be
        // easier than earlier ones.
        if (i < 50 || i >= 150) {
            std::size_t letters = 0;
            for (const auto& w : l1->words) letters += w.word.size();
            (i < 50 ? early : late) += letters;
            (i < 50 ? early2 : late2) += l2->answers.size();
        }
    }
    // More letters to find later on, on average over fifty levels.
    EXPECT_GT(late, early);
    EXPECT_GT(late2, early2);
}

TEST(WordDataTest, OnlyInsultsUnsuitableAndReligiousWordsAreKeptOffEveryBoard) {
    content::WordFiles files;
    // A line starting with ## opens a section, and a single # starts a comment, even after words
    // on the same line. Each section holds one or two words, so the results show which sections
    // count as offensive.
    files.blocklist =
        "# words\n## insult: insults\nغبي وقح # two\n## name: names\nجون\n## religious\nإله\n"
        "## dialect\nبس\n";
    files.words = "كتب\t1\t-\nقمر\t2\tn\n";
    files.themes = "فاكهة\tتفاح موز عنب تين خوخ كرز توت\n";
    for (const char* w : {"تفاح", "موز", "عنب", "تين", "خوخ", "كرز", "توت"})
        files.words += std::string(w) + "\t-\tn\n";
    files.pictures = "قمر\t🌙\n";
    auto loaded = content::ParseWordList(files, "w");
    ASSERT_TRUE(loaded.content) << Described(loaded.problems);
    // All sections feed the blocklist, in the order of the file.
    EXPECT_EQ(loaded.content->blocklist,
              (std::vector<std::u16string>{u"غبي", u"وقح", u"جون", u"إله", u"بس"}));
    // جون and بس are missing here: names and dialect words are blocked as level words but may
    // appear on a board by chance.
    EXPECT_EQ(loaded.content->offensive, (std::vector<std::u16string>{u"غبي", u"وقح", u"إله"}));
}

TEST(WordDataTest, OnlyRankedWordsUpToTheCutOffAreCommonAndAnEmptyListFallsBack) {
    content::WordList list;
    // One word within the cut-off, one a single rank beyond it, and one with rank 0, which counts
    // as unranked. Only the first may remain.
    list.words = {
        {u"كتب", 3, 'v'}, {u"سفينة", content::kCommonWordRank + 1, 'n'}, {u"قلم", 0, 'n'}};
    list.themes = {{u"فاكهة", {u"تفاح", u"موز", u"عنب", u"تين", u"خوخ", u"كرز", u"توت"}}};
    list.pictures = {{u"قمر", "🌙"}};
    list.blocklist = {u"غبي"};
    list.offensive = {u"غبي"};
    content::Game1Content g1;
    content::Game1Level level;
    // The paths stay empty, since only the words of the authored level are of use here.
    for (const char16_t* w : {u"أسد", u"نمر", u"فيل", u"قرد"}) level.words.push_back({w, {}});
    g1.levels.push_back(level);

    const WordData data = content::WordDataFrom(list, g1, {}, {});
    ASSERT_EQ(data.words.size(), 1u);
    EXPECT_EQ(data.words[0].word, u"كتب");
    ASSERT_EQ(data.themes.size(), 1u);
    // The seven words come from the list's theme. The authored level has four, so this also shows
    // that it is not used while the list has words.
    EXPECT_EQ(data.themes[0].size(), 7u);
    EXPECT_EQ(data.pictures.size(), 1u);
    EXPECT_EQ(data.offensive, list.offensive);

    // A test's content with no list: the authored levels' words stand in, the blocklist holds.
    list.words.clear();
    const WordData fallback = content::WordDataFrom(list, g1, {}, {});
    ASSERT_EQ(fallback.themes.size(), 1u);
    // The list still holds its fruit theme, yet the theme now starts with أسد from the authored
    // level. Having no words is enough to bring in the fallback.
    EXPECT_EQ(fallback.themes[0].front(), u"أسد");
    EXPECT_EQ(fallback.blocklist, list.blocklist);
}

}  // namespace
