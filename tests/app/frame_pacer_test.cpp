// The desktop loop on a fake clock: asleep on a still screen, it must wake for each timed step
// no earlier than it is due and no later than the wake margin, and at once for input.
#include "app/frame_pacer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/engine_fixture.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace {

using engine::kNeverDue;

// Time passes only in the waits (and in each frame's own cost); input comes at set times.
class FakeClock final : public app::FrameClock {
  public:
    double now = 0;
    std::vector<double> inputAt;  // ascending
    int sleepsForever = 0;
    double Now() override { return now; }
    void WaitForInput(double seconds) override {
        const double until = now + seconds;
        for (double t : inputAt)
            if (t > now && t <= until) {
                now = t;
                return;
            }
        if (seconds == kNeverDue) {
            ++sleepsForever;
            return;  // the test's loop notices and stops
        }
        now = until;
    }
    void Sleep(double seconds) override { now += seconds; }
    bool InputDue() const {
        for (double t : inputAt)
            if (t == now) return true;
        return false;
    }
};

// Writes the fake clock's time for each step of its sequence and each press it gets.
class Stepper : public engine::Cloneable<Stepper, engine::Behaviour> {
  public:
    FakeClock* clock = nullptr;
    std::vector<std::pair<std::string, double>> noted;
    std::vector<float> pressFrames;  // deltaTime of the frame each press came in
    double pressWorldTime = 0;
    bool HandlesPointer() const override { return true; }
    void PointerDown() override {
        noted.push_back({"press", clock->now});
        pressFrames.push_back(world().deltaTime());
        pressWorldTime = world().realTime();
    }
    engine::Sequence Steps() {
        co_await engine::WaitSeconds(2.5f);
        noted.push_back({"game 2.5", clock->now});
        co_await engine::WaitRealSeconds(0.7f);
        noted.push_back({"real 0.7", clock->now});
        co_await engine::WaitSeconds(10);
        noted.push_back({"game 10", clock->now});
    }
};

class PacedLoop : public ::testing::Test {
  protected:
    static constexpr double kFrameCost = 0.002;  // what each frame takes on the clock
    static constexpr double kInterval = 1.0 / 60;

    PacedLoop() {
        world.canvas = &canvas;
        engine::Object& o = world.CreateObject("Stepper");
        o.size = {200, 200};
        o.SetPosition({500, 500, 0});
        o.AddComponent<engine::Image>();
        stepper = &o.AddComponent<Stepper>();
        stepper->clock = &clock;
    }
    // The desktop loop until `until` on the clock, or until the world sleeps with no end.
    void RunUntil(double until) {
        while (clock.now < until && clock.sleepsForever == 0) {
            const app::FramePacer::Span span = pacer.StartFrame();
            std::vector<engine::InputEvent> events;
            if (clock.InputDue())
                events.push_back({engine::InputEvent::Kind::Press, 0, {500, 500}});
            clock.now += kFrameCost;
            const bool drew = app::StepPaced(world, span, events);
            ++frames;
            if (!events.empty())  // let go at once, as a tap does
                world.Step(0, {{engine::InputEvent::Kind::Release, 0, {500, 500}}});
            pacer.WaitForNextFrame({drew, false, kInterval, world.SecondsUntilNextFrame()});
        }
    }

    FakeClock clock;
    app::FramePacer pacer{clock};
    engine::World world;
    engine::testing::BlankCanvas canvas;
    Stepper* stepper = nullptr;
    long frames = 0;
};

TEST_F(PacedLoop, EachTimedStepRunsInTheFirstFrameAfterItIsDue) {
    RunUntil(0.1);  // first runs and the first picture, then asleep
    ASSERT_EQ(clock.sleepsForever, 1);
    clock.sleepsForever = 0;
    const double start = clock.now;
    stepper->StartSequence(stepper->Steps());
    const double at = start - kFrameCost;  // the frame the sequence started in began here
    RunUntil(20);
    // Not early, and no later than the wake margin plus a frame's own cost.
    const double late = app::FramePacer::kWakeMargin + 2 * kFrameCost;
    const std::vector<std::pair<std::string, double>> due = {
        {"game 2.5", 2.5}, {"real 0.7", 3.2}, {"game 10", 13.2}};
    ASSERT_EQ(stepper->noted.size(), due.size());
    double from = at;
    for (std::size_t i = 0; i < due.size(); ++i) {
        SCOPED_TRACE(due[i].first);
        EXPECT_EQ(stepper->noted[i].first, due[i].first);
        EXPECT_GE(stepper->noted[i].second, at + due[i].second - 1e-6);
        EXPECT_LE(stepper->noted[i].second,
                  from + (due[i].second - (i ? due[i - 1].second : 0)) + late);
        from = stepper->noted[i].second;
    }
    // Asleep in between: a few frames around each step, not 60 a second.
    EXPECT_LT(frames, 40);
    EXPECT_EQ(clock.sleepsForever, 1) << "with nothing left due it sleeps until input";
}

TEST_F(PacedLoop, InputWakesASleepingLoopIntoAnOrdinaryFrame) {
    clock.inputAt = {7.25};
    RunUntil(30);
    ASSERT_EQ(stepper->noted.size(), 1u);
    EXPECT_DOUBLE_EQ(stepper->noted[0].second, 7.25 + kFrameCost);
    // The sleep went by as time of its own: the press comes in a frame of a display interval,
    // with the world's clocks at the wake (a frame ahead of the clock, since its first frame).
    ASSERT_EQ(stepper->pressFrames.size(), 1u);
    EXPECT_NEAR(stepper->pressFrames[0], kInterval, 1e-6);
    EXPECT_NEAR(stepper->pressWorldTime, 7.25 + kInterval, 1e-3);
}

TEST_F(PacedLoop, AMovingScreenIsPacedAtTheDisplayInterval) {
    engine::AnimationClip pulse;
    pulse.length = 1;
    pulse.loop = true;
    pulse.keys = {{0, engine::Vec3{1, 1, 1}, {}},
                  {0.5f, engine::Vec3{2, 2, 1}, {}},
                  {1, engine::Vec3{1, 1, 1}, {}}};
    stepper->object().AddComponent<engine::Animator>().states = {{pulse, ""}};
    RunUntil(2);
    EXPECT_NEAR(static_cast<double>(frames), 2 / kInterval, 3);
    EXPECT_EQ(clock.sleepsForever, 0);
}

}  // namespace
