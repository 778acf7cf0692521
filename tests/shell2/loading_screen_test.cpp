// The loading screen: its fades, the load behind it, and that it outlives the scene it replaces.
#include "shell/loading_screen.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/log.h"
#include "engine/shared_state.h"
#include "engine/world.h"
#include "shell/controller.h"

namespace {

using engine::Object;
using engine::World;
using shell::SceneLoader;

// Scenes A and B both build the loading screen, as real scenes would, and the fixture keeps raw
// pointers to the loader, its screen and its canvas group. The tests go on using those pointers
// after A is replaced by B, so they rely on the loader and its parts surviving the change.
class LoadingScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::ResetSharedState();
        for (const char* name : {"A", "B"})
            world.RegisterScene(name, [this, name](World& w) {
                // The letter picks the counter: "A" gives 0 and "B" gives 1.
                ++builds[name[0] - 'A'];
                w.CreateObject(std::string("Scene") + name);
                shell::BuildLoadingScreen(w);
            });
        world.LoadSceneNow("A");
        world.StepFrames(1);
        // A's builder has already made the loader, so this call hands back that one.
        loader = &shell::BuildLoadingScreen(world);
        screen = loader->loadingScreen.get();
        group = loader->canvasGroup.get();
    }
    int LoadersInWorld() const {
        int n = 0;
        // Looks at root objects only; a loader nested under another object would not be counted.
        for (auto& root : world.roots()) n += root->GetComponent<SceneLoader>() != nullptr;
        return n;
    }

    World world;
    int builds[2] = {};
    SceneLoader* loader = nullptr;
    Object* screen = nullptr;
    engine::CanvasGroup* group = nullptr;
};

TEST_F(LoadingScreenTest, BuiltHiddenAndTransparentWithASpinner) {
    // Fatal checks, because the lines below dereference both pointers.
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(screen->activeSelf());
    EXPECT_EQ(group->alpha, 0);
    EXPECT_TRUE(loader->object().dontDestroyOnLoad);
    EXPECT_NE(screen->Find("Spinner"), nullptr);
    EXPECT_EQ(LoadersInWorld(), 1);
}

TEST_F(LoadingScreenTest, FadeAtSixtyFramesASecondTakesAboutSixtyFramesToExactlyTheTarget) {
    struct Case {
        float from, to;
    } cases[] = {{0.3f, 1}, {1, 0}, {0, 1}};
    // The duration is for the whole fade, whatever the distance: 0.3 to 1 moves about 0.012 a
    // frame and 1 to 0 about 0.017, yet both need some 60 frames.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        group->alpha = c.from;
        loader->StartSequence(loader->FadeLoadingScreen(c.to, 1));
        EXPECT_EQ(group->alpha, c.from);  // the first frame shows where the screen was
        int frames = 0;
        float last = c.from;
        // The cap ends the loop if the target is never hit exactly, and the upper bound on frames
        // then fails.
        while (group->alpha != c.to && frames < 200) {
            world.StepFrames(1);
            ++frames;
            // Linear and never past the target.
            EXPECT_LE(std::min(c.from, c.to), group->alpha);
            EXPECT_LE(group->alpha, std::max(c.from, c.to));
            // For a rising fade alpha may not drop. For a falling one the right side must be
            // false, so alpha has to go down on every frame.
            EXPECT_EQ(c.to > c.from, group->alpha >= last);
            last = group->alpha;
        }
        EXPECT_GE(frames, 59);
        EXPECT_LE(frames, 61);
        // A finished fade must leave alpha alone.
        world.StepFrames(5);
        EXPECT_EQ(group->alpha, c.to);
    }
}

TEST_F(LoadingScreenTest, ZeroOrNegativeDurationSetsTheTargetAtOnce) {
    for (float duration : {0.f, -1.f}) {
        group->alpha = 0.25f;
        // No frame is stepped before the check, so the target has to be set inside the
        // StartSequence call.
        loader->StartSequence(loader->FadeLoadingScreen(0.75f, duration));
        EXPECT_EQ(group->alpha, 0.75f) << duration;
    }
}

TEST_F(LoadingScreenTest, LoadDoneAtOnceStillShowsTheScreenForAboutTwoSeconds) {
    loader->sceneToLoad = "B";
    engine::ObjectRef loaderObject(&loader->object());
    loader->StartGame();
    EXPECT_TRUE(screen->activeSelf());
    EXPECT_TRUE(loader->loading());

    int visible = 0;
    // Lies outside the alpha range, so a scene change that was never seen fails the check for 1.
    float opacityWhenReplaced = -1;
    float spin = 0;
    Object* spinner = screen->Find("Spinner");
    while (screen->activeSelf() && visible < 400) {
        // Read ahead of the step, so that the one frame in which the scene changes can be told
        // apart.
        const bool before = world.sceneName() == "A";
        world.StepFrames(1);
        ++visible;
        if (before && world.sceneName() == "B") opacityWhenReplaced = group->alpha;
        // Keeps the largest angle of either sign, since the spinner may be back at 0 when the loop
        // ends.
        spin = std::max(spin, std::abs(spinner->rotation));
    }
    // 118 to 130 frames is roughly 1.97 to 2.17 s at 60 frames a second.
    EXPECT_GE(visible, 118);
    EXPECT_LE(visible, 130);
    EXPECT_EQ(world.sceneName(), "B");
    EXPECT_EQ(opacityWhenReplaced, 1);  // fully covered while the scenes changed
    EXPECT_EQ(group->alpha, 0);
    EXPECT_FALSE(loader->loading());
    EXPECT_GT(spin, 0);

    // The loader carried over; B's builder found it rather than making a second.
    EXPECT_TRUE(loaderObject);
    EXPECT_EQ(world.FindByName("SceneA"), nullptr);
    EXPECT_NE(world.FindByName("SceneB"), nullptr);
    EXPECT_EQ(LoadersInWorld(), 1);
    EXPECT_EQ(world.roots().back().get(), &loader->object());  // drawn above the new scene
}

TEST_F(LoadingScreenTest, SecondPressDuringALoadIsIgnored) {
    loader->sceneToLoad = "B";
    loader->StartGame();
    // Half a second in, well inside a load that takes about two.
    world.StepFrames(30);
    // Created after the first press, so the single line expected comes from the second.
    engine::RecordingLog log;
    loader->StartGame();
    EXPECT_EQ(log.lines().size(), 1u);
    world.StepSeconds(3);
    // A second load would have run B's builder again and made this 2.
    EXPECT_EQ(builds[1], 1);
    EXPECT_EQ(group->alpha, 0);
    EXPECT_FALSE(screen->activeSelf());
}

TEST_F(LoadingScreenTest, UnknownSceneSaysSoAndLeavesTheScreenHidden) {
    loader->sceneToLoad = "Nowhere";
    engine::RecordingLog log;
    loader->StartGame();
    // Long enough for a full load, so a screen or scene change that came late would show up too.
    world.StepSeconds(3);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_FALSE(screen->activeSelf());
    EXPECT_FALSE(loader->loading());
    EXPECT_EQ(world.sceneName(), "A");
}

TEST_F(LoadingScreenTest, LoadBehindScreenUsesTheOneLoader) {
    shell::LoadBehindScreen(world, "B");
    // Already true before any frame is stepped: the load starts within the call.
    EXPECT_TRUE(loader->loading());
    EXPECT_EQ(loader->sceneToLoad, "B");
    world.StepSeconds(3);
    EXPECT_EQ(world.sceneName(), "B");
    EXPECT_EQ(LoadersInWorld(), 1);
}

}  // namespace
