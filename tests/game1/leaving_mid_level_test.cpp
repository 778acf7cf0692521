// Leaving word swipe for the menu while something of the level is still under way: a score point
// between its point and the end of its animation, and the success panel's delayed opening.
#include "game1_fixture.h"

namespace game1_test {
namespace {

using shell::Controller;

class LeavingMidLevel : public Game1Fixture {
  protected:
    void LeaveAndReturn(float awaySeconds) {
        controller->ReturnToMenu();
        world.StepSeconds(awaySeconds);
        controller->Play();
    }
};

TEST_F(LeavingMidLevel, AWordLeftMidAnimationPaysOnceEvenWhenItsScorePointReplays) {
    Build();
    Play();
    Swipe(0, four::kQalam);
    world.StepSeconds(0.25f);  // the point is paid, the swell not yet over
    ASSERT_EQ(Controller::score, 1);
    LeaveAndReturn(0.2f);
    world.StepSeconds(1);
    EXPECT_EQ(Controller::score, 1);
    EXPECT_EQ(store->WritesOf("SCORA").size(), 1u);
    EXPECT_FLOAT_EQ(world.FindWithTag("HightScore")->localScale.x, 1.f);
    // The next word still pays its own point.
    Swipe(0, four::kBab);
    world.StepSeconds(1);
    EXPECT_EQ(Controller::score, 2);
}

struct LeaveCase {
    const char* name;
    float leaveAfter;  // seconds after the last word; < 0: the player stays
    friend void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }
};

class SuccessAfterLeaving : public LeavingMidLevel,
                            public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(SuccessAfterLeaving, OpensOnlyOnItsOwnPanelAndOnReturnIfThePlayerLeft) {
    const LeaveCase& c = GetParam();
    Build();
    Play();
    FindWords(0, {four::kQalam, four::kBab, four::kBayt, four::kSir});
    if (c.leaveAfter >= 0) {
        world.StepSeconds(c.leaveAfter);
        controller->ReturnToMenu();
    }
    world.StepSeconds(4);
    if (c.leaveAfter < 0) {
        EXPECT_TRUE(SuccessShown());
        return;
    }
    EXPECT_FALSE(SuccessShown()) << "opened over the menu";
    EXPECT_EQ(Controller::IndexLevelGenerale, 0) << "advanced from the menu";
    EXPECT_TRUE(store->WritesOf("ARABARA").empty());
    controller->Play();
    world.StepFrames(2);
    EXPECT_TRUE(SuccessShown()) << "not opened on return";
    ASSERT_TRUE(WaitForContinue());
    EXPECT_EQ(Controller::IndexLevelGenerale, 1);
    world.StepSeconds(3);
    EXPECT_EQ(store->WritesOf("ARABARA").size(), 1u) << "opened twice";
}

INSTANTIATE_TEST_SUITE_P(Leaving, SuccessAfterLeaving,
                         ::testing::Values(LeaveCase{"Stays", -1}, LeaveCase{"LeavesAtOnce", 0.1f},
                                           LeaveCase{"LeavesJustBefore", 1.9f}),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace game1_test
