// The answer check: the word reveal, the points of every stage check, the end of a level, and a
// level completing once.
#include "game3_fixture.h"
#include "text/display_form.h"

namespace game3_test {
namespace {

using game3::LevelsController;

class AnswerCheck : public Game3Fixture {
  protected:
    // Every value written to the score key, in order, so a test can see the separate writes and
    // not just the last one.
    std::vector<int32_t> StoredScores() { return store->ValuesOf("SCORA"); }
    bool Uncovered(int k, int j) { return SlotLabel(k, j)->enabled(); }
    // Each uncovering adds one child named "Animt" to the slot, so the count tells how many times
    // a slot was uncovered.
    int EffectsOn(int k, int j) {
        int n = 0;
        for (auto& child : Row(k)[j]->children())
            if (child->name() == "Animt") ++n;
        return n;
    }
};

// Each check adds the number of words found so far, not one point a word: 1, then 1 + 2 = 3, then
// 3 + 3 = 6.
TEST_F(AnswerCheck, ThreeWordsFoundWithoutAMistakeScoreSixAndOpenTheSuccessPanel) {
    BuildAt({Kitab3()}, 0);
    Find(u"كتب");
    EXPECT_EQ(shell::Controller::score, 1);
    Find(u"كتاب");
    EXPECT_EQ(shell::Controller::score, 3);
    Select(u"بات");
    // The last word has three letters at one second each, so the level may end only at 3.0
    // seconds, not at 2.9.
    world.StepSeconds(2.9f);
    EXPECT_FALSE(SuccessShown());
    world.StepSeconds(0.1f);
    EXPECT_TRUE(SuccessShown());
    EXPECT_EQ(shell::Controller::score, 6);
    // Each point is stored on its own.
    EXPECT_EQ(StoredScores(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(AnswerCheck, ARightWordIsUncoveredOneSlotPerSecond) {
    BuildAt({Kitab3()}, 0);
    // This is the second word, row 1, with four slots to uncover at 0, 1, 2 and 3 seconds.
    Select(u"كتاب");
    EXPECT_FALSE(LevelsController::AnswerIsTrue);
    for (int second = 0; second < 4; ++second) {
        SCOPED_TRACE("second " + std::to_string(second));
        for (int j = 0; j < 4; ++j) EXPECT_EQ(Uncovered(1, j), j <= second) << j;
        engine::Object& slot = *Row(1)[second].get();
        // An uncovered slot changes its sprite and has its layout switched off; the slot after it
        // must still look covered.
        EXPECT_EQ(slot.GetComponent<engine::Image>()->sprite, "btnn");
        EXPECT_FALSE(slot.GetComponent<engine::LayoutGroup>()->enabled());
        EXPECT_EQ(EffectsOn(1, second), 1);
        if (second < 3) {
            EXPECT_EQ(Row(1)[second + 1]->GetComponent<engine::Image>()->sprite, "panel");
            EXPECT_TRUE(Row(1)[second + 1]->GetComponent<engine::LayoutGroup>()->enabled());
        }
        // The last step is cut short to stop at 3.95 seconds, just before the reveal ends, so that
        // the check below sees the word complete on screen but not yet found.
        world.StepSeconds(second < 3 ? 1.f : 0.95f);
    }
    // Found only once the wait after the last slot is over.
    EXPECT_FALSE(Current()->Found(1));
    world.StepSeconds(0.05f);
    EXPECT_TRUE(Current()->Found(1));
    EXPECT_TRUE(LevelsController::AnswerIsTrue);
    // The reveal stays within its own row.
    for (int k : {0, 2}) EXPECT_FALSE(Uncovered(k, 0)) << k;
}

TEST_F(AnswerCheck, TheHintListLosesAWordOnlyWhenItsRevealEnds) {
    BuildAt({Kitab3()}, 0);
    Select(u"كتاب");
    // Four letters take four seconds, so 3.9 and 4.1 seconds lie just before and just after the
    // end.
    world.StepSeconds(3.9f);
    EXPECT_EQ(levels->LKALIMAT_LLI_BA9YAN.size(), 3u);
    world.StepSeconds(0.2f);
    EXPECT_EQ(levels->LKALIMAT_LLI_BA9YAN,
              (std::vector<std::u16string>{text::DisplayForm(u"كتب"), text::DisplayForm(u"بات")}));
}

TEST_F(AnswerCheck, AWordFoundAgainMatchesNothingButTheCheckStillScoresEveryFoundWord) {
    BuildAt({Kitab3()}, 0);
    Find(u"كتب");
    Find(u"بات");
    ASSERT_EQ(shell::Controller::score, 3);  // 1 + 2
    Select(u"كتب");
    // A row already found is passed over, so the selection starts no reveal and counts as a wrong
    // answer.
    EXPECT_EQ(levels->revealsRunning(), 0);
    EXPECT_FALSE(LevelsController::AnswerIsTrue);
    // Even so the check adds the two words found so far: 3 + 2 = 5.
    EXPECT_EQ(shell::Controller::score, 5);
    EXPECT_EQ(Current()->kamBool, 2);
    EXPECT_EQ(EffectsOn(0, 0), 1);  // the row was not uncovered again
}

TEST_F(AnswerCheck, AMistakeBeforeAnyWordIsFoundScoresNothing) {
    BuildAt({Kitab3()}, 0);
    // The right letters in the wrong order. With no word found the check adds nothing, so nothing
    // is written to the store either.
    Select(u"تكب");
    EXPECT_EQ(shell::Controller::score, 0);
    EXPECT_TRUE(StoredScores().empty());
    EXPECT_EQ(Current()->kamBool, 0);
    EXPECT_FALSE(LevelsController::AnswerIsTrue);
}

TEST_F(AnswerCheck, OfTwoEqualWordsTheFirstNotYetFoundIsUncovered) {
    // The third word differs, so finding both equal ones does not end the level and empty the rows
    // before they are checked.
    BuildAt({Level("twice", {u"ح", u"ل", u"م"}, {u"حلم", u"حلم", u"لحم"})}, 0);
    Find(u"حلم");
    EXPECT_TRUE(Current()->Found(0));
    EXPECT_FALSE(Uncovered(1, 0));
    Find(u"حلم");
    EXPECT_TRUE(Current()->Found(1));
    EXPECT_TRUE(Uncovered(1, 2));
    // The second find went to row 1 and left row 0 as it was.
    EXPECT_EQ(EffectsOn(0, 0), 1);
}

TEST_F(AnswerCheck, SelectingAWordAgainDuringItsRevealUncoversItsRowTwice) {
    BuildAt({Kitab3()}, 0);
    Select(u"كتب");
    Select(u"كتب");
    // A row counts as found only when its reveal ends, so the second selection still matches it
    // and a second reveal runs beside the first.
    EXPECT_EQ(levels->revealsRunning(), 2);
    WaitForReveals();
    EXPECT_EQ(EffectsOn(0, 0), 2);
    // The word leaves the hint list once, from three to two, though two reveals end.
    EXPECT_EQ(levels->LKALIMAT_LLI_BA9YAN.size(), 2u);
    // One found word counted by two checks gives 1 + 1 = 2.
    EXPECT_EQ(shell::Controller::score, 2);  // each reveal's check counts the one found word
}

TEST_F(AnswerCheck, TheEndOfALevelEmptiesTheRowsAndHidesTheTilePositions) {
    BuildAt({Kitab3()}, 0);
    // The slots are held here because the rows are emptied when the level ends, and the test has
    // to see what became of the objects themselves.
    std::vector<engine::ObjectRef> slots;
    for (int k = 0; k < 3; ++k) slots.insert(slots.end(), Row(k).begin(), Row(k).end());
    // One slot for each letter: 3 + 4 + 3.
    ASSERT_EQ(slots.size(), 10u);
    // Tile positions moved meanwhile go back to their saved places.
    levels->CharacterAnimator[1]->SetActive(true);
    levels->CharacterAnimator[1]->SetPosition({10, 10, 0});
    Find(u"كتب");
    Find(u"كتاب");
    Find(u"بات");
    ASSERT_TRUE(Current()->completed);
    for (int k = 0; k < LevelsController::kRows; ++k) EXPECT_TRUE(Row(k).empty()) << k;
    // The rows are empty at once, but the slot objects are checked a frame later, when their
    // destruction has taken effect and the references read as empty.
    world.StepFrames(1);
    for (auto& slot : slots) EXPECT_FALSE(slot);
    for (std::size_t j = 0; j < levels->CharacterAnimator.size(); ++j) {
        EXPECT_FALSE(levels->CharacterAnimator[j]->activeSelf()) << j;
        EXPECT_EQ(levels->CharacterAnimator[j]->position().xy(), levels->oldpos[j]) << j;
    }
    EXPECT_TRUE(SuccessShown());
}

TEST_F(AnswerCheck, ALevelCompletesOnceWhenASecondRevealOfTheLastWordEndsLater) {
    engine::RecordingLog log;
    // A long count-up: the second reveal ends while it runs.
    BuildAt({Kitab3(), Hilm()}, 0, {{"SCORA", 500}});
    Find(u"كتب");
    Find(u"كتاب");
    // Selected twice before the first reveal ends, so both reveals reach the check for a complete
    // level.
    Select(u"بات");
    Select(u"بات");
    ASSERT_EQ(levels->revealsRunning(), 2);
    world.StepSeconds(3.05f);
    ASSERT_TRUE(SuccessShown());
    ASSERT_TRUE(success->counting());
    WaitForReveals();
    EXPECT_TRUE(log.Contains("is already complete"));
    EXPECT_FALSE(log.Contains("count-up is already running"));
    // The later check still counted the three found words.
    EXPECT_EQ(shell::Controller::score, 500 + 1 + 2 + 3 + 3);
    ASSERT_TRUE(WaitForContinue());
    EXPECT_EQ(shell::Controller::IndexLevelInGame3, 1);
    // Lists with a single value prove that the progress and the final score were each written
    // once, despite the two endings.
    EXPECT_EQ(store->ValuesOf("ARABA4"), std::vector<int32_t>{1});
    EXPECT_EQ(store->ValuesOf("FORSA"), std::vector<int32_t>{509});
    EXPECT_FALSE(levels->LevelsStage1[0]->activeSelf());
}

TEST_F(AnswerCheck, ARevealCutOffByLeavingThePanelIsNotResumed) {
    BuildAt({Kitab3()}, 0);
    Select(u"كتاب");
    // At 1.5 seconds the slots uncovered at 0 and 1 second are open, and the other two are still
    // covered.
    world.StepSeconds(1.5f);
    controller->ReturnToMenu();
    EXPECT_EQ(levels->revealsRunning(), 0);
    controller->Play();
    // Five seconds would be enough for a whole four-letter reveal, so one that started again or
    // went on would show.
    world.StepSeconds(5);
    EXPECT_FALSE(Current()->Found(1));
    EXPECT_EQ(levels->LKALIMAT_LLI_BA9YAN.size(), 3u);
    // The row stays half uncovered: what was open remains open and nothing is added.
    EXPECT_TRUE(Uncovered(1, 1));
    EXPECT_FALSE(Uncovered(1, 2));
    EXPECT_EQ(shell::Controller::score, 0);
    // The word was never marked as found, so it can still be selected and then goes through a full
    // reveal.
    Find(u"كتاب");
    EXPECT_TRUE(Current()->Found(1));
}

struct OutOfRangeCase {
    const char* name;
    int words;
};
void PrintTo(const OutOfRangeCase& c, std::ostream* os) { *os << c.name; }

class WordCountOutOfRange : public AnswerCheck,
                            public ::testing::WithParamInterface<OutOfRangeCase> {};

// A level with two words or with eleven gets no rows, so a selection has nothing to match, even
// when it spells one of the level's words.
TEST_P(WordCountOutOfRange, NoRowsAndNoSelectionMatches) {
    // Holds eleven words, as many as the largest case takes; a case asking for more would read
    // past the end.
    const std::vector<std::u16string> pool{u"حلم", u"لحم", u"ملح", u"حمل", u"محل", u"لمح",
                                           u"حل",  u"لم",  u"مل",  u"حم",  u"مح"};
    BuildAt({Level("odd", {u"ح", u"ل", u"م"},
                   std::vector<std::u16string>(pool.begin(), pool.begin() + GetParam().words))},
            0);
    // The first word of the pool, and so part of the level in both cases.
    Select(u"حلم");
    EXPECT_EQ(levels->revealsRunning(), 0);
    EXPECT_FALSE(Current()->Found(0));
    EXPECT_FALSE(SuccessShown());
    EXPECT_EQ(shell::Controller::score, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, WordCountOutOfRange,
                         ::testing::Values(OutOfRangeCase{"Two", 2}, OutOfRangeCase{"Eleven", 11}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// With no words, none found already equals all found. The check runs on a release and not when the
// level opens, so the panel waits for the first touch.
TEST_F(AnswerCheck, ALevelWithNoWordsIsCompleteAtTheFirstRelease) {
    BuildAt({Level("empty", {u"ح", u"ل", u"م"}, {})}, 0);
    EXPECT_FALSE(SuccessShown());
    // Touching a single tile is enough, since any release runs the check whatever was selected.
    gestures.Tap(Centre(0));
    gestures.Run(world);
    EXPECT_TRUE(SuccessShown());
    EXPECT_TRUE(Current()->completed);
}

}  // namespace
}  // namespace game3_test
