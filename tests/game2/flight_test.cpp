// Flying characters and the pictures they reach: launch, flight, arrivals, points and animation.
#include <map>

#include "game2/picture_values.h"
#include "game2_fixture.h"

namespace game2_test {
namespace {

using game2::LevelManager2;
using game2::SoundOnAnimation;
using game2::TranslateScripte;
using shell::Controller;

// Follows the characters of a found word from the release of the drag to the picture they score
// on. A right word sets the shared TranslateScripte::target and launches one character per cell;
// each arrival raises the picture's indeTrigger, adds a point and swells the picture. When that
// count meets the size of the current selection, the picture's animator starts, and its end calls
// SoundMchat, which makes the picture vanish. Target and selection are shared by all flights, so a
// later drag can change where earlier characters go and whether a picture animates. Some tests
// call TriggerEnter or SoundMchat directly to leave out the flight.
class Flight : public Game2Fixture {
  protected:
    void SetUp() override {
        Game2Fixture::SetUp();
        Build();
        Play();
    }
    engine::Animator& Animator(int slot) {
        return *PictureObject(slot).GetComponent<engine::Animator>();
    }
    // Also used after a character has landed and been hidden, so the lookup must find a label
    // under an inactive object.
    engine::Label& CharacterLabel(int number) {
        return *Character(number).GetComponentInChildren<engine::Label>(true);
    }
};

TEST_F(Flight, ARightWordLaunchesOneCharacterPerCellAndEachArrivalScoresAtOnce) {
    // Start the stored score from a known 0, so the comparisons below see what the arrivals write.
    world.store().SetInt("SCORA", 0);
    Drag(kQitta);
    // The first character leaves inside the release, the others 0.2 s apart.
    EXPECT_TRUE(Character(11).activeSelf());
    EXPECT_FALSE(Character(12).activeSelf());
    EXPECT_EQ(TranslateScripte::target.get(), &PictureObject(1));
    EXPECT_EQ(CharacterLabel(11).color, LevelManager2::kPalette[0]);
    EXPECT_EQ(CharacterLabel(11).text, u"ق");

    const double launchedAt = world.time();
    std::map<int, double> shownAt;
    const engine::Vec3 goal = PictureObject(1).position();
    const float before = engine::Distance(Character(11).position(), goal);
    world.StepFrames(1);
    // The flight covers 1000 units a second, which at 60 frames a second is about 16.67 units in
    // this one frame.
    EXPECT_NEAR(before - engine::Distance(Character(11).position(), goal), 1000.f / 60, 0.01f);

    // Every arrival: one point, stored now; the picture swells, then shrinks back.
    SoundOnAnimation& picture = Picture(1);
    std::vector<int> scores;
    // Both loops below must advance through this helper: a character may be launched while the
    // picture is still shrinking, and a plain StepFrames would miss the frame it first appears in.
    auto step = [&] {
        world.StepFrames(1);
        for (int n : {12, 13})
            if (!shownAt.count(n) && Character(n).activeSelf()) shownAt[n] = world.time();
    };
    // The limit of 120 frames turns an arrival that does not come into a failed check instead of
    // an endless loop.
    for (int i = 0; i < 120 && picture.indeTrigger < 3; ++i) {
        const int count = picture.indeTrigger;
        step();
        if (picture.indeTrigger == count) continue;
        scores.push_back(Controller::score);
        EXPECT_EQ(world.store().GetInt("SCORA"), Controller::score);
        EXPECT_FLOAT_EQ(PictureObject(1).localScale.x, 1.3f);
        EXPECT_FLOAT_EQ(PictureObject(1).localScale.y, 1.3f);
        EXPECT_FLOAT_EQ(PictureObject(1).localScale.z, 1.f);
        // Characters land in launch order, so the new count names the one that just arrived: count
        // 1 is character 11, count 2 is 12.
        EXPECT_FALSE(Character(10 + picture.indeTrigger).activeSelf()) << "hidden on arrival";
        if (picture.indeTrigger == 3) break;  // the animation takes the scale over
        EXPECT_FALSE(Animator(1).enabled());
        int frames = 0;
        // 0.05 s is three frames at 60 a second; the check allows a fourth, and the limit of 10
        // ends the loop if the picture stays large.
        while (PictureObject(1).localScale.x > 1.01f && frames < 10) {
            step();
            ++frames;
        }
        EXPECT_LE(frames, 4) << "back to its size 0.05 s after the arrival";
        EXPECT_FLOAT_EQ(PictureObject(1).localScale.x, 1.f);
    }
    // Launches are noticed at frame ends, so the tolerance is one and a half frames, 0.025 s.
    EXPECT_NEAR(shownAt[12] - launchedAt, 0.2, 1.5 / 60);
    EXPECT_NEAR(shownAt[13] - launchedAt, 0.4, 1.5 / 60);
    EXPECT_EQ(CharacterLabel(13).text, u"ة");
    EXPECT_EQ(scores, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Played("star"), 3);
    // Four frames outlast the 0.05 s swell of the last arrival before the animator is checked.
    world.StepFrames(4);
    EXPECT_TRUE(Animator(1).enabled());
    EXPECT_TRUE(Animator(1).GetBool("yes"));
    EXPECT_FALSE(manager->CharactersInFlight());

    // The found picture's animation ends by calling SoundMchat: its sound, and it is gone.
    world.StepSeconds(1.5f);
    EXPECT_EQ(Played("chime"), 1);
    EXPECT_EQ(PictureObject(1).localScale, (engine::Vec3{0, 0, 0}));
}

TEST_F(Flight, ACharacterCrossingAPictureThatIsNotTheTargetPassesThrough) {
    // Put the second picture across the path of the first character.
    const engine::Vec3 from = Character(11).position();
    const engine::Vec3 to = PictureObject(1).position();
    // Halfway along the straight line from the character to its target. The picture has to be
    // moved before the drag, while the character is still at its start.
    PictureObject(2).SetPosition(from + (to - from) * 0.5f);
    const engine::Rect crossing = PictureObject(2).WorldRect();

    Drag(kQitta);
    bool crossed = false;
    for (int i = 0; i < 180 && manager->CharactersInFlight(); ++i) {
        world.StepFrames(1);
        if (Character(11).activeSelf() && crossing.Contains(Character(11).position().xy()))
            crossed = true;
    }
    // Without a real crossing the checks below would pass without testing anything.
    ASSERT_TRUE(crossed) << "the character never crossed the other picture";
    EXPECT_EQ(Picture(2).indeTrigger, 0);
    EXPECT_FLOAT_EQ(PictureObject(2).localScale.x, 1.f);
    EXPECT_EQ(Picture(1).indeTrigger, 3);
    EXPECT_EQ(Controller::score, 3);
    EXPECT_EQ(Played("star"), 3);
}

TEST_F(Flight, ASecondWordFoundWhileTheFirstIsFlyingTurnsItsCharactersToTheNewPicture) {
    Drag(kQitta);
    ASSERT_TRUE(Character(11).activeSelf());
    Drag(kKalb);  // before the first character of قطة lands
    // Had one landed already, picture 1 would count it and the totals below would not hold.
    ASSERT_EQ(Picture(1).indeTrigger, 0);
    EXPECT_EQ(TranslateScripte::target.get(), &PictureObject(2));
    ASSERT_TRUE(LandAll());

    EXPECT_EQ(Picture(1).indeTrigger, 0);
    EXPECT_FALSE(Animator(1).enabled());
    // Three characters turned from قطة plus the three of كلب. The picture counts what reaches it,
    // whichever word it came from, and the score still gets all six points.
    EXPECT_EQ(Picture(2).indeTrigger, 6);
    EXPECT_EQ(Controller::score, 6);
    // The characters of both words keep the colour of the word they were launched for.
    EXPECT_EQ(CharacterLabel(11).color, LevelManager2::kPalette[0]);
    EXPECT_EQ(CharacterLabel(21).color, LevelManager2::kPalette[1]);
}

// The picture compares its count with the cells selected now, not with the length of its own word.
// With two cells held, the second of three arrivals meets the count; with four held, the count
// stops at 3 and the animation does not start.
struct HeldCase {
    const char* name;
    std::vector<int> held;  // a wrong selection held down while the characters arrive
    bool animates;
    friend void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }
};
class SelectionDuringArrivals : public Flight, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(SelectionDuringArrivals, ThePictureAnimatesOnlyIfItsCountMeetsTheCurrentCellCount) {
    const HeldCase& c = GetParam();
    Drag(kQitta);
    // The jump sends one move per cell instead of ten, to have the selection in place before the
    // first arrival.
    JumpAndHold(c.held);
    ASSERT_EQ(Picture(1).indeTrigger, 0) << "the selection must be in place before arrivals";
    ASSERT_TRUE(LandAll());
    world.StepFrames(4);
    EXPECT_EQ(Picture(1).indeTrigger, 3);
    EXPECT_EQ(Animator(1).enabled(), c.animates);
    Release();
}

INSTANTIATE_TEST_SUITE_P(
    Cells, SelectionDuringArrivals,
    ::testing::Values(HeldCase{"two_cells_meet_the_second_arrival", {14, 34}, true},
                      HeldCase{"four_cells_are_never_met", {14, 34, 33, 23}, false}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(Flight, TwoQuickArrivalsSwellTwiceAndShrinkTwice) {
    SoundOnAnimation& picture = Picture(1);
    engine::Object& first = Character(11);
    engine::Object& second = Character(12);
    first.SetActive(true);
    second.SetActive(true);
    // No word was found here, so the target has to be set by hand; arrivals at a picture that is
    // not the target are ignored.
    TranslateScripte::target = &PictureObject(1);

    picture.TriggerEnter(first);
    picture.TriggerEnter(second);
    // Each arrival adds 0.3 to the scale, 1 + 0.3 + 0.3 = 1.6, rather than multiplying it, which
    // would give 1.69.
    EXPECT_FLOAT_EQ(PictureObject(1).localScale.x, 1.6f);
    EXPECT_EQ(Controller::score, 2);
    EXPECT_FALSE(first.activeSelf());
    EXPECT_FALSE(second.activeSelf());
    world.StepFrames(1);
    EXPECT_FLOAT_EQ(PictureObject(1).localScale.x, 1.6f);
    // Long enough for both 0.05 s swells to end. Each takes back its own 0.3; undoing just one
    // would leave 1.3.
    world.StepSeconds(0.1f);
    EXPECT_FLOAT_EQ(PictureObject(1).localScale.x, 1.f);
    EXPECT_FLOAT_EQ(PictureObject(1).localScale.y, 1.f);
}

TEST_F(Flight, OnlyACharacterBoundForThisPictureCounts) {
    SoundOnAnimation& picture = Picture(1);
    // The target is right for this picture, so the cell can be turned away for one reason alone:
    // it is not a character.
    TranslateScripte::target = &PictureObject(1);
    picture.TriggerEnter(CellObject(11));  // not a character
    TranslateScripte::target = &PictureObject(2);
    Character(11).SetActive(true);
    picture.TriggerEnter(Character(11));  // a character on its way elsewhere
    EXPECT_EQ(picture.indeTrigger, 0);
    EXPECT_EQ(Controller::score, 0);
    EXPECT_TRUE(Character(11).activeSelf());
    EXPECT_FLOAT_EQ(PictureObject(1).localScale.x, 1.f);
    EXPECT_EQ(Played("star"), 0);
}

TEST_F(Flight, SoundMchatMakesThePictureVanishAndOnAVanishedOneOnlyPlaysItsSound) {
    SoundOnAnimation& picture = Picture(3);
    picture.SoundMchat();
    EXPECT_EQ(PictureObject(3).localScale, (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(Played("chime"), 1);
    picture.SoundMchat();
    EXPECT_EQ(PictureObject(3).localScale, (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(Played("chime"), 2);
    Controller::sound = false;
    picture.SoundMchat();
    EXPECT_EQ(Played("chime"), 2);
}

TEST_F(Flight, ACharacterWithNoShownPictureIsPutAwayAndTheLevelCanStillEnd) {
    // Created before the drag, so that messages from the launch onwards are recorded.
    engine::RecordingLog log;
    Drag(kQitta);
    PictureObject(1).SetActive(false);  // the target is gone
    // Characters that are put away must stop counting as in flight, or this wait would run through
    // its 600 frames and fail.
    ASSERT_TRUE(LandAll());
    EXPECT_TRUE(log.Contains("no shown picture to fly to"));
    EXPECT_EQ(Controller::score, 0);
}

TEST_F(Flight, CharactersFlyOnAfterABreakInTheMenu) {
    Drag(kQitta);
    world.StepFrames(3);
    controller->ReturnToMenu();
    world.StepSeconds(2);
    // Two seconds at 1000 units a second would cover 2000 units, so a score of 0 shows that the
    // flight stands still while the panel is hidden.
    EXPECT_EQ(Controller::score, 0);
    Show();
    ASSERT_TRUE(LandAll());
    EXPECT_EQ(Picture(1).indeTrigger, 3);
    EXPECT_EQ(Controller::score, 3);
}

struct BarCase {
    int barNumder;
    bool correct;
    int expected;  // orderToDestroy after a frame, starting from 7
};
class PictureValues : public Flight, public ::testing::WithParamInterface<BarCase> {};

TEST_P(PictureValues, OrderToDestroyFollowsTheBarNumberAndTheTouch) {
    const BarCase& c = GetParam();
    auto& values = *PictureObject(1).GetComponent<game2::ImagesVManager>();
    values.barNumder = c.barNumder;
    values.CorrectTouhe = c.correct;
    // 7 is no result of either rule, so finding it afterwards means the value was left alone.
    values.orderToDestroy = 7;
    // Switched on first, so that the check after the frame shows it being hidden, which is
    // expected in every case.
    values.effect->SetActive(true);
    world.StepFrames(1);
    EXPECT_EQ(values.orderToDestroy, c.expected);
    EXPECT_FALSE(values.effect->activeSelf());
}

// With a correct touch, bar numbers 1 and 3 are copied, while 0 and 4, just outside 1 to 3, change
// nothing. Without one, bar 2 gives 0.
INSTANTIATE_TEST_SUITE_P(Bars, PictureValues,
                         ::testing::Values(BarCase{1, true, 1}, BarCase{3, true, 3},
                                           BarCase{2, false, 0}, BarCase{0, true, 7},
                                           BarCase{4, true, 7}));

}  // namespace
}  // namespace game2_test
