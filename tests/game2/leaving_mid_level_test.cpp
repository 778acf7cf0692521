// Leaving the grid puzzle for the menu while the success panel's opening is still due.
#include "game2_fixture.h"

namespace game2_test {
namespace {

using shell::Controller;

// One way of finishing the level and then staying or going. PrintTo lets a failed case be reported
// by its name instead of its raw bytes.
struct LeaveCase {
    const char* name;
    float leaveAfter;  // seconds after the last character landed; < 0: the player stays
    friend void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }
};

class SuccessAfterLeaving : public Game2Fixture, public ::testing::WithParamInterface<LeaveCase> {};

// The grid's panel opens four seconds after the level completes, so a leave at 0.1 or 3.8 seconds
// falls inside that wait, the second one only just.
TEST_P(SuccessAfterLeaving, OpensOnlyOnItsOwnPanelAndOnReturnIfThePlayerLeft) {
    const LeaveCase& c = GetParam();
    Build();
    Play();
    FindAndLand(kQitta);
    FindAndLand(kKalb);
    FindAndLand(kNur);
    if (c.leaveAfter >= 0) {
        world.StepSeconds(c.leaveAfter);
        controller->ReturnToMenu();
    }
    // Six seconds is longer than the whole wait, so the staying player must see the panel by now,
    // and a player in the menu would have seen it had the wait gone on there.
    world.StepSeconds(6);
    if (c.leaveAfter < 0) {
        EXPECT_TRUE(SuccessShown());
        return;
    }
    EXPECT_FALSE(SuccessShown()) << "opened over the menu";
    EXPECT_EQ(Controller::IndexLevelGenerale, kFirstGridLevel) << "advanced from the menu";
    EXPECT_EQ(world.store().GetInt("ARABARA"), kFirstGridLevel);
    controller->Play();
    // Two frames are far too few for a second four-second wait: the panel owed from before has to
    // open right on return.
    world.StepFrames(2);
    EXPECT_TRUE(SuccessShown()) << "not opened on return";
    ASSERT_TRUE(WaitForContinue());
    EXPECT_EQ(Controller::IndexLevelGenerale, kFirstGridLevel + 1);
    // The grid index moves by two for each level, here from 0 to 2, while the general index moves
    // by one.
    EXPECT_EQ(Controller::IndexLevelInGame2, 2);
}

INSTANTIATE_TEST_SUITE_P(Leaving, SuccessAfterLeaving,
                         ::testing::Values(LeaveCase{"Stays", -1}, LeaveCase{"LeavesAtOnce", 0.1f},
                                           LeaveCase{"LeavesJustBefore", 3.8f}),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace game2_test
