// The short celebration in the wait between a level's last word and its success panel.
#include "progression/celebration.h"

#include <algorithm>

#include "game1_fixture.h"

namespace game1_test {
namespace {

class CelebrationTest : public Game1Fixture {
  protected:
    // Build comes first because it sets success, whose parent object is handed to
    // BuildCelebration. Play comes last, so the celebration is in place before the level is shown.
    void SetUp() override {
        Game1Fixture::SetUp();
        Build();
        celebration = &progression::BuildCelebration(world, *success->object().parent());
        Play();  // the four-word level: قلم (0 1 2), باب (4 5 6), بيت (12 13 14), سر (3 7)
    }
    // Counts the entries of this name in the recorded audio list, so a sound started twice gives
    // 2.
    int Played(const std::string& name) {
        auto& played = world.recordingAudio().played;
        return static_cast<int>(std::count(played.begin(), played.end(), name));
    }
    progression::Celebration* celebration = nullptr;
};

TEST_F(CelebrationTest, TheLastWordStartsItAndTheSuccessPanelFollowsIt) {
    shell::Controller::sound = true;
    FindWords(0, {{0, 1, 2}, {4, 5, 6}, {12, 13, 14}});
    world.StepFrames(2);
    EXPECT_FALSE(celebration->playing()) << "not before the level is done";
    FindWords(0, {{3, 7}});
    world.StepFrames(2);
    EXPECT_TRUE(celebration->playing());
    EXPECT_TRUE(celebration->overlay->activeInHierarchy());
    EXPECT_EQ(Played("celebration"), 1);
    EXPECT_FALSE(SuccessShown());
    // The extra 0.1 s steps past the end of the picture. With the second stepped below, the total
    // must outlast the panel's delay of about two seconds after the last word.
    world.StepSeconds(progression::Celebration::kSeconds + 0.1f);
    EXPECT_FALSE(celebration->playing());
    EXPECT_FALSE(celebration->overlay->activeInHierarchy());
    world.StepSeconds(1);
    EXPECT_TRUE(SuccessShown());
}

TEST_F(CelebrationTest, TheSoundSwitchSilencesItButNotItsPicture) {
    shell::Controller::sound = false;
    FindWords(0, {{0, 1, 2}, {4, 5, 6}, {12, 13, 14}, {3, 7}});
    world.StepFrames(2);
    // Shows that the celebration did start, so the missing sound below comes from the switch.
    EXPECT_TRUE(celebration->playing());
    EXPECT_EQ(Played("celebration"), 0);
}

}  // namespace
}  // namespace game1_test
