// Timed sequences (coroutines) and timed calls by name.
#include "engine/sequence.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine_fixture.h"

namespace engine::testing {
namespace {

// The entry before the wait is written inside StartSequence, the one after it in the frame that
// resumes the sequence, so a test can tell the two moments apart.
Sequence WaitThenNote(EventLog& log, detail::WaitAwaiter wait) {
    log.push_back("begin");
    co_await wait;
    log.push_back("end");
}

Sequence Ticker(EventLog& log) {
    while (true) {
        co_await NextFrame();
        log.push_back("tick");
    }
}

// Each wait starts when the last one ended: with 0.1 s the entries come 6 frames apart at 1/60 s a
// frame.
Sequence Repeat(EventLog& log, std::string note, float every, int times) {
    for (int i = 0; i < times; ++i) {
        co_await WaitSeconds(every);
        log.push_back(note + "@" + std::to_string(i));
    }
}

// Without the wait the exception is raised inside StartSequence; with it, inside a later world
// step. The engine has to catch both.
Sequence Throws(EventLog& log, bool waitFirst) {
    if (waitFirst) co_await NextFrame();
    log.push_back("throwing");
    throw std::runtime_error("boom");
}

std::size_t Count(const EventLog& log, const std::string& entry) {
    return static_cast<std::size_t>(std::count(log.begin(), log.end(), entry));
}

// Steps 1/60 s frames until `entry` shows up in `log`; the frame it appeared in, or -1.
int FrameOf(World& world, const EventLog& log, const std::string& entry, int limit = 400) {
    // The check follows the step and counting starts at 1, so an entry written by the very next
    // frame gives 1. An entry already in the log would give 1 as well, so callers look for one not
    // yet written.
    for (int frame = 1; frame <= limit; ++frame) {
        world.Step(1.f / 60.f);
        if (Count(log, entry) > 0) return frame;
    }
    return -1;
}

using SequenceTest = EngineTest;

TEST_F(SequenceTest, WaitsResumeAfterTheirTimeOnTheirClock) {
    struct Case {
        const char* what;
        detail::WaitAwaiter wait;
        float timeScale;
        int frame;       // the 1/60 s frame it resumes in; -1: never
        // With time scale 0.5, 60 warm-up frames bring real time to 1 s but game time to 0.5 s. A
        // wait that mixed up the two clocks would then resume in the wrong frame.
        int warmup = 0;  // frames played before it starts, so the two clocks differ
    };
    // A game-time wait takes seconds * 60 / timeScale frames: 0.5 s is 30 at scale 1, 60 at 0.5
    // and 15 at 2, and never ends at 0. A real-time wait takes 30 at each scale. A wait of zero
    // still gives up the current frame, so it resumes in frame 1.
    const Case cases[] = {
        {"WaitSeconds(0.5), time scale 1", WaitSeconds(0.5f), 1, 30},
        {"WaitSeconds(0.5), time scale 0.5", WaitSeconds(0.5f), 0.5f, 60},
        {"WaitSeconds(0.5), time scale 2", WaitSeconds(0.5f), 2, 15},
        {"WaitSeconds(0.5), clock stopped", WaitSeconds(0.5f), 0, -1},
        {"WaitSeconds(0)", WaitSeconds(0), 1, 1},
        {"WaitSeconds(0.5), time scale 0.5, after 1 s of play", WaitSeconds(0.5f), 0.5f, 60, 60},
        {"WaitRealSeconds(0.5), time scale 0.5", WaitRealSeconds(0.5f), 0.5f, 30},
        {"WaitRealSeconds(0.5), time scale 2, after 1 s of play", WaitRealSeconds(0.5f), 2, 30, 60},
        {"WaitRealSeconds(0.5), clock stopped", WaitRealSeconds(0.5f), 0, 30},
        {"NextFrame", NextFrame(), 1, 1},
        {"NextFrame, clock stopped", NextFrame(), 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        EventLog events;
        w.timeScale = c.timeScale;
        auto& runner = w.CreateObject("runner").AddComponent<Recorder>(events);
        for (int i = 0; i < c.warmup; ++i) w.Step(1.f / 60.f);
        events.clear();
        runner.StartSequence(WaitThenNote(events, c.wait));
        EXPECT_EQ(events, EventLog{"begin"}) << "the first step runs inside StartSequence";
        EXPECT_EQ(FrameOf(w, events, "end"), c.frame);
    }
}

Sequence NoteAfter(EventLog& log, detail::WaitAwaiter wait, std::string note) {
    co_await wait;
    log.push_back(note);
}

TEST_F(SequenceTest, WaitsStartedDuringAFrame) {
    Recorder& a = Make("a");
    Recorder& b = Make("b");
    a.recordUpdates = b.recordUpdates = true;
    Frame();
    bool started = false;
    // The started flag limits this to one frame; otherwise the second frame would start three more
    // sequences and spoil its expected log.
    a.hook = [&](Recorder& self, std::string_view event) {
        if (event != "Update" || started) return;
        started = true;
        self.StartSequence(NoteAfter(log, EndOfFrame(), "end of frame"));
        self.StartSequence(NoteAfter(log, NextFrame(), "next frame"));
        self.StartSequence(NoteAfter(log, WaitSeconds(0), "no wait"));
    };
    log.clear();
    Frame();
    EXPECT_EQ(log, (EventLog{"a:Update", "b:Update", "end of frame"}))
        << "end of frame comes after every update of this frame";
    log.clear();
    Frame();
    // NextFrame and a zero wait both resume one frame later, after that frame's updates and in the
    // order they were started.
    EXPECT_EQ(log, (EventLog{"a:Update", "b:Update", "next frame", "no wait"}));
}

TEST_F(SequenceTest, HidingOrDestroyingStopsEverySequenceForGood) {
    struct Case {
        const char* what;
        void (*stop)(World&, Object& self, Object& parent);
        // Null for the destroy cases. The object is gone by then, so the null check in the loop
        // also keeps the runner reference from being used.
        void (*reshow)(Object& self, Object& parent);
        bool immediate;  // hiding stops at once; destroying at the end of the frame
    };
    const Case cases[] = {
        {"hide the object", [](World&, Object& o, Object&) { o.SetActive(false); },
         [](Object& o, Object&) { o.SetActive(true); }, true},
        {"hide its parent", [](World&, Object&, Object& p) { p.SetActive(false); },
         [](Object&, Object& p) { p.SetActive(true); }, true},
        {"destroy it", [](World& w, Object& o, Object&) { w.Destroy(o); }, nullptr, false},
        {"destroy its parent", [](World& w, Object&, Object& p) { w.Destroy(p); }, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        EventLog events;
        Object& parent = w.CreateObject("parent");
        auto& runner = w.CreateObject("runner", &parent).AddComponent<Recorder>(events);
        runner.StartSequence(Ticker(events));
        // The first entry is due after 6 frames, but the sequence is stopped after 3 or 4. This
        // covers a sequence caught in the middle of a timed wait, beside the ticker that resumes
        // in every frame.
        runner.StartSequence(Repeat(events, "slow", 0.1f, 100));
        for (int i = 0; i < 3; ++i) w.Step(1.f / 60.f);
        const std::size_t before = Count(events, "tick");
        EXPECT_EQ(before, 3u);

        c.stop(w, runner.object(), parent);
        w.Step(1.f / 60.f);
        const std::size_t stopped = Count(events, "tick");
        // Hiding cuts the ticker off before this step, so the count stays at 3. Destroying waits
        // for the end of the frame, so one more tick gets through and makes it 4.
        EXPECT_EQ(stopped, c.immediate ? before : before + 1);
        const std::size_t slowStopped = Count(events, "slow@0");
        for (int i = 0; i < 30; ++i) w.Step(1.f / 60.f);
        if (c.reshow) {
            c.reshow(runner.object(), parent);
            for (int i = 0; i < 30; ++i) w.Step(1.f / 60.f);
            EXPECT_TRUE(runner.isActiveAndEnabled());
        }
        EXPECT_EQ(Count(events, "tick"), stopped) << "a stopped sequence never comes back";
        EXPECT_EQ(Count(events, "slow@0"), slowStopped);
        EXPECT_EQ(Count(events, "slow@1"), 0u);
    }
}

TEST_F(SequenceTest, NewSequenceRunsAfterReshow) {
    Recorder& runner = Make("runner");
    runner.StartSequence(Ticker(log));
    runner.object().SetActive(false);
    runner.object().SetActive(true);
    log.clear();
    runner.StartSequence(Ticker(log));
    // Three frames give 3 ticks from the new sequence alone; had the first one come back with the
    // object, there would be 6.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(Count(log, "tick"), 3u) << "only the new sequence ticks";
}

TEST_F(SequenceTest, StartingOnAHiddenObjectRunsNothing) {
    RecordingLog recording;
    Recorder& runner = MakeHidden("runner");
    // Not even the part before the first wait runs, so "begin" is missing too. The refusal is
    // logged with the object's name.
    runner.StartSequence(WaitThenNote(log, NextFrame()));
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(recording.Contains("runner"));
}

// Shows that a sequence which stops itself still runs on to its next co_await: "after hide" is
// written, "resumed" is not. The engine must therefore keep the coroutine frame alive until the
// running step has suspended.
Sequence HideSelf(EventLog& log, Object& self, bool waitFirst, bool destroy) {
    if (waitFirst) co_await NextFrame();
    log.push_back("hiding");
    if (destroy)
        self.world().Destroy(self);
    else
        self.SetActive(false);
    log.push_back("after hide");
    co_await NextFrame();
    log.push_back("resumed");
}

TEST_F(SequenceTest, SequenceThatHidesOrDestroysItsOwnObject) {
    struct Case {
        const char* what;
        bool waitFirst;
        bool destroy;
        EventLog expected;
    };
    // Hiding acts at once, so runner:Hidden falls between the sequence's own two entries.
    // Destroying is put off to the end of the frame, so both of them come before runner:Hidden and
    // runner:Destroyed.
    const Case cases[] = {
        {"hides in its first step", false, false, {"hiding", "runner:Hidden", "after hide"}},
        {"hides after a wait", true, false, {"hiding", "runner:Hidden", "after hide"}},
        {"destroys after a wait",
         true,
         true,
         {"hiding", "after hide", "runner:Hidden", "runner:Destroyed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        EventLog events;
        auto& runner = w.CreateObject("runner").AddComponent<Recorder>(events);
        w.Step(1.f / 60.f);
        events.clear();
        runner.StartSequence(HideSelf(events, runner.object(), c.waitFirst, c.destroy));
        for (int i = 0; i < 5; ++i) w.Step(1.f / 60.f);
        EXPECT_EQ(events, c.expected);
    }
}

TEST_F(SequenceTest, SeveralSequencesOnOneBehaviourRunIndependently) {
    Recorder& runner = Make("runner");
    Frame();
    log.clear();
    runner.StartSequence(Repeat(log, "fast", 0.1f, 3));
    runner.StartSequence(Repeat(log, "slow", 0.25f, 2));
    std::vector<std::string> timeline;
    for (int frame = 1; frame <= 40; ++frame) {
        const std::size_t seen = log.size();
        Frame();
        for (std::size_t i = seen; i < log.size(); ++i)
            timeline.push_back(log[i] + "#" + std::to_string(frame));
    }
    // The number after # is the frame. Waits of 0.1 s end at frames 6, 12 and 18, waits of 0.25 s
    // at 15 and 30, so neither sequence delays the other. The 40 frames leave room for a stray
    // extra entry to show up.
    EXPECT_EQ(timeline, (std::vector<std::string>{"fast@0#6", "fast@1#12", "slow@0#15", "fast@2#18",
                                                  "slow@1#30"}));
}

TEST_F(SequenceTest, ExceptionInASequenceIsLoggedAndTheOthersGoOn) {
    for (bool waitFirst : {false, true}) {
        SCOPED_TRACE(waitFirst ? "thrown after a wait" : "thrown in the first step");
        // Made anew for each pass, so a "boom" logged in the first can't satisfy the check in the
        // second.
        RecordingLog recording;
        World w;
        EventLog events;
        auto& runner = w.CreateObject("runner").AddComponent<Recorder>(events);
        runner.StartSequence(Ticker(events));
        // The exception must reach neither the caller of StartSequence nor the world step. The
        // ticker started before it still gets its 3 ticks in 3 frames.
        EXPECT_NO_THROW(runner.StartSequence(Throws(events, waitFirst)));
        for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(w.Step(1.f / 60.f));
        EXPECT_EQ(Count(events, "throwing"), 1u);
        EXPECT_TRUE(recording.Contains("boom"));
        EXPECT_EQ(Count(events, "tick"), 3u);
    }
}

// ---------------------------------------------------------------- timed calls

class Caller : public Cloneable<Caller, Behaviour> {
  public:
    explicit Caller(EventLog& log) : log_(&log) {}
    void After() { log_->push_back("after@" + std::to_string(world().frameCount())); }
    // Arms the next call under the same name from inside the current one, so the engine must not
    // clear that name after the callback returns, or the new call would be lost.
    void Again() {
        After();
        Invoke("again", 1, &Caller::Again);
    }

  private:
    EventLog* log_;
};

TEST_F(SequenceTest, TimedCallRunsOnceAfterItsDelayInGameSeconds) {
    struct Case {
        float delay;
        float timeScale;
        int frame;
    };
    // The frame is delay * 60 / timeScale: 2 s gives 120, 60 at double speed and 240 at half
    // speed. A delay of zero or below runs in the first frame. The 300 frames played below go past
    // the latest case, so a second run would show.
    const Case cases[] = {{2, 1, 120}, {2, 2, 60}, {2, 0.5f, 240}, {0, 1, 1}, {-1, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("delay " + std::to_string(c.delay) + " at time scale " +
                     std::to_string(c.timeScale));
        World w;
        EventLog events;
        w.timeScale = c.timeScale;
        auto& caller = w.CreateObject("caller").AddComponent<Caller>(events);
        caller.Invoke("after", c.delay, &Caller::After);
        EXPECT_TRUE(events.empty()) << "never inside the Invoke call";
        EXPECT_TRUE(caller.IsInvoking("after"));
        EXPECT_FALSE(caller.IsInvoking("other"));
        for (int i = 0; i < 300; ++i) w.Step(1.f / 60.f);
        EXPECT_EQ(events, EventLog{"after@" + std::to_string(c.frame)});
        EXPECT_FALSE(caller.IsInvoking("after"));
    }
}

TEST_F(SequenceTest, TimedCallWithNoDelayMadeInAFrameRunsInTheNext) {
    Recorder& r = Make("r");
    auto& caller = r.object().AddComponent<Caller>(log);
    // Armed during frame 3's Update with no delay, the call must wait for frame 4 rather than run
    // later in the same frame.
    r.hook = [&](Recorder&, std::string_view event) {
        if (event == "Update" && r.world().frameCount() == 3)
            caller.Invoke("after", 0, &Caller::After);
    };
    Frame();
    log.clear();
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(log, EventLog{"after@4"});
}

TEST_F(SequenceTest, TimedCallSurvivesHidingButNotDestroy) {
    Object& parent = world.CreateObject("parent");
    auto& hidden = world.CreateObject("hidden", &parent).AddComponent<Caller>(log);
    auto& destroyed = world.CreateObject("destroyed").AddComponent<Caller>(log);
    hidden.Invoke("after", 1, &Caller::After);
    destroyed.Invoke("after", 1, [&] { log.push_back("destroyed ran"); });
    // Hiding the parent stops sequences but not timed calls, so the hidden caller still runs at
    // frame 60. The destroyed one never does, though its delay was the same.
    parent.SetActive(false);
    world.Destroy(destroyed.object());
    world.StepSeconds(3);
    EXPECT_EQ(log, EventLog{"after@60"});
}

TEST_F(SequenceTest, CancelInvokeCancelsOnlyThatName) {
    auto& caller = world.CreateObject("caller").AddComponent<Caller>(log);
    caller.Invoke("after", 1, &Caller::After);
    caller.Invoke("HideIt", 1, [&] { log.push_back("HideIt"); });
    caller.CancelInvoke("after");
    EXPECT_FALSE(caller.IsInvoking("after"));
    EXPECT_TRUE(caller.IsInvoking("HideIt"));
    world.StepSeconds(2);
    EXPECT_EQ(log, EventLog{"HideIt"});
}

TEST_F(SequenceTest, TimedCallCanRearmItself) {
    auto& caller = world.CreateObject("caller").AddComponent<Caller>(log);
    caller.Invoke("again", 1, &Caller::Again);
    // These 210 frames cover the calls at 60, 120 and 180. The next is due at 240, so it is still
    // pending at the end.
    world.StepSeconds(3.5f);
    EXPECT_EQ(log, (EventLog{"after@60", "after@120", "after@180"}));
    EXPECT_TRUE(caller.IsInvoking("again"));
}

TEST_F(SequenceTest, StepSecondsReturnsWithTheClockStopped) {
    world.timeScale = 0;
    // StepSeconds counts frames, not game time: 0.5 s is 30 frames even though time() stays at 0.
    // Waiting for game time to advance would never return here.
    world.StepSeconds(0.5f);
    EXPECT_EQ(world.frameCount(), 30);
    EXPECT_EQ(world.time(), 0);
}

}  // namespace
}  // namespace engine::testing
