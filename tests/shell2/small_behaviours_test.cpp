// The small scene behaviours: the car, the shaken object, the rubbed cloud, the walker, the star
// catcher, the sounds, the spinner and the trigger flags.
#include <gtest/gtest.h>

#include <cmath>

#include "behaviours/motion.h"
#include "behaviours/quiz_data.h"
#include "behaviours/scene_objects.h"
#include "behaviours/sounds.h"
#include "engine/gesture.h"
#include "engine/log.h"
#include "engine/shared_state.h"
#include "engine/world.h"
#include "shell/controller.h"
#include "shell/loading_screen.h"
#include "shell/sounds.h"

namespace {

using engine::Object;
using engine::Vec2;
using engine::Vec3;
using engine::World;
using shell::Controller;

class SmallBehavioursTest : public ::testing::Test {
  protected:
    // car::go is static and shared by the cars, so it is cleared here as well; otherwise a test
    // that started them would leave the next test's cars driving.
    void SetUp() override {
        engine::ResetSharedState();
        behaviours::car::go = false;
    }
    // An object at `at` with the given components added inside one build scope.
    template <class... Components>
    Object& Make(const char* name, Vec3 at = {}, Vec2 size = {100, 100}) {
        // Position and size are set before the scope closes, so they are in place by the first
        // frame. With no component types, as in Make<>, the result is a bare object, used here for
        // limits and hidden things.
        World::BuildScope scope(world);
        Object& o = world.CreateObject(name);
        o.localPosition = at;
        o.size = size;
        (o.AddComponent<Components>(), ...);
        return o;
    }
    World world;
};

// ---------------------------------------------------------------- car

TEST_F(SmallBehavioursTest, CarsDriveTwoUnitsAFrameOnceStartedAndAllStartTogether) {
    Object& limit = Make<>("Limit", {100, 0, 0});
    Object& a = Make<behaviours::car>("CarA", {0, 10, 0});
    Object& b = Make<behaviours::car>("CarB", {50, 20, 0});
    // The limit is linked before the first frame, since a car without one logs a line and does not
    // move.
    for (Object* c : {&a, &b}) c->GetComponent<behaviours::car>()->limit = &limit;
    world.StepFrames(5);
    EXPECT_EQ(a.position().x, 0);  // waiting for gogo

    a.GetComponent<behaviours::car>()->gogo();
    world.StepFrames(5);
    // Five frames at two units make 10, so the second car goes from 50 to 60 although gogo was
    // called only on the first.
    EXPECT_FLOAT_EQ(a.position().x, 10);
    EXPECT_FLOAT_EQ(b.position().x, 60);  // one gogo starts every car
    EXPECT_FLOAT_EQ(a.position().y, 10);
}

TEST_F(SmallBehavioursTest, CarPastItsLimitIsPutBackAtOnceEvenWhenNotDriving) {
    Object& limit = Make<>("Limit", {100, 0, 0});
    Object& c = Make<behaviours::car>("Car", {30, 40, 0});
    auto* drive = c.GetComponent<behaviours::car>();
    drive->limit = &limit;
    world.StepFrames(1);
    ASSERT_FALSE(behaviours::car::go);

    // Height changes too, from 40 to 0, so the check below shows that the whole starting position
    // is restored and not just x.
    c.localPosition = {150, 0, 0};  // pushed past the limit
    world.StepFrames(1);
    EXPECT_EQ(c.position(), (Vec3{30, 40, 0}));

    // Driving, it stops on the far side and waits for the next start.
    drive->gogo();
    world.StepFrames(36);  // 30 -> 100 in 35 frames, then one frame at exactly the limit
    EXPECT_FLOAT_EQ(c.position().x, 100);
    world.StepFrames(3);
    EXPECT_FLOAT_EQ(c.position().x, 100);  // at the limit nothing happens
    // The car stands still because of where it is, not because the flag was cleared: go stays
    // true, and a car still short of its limit would keep moving.
    EXPECT_TRUE(behaviours::car::go);
}

TEST_F(SmallBehavioursTest, CarWithoutALimitSaysSoOnceAndStays) {
    Object& c = Make<behaviours::car>("Car", {30, 40, 0});
    // Ten frames pass without a limit, yet only one line is expected, so the message must not be
    // repeated every frame.
    engine::RecordingLog log;
    c.GetComponent<behaviours::car>()->gogo();
    world.StepFrames(10);
    EXPECT_EQ(c.position().x, 30);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(SmallBehavioursTest, CarStartsFromAnAnimationEvent) {
    Object& limit = Make<>("Limit", {100, 0, 0});
    Object& c = Make<behaviours::car>("Car");
    c.GetComponent<behaviours::car>()->limit = &limit;
    engine::AnimationClip clip;
    clip.name = "trip";
    clip.length = 1;
    // The event names the method as a string. At 60 frames a second, 20 frames end at about 0.33
    // s, before the event at 0.5 s, and 40 frames at about 0.67 s, after it.
    clip.events = {{0.5f, "gogo"}};
    c.AddComponent<engine::Animator>().states = {{clip, ""}};
    world.StepFrames(20);
    EXPECT_FALSE(behaviours::car::go);
    world.StepFrames(20);
    EXPECT_TRUE(behaviours::car::go);
}

// ---------------------------------------------------------------- downByShake

TEST_F(SmallBehavioursTest, ShakeOfSquaredLengthFiveOrMoreLetsTheObjectFall) {
    // The threshold applies to x² + y² + z² and includes 5 itself: 1.5² + 1.5² = 4.5 holds, 2² +
    // 1² = 5 releases. Direction plays no part, so (0, 0, -3), with 9, releases as well.
    struct Case {
        Vec3 reading;
        bool falls;
    } cases[] = {
        {{0, 0, -1}, false},       // lying still
        {{1.5f, 1.5f, 0}, false},  // 4.5
        {{2, 1, 0}, true},         // exactly 5
        {{0, 0, -3}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.reading.x) + "," + std::to_string(c.reading.y) + "," +
                     std::to_string(c.reading.z));
        // Release is permanent, so each case gets a world of its own rather than the fixture's.
        World w;
        Object* o;
        {
            World::BuildScope scope(w);
            o = &w.CreateObject("Coconut");
            o->AddComponent<engine::Rigidbody2D>();
            o->AddComponent<behaviours::downByShake>();
        }
        w.StepFrames(1);
        const float y = o->position().y;
        auto* body = o->GetComponent<engine::Rigidbody2D>();
        // The object is held by making its body kinematic, so gravity does not move it. The height
        // is read once this is in force.
        EXPECT_TRUE(body->isKinematic);
        w.mutableInput().acceleration = c.reading;
        w.StepFrames(10);
        EXPECT_EQ(!body->isKinematic, c.falls);
        w.mutableInput().acceleration = {0, 0, -1};  // still again: it stays released
        w.StepFrames(10);
        EXPECT_EQ(!body->isKinematic, c.falls);
        // Y grows downwards in this world, so a falling object ends with the larger y.
        if (c.falls)
            EXPECT_GT(o->position().y, y + 10);
        else
            EXPECT_EQ(o->position().y, y);  // held, not drifting
    }
}

TEST_F(SmallBehavioursTest, ShakeWithNoBodySaysSoAndDoesNothing) {
    // Recording starts before the object is made, so a message from start-up is counted too. The
    // reading of 3 squares to 9, enough to release a body if there were one.
    engine::RecordingLog log;
    Make<behaviours::downByShake>("Nothing");
    world.mutableInput().acceleration = {3, 0, 0};
    world.StepFrames(3);
    EXPECT_EQ(log.lines().size(), 1u);
}

// ---------------------------------------------------------------- Hakk

class HakkTest : public SmallBehavioursTest {
  protected:
    // The base SetUp is called explicitly because this one overrides it. The moon is linked before
    // the first frame, after which the tests expect it to be hidden.
    void SetUp() override {
        SmallBehavioursTest::SetUp();
        hidden = &Make<>("Moon", {300, 100, 0});
        cloud = &Make<behaviours::Hakk>("Cloud", {100, 100, 0}, {100, 100});
        hakk = cloud->GetComponent<behaviours::Hakk>();
        hakk->hakkanObject = hidden;
        world.StepFrames(1);
    }
    // Calls Enter, Exit, Enter, ... `calls` times.
    void Alternate(int calls) {
        // Even steps enter and odd steps exit, so an odd number of calls ends on an entry: nine
        // calls are five entries and four exits.
        for (int i = 0; i < calls; ++i) i % 2 == 0 ? hakk->Enter() : hakk->Exit();
    }
    Object* hidden = nullptr;
    Object* cloud = nullptr;
    behaviours::Hakk* hakk = nullptr;
};

// Both calls raise the counter, but only an entry can reveal the object. Count 10 falls on an exit
// here and shows nothing; the entry that follows, at 11, does.
TEST_F(HakkTest, HiddenAtStartAndRevealedByTheSixthEntryNotTheTenthCall) {
    EXPECT_FALSE(hidden->activeSelf());
    hakk->down();
    Alternate(10);  // the tenth call is an exit: count 10, nothing shown
    EXPECT_EQ(hakk->hakkanCounter, 10);
    EXPECT_FALSE(hidden->activeSelf());
    hakk->Enter();  // the sixth entry, count 11
    EXPECT_TRUE(hidden->activeSelf());
    hakk->down();
    hakk->Exit();
    EXPECT_TRUE(hidden->activeSelf());  // nothing hides it again
}

TEST_F(HakkTest, APressInBetweenStartsTheCountAgain) {
    hakk->down();
    Alternate(8);
    hakk->up();
    hakk->down();
    // The new press sets the counter from 8 back to 0. Had it been kept, the next entries would
    // have passed ten and revealed the moon too early.
    EXPECT_EQ(hakk->hakkanCounter, 0);
    Alternate(9);  // five entries, count 9
    EXPECT_FALSE(hidden->activeSelf());
    hakk->Exit();
    hakk->Enter();
    EXPECT_TRUE(hidden->activeSelf());
}

TEST_F(HakkTest, RubbingWithAFingerRevealsIt) {
    // Press on the cloud, then slide off and back on: each slide off is an exit, each return an
    // entry. Entry and exit alternate from the first exit, so the fifth return makes 10.
    engine::Gestures g;
    // The cloud is 100 wide and centred on x = 100, so it reaches from 50 to 150 and the point at
    // x = 200 lies outside it.
    g.Press({100, 100});
    for (int i = 0; i < 4; ++i) {
        g.MoveTo({200, 100});
        g.MoveTo({100, 100});
    }
    // The gesture is run while the finger is still down, so the state can be checked halfway and
    // the same press continued afterwards. Four slides off and back give 8; the press itself adds
    // nothing.
    g.Run(world);
    EXPECT_TRUE(hakk->downed);
    EXPECT_EQ(hakk->hakkanCounter, 8);
    EXPECT_FALSE(hidden->activeSelf());
    // The fifth slide off makes 9 and the return makes 10 on an entry, which is enough. Lifting
    // the finger then clears downed but leaves the moon showing.
    g.MoveTo({200, 100});
    g.MoveTo({100, 100});
    g.Release({100, 100});
    g.Run(world);
    EXPECT_TRUE(hidden->activeSelf());
    EXPECT_FALSE(hakk->downed);
}

// ---------------------------------------------------------------- testotin

TEST_F(SmallBehavioursTest, WalkerFollowsTheAxisAndKeepsItsFall) {
    // Sideways speed is the axis times the walker's speed of 300, so -0.5 gives -150, and the sign
    // chooses between the two running states.
    struct Case {
        float axis;
        float vx;
        const char* shown;
    } cases[] = {{0, 0, "idle"}, {1, 300, "rund"}, {-0.5f, -150, "rung"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        World w;
        Object* o;
        {
            World::BuildScope scope(w);
            o = &w.CreateObject("Walker");
            // Starts with a sideways speed of 40, so the case with axis 0 shows that the old speed
            // is replaced and not merely left alone.
            o->AddComponent<engine::Rigidbody2D>().velocity = {40, 0};
            auto& anim = o->AddComponent<engine::Animator>();
            for (const char* state : {"idle", "rung", "rund"}) {
                engine::AnimationClip clip;
                clip.name = state;
                anim.states.push_back({clip, state});
            }
            o->AddComponent<behaviours::testotin>().speed = 300;
        }
        w.mutableInput().horizontalAxis = c.axis;
        w.StepFrames(30);  // falling under gravity
        auto* body = o->GetComponent<engine::Rigidbody2D>();
        auto* anim = o->GetComponent<engine::Animator>();
        EXPECT_FLOAT_EQ(body->velocity.x, c.vx);
        // Gravity alone set the vertical speed: 2000 units/s^2 over half a second of steps.
        EXPECT_NEAR(body->velocity.y, 1000, 41);
        EXPECT_EQ(anim->currentState(), c.shown);
        // Checks the bools of all three states, so one left set from an earlier state would fail
        // as well as a missing one.
        for (const char* p : {"idle", "rung", "rund"})
            EXPECT_EQ(anim->GetBool(p), std::string(p) == c.shown) << p;
    }
}

// ---------------------------------------------------------------- triggerSound

class CatcherTest : public SmallBehavioursTest {
  protected:
    // The clip is assigned before the first frame. The tests expect the player to be disabled
    // after that frame, so that a star can start the sound by enabling it.
    void SetUp() override {
        SmallBehavioursTest::SetUp();
        catcher = &Make<engine::TriggerBox, engine::SoundPlayer, behaviours::triggerSound>(
            "Catcher", {500, 500, 0});
        catcher->GetComponent<engine::SoundPlayer>()->playOnEnable = shell::sounds::kStar;
        world.StepFrames(1);
    }
    // A star on the catcher; steps until the physics has seen it (a frame may hold no step).
    Object& DropStar(const char* tag = "najma") {
        // The star is placed at the catcher's own centre, so the two overlap from the start. Its
        // tag is set before the frames run, because the catcher reacts by tag.
        Object& star = Make<engine::TriggerBox>("Star", {500, 500, 0}, {20, 20});
        star.SetTag(tag);
        world.StepFrames(2);
        return star;
    }
    engine::SoundPlayer* player() { return catcher->GetComponent<engine::SoundPlayer>(); }
    Object* catcher = nullptr;
};

TEST_F(CatcherTest, StarSwellsItForOneAndAHalfSecondsAndSwitchesItsPlayerOn) {
    EXPECT_FALSE(player()->enabled());
    Controller::sound = false;  // the catcher does not ask the switch
    DropStar();
    EXPECT_EQ(catcher->localScale, (Vec3{1.5f, 1.5f, 0}));
    EXPECT_TRUE(player()->enabled());
    // Nothing plays the clip directly: enabling the player does it through playOnEnable, and it is
    // heard even with the sound switch off.
    EXPECT_EQ(world.recordingAudio().played, std::vector<std::string>{"star"});
    // The time is counted from the catch. With the two frames in DropStar this is still short of
    // 1.5 s, and the next 0.2 s goes past it. Only the scale is restored; the player stays
    // enabled.
    world.StepSeconds(1.35f);
    EXPECT_EQ(catcher->localScale.x, 1.5f);
    world.StepSeconds(0.2f);
    EXPECT_EQ(catcher->localScale, (Vec3{1, 1, 0}));
    EXPECT_TRUE(player()->enabled());
}

TEST_F(CatcherTest, SecondStarSoonAfterDoesNotPutOffTheFirstRestore) {
    Object& first = DropStar();
    // The first star is removed so that the second arrives as a new contact with nothing else
    // touching the catcher.
    world.Destroy(first);
    world.StepSeconds(1);
    DropStar();  // about 1.05 s after the first
    EXPECT_EQ(catcher->localScale.x, 1.5f);
    world.StepSeconds(0.5f);  // past 1.5 s after the first star, well before the second's
    // Had the second star restarted the wait, the catcher would stay large until about 2.5 s after
    // the first one.
    EXPECT_EQ(catcher->localScale.x, 1);
    world.StepSeconds(1);  // the second star's call restores it again, to the same
    EXPECT_EQ(catcher->localScale.x, 1);
}

TEST_F(CatcherTest, OtherTagsAreIgnored) {
    // This tag means something to Adspanel but not to the catcher, so neither its scale nor its
    // player may change.
    DropStar("chaine");
    EXPECT_EQ(catcher->localScale.x, 1);
    EXPECT_FALSE(player()->enabled());
}

// ---------------------------------------------------------------- sounds

TEST_F(SmallBehavioursTest, SoundsFromAnimationsPlayOnlyWhileSoundIsOn) {
    Object& o = Make<engine::SoundPlayer, behaviours::JustSound, behaviours::StarSounds>("Noisy");
    o.GetComponent<behaviours::JustSound>()->clip = shell::sounds::kWordChime;
    o.GetComponent<behaviours::StarSounds>()->StarsSounds = shell::sounds::kStar;
    world.StepFrames(1);
    auto& played = world.recordingAudio().played;
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "sound on" : "sound off");
        Controller::sound = on;
        played.clear();
        // Both event names are sent to each behaviour on the object. Exactly one chime and one
        // star are expected, so a behaviour must ignore a name that is not its own.
        for (auto& c : o.components())
            if (auto* b = dynamic_cast<engine::Behaviour*>(c.get())) {
                b->AnimationEvent("SoundOnWheenAnimationOn");
                b->AnimationEvent("StarsSound");
            }
        const std::vector<std::string> expected =
            on ? std::vector<std::string>{"chime", "star"} : std::vector<std::string>{};
        EXPECT_EQ(played, expected);
    }
}

TEST_F(SmallBehavioursTest, JustSoundTakesItsOwnPlayerOverTheAuthoredOne) {
    Object& other = Make<engine::SoundPlayer>("Other");
    Object& o = Make<engine::SoundPlayer, behaviours::JustSound>("Own");
    auto* js = o.GetComponent<behaviours::JustSound>();
    // The authored link is filled in on purpose, and the first frame must replace it with the
    // player on the same object.
    js->source = other.GetComponent<engine::SoundPlayer>();
    world.StepFrames(1);
    EXPECT_EQ(js->source.get(), o.GetComponent<engine::SoundPlayer>());
    // With the other object switched off, the recorded sound cannot depend on the player that was
    // authored.
    other.SetActive(false);
    js->SoundOnWheenAnimationOn();
    EXPECT_EQ(world.recordingAudio().played.size(), 1u);
}

TEST_F(SmallBehavioursTest, DeadEnablesItsPlayerAsTheSwitchWasAtItsFirstRun) {
    for (bool on : {true, false}) {
        Controller::sound = on;
        Object& o = Make<engine::SoundPlayer, behaviours::dead>("Dead");
        world.StepFrames(1);
        EXPECT_EQ(o.GetComponent<engine::SoundPlayer>()->enabled(), on);
        // The switch is flipped after the first run. A player that kept following it would now
        // change state, so the second check tells a single reading from a continuous one.
        Controller::sound = !on;
        world.StepFrames(1);
        EXPECT_EQ(o.GetComponent<engine::SoundPlayer>()->enabled(), on);  // not followed after
        // The reference turns false once its object is destroyed, so it can be tested after the
        // step, when o itself must no longer be used.
        engine::ObjectRef ref(&o);
        o.GetComponent<behaviours::dead>()->destroyme();
        world.StepFrames(1);
        EXPECT_FALSE(ref);
    }
}

// ---------------------------------------------------------------- small ones

TEST_F(SmallBehavioursTest, SpinnerTurnsAt800DegreesASecondOnlyWhileShown) {
    Object& icon = Make<shell::IconRotate>("Icon");
    world.StepFrames(1);
    const float start = icon.rotation;
    world.StepFrames(9);  // 0.15 s
    // At 60 frames a second a frame turns the icon by 800 / 60 = 13.33 degrees, so nine frames
    // make 120. The turn is towards negative angles.
    EXPECT_NEAR(icon.rotation - start, -120, 1e-3);
    // The 30 hidden frames must add nothing, and the time missed is not caught up: the next shown
    // frame adds a single step of 13.33, giving about -133.33.
    icon.SetActive(false);
    world.StepFrames(30);
    icon.SetActive(true);
    world.StepFrames(1);
    EXPECT_NEAR(icon.rotation - start, -120 - 800.f / 60, 1e-3);
    // A minute is 48000 degrees, over 133 turns, so the angle has to be wrapped. It stays above
    // -360 and may reach 0.
    world.StepSeconds(60);  // stays within one turn however long it spins
    EXPECT_GT(icon.rotation, -360);
    EXPECT_LE(icon.rotation, 0);
}

TEST_F(SmallBehavioursTest, DestroyAndDisableOperations) {
    Object& a = Make<behaviours::destroyme>("A");
    Object& b = Make<engine::Animator, behaviours::DesableAnimation>("B");
    world.StepFrames(1);
    // Taken before the event, because the object is gone after the next frame and a cannot be used
    // then. The event names must match exactly, including the double e in "destroymee". B only has
    // its animator switched off.
    engine::ObjectRef ra(&a);
    a.GetComponent<behaviours::destroyme>()->AnimationEvent("destroymee");
    b.GetComponent<behaviours::DesableAnimation>()->AnimationEvent("DesableAnimator");
    world.StepFrames(1);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(b.GetComponent<engine::Animator>()->enabled());
}

TEST_F(SmallBehavioursTest, ChainFlagsFollowTheirTagsInAndOut) {
    Object& panel = Make<engine::TriggerBox, behaviours::Adspanel>("Ads", {500, 500, 0});
    // Both flags are static and are set first, so finding them false after a frame shows that
    // start-up cleared them.
    behaviours::Adspanel::Ads1 = behaviours::Adspanel::Ads2 = true;
    world.StepFrames(1);
    EXPECT_FALSE(behaviours::Adspanel::Ads1);  // cleared at the first run
    EXPECT_FALSE(behaviours::Adspanel::Ads2);
    // Both chains sit on the panel and overlap it together. The tags are set before the frame that
    // detects them, since the tag decides which flag is raised.
    Object& chain = Make<engine::TriggerBox>("Chain", {500, 500, 0}, {20, 20});
    chain.SetTag("chaine");
    Object& chain2 = Make<engine::TriggerBox>("Chain2", {500, 500, 0}, {20, 20});
    chain2.SetTag("chaine2");
    world.StepFrames(1);
    EXPECT_TRUE(behaviours::Adspanel::Ads1);
    EXPECT_TRUE(behaviours::Adspanel::Ads2);
    // Moving one chain far away ends only its own contact. Ads1 drops while Ads2 stays up, so the
    // flags do not affect each other.
    chain.localPosition = {2000, 0, 0};
    world.StepFrames(1);
    EXPECT_FALSE(behaviours::Adspanel::Ads1);
    EXPECT_TRUE(behaviours::Adspanel::Ads2);
    chain2.localPosition = {2000, 0, 0};
    world.StepFrames(1);
    EXPECT_FALSE(behaviours::Adspanel::Ads2);
    (void)panel;
}

TEST_F(SmallBehavioursTest, DataHoldersStartEmpty) {
    Object& o = Make<behaviours::JustInstintiatedManager, behaviours::DataController>("Data");
    // Filled in before the first frame to show that start-up empties it, whatever was authored.
    o.GetComponent<behaviours::JustInstintiatedManager>()->character = u"كلمة";
    world.StepFrames(1);
    EXPECT_TRUE(o.GetComponent<behaviours::JustInstintiatedManager>()->character.empty());
    EXPECT_TRUE(o.dontDestroyOnLoad);
    engine::RecordingLog log;
    auto* data = o.GetComponent<behaviours::DataController>();
    // With no rounds the result is null and one line is logged, so callers have to check it. Once
    // rounds exist, the first in the list is returned, not the latest added.
    EXPECT_EQ(data->GetCurrentRoundData(), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
    data->allRoundData.push_back({u"first", 30, {}});
    data->allRoundData.push_back({u"second", 60, {}});
    ASSERT_NE(data->GetCurrentRoundData(), nullptr);
    EXPECT_EQ(data->GetCurrentRoundData()->name, u"first");
}

}  // namespace
