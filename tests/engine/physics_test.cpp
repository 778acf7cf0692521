// Trigger boxes in the fixed physics steps, and 2D bodies.
#include <algorithm>
#include <functional>
#include <string>

#include "engine/ui.h"
#include "engine_fixture.h"

namespace engine::testing {
namespace {

class PhysicsTest : public EngineTest {
  protected:
    Recorder& Box(const std::string& name, Vec3 at, World& w, EventLog& events) {
        Recorder& r = w.CreateObject(name).AddComponent<Recorder>(events);
        r.object().localPosition = at;
        r.object().size = {100, 100};
        r.object().AddComponent<TriggerBox>();
        return r;
    }
    Recorder& Box(const std::string& name, Vec3 at) { return Box(name, at, world, log); }
    // The log so far, sorted: which side hears first is not part of the contract.
    EventLog Sorted() {
        EventLog out = log;
        std::sort(out.begin(), out.end());
        return out;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Step(World::kFixedStep);
    }
};

TEST_F(PhysicsTest, OverlapFiresEnterOnBothSidesOnceAndLeavingFiresExit) {
    Box("a", {0, 0, 0});
    Recorder& b = Box("b", {500, 0, 0});
    Steps(5);
    log.clear();

    b.object().localPosition = {50, 0, 0};
    world.Step(World::kFixedStep / 2);
    EXPECT_TRUE(log.empty()) << "overlaps are found in the 0.02 s physics steps only";
    world.Step(World::kFixedStep / 2);
    EXPECT_EQ(Sorted(), (EventLog{"a:TriggerEnter:b", "b:TriggerEnter:a"}));
    Steps(10);
    EXPECT_EQ(log.size(), 2u) << "an overlap that lasts fires once";
    log.clear();

    b.object().localPosition = {101, 0, 0};
    Steps(3);
    EXPECT_EQ(Sorted(), (EventLog{"a:TriggerExit:b", "b:TriggerExit:a"}));
    log.clear();
    b.object().localPosition = {100, 0, 0};  // edges touching is no overlap
    Steps(3);
    EXPECT_TRUE(log.empty());
}

TEST_F(PhysicsTest, WhichBoxesTakePart) {
    struct Case {
        const char* what;
        std::function<void(World&, Object& b)> setup;
        float moveTo;  // b's x; a spans -50..50
        bool fires;
    };
    const Case cases[] = {
        {"both shown", [](World&, Object&) {}, 55, true},
        {"one hidden", [](World&, Object& b) { b.SetActive(false); }, 55, false},
        {"one under a hidden parent",
         [](World& w, Object& b) {
             Object& p = w.CreateObject("p");
             b.SetParent(&p);
             p.SetActive(false);
         },
         55, false},
        {"one box disabled",
         [](World&, Object& b) { b.GetComponent<TriggerBox>()->SetEnabled(false); }, 55, false},
        {"box size on a sizeless object",
         [](World&, Object& b) {
             b.size = {0, 0};
             b.GetComponent<TriggerBox>()->size = {30, 30};
         },
         55, true},
        {"box smaller than the object",
         [](World&, Object& b) {
             b.GetComponent<TriggerBox>()->size = {10, 10};
         },
         60, false},
        {"scaled up into reach",
         [](World&, Object& b) {
             b.localScale = {3, 3, 1};
         },
         190, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        EventLog events;
        Box("a", {0, 0, 0}, w, events);
        Recorder& b = Box("b", {500, 0, 0}, w, events);
        c.setup(w, b.object());
        w.Step(World::kFixedStep);
        b.object().localPosition = {c.moveTo, 0, 0};
        events.clear();
        for (int i = 0; i < 3; ++i) w.Step(World::kFixedStep);
        std::sort(events.begin(), events.end());
        const EventLog both{"a:TriggerEnter:b", "b:TriggerEnter:a"};
        EXPECT_EQ(events, c.fires ? both : EventLog{});
    }
}

TEST_F(PhysicsTest, BodiesFallUnderGravityUnlessKinematic) {
    struct Case {
        const char* what;
        bool kinematic;
        float gravityScale;
        Vec2 velocity;
        Vec2 velocityAfter;  // after one second
        Vec2 moved;
    };
    // 50 steps of 0.02 s: velocity first, then position (sum of k * 40 * 0.02 for k = 1..50).
    const Case cases[] = {
        {"falling from rest", false, 1, {0, 0}, {0, 2000}, {0, 1020}},
        {"half gravity", false, 0.5f, {0, 0}, {0, 1000}, {0, 510}},
        {"thrown sideways", false, 1, {100, 0}, {100, 2000}, {100, 1020}},
        {"kinematic at rest", true, 1, {0, 0}, {0, 0}, {0, 0}},
        {"kinematic moving", true, 1, {100, -50}, {100, -50}, {100, -50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        Object& o = w.CreateObject("body");
        o.localPosition = {10, 20, 0};
        auto& body = o.AddComponent<Rigidbody2D>();
        body.isKinematic = c.kinematic;
        body.gravityScale = c.gravityScale;
        body.velocity = c.velocity;
        for (int i = 0; i < 50; ++i) w.Step(World::kFixedStep);
        EXPECT_NEAR(body.velocity.x, c.velocityAfter.x, 0.01);
        EXPECT_NEAR(body.velocity.y, c.velocityAfter.y, 0.01);
        EXPECT_NEAR(o.position().x - 10, c.moved.x, 0.05);
        EXPECT_NEAR(o.position().y - 20, c.moved.y, 0.05);
    }
}

TEST_F(PhysicsTest, BodiesRestWithTheClockStoppedOrWhenHidden) {
    Object& stopped = world.CreateObject("stopped");
    stopped.AddComponent<Rigidbody2D>();
    Object& hidden = world.CreateObject("hidden");
    hidden.AddComponent<Rigidbody2D>();
    hidden.SetActive(false);
    world.timeScale = 0;
    Steps(10);
    EXPECT_EQ(stopped.position(), (Vec3{0, 0, 0}));
    world.timeScale = 1;
    Steps(10);
    EXPECT_GT(stopped.position().y, 0);
    EXPECT_EQ(hidden.position(), (Vec3{0, 0, 0}));
}

}  // namespace
}  // namespace engine::testing
