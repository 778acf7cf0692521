// Grid cells: selections built from real drags, word colours, lines, and what a release keeps.
#include "game2_fixture.h"

namespace game2_test {
namespace {

using game2::LevelManager2;
using game2::onmouve2;

// Drives the grid puzzle with simulated pointer drags and checks what a selection does while held
// and what remains after its release: the spelled string, marks, lines, palette index and count of
// found words. The setup shows the three-word level with its deal-in finished, so a test can drag
// at once. Many tests stop with the finger down, look at the state and then release, because the
// release judges the selection and undoes a wrong one. Results come from the statics of
// LevelManager2 and onmouve2 as well as from the scene, and the fixture resets that shared state
// around each test.
class CellSelection : public Game2Fixture {
  protected:
    void SetUp() override {
        Game2Fixture::SetUp();
        Build();
        Play();
    }
};

struct ColourStep {
    std::vector<int> cells;
    int colour;  // palette entry the selection is marked in
    bool right;
};

TEST_F(CellSelection, WordsTakeThePaletteInOrderAndAWrongSelectionGivesItsColourBack) {
    // The order matters, as each step starts from the index the one before it left. After قطة
    // keeps 0, {14} takes 1 and gives it back, so {33, 34} takes 1 again and كلب finally keeps it.
    const std::vector<ColourStep> steps = {
        {kQitta, 0, true}, {{14}, 1, false},     {{33, 34}, 1, false},
        {kKalb, 1, true},  {{14, 34}, 2, false}, {kNur, 2, true},
    };
    for (const ColourStep& step : steps) {
        SCOPED_TRACE("selection starting at cell " + std::to_string(step.cells.front()));
        DragAndHold(step.cells);
        EXPECT_EQ(manager->IndexColor, step.colour);
        EXPECT_EQ(manager->perfectColor, LevelManager2::kPalette[step.colour]);
        for (int c : step.cells) {
            EXPECT_TRUE(Marked(c)) << c;
            EXPECT_EQ(OutlineColour(c), LevelManager2::kPalette[step.colour]) << c;
        }
        Release();
        EXPECT_EQ(LevelManager2::AnswerIsTrue, step.right);
        for (int c : step.cells) {
            EXPECT_EQ(Marked(c), step.right) << c;
            EXPECT_EQ(Cell(c).Selected, step.right) << c;
            EXPECT_EQ(Cell(c).Colored, step.right) << c;
        }
        EXPECT_EQ(manager->IndexColor, step.right ? step.colour : step.colour - 1);
        // The characters of a right word must land before the next drag, so that no step runs
        // among flights from an earlier one.
        ASSERT_TRUE(LandAll());
    }
    // A found word keeps its colour when later words take theirs.
    EXPECT_EQ(OutlineColour(11), LevelManager2::kPalette[0]);
    EXPECT_EQ(OutlineColour(21), LevelManager2::kPalette[1]);
    EXPECT_EQ(LevelManager2::indexCorrectAnswer, 3);
}

TEST_F(CellSelection, PastTheSixthColourTheIndexWrapsToZeroAndTheColourStays) {
    manager->myColor.assign(6, engine::Color{0.5f, 0.5f, 0.5f, 1});  // authored values are replaced
    // The index advances before the colour is read, so starting from 4 the next selection takes
    // entry 5, the last of the six.
    manager->IndexColor = 4;
    DragAndHold({14});  // the sixth selection
    EXPECT_EQ(manager->perfectColor, LevelManager2::kPalette[5]);
    EXPECT_EQ(manager->myColor[0], LevelManager2::kPalette[0]);
    Release();
    // The wrong release took the index back to 4. Setting 5 puts it where a sixth selection that
    // was kept would have left it.
    manager->IndexColor = 5;
    DragAndHold({34});  // the seventh
    // 5 + 1 runs past the palette, so the index becomes 0 while perfectColor keeps entry 5. For
    // this one selection the index and the visible colour disagree.
    EXPECT_EQ(manager->IndexColor, 0);
    EXPECT_EQ(manager->perfectColor, LevelManager2::kPalette[5]);
    EXPECT_EQ(OutlineColour(34), LevelManager2::kPalette[5]);
    Release();
    // Undoing takes one off the wrapped index too: 0 - 1 = -1, from which the next selection
    // advances to entry 0.
    EXPECT_EQ(manager->IndexColor, -1);
    DragAndHold({14});
    EXPECT_EQ(manager->perfectColor, LevelManager2::kPalette[0]);
    Release();
}

TEST_F(CellSelection, ATapChecksAOneLetterSelectionAndUndoesIt) {
    gestures.Tap(Centre(14));
    gestures.Run(world);
    // The string and the cell count outlive the release; undoing resets the cell's own flags and
    // look, not these two statics.
    EXPECT_EQ(onmouve2::AllSelectionedCharacter, u"م");
    EXPECT_EQ(onmouve2::indexEnter, 1);
    EXPECT_FALSE(LevelManager2::AnswerIsTrue);
    EXPECT_FALSE(Marked(14));
    EXPECT_FALSE(Cell(14).Selected);
    EXPECT_TRUE(ShownLines().empty());
}

TEST_F(CellSelection, ADragThatBeginsOnAMarkedCellStartsNothing) {
    FindAndLand(kQitta);
    const int score = shell::Controller::score;
    const int colour = manager->IndexColor;
    // Forget the sounds of finding قطة, so that the click count at the end covers this drag alone.
    world.recordingAudio().played.clear();

    // From the found ة across the free م and ب: nothing joins, nothing is checked.
    DragAndHold({13, 14, 23});
    EXPECT_FALSE(onmouve2::ismouved);
    EXPECT_FALSE(Cell(14).Colored);
    EXPECT_FALSE(Cell(23).Colored);
    // No selection was started, so there is none to judge; undoing one here would step the colour
    // index back.
    Release();
    EXPECT_EQ(onmouve2::AllSelectionedCharacter, u"قطة");  // still the last real selection
    EXPECT_EQ(manager->IndexColor, colour);
    EXPECT_EQ(LevelManager2::indexCorrectAnswer, 1);
    EXPECT_FALSE(manager->CharactersInFlight());
    world.StepSeconds(1);
    EXPECT_EQ(shell::Controller::score, score);
    EXPECT_EQ(Played("click"), 0);
}

TEST_F(CellSelection, ReenteringASelectedCellAddsNothingButRefreshesTheLines) {
    DragAndHold({21, 22});
    ASSERT_EQ(ShownLines(), std::vector<std::string>{"21-22"});
    Line("21-22")->SetActive(false);  // stale: the next entry must show it again
    // A colour other than the one the line was drawn in, so the check below can tell a repainted
    // line from one merely shown again.
    manager->perfectColor = LevelManager2::kPalette[3];

    MoveHeldTo({21});  // back onto the first cell
    EXPECT_EQ(onmouve2::indexEnter, 2);
    EXPECT_EQ(onmouve2::AllSelectionedCharacter, u"كل");
    EXPECT_EQ(manager->CareauxSelected.size(), 2u);
    EXPECT_EQ(ShownLines(), std::vector<std::string>{"21-22"});
    EXPECT_EQ(Line("21-22")->GetComponent<engine::Image>()->color, LevelManager2::kPalette[3]);
    Release();
}

// For N cells both name lists hold N entries: N - 1 pairs and a closing empty string. namesL joins
// each pair in drag order, namesR the other way round, and the line may exist under either
// spelling: {21, 12} finds its line as 12-21.
struct LineCase {
    const char* name;
    std::vector<int> cells;
    bool jump;  // straight from centre to centre
    std::vector<std::string> namesL, namesR;
    std::vector<std::string> shown;  // while held
    bool right;
    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

class Lines : public CellSelection, public ::testing::WithParamInterface<LineCase> {};

TEST_P(Lines, NCellsLookUpNMinusOneLineNamesInEitherOrder) {
    const LineCase& c = GetParam();
    // A slide from 11 to 13 would pass through 12 and join it; the jump enters the two ends alone.
    c.jump ? JumpAndHold(c.cells) : DragAndHold(c.cells);
    EXPECT_EQ(manager->CareauxSelectedNamesL, c.namesL);
    EXPECT_EQ(manager->CareauxSelectedNamesR, c.namesR);
    // ShownLines sorts its names, so the expected lists must be sorted too, whatever the direction
    // of the drag.
    EXPECT_EQ(ShownLines(), c.shown);
    for (auto& name : c.shown)
        EXPECT_EQ(Line(name)->GetComponent<engine::Image>()->color, manager->perfectColor);
    Release();
    EXPECT_EQ(LevelManager2::AnswerIsTrue, c.right);
    EXPECT_EQ(ShownLines(), c.right ? c.shown : std::vector<std::string>{});
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cells, Lines,
    ::testing::Values(
        LineCase{"one_cell", {11}, false, {""}, {""}, {}, false},
        LineCase{"forwards",
                 kQitta,
                 false,
                 {"11-12", "12-13", ""},
                 {"12-11", "13-12", ""},
                 {"11-12", "12-13"},
                 true},
        LineCase{"backwards",
                 {13, 12, 11},
                 false,
                 {"13-12", "12-11", ""},
                 {"12-13", "11-12", ""},
                 {"11-12", "12-13"},
                 false},
        LineCase{"diagonal", {21, 12}, false, {"21-12", ""}, {"12-21", ""}, {"12-21"}, false},
        LineCase{"not_neighbours", {11, 13}, true, {"11-13", ""}, {"13-11", ""}, {}, false}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(CellSelection, TheReversedDragSpellsTheReversedStringWhichIsNoAnswer) {
    DragAndHold({13, 12, 11});
    // Letters are appended in the order the cells are entered, so the cells of قطة taken backwards
    // spell another string although they show the same lines.
    EXPECT_EQ(onmouve2::AllSelectionedCharacter, u"ةطق");
    Release();
    EXPECT_FALSE(LevelManager2::AnswerIsTrue);
    EXPECT_EQ(LevelManager2::indexCorrectAnswer, 0);
    for (int c : {11, 12, 13}) EXPECT_FALSE(Marked(c));
}

TEST_F(CellSelection, DraggingAcrossAFoundWordSkipsItsLetters) {
    FindAndLand(kQitta);
    // ك, then over the found ط, then ل ب: the found cell adds nothing.
    Drag({21, 12, 22, 23});
    EXPECT_EQ(onmouve2::AllSelectionedCharacter, u"كلب");
    EXPECT_TRUE(LevelManager2::AnswerIsTrue);
    EXPECT_EQ(LevelManager2::indexCorrectAnswer, 2);
    EXPECT_EQ(OutlineColour(12), LevelManager2::kPalette[0]);  // keeps its own word's colour
}

TEST_F(CellSelection, ABlankCellIsHiddenAndNeverJoins) {
    EXPECT_FALSE(CellObject(24).activeSelf());
    DragAndHold({14, 24, 34});  // down the left column, across the blank position
    EXPECT_EQ(onmouve2::AllSelectionedCharacter, u"مس");
    EXPECT_FALSE(Cell(24).Selected);
    Release();
}

TEST_F(CellSelection, AWrongSelectionHidesItsLinesAndShowsTheShadowsAgain) {
    DragAndHold({31, 32, 22});
    EXPECT_EQ(ShownLines(), (std::vector<std::string>{"22-32", "31-32"}));
    Release();
    EXPECT_TRUE(ShownLines().empty());
    for (int c : {31, 32, 22}) {
        // Both components are checked separately because Marked is false as soon as either one is
        // off its marked state; it would miss a cell left with both effects or with neither.
        EXPECT_TRUE(CellObject(c).GetComponent<engine::Shadow>()->enabled()) << c;
        EXPECT_FALSE(CellObject(c).GetComponent<engine::Outline>()->enabled()) << c;
    }
}

TEST_F(CellSelection, LeavingThePanelMidDragUndoesTheSelection) {
    DragAndHold({21, 22});
    controller->ReturnToMenu();
    Release();  // lands on the menu: no cell gets this release
    EXPECT_FALSE(onmouve2::ismouved);
    EXPECT_FALSE(Cell(21).Selected);
    EXPECT_FALSE(Marked(22));
    EXPECT_TRUE(ShownLines().empty());
    EXPECT_EQ(manager->IndexColor, -1);

    // Selecting cell 21 again after the return shows that nothing of the broken-off drag stuck:
    // the word counts as the first and takes entry 0.
    Show();
    world.StepFrames(2);
    FindAndLand(kKalb);
    EXPECT_EQ(LevelManager2::indexCorrectAnswer, 1);
    EXPECT_EQ(OutlineColour(21), LevelManager2::kPalette[0]);
}

TEST_F(CellSelection, CellSoundsFollowTheSoundSwitch) {
    Drag({14, 34});
    // One click for each cell that joins: 14 and 34 give two, the blank 24 between them none.
    EXPECT_EQ(Played("click"), 2);
    shell::Controller::sound = false;
    world.recordingAudio().played.clear();
    FindAndLand(kQitta);
    // An empty list covers the star sounds of the three arrivals as well as the clicks.
    EXPECT_TRUE(world.recordingAudio().played.empty());
}

}  // namespace
}  // namespace game2_test
