// When the world next needs a frame, so the loop can sleep on a still screen: the soonest of
// its timed steps, animations, moving bodies and the behaviours that count time, and at once
// while anything changed lately or a finger rests on the screen.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/store.h"
#include "engine/ui.h"
#include "engine_fixture.h"

namespace engine::testing {
namespace {

Sequence WaitThen(detail::WaitAwaiter wait, bool* done) {
    co_await wait;
    *done = true;
}

Sequence EveryFrame() {
    while (true) co_await NextFrame();
}

// Counts real time on its own, as an advert's countdown does.
class Countdown : public Cloneable<Countdown, Behaviour> {
  public:
    double dueAt = 0;  // world real time
    void Update() override {}
    double SecondsUntilDue() const override { return dueAt - world().realTime(); }
};

class SlowStore final : public KeyValueStore {
  public:
    int32_t GetInt(std::string_view) override { return 0; }
    void SetInt(std::string_view, int32_t) override {}
    bool HasKey(std::string_view) override { return false; }
    void SetInts(std::span<const KeyValue>) override {}
    bool Durable() override { return false; }
};

AnimationClip Clip(float length, bool loop, bool keyed, std::vector<AnimationEventKey> events) {
    AnimationClip clip;
    clip.length = length;
    clip.loop = loop;
    if (keyed) clip.keys = {{0, Vec3{1, 1, 1}, {}}, {length, Vec3{2, 2, 1}, {}}};
    clip.events = std::move(events);
    return clip;
}

// Frames of 1/60 s until the world has been quiet long enough to count as still.
void Settle(World& world) {
    for (int i = 0; i <= World::kSettleFrames; ++i) world.Step(1.f / 60);
}

Object& Picture(World& world, const std::string& name, Vec2 size) {
    Object& o = world.CreateObject(name);
    o.size = size;
    o.AddComponent<Image>();
    return o;
}

struct DueCase {
    const char* what;
    std::function<void(World&, Recorder&)> setUp;
    double dueAt;  // real seconds after the set-up; 0: at once; kNeverDue: only input
};

TEST(StillWorld, SleepsUntilTheSoonestThingDue) {
    static bool done = false;
    const std::vector<DueCase> cases = {
        {"nothing but a picture", [](World&, Recorder&) {}, kNeverDue},
        {"a wait of 2 game seconds",
         [](World&, Recorder& r) { r.StartSequence(WaitThen(WaitSeconds(2), &done)); }, 2},
        {"the same wait at half speed",
         [](World& w, Recorder& r) {
             w.timeScale = 0.5f;
             r.StartSequence(WaitThen(WaitSeconds(2), &done));
         },
         4},
        {"game time stopped",
         [](World& w, Recorder& r) {
             w.timeScale = 0;
             r.StartSequence(WaitThen(WaitSeconds(2), &done));
         },
         kNeverDue},
        {"a real-time wait with game time stopped",
         [](World& w, Recorder& r) {
             w.timeScale = 0;
             r.StartSequence(WaitThen(WaitRealSeconds(1.5f), &done));
         },
         1.5},
        {"a sequence stepping every frame",
         [](World&, Recorder& r) { r.StartSequence(EveryFrame()); }, 0},
        {"a timed call, and a later wait",
         [](World&, Recorder& r) {
             r.Invoke("later", 3, [] {});
             r.StartSequence(WaitThen(WaitSeconds(5), &done));
         },
         3},
        // A clip's clock starts at its first frame, the one after the set-up.
        {"a looping clip that only fires an event at 1 s of 16",
         [](World&, Recorder& r) {
             r.object().AddComponent<Animator>().states = {
                 {Clip(16, true, false, {{1, "go"}}), ""}};
         },
         1 + 1 / 60.0},
        {"a keyed clip playing",
         [](World&, Recorder& r) {
             r.object().AddComponent<Animator>().states = {{Clip(2, true, true, {}), ""}};
         },
         0},
        {"a one-shot keyed clip that has ended",
         [](World&, Recorder& r) {
             r.object().AddComponent<Animator>().states = {{Clip(0.02f, false, true, {}), ""}};
         },
         kNeverDue},
        {"a body that gravity pulls",
         [](World&, Recorder& r) { r.object().AddComponent<Rigidbody2D>(); }, 0},
        {"a kinematic body at rest",
         [](World&, Recorder& r) { r.object().AddComponent<Rigidbody2D>().isKinematic = true; },
         kNeverDue},
        {"a kinematic body moving",
         [](World&, Recorder& r) {
             auto& body = r.object().AddComponent<Rigidbody2D>();
             body.isKinematic = true;
             body.velocity = {5, 0};
         },
         0},
        {"a behaviour that counts time itself",
         [](World& w, Recorder& r) {
             r.object().AddComponent<Countdown>().dueAt = w.realTime() + 0.75;
         },
         0.75},
        {"a finger resting on the screen",
         [](World& w, Recorder&) {
             w.Step(1.f / 60, {{InputEvent::Kind::Press, 0, {500, 500}}});
         },
         0},
        {"a write still on its way to the disk",
         [](World& w, Recorder&) { w.SetStore(std::make_unique<SlowStore>()); }, 0},
    };
    for (const DueCase& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        RecordingCanvas canvas;
        world.canvas = &canvas;
        EventLog log;
        Picture(world, "Backdrop", {100, 100});
        Recorder& r = world.CreateObject("Actor").AddComponent<Recorder>(log);
        world.Step(1.f / 60);  // first runs
        const double start = world.realTime();
        c.setUp(world, r);
        Settle(world);
        const double elapsed = world.realTime() - start;
        const double due = world.SecondsUntilNextFrame();
        if (c.dueAt == kNeverDue || c.dueAt == 0)
            EXPECT_EQ(due, c.dueAt);
        else
            EXPECT_NEAR(due, c.dueAt - elapsed, 1e-4);
    }
}

TEST(StillWorld, AChangeKeepsItAwakeForTheSettleFrames) {
    World world;
    RecordingCanvas canvas;
    world.canvas = &canvas;
    Object& moved = Picture(world, "Moved", {100, 100});
    Settle(world);
    ASSERT_EQ(world.SecondsUntilNextFrame(), kNeverDue);
    // An Update that follows another's change acts a frame later: the world stays awake for it.
    moved.SetPosition({40, 0, 0});
    world.Step(1.f / 60);
    ASSERT_TRUE(world.drewThisFrame());
    for (int i = 0; i < World::kSettleFrames; ++i) {
        EXPECT_EQ(world.SecondsUntilNextFrame(), 0) << "quiet frame " << i;
        world.Step(1.f / 60);
    }
    EXPECT_EQ(world.SecondsUntilNextFrame(), kNeverDue);
    // With nothing drawn no change can be seen, so no frame counts as still.
    world.canvas = nullptr;
    Settle(world);
    EXPECT_EQ(world.SecondsUntilNextFrame(), 0);
}

TEST(StillWorld, AnEventOnlyClipIsDueAtItsNextEventRoundTheLoop) {
    World world;
    RecordingCanvas canvas;
    world.canvas = &canvas;
    EventLog log;
    Object& o = world.CreateObject("Car");
    o.AddComponent<Recorder>(log);
    o.AddComponent<Animator>().states = {{Clip(4, true, false, {{1, "go"}}), ""}};
    // Past the event: the next one comes round the loop, 4 - t + 1 seconds on (the clip's
    // clock started a frame after the world's).
    world.StepSeconds(1.5f);
    Settle(world);
    const double t = 1.5 + World::kSettleFrames / 60.0;
    EXPECT_NEAR(world.SecondsUntilNextFrame(), 4 - t + 1, 1e-3);
    // One long frame straight to it fires it: a sleeping loop wakes into that frame.
    log.clear();
    world.Step(static_cast<float>(world.SecondsUntilNextFrame()));
    EXPECT_EQ(log, EventLog{"Car:AnimationEvent:go"});
}

// Sets off on a signal and moves in the next frame's Update, as the menu's car does.
class SetOff : public Cloneable<SetOff, Behaviour> {
  public:
    bool go = false;
    void Update() override {
        if (!go) return;
        go = false;
        object().SetPosition(object().position() + Vec3{10, 0, 0});
    }
    void AnimationEvent(std::string_view) override { go = true; }
};

Sequence SignalAfter(float seconds, bool* go) {
    co_await WaitSeconds(seconds);
    *go = true;
}

TEST(StillWorld, CodeRunOnAClockKeepsItAwakeForTheUpdateItSignals) {
    const std::vector<std::pair<const char*, std::function<void(SetOff&)>>> cases = {
        {"an animation event",
         [](SetOff& s) {
             s.object().AddComponent<Animator>().states = {
                 {Clip(16, true, false, {{1, "go"}}), ""}};
         }},
        {"a sequence after a wait", [](SetOff& s) { s.StartSequence(SignalAfter(1, &s.go)); }},
        {"a timed call", [](SetOff& s) { s.Invoke("go", 1, [&s] { s.go = true; }); }},
    };
    for (const auto& [what, setUp] : cases) {
        SCOPED_TRACE(what);
        World world;
        RecordingCanvas canvas;
        world.canvas = &canvas;
        Object& car = Picture(world, "Car", {100, 100});
        SetOff& setOff = car.AddComponent<SetOff>();
        world.Step(1.f / 60);  // first runs
        setUp(setOff);
        Settle(world);
        const double due = world.SecondsUntilNextFrame();
        ASSERT_GT(due, 0.5);
        ASSERT_LT(due, 1.5);
        // A loop waking at the due time steps straight to it: the signal comes after the
        // Updates of that frame, and the move only in the next.
        world.Step(static_cast<float>(due));
        ASSERT_TRUE(setOff.go);
        EXPECT_EQ(world.SecondsUntilNextFrame(), 0) << "asleep before the car set off";
        world.Step(1.f / 60);
        EXPECT_TRUE(world.drewThisFrame());
        EXPECT_FLOAT_EQ(car.position().x, 10);
    }
}

}  // namespace
}  // namespace engine::testing
