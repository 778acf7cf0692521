// The kinds table: what the scene builders and the built-in player rely on when they go through it.
#include "kinds/kinds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The counter starts at 1 and goes up with each kind, so a gap, a repeat or a wrong order in the
// table fails at the kind where it happens. Inserting into a set reports false for a value already
// in it, which catches shared names.
TEST(Kinds, EachScheduleNumberHasOneCompleteKindInScheduleOrder) {
    std::set<std::string> names, files;
    int expected = 1;
    for (const kit::PuzzleKind* kind : kinds::All()) {
        ASSERT_NE(kind, nullptr);
        SCOPED_TRACE(kind->panelName);
        EXPECT_EQ(kind->number, expected++);
        EXPECT_EQ(kinds::ByNumber(kind->number), kind);
        EXPECT_TRUE(kind->buildPanel) << "no panel builder";
        EXPECT_TRUE(kind->plan) << "no solver for the built-in player";
        EXPECT_TRUE(kind->hintStrip && kind->hintCard && kind->hintWord) << "no hint source";
        EXPECT_TRUE(kind->loadContent && kind->levelCount && kind->checkGenerated)
            << "no content loader and checker";
        EXPECT_TRUE(kind->setUpLevel && kind->retireLevel) << "no level set-up and retire";
        EXPECT_TRUE(names.insert(kind->panelName).second) << "two kinds share a panel name";
        EXPECT_TRUE(files.insert(std::string(kind->contentFile)).second)
            << "two kinds share a content file";
    }
    // The counter ends one past the last number, so 4 means exactly three kinds.
    EXPECT_EQ(expected, 4);
    for (int outside : {0, 4, -1}) EXPECT_EQ(kinds::ByNumber(outside), nullptr) << outside;
}

// The kind with the most levels decides, at three rounds for each of its levels: 2, 0 and 5 levels
// give 5 * 3 = 15, not 21 as their sum would.
TEST(Kinds, TheScheduleHasEnoughRoundsForTheLongestKindsAuthoredLevels) {
    struct Case {
        std::size_t swipe, grid, building;
        int general;
    } cases[] = {{0, 0, 0, 0}, {1, 1, 1, 3}, {2, 0, 5, 15}, {7, 3, 1, 21}, {0, 4, 0, 12}};
    for (const Case& c : cases) {
        content::GameContent content;
        // Empty levels are enough, as only their number is compared.
        content.game1.levels.resize(c.swipe);
        content.game2.levels.resize(c.grid);
        content.game3.levels.resize(c.building);
        EXPECT_EQ(kinds::GeneralLevels(content), c.general)
            << c.swipe << " " << c.grid << " " << c.building;
    }
}

}  // namespace
