// The map of levels: a page holding the current level, zoomed by pinching, stars when close.
#include "ui/level_map.h"

#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/store.h"
#include "engine/world.h"
#include "kit/canvas.h"
#include "shell/controller.h"

namespace {

using engine::InputEvent;
using engine::Object;
using engine::World;

// Pages hold 16 levels and start at a multiple of 16: stored level 37 is on the third page, which
// begins at 32, while 15 is still on the first and 16 opens the second.
TEST(LevelMapTest, PageHoldsTheCurrentLevelAndItsNodesAreTheAnchors) {
    struct Case {
        int stored, first;
    } cases[] = {{0, 0}, {15, 0}, {16, 16}, {37, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.stored));
        // Each case has its own world, and with it its own store, so the level must be stored
        // before the map is built.
        World world;
        world.store().SetInt(shell::Controller::IndexLevelGenerale_Playerbref_Name, c.stored);
        Object& root = world.CreateObject("Stages");
        ui::LevelMap map = ui::BuildLevelMap(world, root);
        EXPECT_EQ(map.firstLevel, c.first);
        ASSERT_EQ(map.nodes.size(), 16u);
        EXPECT_EQ(map.nodes.front()->name(), "Level" + std::to_string(c.first));
        EXPECT_EQ(map.zoom->TransformToInstintiat.size(), 16u);
        EXPECT_EQ(map.zoom->ParentLocalScale.get(), map.frame);
        // Every node inside the canvas with the side margins.
        for (Object* node : map.nodes) {
            engine::Rect r = node->WorldRect();
            EXPECT_GE(r.x, 48);
            EXPECT_LE(r.x + r.w, kit::kCanvasWidth - 48);
        }
    }
}

TEST(LevelMapTest, PinchedOpenToFiveEveryNodeShowsAStar) {
    engine::RecordingLog log;  // the zoom writes its scale every frame
    World world;
    Object& root = world.CreateObject("Stages");
    ui::LevelMap map = ui::BuildLevelMap(world, root);
    world.StepFrames(1);
    world.Step(1.f / 60, {{InputEvent::Kind::Press, 0, {500, 900}},
                          {InputEvent::Kind::Press, 1, {580, 900}}});
    // Adds up the markers under all nodes by name, so the total of 16 stands for one on each of
    // the page's 16 nodes.
    auto stars = [&] {
        int n = 0;
        for (Object* node : map.nodes)
            for (auto& child : node->children()) n += child->name() == "MarkerTemplate";
        return n;
    };
    // The fingers start 80 apart and part by 1000 a frame, so four frames take the scale from 1 to
    // 5.
    float left = 500, right = 580;
    for (int i = 0; i < 4; ++i) {  // relative motion 1000 a frame: +1
        left -= 500;
        right += 500;
        world.Step(1.f / 60, {{InputEvent::Kind::Move, 0, {left, 900}},
                              {InputEvent::Kind::Move, 1, {right, 900}}});
    }
    EXPECT_FLOAT_EQ(map.zoom->OldLocalScalX, 5);
    // Stars must appear in the very frame that reaches 5; the further frame at that scale must not
    // add a second set.
    EXPECT_EQ(stars(), 16);
    world.StepFrames(1);
    EXPECT_EQ(stars(), 16);
}

// A count of 0 is raised to 1 and reported once. The log has to exist before the map is built to
// catch that line.
TEST(LevelMapTest, NoLevelsAskedForShowsOneWithALogLine) {
    engine::RecordingLog log;
    World world;
    Object& root = world.CreateObject("Stages");
    ui::LevelMap map = ui::BuildLevelMap(world, root, {540, 900}, 0);
    EXPECT_EQ(map.nodes.size(), 1u);
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
