// Feedback on a swipe: the word being spelled above the board and the trail between the tiles
// while the finger moves; on release a pop for a word of the level, a shake and a low sound for
// anything else.
#include "game1/swipe_feedback.h"

#include <algorithm>

#include "game1_fixture.h"
#include "text/display_form.h"

namespace game1_test {
namespace {

// Starts each test on the four-word level with the feedback component and its label already found.
class SwipeFeedbackTest : public Game1Fixture {
  protected:
    // The component is looked up only after Build(), which makes the scene. A failed assertion
    // here keeps GoogleTest from running the test body, so the tests can use both pointers
    // unchecked.
    void SetUp() override {
        Game1Fixture::SetUp();
        Build();
        Play();  // the four-word level: قلم (0 1 2), باب (4 5 6), بيت (12 13 14), سر (3 7)
        feedback = world.FindObjectOfType<game1::SwipeFeedback>();
        ASSERT_NE(feedback, nullptr);
        spelled = feedback->spelled.get();
        ASSERT_NE(spelled, nullptr);
    }
    int Played(const std::string& name) {
        auto& played = world.recordingAudio().played;
        return static_cast<int>(std::count(played.begin(), played.end(), name));
    }
    // Filters the trail's children by visibility, so bars that exist but are hidden do not count.
    std::vector<engine::Object*> ShownBars() {
        std::vector<engine::Object*> out;
        for (auto& child : feedback->trail->children())
            if (child->activeInHierarchy()) out.push_back(child.get());
        return out;
    }

    game1::SwipeFeedback* feedback = nullptr;
    engine::Label* spelled = nullptr;
};

// Two tiles held give one bar. The word is compared in its display form, not as the raw letters.
TEST_F(SwipeFeedbackTest, WhileTheFingerMovesTheWordAndTheTrailFollowIt) {
    SwipeAndHold(0, {0, 1});
    world.StepFrames(1);
    EXPECT_TRUE(feedback->plate->activeInHierarchy());
    EXPECT_EQ(spelled->text, text::DisplayForm(u"قل"));
    ASSERT_EQ(ShownBars().size(), 1u);
    // The bar joins the two tiles' centres.
    const engine::Vec3 mid = (TileObject(0, 0).position() + TileObject(0, 1).position()) * 0.5f;
    EXPECT_LT((ShownBars()[0]->position() - mid).Length(), 1);
    EXPECT_NEAR(ShownBars()[0]->size.x, (Centre(0, 1) - Centre(0, 0)).Length(), 1);
    ReleaseHeld();
    world.StepFrames(1);
    EXPECT_TRUE(ShownBars().empty());
}

// word and shakes are separate flags because a single tile is neither: it must not pop and must
// not shake.
struct ReleaseCase {
    const char* name;
    std::vector<int> tiles;
    bool word, shakes;
};

class Release : public SwipeFeedbackTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(Release, PopsAWordAndShakesAnythingElse) {
    const ReleaseCase& c = GetParam();
    shell::Controller::sound = true;
    // Noted before the swipe, since afterwards a shake may already have moved the tiles.
    std::vector<float> rest;
    for (int t : c.tiles) rest.push_back(TileObject(0, t).localPosition.x);
    Swipe(0, c.tiles);
    world.StepFrames(1);
    EXPECT_EQ(feedback->shaking(), c.shakes);
    EXPECT_EQ(Played("wrong"), c.shakes ? 1 : 0);
    // Somewhere in the shake the tiles are off their places.
    float moved = 0;
    float grew = 1;
    // A shaking tile can pass through its own place in any one frame, so the largest offset over
    // twelve frames is kept, and likewise the plate's largest scale.
    for (int f = 0; f < 12; ++f) {
        world.StepFrames(1);
        for (std::size_t i = 0; i < c.tiles.size(); ++i)
            moved = std::max(moved, std::abs(TileObject(0, c.tiles[i]).localPosition.x - rest[i]));
        grew = std::max(grew, feedback->plate->localScale.x);
    }
    // Comparing the two booleans checks both directions: a wrong word must move its tiles by more
    // than 5, and the other cases must not.
    EXPECT_EQ(moved > 5, c.shakes);
    EXPECT_EQ(grew > 1.1f, c.word);  // the word pops
    world.StepSeconds(1);
    EXPECT_FALSE(feedback->shaking());
    for (std::size_t i = 0; i < c.tiles.size(); ++i)
        EXPECT_FLOAT_EQ(TileObject(0, c.tiles[i]).localPosition.x, rest[i]);  // back in place
    EXPECT_FALSE(feedback->plate->activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Swipes, Release,
                         ::testing::Values(ReleaseCase{"AWord", {0, 1, 2}, true, false},
                                           ReleaseCase{"NoWord", {0, 4, 5}, false, true},
                                           ReleaseCase{"OneTileIsNoWordAtAll", {0}, false, false}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(SwipeFeedbackTest, TheSoundSwitchSilencesTheWrongWordButNotItsShake) {
    shell::Controller::sound = false;
    Swipe(0, {0, 4, 5});
    world.StepFrames(1);
    EXPECT_TRUE(feedback->shaking());
    EXPECT_EQ(Played("wrong"), 0);
}

// Tile 4 is part of the wrong swipe and three frames in it is still shaking. Leaving the level
// cuts the shake short, so its place has to be restored on leaving and not only at the shake's
// normal end.
TEST_F(SwipeFeedbackTest, LeavingMidShakePutsTheTilesBack) {
    const float rest = TileObject(0, 4).localPosition.x;
    Swipe(0, {0, 4, 5});
    world.StepFrames(3);
    controller->ReturnToMenu();
    world.StepFrames(1);
    EXPECT_FLOAT_EQ(TileObject(0, 4).localPosition.x, rest);
    EXPECT_FALSE(feedback->shaking());
}

}  // namespace
}  // namespace game1_test
