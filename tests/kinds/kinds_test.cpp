// The kinds table: what the scene builders and the built-in player rely on when they go through it.
#include "kinds/kinds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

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
    EXPECT_EQ(expected, 4);
    for (int outside : {0, 4, -1}) EXPECT_EQ(kinds::ByNumber(outside), nullptr) << outside;
}

}  // namespace
