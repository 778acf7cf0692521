// Letter tiles: what a drag adds to the selection, the lines it shows and how a release leaves
// the tiles.
#include "game3_fixture.h"

namespace game3_test {
namespace {

using game3::LevelsController;
using game3::onmouve4;
using Names = std::vector<std::string>;

// Each letter sits on the position with its own number, so a test can use one number for the tile,
// its centre and its letter: 0 is ك, 1 is ت, 2 is ا and 3 is ب.
class Selection : public Game3Fixture {
  protected:
    void SetUp() override {
        Game3Fixture::SetUp();
        BuildAt({Kitab3()}, 0);  // tiles ك ت ا ب on positions 0 to 3, numbered 0 to 3
    }
};

// The tiles are dragged over in the order given, while the expected lines stand in sorted order:
// dragging 2, 1, 0 draws 2-1 first, yet the case lists 1-0 before it.
struct LineCase {
    const char* name;
    std::vector<int> tiles;
    std::u16string selection;
    Names lines;  // sorted
};
// GoogleTest finds this overload by argument lookup and prints the case's name in a failure
// instead of the bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class Lines : public Selection, public ::testing::WithParamInterface<LineCase> {};

// A line is named after the two tiles it joins, the earlier one first, so 0 to 3 to 1 gives 0-3
// and 3-1, and n joined tiles give n - 1 lines. The checks run while the drag is still held,
// because the release hides the lines.
TEST_P(Lines, AreNamedByTheTileNumbersInSelectionOrder) {
    const LineCase& c = GetParam();
    HoldTiles(c.tiles);
    EXPECT_EQ(onmouve4::AllSelectionedCharacter, c.selection);
    EXPECT_EQ(ShownLines(), c.lines);
    // The two sizes can be compared because each letter here is a single UTF-16 unit, so one tile
    // adds one unit.
    EXPECT_EQ(levels->CareauxSelected.size(), c.selection.size());
    ReleaseHeld();
    EXPECT_TRUE(ShownLines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Tiles, Lines,
    ::testing::Values(LineCase{"Forwards", {0, 1, 2}, u"كتا", {"0-1", "1-2"}},
                      LineCase{"Backwards", {2, 1, 0}, u"اتك", {"1-0", "2-1"}},
                      LineCase{"TwoThenZeroIsNotZeroThenTwo", {2, 0}, u"اك", {"2-0"}},
                      // Entering a selected tile again adds nothing and draws nothing.
                      LineCase{"BackOntoASelectedTile", {0, 1, 0}, u"كت", {"0-1"}},
                      LineCase{"ThroughTheCentre", {0, 3, 1}, u"كبت", {"0-3", "3-1"}}),
    [](const auto& tested) { return std::string(tested.param.name); });

// Only x and y grow, from 1 to 1.2; z stays 1 while the tile is held.
TEST_F(Selection, SelectedTilesGrowByAFifthAndReturnToOneOneZero) {
    HoldTiles({1, 2});
    for (int t : {1, 2}) {
        EXPECT_FLOAT_EQ(Tiles()[t]->localScale.x, 1.2f);
        EXPECT_FLOAT_EQ(Tiles()[t]->localScale.y, 1.2f);
        EXPECT_FLOAT_EQ(Tiles()[t]->localScale.z, 1.f);
        EXPECT_TRUE(Tile(t).Selected);
        EXPECT_TRUE(Tile(t).Scaled);
        EXPECT_FALSE(Tiles()[t]->GetComponent<engine::Animator>()->enabled());
    }
    // Tile 0 was not dragged over, so its animator shows that only joined tiles have theirs
    // switched off.
    EXPECT_TRUE(Tiles()[0]->GetComponent<engine::Animator>()->enabled());
    ReleaseHeld();
    // The release leaves z at 0, not at the 1 it had during the drag, so the whole vector is
    // compared.
    for (int t : {1, 2}) EXPECT_EQ(Tiles()[t]->localScale, (engine::Vec3{1, 1, 0}));
}

// The parameter is true for a word of the level and false for the same three tiles in another
// order.
class Release : public Selection, public ::testing::WithParamInterface<bool> {};

TEST_P(Release, FreesEveryTileAndHidesItsLinesRightWordOrWrong) {
    const bool right = GetParam();
    Select(right ? u"كتب" : u"بتك");
    EXPECT_EQ(levels->revealsRunning(), right ? 1 : 0);
    // Both spellings use tiles 0, 1 and 3, so looking up the right word's tiles covers the wrong
    // word as well.
    for (int t : TilesFor(u"كتب")) EXPECT_EQ(Tiles()[t]->localScale, (engine::Vec3{1, 1, 0}));
    for (int t = 0; t < 4; ++t) {
        EXPECT_FALSE(Tile(t).Selected) << t;
        EXPECT_FALSE(Tile(t).Scaled) << t;
    }
    EXPECT_TRUE(ShownLines().empty());
    EXPECT_FALSE(onmouve4::ismouved);
    // The lists keep the finished selection until the next press.
    EXPECT_EQ(levels->CareauxSelected.size(), 3u);
    EXPECT_EQ(onmouve4::AllSelectionedCharacter, right ? u"كتب" : u"بتك");
}

INSTANTIATE_TEST_SUITE_P(Tiles, Release, ::testing::Bool(), [](const auto& tested) {
    return tested.param ? "RightWord" : "WrongWord";
});

// The press alone puts tile 2 in the selection and the release then checks it like a longer one.
// One letter is no word here, so no reveal starts and the score stays 0, but the tile is still
// freed and scaled back.
TEST_F(Selection, ATapChecksAOneLetterSelection) {
    // Sounds played earlier are dropped, so the count below belongs to the tap alone.
    world.recordingAudio().played.clear();
    gestures.Tap(Centre(2));
    gestures.Run(world);
    EXPECT_EQ(onmouve4::AllSelectionedCharacter, u"ا");
    EXPECT_EQ(onmouve4::indexEnter, 1);
    EXPECT_EQ(Played("click"), 1u);
    EXPECT_EQ(levels->revealsRunning(), 0);
    EXPECT_EQ(shell::Controller::score, 0);
    EXPECT_FALSE(Tile(2).Selected);
    EXPECT_EQ(Tiles()[2]->localScale, (engine::Vec3{1, 1, 0}));
}

// The stroke does cross tiles 0, 1 and 2, so what keeps them out is where the press began, not the
// path.
TEST_F(Selection, APressOffTheTilesSelectsNothingOnTheWay) {
    // Halfway between the first two tiles, then moved by 200 and -150 to get clear of them.
    const engine::Vec2 gap = (Centre(0) + Centre(1)) * 0.5f + engine::Vec2{200, -150};
    gestures.Swipe({gap, Centre(0), Centre(1), Centre(2)});
    gestures.Run(world);
    world.StepFrames(2);
    EXPECT_TRUE(onmouve4::AllSelectionedCharacter.empty());
    for (int t = 0; t < 4; ++t) EXPECT_FALSE(Tile(t).Selected) << t;
    EXPECT_TRUE(ShownLines().empty());
    EXPECT_EQ(levels->revealsRunning(), 0);
}

// The pressed object stays tile 3 for the whole drag, although the pointer is over tile 1 when it
// is let go. The selection must still be checked then, or ismouved would stay set.
TEST_F(Selection, AReleaseOverAnotherTileEndsTheSelectionOnTheFirst) {
    HoldTiles({3, 2, 1});
    ASSERT_EQ(world.pressedObject(), Tiles()[3]);
    ReleaseHeld();                           // over tile 1
    EXPECT_EQ(levels->revealsRunning(), 1);  // "بات" was spelled
    EXPECT_FALSE(onmouve4::ismouved);
}

// The first word's reveal is still running after 2 seconds, so the new drag begins during it, and
// it ends in the next 1.1 seconds. Its end frees the held tiles too, even tile 2, which is not
// part of كتب.
TEST_F(Selection, ARevealEndingDuringADragFreesItsTilesAndTheyCanJoinAgain) {
    Select(u"كتب");
    world.StepSeconds(2);
    HoldTiles({2, 1});  // ا ت
    ASSERT_EQ(ShownLines(), (Names{"2-1"}));
    world.StepSeconds(1.1f);  // the reveal ends meanwhile
    ASSERT_EQ(levels->revealsRunning(), 0);
    EXPECT_FALSE(Tile(2).Selected);
    EXPECT_FALSE(Tile(1).Selected);
    EXPECT_TRUE(ShownLines().empty());
    EXPECT_TRUE(LevelsController::AnswerIsTrue);
    MoveHeldTo(2);
    // Freeing the tiles did not empty the lists: ات is still there, and tile 2, no longer marked
    // as selected, is added a second time to make اتا.
    EXPECT_EQ(onmouve4::AllSelectionedCharacter, u"اتا");
    EXPECT_EQ(levels->CareauxSelected.size(), 3u);
    ReleaseHeld();
    for (int t = 0; t < 4; ++t) EXPECT_FALSE(Tile(t).Selected) << t;
}

// Here AnswerIsTrue is already set by the first reveal when more tiles join. The release has to
// free them all the same, or they would stay selected and could not start the next drag.
TEST_F(Selection, TilesJoiningAfterARevealEndedMidDragAreFreedByTheirRelease) {
    Select(u"كتب");
    world.StepSeconds(2);
    HoldTiles({3});           // ب
    world.StepSeconds(1.1f);  // the reveal ends: ب is freed, AnswerIsTrue is set
    ASSERT_TRUE(LevelsController::AnswerIsTrue);
    MoveHeldTo(2);  // ا
    MoveHeldTo(1);  // ت: "بات", a word still to find
    ReleaseHeld();
    // The first reveal is over by now, so this one was started by بات.
    ASSERT_EQ(levels->revealsRunning(), 1);
    for (int t = 0; t < 4; ++t) {
        EXPECT_FALSE(Tile(t).Selected) << t;
        EXPECT_FALSE(Tile(t).Scaled) << t;
    }
    // A new drag starts on ا at once.
    HoldTiles({2});
    EXPECT_EQ(onmouve4::AllSelectionedCharacter, u"ا");
    ReleaseHeld();
}

// The panel goes away while the pointer is down, and the release comes only after that. Coming
// back through Play must find the tiles free and at rest, with no line left over from the cut-off
// drag.
TEST_F(Selection, ADragCutOffByLeavingThePanelLeavesNoTileSelected) {
    HoldTiles({0, 1});
    controller->ReturnToMenu();
    ReleaseHeld();
    EXPECT_FALSE(onmouve4::ismouved);
    controller->Play();
    world.StepFrames(2);
    for (int t : {0, 1}) {
        EXPECT_FALSE(Tile(t).Selected) << t;
        EXPECT_EQ(Tiles()[t]->localScale, (engine::Vec3{1, 1, 0})) << t;
    }
    EXPECT_TRUE(ShownLines().empty());
    // A stroke that starts off the tiles still selects nothing.
    gestures.Swipe({Centre(0) + engine::Vec2{0, -300}, Centre(0), Centre(1)});
    gestures.Run(world);
    EXPECT_FALSE(Tile(0).Selected);
    EXPECT_EQ(levels->revealsRunning(), 0);
}

// The parameter is the sound setting.
class TileSound : public Selection, public ::testing::WithParamInterface<bool> {};

// The word is a wrong one on purpose: clicks come from tiles joining, whatever they spell, so
// three tiles give 3 clicks with sound on and 0 with it off.
TEST_P(TileSound, EachTileJoiningClicksOnlyWithSoundOn) {
    shell::Controller::sound = GetParam();
    world.recordingAudio().played.clear();
    Select(u"بتك");
    EXPECT_EQ(Played("click"), GetParam() ? 3u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Tiles, TileSound, ::testing::Bool(),
                         [](const auto& tested) { return tested.param ? "SoundOn" : "SoundOff"; });

class BlankTile : public Game3Fixture {};

TEST_F(BlankTile, ATileWithoutALetterIsHiddenAndNeverJoins) {
    // The fourth letter is missing: its tile gets no letter.
    BuildAt({Level("blank", {u"ح", u"ل", u"م", u""}, {u"حلم", u"لحم", u"ملح"})}, 0);
    // The tile keeps its place in the list, so index 3 is still valid; it is only inactive, and
    // the tag search below finds three.
    EXPECT_FALSE(Tiles()[3]->activeSelf());
    EXPECT_EQ(world.FindAllWithTag("obj").size(), 3u);
    // A stroke through where it stands adds nothing for it.
    gestures.Swipe({Centre(0), Centre(3), Centre(1)});
    gestures.Run(world);
    EXPECT_EQ(onmouve4::AllSelectionedCharacter, u"حل");
    EXPECT_TRUE(ShownLines().empty());
}

}  // namespace
}  // namespace game3_test
