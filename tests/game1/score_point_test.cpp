// The score point: its two animation events, the point it gives and when.
#include "progression/score_point.h"

#include <algorithm>

#include "game1_fixture.h"
#include "kinds/kinds.h"

namespace game1_test {
namespace {

using progression::test;
using shell::Controller;

// A score display tagged as the game's is, and one score point, with nothing else around.
class ScorePoint : public ::testing::Test {
  protected:
    // The raw store pointer is taken before the move, because afterwards the world holds the
    // unique_ptr and the tests still need to read what was written. Statics are reset first, since
    // Controller keeps score, sound and vibration in statics that would otherwise carry over from
    // the previous test.
    void SetUp() override {
        ResetAllStatics();
        auto recording = std::make_unique<RecordingStore>();
        store = recording.get();
        world.SetStore(std::move(recording));
        // The scope lasts until SetUp returns, so the tag, scale and clip are all set before it
        // closes and before any frame runs.
        engine::World::BuildScope scope(world);
        display = &world.CreateObject("Score");
        display->SetTag("HightScore");
        display->localScale = {1, 1, 1};
        engine::Object& star = world.CreateObject("scorePoint");
        star.AddComponent<engine::SoundPlayer>();
        point = &star.AddComponent<test>();
        point->clip = {"chime"};
    }
    void TearDown() override { ResetAllStatics(); }
    // Counts over everything played since the world was made; nothing here clears the log, so a
    // test may expect an exact total.
    int Chimes() {
        auto& played = world.recordingAudio().played;
        return static_cast<int>(std::count(played.begin(), played.end(), "chime"));
    }

    engine::World world;
    RecordingStore* store = nullptr;
    engine::Object* display = nullptr;
    test* point = nullptr;
};

struct ActiveCase {
    const char* name;
    int kindShown;  // its number in the schedule; 0 while no game panel has been shown
    bool gainsPoint;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name on failure
    // instead of the struct's raw bytes.
    friend void PrintTo(const ActiveCase& c, std::ostream* os) { *os << c.name; }
};

class AddEvent : public ScorePoint, public ::testing::WithParamInterface<ActiveCase> {};

// Calls the event directly instead of running the animation, so the result depends on the kind
// shown and not on timing.
TEST_P(AddEvent, SwellsAndSoundsAlwaysButGivesThePointOnlyInGames1And3) {
    world.StepFrames(1);
    Controller::KindShown = kinds::ByNumber(GetParam().kindShown);
    // Starting from 7 tells adding one (8) apart from setting the score to one.
    Controller::score = 7;
    point->ara();
    EXPECT_FLOAT_EQ(display->localScale.x, 1.3f);
    EXPECT_FLOAT_EQ(display->localScale.y, 1.3f);
    EXPECT_FLOAT_EQ(display->localScale.z, 1.f);
    EXPECT_EQ(Chimes(), 1);
    EXPECT_EQ(Controller::score, GetParam().gainsPoint ? 8 : 7);
    if (GetParam().gainsPoint) {
        // An assertion, not an expectation: the next lines index writes[0], which must exist.
        ASSERT_EQ(store->writes.size(), 1u);
        EXPECT_EQ(store->writes[0].key, "SCORA");
        EXPECT_EQ(store->writes[0].value, 8);
    } else {
        EXPECT_TRUE(store->writes.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Points, AddEvent,
                         ::testing::Values(ActiveCase{"Game1", 1, true},
                                           ActiveCase{"Game2", 2, false},
                                           ActiveCase{"Game3", 3, true},
                                           ActiveCase{"NoGameYet", 0, false}),
                         [](const auto& tested) { return std::string(tested.param.name); });

class ReleaseEvent : public ScorePoint, public ::testing::WithParamInterface<bool> {};

// The swell has to come first so that there is something to undo: 1 to 1.3 by ara(), back to 1 by
// sir(). The vibration count also shows that ara() does not vibrate, since the pair gives one at
// most.
TEST_P(ReleaseEvent, ShrinksBackAndVibratesOnlyWithVibrationOn) {
    world.StepFrames(1);
    Controller::vibration = GetParam();
    point->ara();
    point->sir();
    EXPECT_FLOAT_EQ(display->localScale.x, 1.f);
    EXPECT_FLOAT_EQ(display->localScale.y, 1.f);
    EXPECT_EQ(world.recordingPlatform().vibrations, GetParam() ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Points, ReleaseEvent, ::testing::Bool(), [](const auto& tested) {
    return tested.param ? "VibrationOn" : "VibrationOff";
});

// The player's enabled state follows Controller::sound when frames are stepped, not at the
// assignment, which is why a frame runs after each change before the state is read.
TEST_F(ScorePoint, WithSoundOffThePlayerIsSwitchedOffAndNothingPlays) {
    Controller::sound = false;
    world.StepFrames(2);
    EXPECT_FALSE(point->object().GetComponent<engine::SoundPlayer>()->enabled());
    point->ara();
    EXPECT_EQ(Chimes(), 0);
    Controller::sound = true;
    world.StepFrames(1);
    EXPECT_TRUE(point->object().GetComponent<engine::SoundPlayer>()->enabled());
}

// The reference is empty until frames run, so the lookup belongs to the component's frame work and
// not to its creation.
TEST_F(ScorePoint, FindsTheDisplayByItsTagWhenNoneIsAuthored) {
    EXPECT_FALSE(point->scora);
    world.StepFrames(2);
    EXPECT_EQ(point->scora.get(), display);
}

// Clearing the tag before the first frame makes the lookup come up empty. Both events must then
// cope without a display: the score still goes from 0 to 1, and the missing tag is named in the
// log, which is why the log is opened first.
TEST_F(ScorePoint, WithoutADisplayThePointIsStillGiven) {
    engine::RecordingLog log;
    display->SetTag("");
    world.StepFrames(1);
    Controller::KindShown = kinds::ByNumber(1);
    point->ara();
    point->sir();
    EXPECT_EQ(Controller::score, 1);
    EXPECT_TRUE(log.Contains("HightScore"));
}

// In play: each found word's score point gives its point through its animation, stored at once.
TEST_F(Game1Fixture, EachFoundWordsScorePointStoresItsPointAtOnce) {
    Build();
    Play();
    engine::Object* display = world.FindWithTag("HightScore");
    ASSERT_NE(display, nullptr);
    const std::vector<std::vector<int>> words = {four::kQalam, four::kBab, four::kBayt};
    for (std::size_t w = 0; w < words.size(); ++w) {
        Swipe(0, words[w]);
        world.StepSeconds(0.7f);  // the point's animation has run both events
        const int expected = static_cast<int>(w) + 1;
        EXPECT_EQ(Controller::score, expected);
        // The number of writes is checked along with the last value: after the second word there
        // are two SCORA writes and the last holds 2, so no point was held back or stored twice.
        auto writes = store->WritesOf("SCORA");
        ASSERT_EQ(writes.size(), w + 1);
        EXPECT_EQ(writes.back().value, expected);
        EXPECT_FLOAT_EQ(display->localScale.x, 1.f);
    }
    // One vibration for each of the three words, so each release event ran exactly once.
    EXPECT_EQ(world.recordingPlatform().vibrations, 3);
}

TEST_F(Game1Fixture, BackFromTheMenuTheFoundWordsPointsAreNotGivenAgain) {
    Build();
    Play();
    FindWords(0, {four::kQalam, four::kBab});
    world.StepSeconds(1);
    ASSERT_EQ(Controller::score, 2);
    // Leaving and playing again hides and shows the level. The full second afterwards is long
    // enough for a replayed animation to give its points again, which would raise the score above
    // 2 and add SCORA writes.
    controller->ReturnToMenu();
    world.StepFrames(2);
    controller->Play();
    world.StepSeconds(1);
    EXPECT_EQ(Controller::score, 2);
    EXPECT_EQ(store->WritesOf("SCORA").size(), 2u);
    EXPECT_TRUE(levels->scorePoints[1]->activeSelf());
    EXPECT_FLOAT_EQ(levels->scorePoints[1]->localScale.x, 1.f);
    // The next word's point still plays and counts.
    Swipe(0, four::kBayt);
    world.StepSeconds(1);
    EXPECT_EQ(Controller::score, 3);
}

TEST_F(Game1Fixture, AWordFoundWhileGame2IsActiveSwellsButGivesNoPoint) {
    Build();
    Play();
    Swipe(0, four::kQalam);
    Controller::KindShown =
        kinds::ByNumber(2);  // before the point's animation reaches its add event
    engine::Object* display = world.FindWithTag("HightScore");
    float largest = 0;
    // The release event shrinks the display again, so the peak has to be sampled after every
    // frame; looking only at the end would miss the swell.
    for (int i = 0; i < 40; ++i) {
        world.StepFrames(1);
        largest = std::max(largest, display->localScale.x);
    }
    EXPECT_FLOAT_EQ(largest, 1.3f);
    EXPECT_EQ(Controller::score, 0);
    EXPECT_TRUE(store->WritesOf("SCORA").empty());
}

}  // namespace
}  // namespace game1_test
