// Pinch zoom: exactly two touches, amount from the fingers' relative motion, direction from the
// change of their distance, limits tested before each change; PanZoom's markers at scale 5.
#include "ui/zoom.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/log.h"
#include "engine/world.h"
#include "ui/pan_zoom.h"

namespace {

using engine::InputEvent;
using engine::Object;
using engine::Vec2;
using engine::Vec3;
using engine::World;

// Fingers by touch id; each call is one frame at 60 frames a second.
class Fingers {
  public:
    explicit Fingers(World& world) : world_(world) {}
    // Presses all the given fingers in one frame and remembers where they are, since Move() takes
    // offsets and not positions.
    void Down(std::map<int, Vec2> at) {
        std::vector<InputEvent> events;
        for (auto& [id, p] : at) {
            events.push_back({InputEvent::Kind::Press, id, p});
            at_[id] = p;
        }
        world_.Step(1.f / 60, events);
    }
    // Moves each finger by its offset in one frame.
    void Move(std::map<int, Vec2> by) {
        // An id that is not down starts from the origin here and is sent as a move without a
        // press; the check after UpAll() relies on that.
        std::vector<InputEvent> events;
        for (auto& [id, d] : by) {
            at_[id] = at_[id] + d;
            events.push_back({InputEvent::Kind::Move, id, at_[id]});
        }
        world_.Step(1.f / 60, events);
    }
    // Two fingers on a horizontal line moving apart (positive) or together by `each` a frame.
    void Spread(float each, int frames = 1) {
        // The distance changes by twice `each`. Finger 0 has to be the left one, or a positive
        // value would bring them together.
        for (int i = 0; i < frames; ++i) Move({{0, {-each, 0}}, {1, {each, 0}}});
    }
    void UpAll() {
        std::vector<InputEvent> events;
        for (auto& [id, p] : at_) events.push_back({InputEvent::Kind::Release, id, p});
        at_.clear();
        world_.Step(1.f / 60, events);
    }

  private:
    World& world_;
    std::map<int, Vec2> at_;
};

class ZoomTest : public ::testing::Test {
  protected:
    // Puts a zoom of type Z on an 800 x 800 rect under a reference object. The caller must still
    // run one frame before touching anything, as that is when the zoom takes over the reference's
    // scale.
    template <class Z>
    Z& Attach(Vec3 referenceScale) {
        World::BuildScope scope(world);
        reference = &world.CreateObject("Reference");
        reference->localScale = referenceScale;
        rect = &world.CreateObject("Rect", reference);
        rect->size = {800, 800};
        auto& zoom = rect->AddComponent<Z>();
        zoom.ParentLocalScale = reference;
        return zoom;
    }
    // The fingers are 200 apart, the starting distance for the numbers in the tests that use this.
    void TwoFingersDown() { fingers.Down({{0, {400, 1000}}, {1, {600, 1000}}}); }

    // Being the first member, the log records from before the world exists until after it is gone.
    engine::RecordingLog log;  // PanZoom writes its scale every frame
    World world;
    Fingers fingers{world};
    Object* reference = nullptr;
    Object* rect = nullptr;
};

// Both axes are copied separately from the reference, but z becomes 0 although the reference has
// 1. The speed of 0.001 means that 1000 units of relative motion change the scale by 1.
TEST_F(ZoomTest, StartsAtTheReferenceScaleWithNoDepth) {
    auto& zoom = Attach<ui::Zoom>({0.8f, 1.2f, 1});
    world.StepFrames(1);
    EXPECT_EQ(rect->localScale, (Vec3{0.8f, 1.2f, 0}));
    EXPECT_EQ(zoom.OldLocalScalX, 0.8f);
    EXPECT_EQ(zoom.OldLocalScalY, 1.2f);
    EXPECT_EQ(zoom.zoomModifierSpeed, 0.001f);
}

// Three fingers do nothing even while spreading, and two moving alike have no relative motion. In
// the turning case the fingers end at (500, 900) and (500, 1100): they moved relative to each
// other, yet with the distance unchanged there is no direction to zoom in.
TEST_F(ZoomTest, OnlyTwoFingersThatChangeTheirDistanceZoom) {
    struct Case {
        const char* what;
        std::map<int, Vec2> down;
        std::map<int, Vec2> move;
    } cases[] = {
        {"one finger", {{0, {400, 1000}}}, {{0, {-100, 0}}}},
        {"three fingers spreading",
         {{0, {400, 1000}}, {1, {600, 1000}}, {2, {500, 800}}},
         {{0, {-100, 0}}, {1, {100, 0}}, {2, {0, -100}}}},
        {"two moving together",
         {{0, {400, 1000}}, {1, {600, 1000}}},
         {{0, {50, 30}}, {1, {50, 30}}}},
        // Turning about their middle: they move relative to each other, the distance stays 200.
        {"two turning", {{0, {400, 1000}}, {1, {600, 1000}}}, {{0, {100, -100}}, {1, {-100, 100}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, so fingers left down by one case cannot count in the next.
        World w;
        Fingers f(w);
        Object* o;
        ui::Zoom* zoom;
        {
            World::BuildScope scope(w);
            Object& ref = w.CreateObject("Reference");
            o = &w.CreateObject("Rect", &ref);
            zoom = &o->AddComponent<ui::Zoom>();
            zoom->ParentLocalScale = &ref;
        }
        w.StepFrames(1);
        f.Down(c.down);
        f.Move(c.move);
        EXPECT_EQ(zoom->OldLocalScalX, 1);
        EXPECT_EQ(o->localScale, (Vec3{1, 1, 0}));
    }
}

TEST_F(ZoomTest, SpreadingAddsAndPinchingTakesTheSameAmountFromBothAxes) {
    auto& zoom = Attach<ui::Zoom>({1, 0.5f, 1});
    world.StepFrames(1);
    TwoFingersDown();
    EXPECT_EQ(zoom.OldLocalScalX, 1);  // pressing is no movement
    fingers.Spread(50);                // relative motion 100: 0.1
    EXPECT_FLOAT_EQ(zoom.OldLocalScalX, 1.1f);
    EXPECT_FLOAT_EQ(zoom.OldLocalScalY, 0.6f);  // the difference is kept, not the ratio
    EXPECT_FLOAT_EQ(rect->localScale.y, 0.6f);
    EXPECT_FLOAT_EQ(zoom.zoomModifier, 0.1f);
    // The two distances are those before and after the last frame: 200, then 300 once each finger
    // has moved 50 outwards.
    EXPECT_FLOAT_EQ(zoom.touchesPrevPosDiffirence, 200);
    EXPECT_FLOAT_EQ(zoom.touchesCurPosDifference, 300);
    // Each frame closes the distance by 50 and takes 0.05, so two of them undo the 0.1 gained
    // above.
    fingers.Spread(-25, 2);
    EXPECT_FLOAT_EQ(zoom.OldLocalScalX, 1.0f);
    EXPECT_FLOAT_EQ(zoom.OldLocalScalY, 0.5f);
    fingers.UpAll();
    fingers.Spread(100);  // no fingers down
    EXPECT_FLOAT_EQ(zoom.OldLocalScalX, 1.0f);
}

TEST_F(ZoomTest, LimitsAreTestedBeforeEachChangeSoOneFrameCanPassThem) {
    struct Case {
        const char* what;
        bool pan;
        float start;
        float each;  // per finger per frame; relative motion twice that
        float end;
    } cases[] = {
        {"Zoom grows while under 1.5", false, 1, 200, 1.8f},  // 1 -> 1.4 -> 1.8
        {"Zoom shrinks while over a third", false, 0.9f, -125,
         0.15f},                                              // 0.9 -> 0.65 -> 0.4 -> 0.15
        {"PanZoom grows while under 10", true, 1, 2000, 13},  // 1 -> 5 -> 9 -> 13
        {"PanZoom shrinks while over the reference", true, 2, -300, 0.8f},  // 2 -> 1.4 -> 0.8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        Fingers f(w);
        ui::PinchZoom* zoom;
        {
            World::BuildScope scope(w);
            Object& ref = w.CreateObject("Reference");
            // For Zoom the lower limit is a third of the reference, so the reference equals the
            // start; for PanZoom it is the reference itself, kept at 1 while the start differs.
            ref.localScale = {c.pan ? 1.f : c.start, 1, 1};
            Object& o = w.CreateObject("Rect", &ref);
            if (c.pan)
                zoom = &o.AddComponent<ui::PanZoom>();
            else
                zoom = &o.AddComponent<ui::Zoom>();
            zoom->ParentLocalScale = &ref;
        }
        w.StepFrames(1);
        // Must follow the first frame, in which the zoom overwrites these fields with the
        // reference's scale.
        zoom->OldLocalScalX = zoom->OldLocalScalY = c.start;
        f.Down({{0, {500, 1000}}, {1, {600, 1000}}});
        // Shrinking: the fingers start far apart so they never cross.
        if (c.each < 0) f.Spread(2000);
        // Moving the fingers apart has itself zoomed, so the start value is set again. They are
        // now 4100 apart, and the fastest row closes 600 a frame, which leaves 500 after six
        // frames.
        zoom->OldLocalScalX = zoom->OldLocalScalY = c.start;
        f.Spread(c.each, 6);
        EXPECT_NEAR(zoom->OldLocalScalX, c.end, 1e-4);
    }
}

// The limit begins at 0.9 / 3 = 0.3. The ninth frame goes from 0.34 to 0.27, and the tenth changes
// nothing. Lowering the reference to 0.3 moves the limit to 0.1 without a restart, so the next
// frame can reach 0.20.
TEST_F(ZoomTest, ReferenceScaleIsReadAtEachTestSoItMovesTheLowerLimit) {
    auto& zoom = Attach<ui::Zoom>({0.9f, 0.9f, 1});
    world.StepFrames(1);
    fingers.Down({{0, {0, 1000}}, {1, {1000, 1000}}});
    fingers.Spread(-35, 10);  // 0.07 a frame: 0.9, 0.83, ... 0.34, 0.27, then held
    EXPECT_NEAR(zoom.OldLocalScalX, 0.27f, 1e-4);
    fingers.Spread(-35, 2);
    EXPECT_NEAR(zoom.OldLocalScalX, 0.27f, 1e-4);
    reference->localScale = {0.3f, 0.3f, 1};  // the limit is now 0.1
    fingers.Spread(-35, 1);
    EXPECT_NEAR(zoom.OldLocalScalX, 0.20f, 1e-4);
}

// Without a reference the scale starts at 1 and zooming still works: three frames of 0.1 give 1.3.
// The single log line after five frames shows that the message is not repeated each frame.
TEST_F(ZoomTest, MissingReferenceSaysSoOnceAndZoomsFromOne) {
    ui::Zoom* zoom;
    {
        World::BuildScope scope(world);
        rect = &world.CreateObject("Rect");
        zoom = &rect->AddComponent<ui::Zoom>();
    }
    world.StepFrames(1);
    TwoFingersDown();
    fingers.Spread(50, 3);
    EXPECT_NEAR(zoom->OldLocalScalX, 1.3f, 1e-4);
    EXPECT_EQ(log.lines().size(), 1u);
}

// AttachZoom supplies a reference under the same parent as the panel, so the limit stays tied to
// the authored 0.9 while the panel's own scale changes. Eight frames of 0.08 lead from 0.9 to
// 0.26, already under 0.3, and the last two are held.
TEST_F(ZoomTest, AttachZoomKeepsThePanelsScaleAsItsReference) {
    Object* panel;
    {
        World::BuildScope scope(world);
        Object& parent = world.CreateObject("Game2");
        panel = &world.CreateObject("Grid", &parent);
        panel->localScale = {0.9f, 0.9f, 1};
    }
    auto& zoom = ui::AttachZoom(*panel);
    world.StepFrames(1);
    ASSERT_NE(zoom.ParentLocalScale.get(), nullptr);
    EXPECT_EQ(zoom.ParentLocalScale->parent(), panel->parent());
    EXPECT_EQ(panel->localScale, (Vec3{0.9f, 0.9f, 0}));
    fingers.Down({{0, {0, 1000}}, {1, {1000, 1000}}});
    fingers.Spread(-40, 10);  // 0.08 a frame: down to a third of 0.9, one step past it
    EXPECT_NEAR(zoom.OldLocalScalX, 0.26f, 1e-4);
}

// ---------------------------------------------------------------- markers

class MarkersTest : public ZoomTest {
  protected:
    // Adds three anchors inside the zoomed rect, at x -200, 0 and 200, and an inactive marker as
    // the template. All of it is in place before the first frame, which may already have to show
    // markers.
    ui::PanZoom& Build(float referenceScale) {
        auto& zoom = Attach<ui::PanZoom>({referenceScale, referenceScale, 1});
        World::BuildScope scope(world);
        for (int i = 0; i < 3; ++i) {
            Object& anchor = world.CreateObject("Anchor" + std::to_string(i), rect);
            anchor.localPosition = {-200.f + 200 * i, 50, 0};
            anchors.push_back(&anchor);
            zoom.TransformToInstintiat.emplace_back(&anchor);
        }
        Object& marker = world.CreateObject("Marker");
        marker.size = {10, 10};
        marker.SetActive(false);
        zoom.PrefabsToInstintiat = &marker;
        return zoom;
    }
    // Markers under each anchor, shown and not being destroyed.
    std::vector<int> Markers() const {
        std::vector<int> n;
        for (Object* a : anchors) {
            int count = 0;
            // A destroyed marker can still be listed among the children, so being listed is not
            // enough to count.
            for (auto& child : a->children()) count += !child->destroyed() && child->activeSelf();
            n.push_back(count);
        }
        return n;
    }
    std::vector<Object*> anchors;
};

// Follows the markers through a whole cycle: none at 4, one per anchor at 5, no more at 8, none at
// 4.5 and a new set at 5.5. InstintiatNow is true while a set may still be made and false once it
// has been, which is what stops a second set at larger scales.
TEST_F(MarkersTest, ShownOnceAtScaleFiveAndRemovedBelow) {
    auto& zoom = Build(1);
    world.StepFrames(1);
    fingers.Down({{0, {500, 1000}}, {1, {600, 1000}}});
    fingers.Spread(500, 3);  // +1 a frame: 4
    EXPECT_EQ(Markers(), (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(zoom.InstintiatNow);
    fingers.Spread(500, 1);  // 5
    EXPECT_EQ(Markers(), (std::vector<int>{1, 1, 1}));
    EXPECT_FALSE(zoom.InstintiatNow);
    ASSERT_EQ(zoom.instintiatedObject.size(), 3u);
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        Object* m = zoom.instintiatedObject[i].get();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->parent(), anchors[i]);
        EXPECT_EQ(m->position(), anchors[i]->position());
    }
    fingers.Spread(500, 3);  // 8: no more markers
    EXPECT_EQ(Markers(), (std::vector<int>{1, 1, 1}));

    // Markers follow their anchors.
    anchors[0]->localPosition.x += 30;
    // Compared without running a frame: the marker is a child of its anchor, so its position
    // follows at once.
    EXPECT_EQ(zoom.instintiatedObject[0]->position(), anchors[0]->position());

    // Seven frames of -0.5 go from 8 to 4.5. Passing below 5 must remove the markers, empty the
    // list and set the flag again, or the next spread could not show them.
    fingers.Spread(-250, 7);  // -0.5 a frame: 4.5
    ASSERT_LT(zoom.OldLocalScalX, 5);
    EXPECT_EQ(Markers(), (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(zoom.InstintiatNow);
    EXPECT_TRUE(zoom.instintiatedObject.empty());
    fingers.Spread(500, 1);  // 5.5: shown again
    EXPECT_EQ(Markers(), (std::vector<int>{1, 1, 1}));
}

// The first frame both takes the scale of 5 from the reference and tests it, so no pinch is needed
// for the markers to appear.
TEST_F(MarkersTest, StartingAtFiveShowsThemInTheFirstFrame) {
    Build(5);
    world.StepFrames(1);
    EXPECT_EQ(Markers(), (std::vector<int>{1, 1, 1}));
}

// An anchor destroyed after being listed gets no marker, and the other two still get theirs.
TEST_F(MarkersTest, RemovedAnchorIsSkippedAndAMissingTemplateIsLogged) {
    auto& zoom = Build(1);
    world.Destroy(*anchors[1]);
    world.StepFrames(1);
    // Setting x alone is enough to bring out the markers; y is still 1 here.
    zoom.OldLocalScalX = 5;
    world.StepFrames(1);
    EXPECT_EQ(zoom.instintiatedObject.size(), 2u);

    // A map with no marker template.
    World w;
    ui::PanZoom* bare;
    {
        World::BuildScope scope(w);
        Object& ref = w.CreateObject("Reference");
        // A reference at 6 puts the scale past 5 in the first frame, so the missing template comes
        // into play right away.
        ref.localScale = {6, 6, 1};
        bare = &w.CreateObject("Rect", &ref).AddComponent<ui::PanZoom>();
        bare->ParentLocalScale = &ref;
    }
    // The log records both worlds, so the lines of the first one are dropped before the second
    // runs.
    log.Clear();
    w.StepFrames(1);
    // The flag falls even though nothing could be made.
    EXPECT_FALSE(bare->InstintiatNow);
    EXPECT_TRUE(log.Contains("no marker"));
}

#ifndef NDEBUG
// Built only where NDEBUG is not defined. The first frame's output is cleared, then three frames
// must give exactly three lines, each holding just the scale.
TEST_F(MarkersTest, WritesItsScaleToTheLogEveryFrame) {
    Build(1);
    world.StepFrames(1);
    log.Clear();
    world.StepFrames(3);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"1", "1", "1"}));
}
#endif

}  // namespace
