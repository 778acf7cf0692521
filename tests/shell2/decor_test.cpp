// The decor of the menu and the "Stages" scene, played through: the car, the coconut, the cloud,
// the walker and its stars.
#include "behaviours/decor.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "behaviours/motion.h"
#include "engine/gesture.h"
#include "engine/log.h"
#include "engine/shared_state.h"
#include "engine/world.h"
#include "kit/canvas.h"
#include "shell/controller.h"

namespace {

using engine::Object;
using engine::World;

// Each test gets its own world with a single root object, and the decor is built under that root.
// The shared state and the car's go flag live outside the fixture, so SetUp resets them or one
// test's trip would leak into the next. Tests then advance the world by frames or seconds and
// compare positions with those read at the start.
class DecorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::ResetSharedState();
        behaviours::car::go = false;
        root = &world.CreateObject("Scene");
    }
    engine::RecordingLog log;
    World world;
    Object* root = nullptr;
};

TEST_F(DecorTest, MenuCarSetsOffAfterASecondAndStartsOverPastTheRightEdge) {
    auto d = behaviours::BuildMenuDecor(world, *root);
    const float start = d.car->position().x;
    world.StepSeconds(0.9f);
    EXPECT_EQ(d.car->position().x, start);
    world.StepSeconds(0.2f);
    EXPECT_GT(d.car->position().x, start);
    // 1300 / 2 is 650 frames, just under 11 s at 60 frames a second. With 1.1 s already stepped,
    // this lands at 13.1 s, after the first trip and before the second.
    world.StepSeconds(12);  // 1300 units at 2 a frame
    EXPECT_EQ(d.car->position().x, start);
    EXPECT_FALSE(behaviours::car::go);
    // Now 17.6 s in, past the 17 s at which the second trip is due.
    world.StepSeconds(4.5f);  // the next trip, 16 s after the first
    EXPECT_GT(d.car->position().x, start);
    // The streamed front() is evaluated only when the expectation fails, so it never reads an
    // empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(DecorTest, MenuCoconutFallsOnAShakeAndIsGoneBelowTheCanvas) {
    auto d = behaviours::BuildMenuDecor(world, *root);
    // The coconut gets destroyed, after which the raw pointer in d would dangle. The reference
    // tests false instead.
    engine::ObjectRef coconut(d.coconut);
    const float y = d.coconut->position().y;
    world.StepSeconds(1);
    EXPECT_EQ(d.coconut->position().y, y);
    world.mutableInput().acceleration = {1.5f, 1.5f, 1.5f};
    world.StepFrames(10);
    // Back to a magnitude of 1, from about 2.6 during the shake, so the rest of the fall has to go
    // on without shaking.
    world.mutableInput().acceleration = {0, 0, -1};
    EXPECT_GT(coconut->position().y, y);
    world.StepSeconds(3);
    EXPECT_FALSE(coconut);
}

TEST_F(DecorTest, MenuCloudRubbedShowsTheMoonWithOneChime) {
    auto d = behaviours::BuildMenuDecor(world, *root);
    world.StepFrames(1);
    EXPECT_FALSE(d.moon->activeSelf());
    const engine::Vec2 on = d.cloud->WorldRect().Center();
    const engine::Vec2 off{on.x - 200, on.y};
    engine::Gestures g;
    g.Press(on);
    // Five trips out and back end on the cloud, so the release also happens over it.
    for (int i = 0; i < 5; ++i) {
        g.MoveTo(off);
        g.MoveTo(on);
    }
    g.Release(on);
    g.Run(world);
    EXPECT_TRUE(d.moon->activeSelf());
    world.StepSeconds(1);
    // Comparing the whole list also rejects a second chime or any other sound.
    EXPECT_EQ(world.recordingAudio().played, std::vector<std::string>{"star"});
    EXPECT_FALSE(d.moon->GetComponent<engine::Animator>()->enabled());  // idle again
}

TEST_F(DecorTest, MenuDecorLeavesTheButtonsBelowItTouchable) {
    // A button under the palm and the coconut still gets the press.
    Object& under = world.CreateObject("Under", root);
    under.localPosition = {140, 1050, 0};
    under.size = {300, 300};
    under.AddComponent<engine::Button>();
    // Built after the button, so the decor joins the root later than the button does.
    auto d = behaviours::BuildMenuDecor(world, *root);
    EXPECT_EQ(world.HitTest({170, 1010}), &under);
    EXPECT_EQ(world.HitTest(d.car->WorldRect().Center()), d.car);
}

TEST_F(DecorTest, StagesWalkerCatchesTheStarOverItAndStaysOnTheCanvas) {
    auto d = behaviours::BuildStagesDecor(world, *root);
    bool swelled = false;
    // Waits at most 480 frames, and stops on the first swollen frame so that the 1.6 s below count
    // from the catch.
    for (int i = 0; i < 60 * 8 && !swelled; ++i) {
        world.StepFrames(1);
        swelled = d.basket->localScale.x == 1.5f;
    }
    EXPECT_TRUE(swelled);
    world.StepSeconds(1.6f);
    EXPECT_EQ(d.basket->localScale.x, 1);
    world.StepSeconds(8);
    int left = 0;  // gone below the canvas by now
    // Each comparison adds 0 or 1, and only direct children of the root are counted.
    for (auto& child : root->children()) left += child->tag() == "najma";
    EXPECT_EQ(left, 0);
    auto& played = world.recordingAudio().played;
    // Three chimes as the stars come into view, one from the catcher.
    EXPECT_EQ(std::count(played.begin(), played.end(), "star"), 4);

    world.mutableInput().horizontalAxis = 1;
    world.StepSeconds(5);
    // Within the margin, give or take its walking sway.
    EXPECT_LE(d.walker->WorldRect().x + d.walker->WorldRect().w, kit::kCanvasWidth - 40);
    // The basket may reach into the walker's 40 unit margin, but not past the canvas edge.
    EXPECT_LE(d.basket->WorldRect().x + d.basket->WorldRect().w, kit::kCanvasWidth);
    EXPECT_EQ(d.walker->GetComponent<engine::Animator>()->currentState(), "walk right");
    world.mutableInput().horizontalAxis = 0;
    world.StepFrames(2);
    EXPECT_EQ(d.walker->GetComponent<engine::Animator>()->currentState(), "idle");
    EXPECT_EQ(d.walker->GetComponent<engine::Rigidbody2D>()->velocity.y, 0);
}

}  // namespace
