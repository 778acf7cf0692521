// Animator: states chosen by bool parameters, keyed scale and colour, events by name, restarts.
#include <string>
#include <vector>

#include "engine/ui.h"
#include "engine_fixture.h"

namespace engine::testing {
namespace {

// Makes a clip with no keys or events; each test adds those it needs before copying the clip into
// a state.
AnimationClip Clip(std::string name, float length, bool loop = false) {
    AnimationClip clip;
    clip.name = std::move(name);
    clip.length = length;
    clip.loop = loop;
    return clip;
}

class AnimatorTest : public EngineTest {
  protected:
    // The object's name matters: Events looks for entries that begin with "pop:". The recorder
    // writes to the log passed in, so a test with its own world can keep its own log.
    Animator& Animated(World& w, EventLog& events, Object* parent = nullptr) {
        Object& o = w.CreateObject("pop", parent);
        o.AddComponent<Recorder>(events);
        return o.AddComponent<Animator>();
    }
    // The animation events in the log, in order.
    EventLog Fired() const {
        EventLog out;
        for (const auto& e : log)
            if (e.find(":AnimationEvent:") != std::string::npos) out.push_back(e);
        return out;
    }
    // Matches whole entries, so an event whose name merely starts with the given one is not
    // counted.
    static std::size_t Events(const EventLog& events, const std::string& name) {
        std::size_t n = 0;
        for (const auto& e : events) n += e == "pop:AnimationEvent:" + name;
        return n;
    }
};

TEST_F(AnimatorTest, EventFiresOnceAndAgainEachTimeTheClipRestarts) {
    struct Case {
        const char* what;
        void (*stop)(Object& o, Animator& a);
        void (*start)(Object& o, Animator& a);
        // With 0 the stop and the start happen with no frame between them, so the restart must be
        // noticed even though no frame ever saw the object stopped.
        int framesBetween;
    };
    const Case cases[] = {
        {"hidden for a while", [](Object& o, Animator&) { o.SetActive(false); },
         [](Object& o, Animator&) { o.SetActive(true); }, 30},
        {"hidden and shown between two frames", [](Object& o, Animator&) { o.SetActive(false); },
         [](Object& o, Animator&) { o.SetActive(true); }, 0},
        {"parent hidden and shown between two frames",
         [](Object& o, Animator&) { o.parent()->SetActive(false); },
         [](Object& o, Animator&) { o.parent()->SetActive(true); }, 0},
        {"switched off for a while", [](Object&, Animator& a) { a.SetEnabled(false); },
         [](Object&, Animator& a) { a.SetEnabled(true); }, 30},
        {"switched off and on between two frames",
         [](Object&, Animator& a) { a.SetEnabled(false); },
         [](Object&, Animator& a) { a.SetEnabled(true); }, 0},
    };
    // A new world and log for each case keep the counts independent. The parent object is there
    // for the case that hides the parent.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        EventLog events;
        Animator& animator = Animated(w, events, &w.CreateObject("parent"));
        AnimationClip clip = Clip("pop", 0.5f);
        clip.events.push_back({0.1f, "ping"});
        animator.states.push_back({clip, ""});
        // Sixty steps make one second, twice the clip's length, so a clip that wrongly looped
        // would fire its event a second time.
        for (int i = 0; i < 60; ++i) w.Step(1.f / 60.f);
        EXPECT_EQ(Events(events, "ping"), 1u);

        c.stop(animator.object(), animator);
        for (int i = 0; i < c.framesBetween; ++i) w.Step(1.f / 60.f);
        EXPECT_EQ(Events(events, "ping"), 1u) << "nothing plays while hidden or off";
        c.start(animator.object(), animator);
        for (int i = 0; i < 60; ++i) w.Step(1.f / 60.f);
        // The second firing shows that the clip began again from 0. Had it resumed from its held
        // end, the event time of 0.1 s would not have been passed again.
        EXPECT_EQ(Events(events, "ping"), 2u);
    }
}

TEST_F(AnimatorTest, EventFiresInTheFrameItsTimeIsReached) {
    Animator& animator = Animated(world, log);
    AnimationClip clip = Clip("pop", 1);
    // Events sit on both ends of the clip as well as inside it, since the first and last instants
    // are the easiest to miss or repeat.
    clip.events = {{0, "start"}, {0.5f, "middle"}, {1, "end"}};
    animator.states.push_back({clip, ""});
    world.Step(0.25f);  // the clip starts at 0 in its first frame
    EXPECT_EQ(Fired(), EventLog{"pop:AnimationEvent:start"});
    world.Step(0.25f);
    // The first step only starts the clip, so three steps of 0.25 s bring it to 0.5, not 0.75.
    world.Step(0.25f);
    EXPECT_EQ(Fired(), (EventLog{"pop:AnimationEvent:start", "pop:AnimationEvent:middle"}));
    // These steps reach 0.75, then 1, then stay at 1. The extra one checks that the end event does
    // not fire again while the last frame is held.
    for (int i = 0; i < 3; ++i) world.Step(0.25f);
    EXPECT_EQ(Fired(), (EventLog{"pop:AnimationEvent:start", "pop:AnimationEvent:middle",
                                 "pop:AnimationEvent:end"}))
        << "a clip that does not loop holds its last frame";
}

TEST_F(AnimatorTest, LoopingClipFiresItsEventEveryCycle) {
    Animator& animator = Animated(world, log);
    AnimationClip clip = Clip("spin", 0.5f, true);
    clip.events.push_back({0.25f, "half"});
    animator.states.push_back({clip, ""});
    // Twenty of the 21 steps advance the clip, 2 s in all or four cycles of 0.5 s. The event is
    // passed at 0.25, 0.75, 1.25 and 1.75 s, well clear of the final step, so rounding cannot
    // change the count.
    for (int i = 0; i < 21; ++i) world.Step(0.1f);  // the first frame starts the clip at 0
    EXPECT_EQ(Events(log, "half"), 4u);
}

TEST_F(AnimatorTest, BoolParameterChoosesTheState) {
    Animator& animator = Animated(world, log);
    AnimationClip idle = Clip("idle", 1, true);
    AnimationClip open = Clip("open", 1);
    open.events.push_back({0, "opened"});
    animator.states = {{idle, ""}, {open, "isOpen"}};
    world.Step(0.1f);
    world.Step(0.1f);
    EXPECT_EQ(animator.currentState(), "idle");
    // Two steps, but only the second moved the clip on.
    EXPECT_FLOAT_EQ(animator.stateTime(), 0.1f);
    EXPECT_FALSE(animator.GetBool("isOpen"));

    animator.SetBool("isOpen", true);
    world.Step(0.1f);
    EXPECT_EQ(animator.currentState(), "open");
    EXPECT_EQ(animator.stateTime(), 0) << "a new state starts its clip from the beginning";
    // An event at time 0 fires in the same frame that enters the state, and the next step must not
    // fire it again while the state stays the same.
    EXPECT_EQ(Events(log, "opened"), 1u);
    world.Step(0.1f);
    EXPECT_EQ(animator.currentState(), "open");
    EXPECT_EQ(Events(log, "opened"), 1u);

    animator.SetBool("isOpen", false);
    world.Step(0.1f);
    EXPECT_EQ(animator.currentState(), "idle");
}

TEST_F(AnimatorTest, ScaleAndColourKeysInterpolate) {
    Animator& animator = Animated(world, log);
    // The image is added after the animator, and the colour keys must still reach it.
    Image& image = animator.object().AddComponent<Image>();
    AnimationClip clip = Clip("grow", 1);
    clip.keys = {{0, Vec3{1, 1, 1}, Color{1, 0, 0, 1}},
                 {0.5f, std::nullopt, Color{0, 0, 1, 1}},  // colour only: scale passes over it
                 {1, Vec3{3, 3, 1}, std::nullopt}};
    animator.states.push_back({clip, ""});
    struct Expect {
        float scale;
        Color color;
    };
    // One row per step, at times 0, 0.25, 0.5, 0.75, 1 and 1. Scale runs from 1 to 3 over the
    // whole clip, so at 0.25 it is 1 + 2 * 0.25 = 1.5. Colour is halfway from red to blue at 0.25
    // and, with no later colour key, holds blue from 0.5 on.
    const Expect expected[] = {
        {1, {1, 0, 0, 1}},    {1.5f, {0.5f, 0, 0.5f, 1}}, {2, {0, 0, 1, 1}},
        {2.5f, {0, 0, 1, 1}}, {3, {0, 0, 1, 1}},          {3, {0, 0, 1, 1}},
    };
    for (const auto& e : expected) {
        world.Step(0.25f);
        SCOPED_TRACE("at " + std::to_string(animator.stateTime()));
        EXPECT_FLOAT_EQ(animator.object().localScale.x, e.scale);
        EXPECT_FLOAT_EQ(animator.object().localScale.y, e.scale);
        EXPECT_FLOAT_EQ(animator.object().localScale.z, 1);
        EXPECT_EQ(image.color, e.color);
    }
}

}  // namespace
}  // namespace engine::testing
