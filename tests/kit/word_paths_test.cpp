// The built-in player's shared word planner, on small boards with hand-made moves.
#include "kit/word_paths.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Plans = std::vector<std::vector<engine::Vec2>>;

// Cell i sits at (i, 0), so a planned path reads back as its cell indexes.
class WordPaths : public ::testing::Test {
  protected:
    void Board(std::vector<std::u16string> letters, std::set<std::pair<int, int>> steps) {
        board_ = {};
        for (std::size_t c = 0; c < letters.size(); ++c)
            board_.centres.push_back({static_cast<float>(c), 0});
        board_.letters = std::move(letters);
        steps_ = std::move(steps);
        board_.canStep = [this](int from, int to) { return steps_.count({from, to}) > 0; };
    }
    Plans Plan(const std::vector<std::u16string>& words, std::size_t pathsPerWord = 16) {
        missing_.clear();
        return kit::PlanWordPaths(board_, words, pathsPerWord,
                                  [this](const std::string& word) { missing_.push_back(word); });
    }
    static std::vector<engine::Vec2> Cells(std::vector<int> cells) {
        std::vector<engine::Vec2> out;
        for (int c : cells) out.push_back({static_cast<float>(c), 0});
        return out;
    }

    kit::WordBoard board_;
    std::set<std::pair<int, int>> steps_;
    std::vector<std::string> missing_;
};

// a0 b1 b2 c3: "ab" can take either b, but "cb" can only reach b1.
TEST_F(WordPaths, BacktracksSoEachWordGetsCellsOfItsOwnWithinThePathCap) {
    Board({u"a", u"b", u"b", u"c"}, {{0, 1}, {0, 2}, {3, 1}});
    EXPECT_EQ(Plan({u"ab", u"cb"}), (Plans{Cells({0, 2}), Cells({3, 1})}));
    // With one path per word "ab" never tries b2: no shared-free plan, so each word goes alone.
    EXPECT_EQ(Plan({u"ab", u"cb"}, 1), (Plans{Cells({0, 1}), Cells({3, 1})}));
    EXPECT_TRUE(missing_.empty());
}

TEST_F(WordPaths, FollowsOnlyTheStepsTheBoardAllowsInTheirDirection) {
    Board({u"a", u"b", u"c"}, {{0, 1}, {1, 2}});
    EXPECT_EQ(Plan({u"abc"}), (Plans{Cells({0, 1, 2})}));
    EXPECT_EQ(Plan({u"cba"}), Plans{});
    EXPECT_EQ(missing_, (std::vector<std::string>{"cba"}));
}

TEST_F(WordPaths, SkipsCellsWithoutALetterAndMatchesLettersOfSeveralUnits) {
    Board({u"", u"la", u"b", u"l", u"a"}, {{0, 1}, {1, 2}, {3, 4}, {4, 2}});
    EXPECT_EQ(Plan({u"lab"}), (Plans{Cells({1, 2})}));
    // The two-unit tile and the two one-unit tiles both spell "la"; with b2 taken, "la" uses 3, 4.
    EXPECT_EQ(Plan({u"lab", u"la"}), (Plans{Cells({1, 2}), Cells({3, 4})}));
}

TEST_F(WordPaths, WhenWordsMustShareACellEachGetsItsOwnFirstPath) {
    Board({u"a", u"b"}, {{0, 1}});
    EXPECT_EQ(Plan({u"ab", u"b"}), (Plans{Cells({0, 1}), Cells({1})}));
}

TEST_F(WordPaths, LeavesOutAndReportsOnlyTheWordsNoPathSpells) {
    Board({u"a", u"b"}, {{0, 1}});
    EXPECT_EQ(Plan({u"x", u"ab", u"ba", u""}), (Plans{Cells({0, 1})}));
    EXPECT_EQ(missing_, (std::vector<std::string>{"x", "ba", ""}));
}

// a0 b1 c2 b3: straight only a0-b1; bent strokes a0-b3 and b3-c2 go round by their own points.
class BentPaths : public WordPaths {
  protected:
    void SetUp() override {
        Board({u"a", u"b", u"c", u"b"}, {{0, 1}});
        board_.detour = [](int from, int to) -> std::optional<std::vector<engine::Vec2>> {
            if (from == 0 && to == 3) return std::vector<engine::Vec2>{{7, 7}};
            if (from == 3 && to == 2) return std::vector<engine::Vec2>{{8, 8}, {9, 8}};
            return std::nullopt;
        };
    }
};

TEST_F(BentPaths, AreUsedOnlyWhenAWordHasNoStraightPath) {
    // "ab" goes straight, though the bent a0-b3 would also spell it.
    EXPECT_EQ(Plan({u"ab"}), (Plans{Cells({0, 1})}));
    // "bc" has no straight path: planned again with bends, each word keeps cells of its own and
    // the bent stroke passes through its detour's points.
    const std::vector<engine::Vec2> bent{{3, 0}, {8, 8}, {9, 8}, {2, 0}};
    EXPECT_EQ(Plan({u"ab", u"bc"}), (Plans{Cells({0, 1}), bent}));
    EXPECT_TRUE(missing_.empty());
    // A step with neither a straight nor a bent stroke stays impossible.
    EXPECT_EQ(Plan({u"ca", u"bc"}), (Plans{bent}));
    EXPECT_EQ(missing_, (std::vector<std::string>{"ca"}));
}

// Thirteen one-letter words over twelve cells: trying every way to share them out would take
// hours, so the search must give up and plan each word alone.
TEST_F(WordPaths, GivesUpOnAHopelessSharingAndStillPlansEveryWord) {
    Board(std::vector<std::u16string>(12, u"a"), {});
    const Plans plans = Plan(std::vector<std::u16string>(13, u"a"));
    EXPECT_EQ(plans, Plans(13, Cells({0})));
}

}  // namespace
