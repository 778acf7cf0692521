// The success panel: the count-up, the stored progress, the continue button.
#include <algorithm>

#include "game1_fixture.h"

namespace game1_test {
namespace {

using shell::Controller;

// As the panel shows numbers: Arabic-Indic digits.
std::u16string Decimal(int v) {
    // Shifts each ASCII digit by its distance from '0' onto U+0660, so 14 becomes U+0661 U+0664.
    // The value must not be negative, as a minus sign would be shifted as well.
    std::u16string out;
    for (char c : std::to_string(v)) out += static_cast<char16_t>(u'\u0660' + (c - '0'));
    return out;
}

class SuccessPanel : public Game1Fixture {
  protected:
    // These helpers go through the success panel, so they are for use only after Build().
    engine::Label& ScoreLabel() { return *success->ScoreGeneraleInSucces.get(); }
    engine::Label& LevelLabel() { return *success->LevelNumberInSucces.get(); }
    engine::Image& ContinueImage() {
        return *success->CloseButton->object().GetComponent<engine::Image>();
    }
    // Counts since the log was last cleared; tests that need an exact number clear it after
    // Play().
    int Played(const std::string& clip) {
        auto& played = world.recordingAudio().played;
        return static_cast<int>(std::count(played.begin(), played.end(), clip));
    }
    struct Step {
        std::u16string text;
        float scale;
    };
    // Opens the panel and notes the score label after the opening call and after every frame
    // of the count-up; runs until the continue button is usable.
    std::vector<Step> RunCountUp(int* frames = nullptr) {
        // A step is noted only while counting() holds, so the frames between the end of the count
        // and the button becoming usable add nothing to the list.
        std::vector<Step> steps;
        auto note = [&] {
            if (success->counting())
                steps.push_back({ScoreLabel().text, ScoreLabel().object().localScale.x});
        };
        success->RequestNative();
        note();
        int n = 0;
        // The limit of 1000 frames keeps a button that never becomes usable from hanging the run;
        // the caller's own checks then fail.
        while (!ContinueUsable() && n < 1000) {
            world.StepFrames(1);
            ++n;
            note();
        }
        if (frames) *frames = n;
        return steps;
    }
};

// firstScore and score are stored as FORSA and SCORA before the scene is built; shown lists the
// label texts expected, in order and without repeats.
struct CountCase {
    const char* name;
    int firstScore, score;
    std::vector<std::u16string> shown;
    friend void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }
};

class CountUp : public SuccessPanel, public ::testing::WithParamInterface<CountCase> {};

// Compares the complete list of texts, so a skipped value, a repeated one or a wrong order all
// fail.
TEST_P(CountUp, ShowsEveryValueOnceThenStoresTheProgressBeforeContinuing) {
    const CountCase& c = GetParam();
    Build(DefaultContent(), {{"FORSA", c.firstScore}, {"SCORA", c.score}});
    Play();
    // Cleared after Play() so that only the panel's own sounds and writes are counted.
    world.recordingAudio().played.clear();
    store->writes.clear();

    auto steps = RunCountUp();
    std::vector<std::u16string> shown;
    for (auto& s : steps) {
        shown.push_back(s.text);
        EXPECT_FLOAT_EQ(s.scale, 1.2f) << "while showing a step";
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(Played("score"), static_cast<int>(c.shown.size()));
    if (c.shown.empty()) {
        EXPECT_EQ(ScoreLabel().text, Decimal(c.firstScore));
    }
    EXPECT_FLOAT_EQ(ScoreLabel().object().localScale.x, 1.f);
    EXPECT_FLOAT_EQ(LevelLabel().object().localScale.x, 1.f);

    // The order matters as well as the content: the score first, then the finished kind's index,
    // then the general level. From an empty progress both indexes go from 0 to 1.
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"FORSA", "ARABA1", "ARABARA"}));
    ASSERT_EQ(store->writes.size(), 3u);
    EXPECT_EQ(store->writes[0].value, c.score);
    EXPECT_EQ(store->writes[1].value, 1);
    EXPECT_EQ(store->writes[2].value, 1);
    // Each write carries whether the continue button was usable at that moment, which proves the
    // storing came before the button and not merely by the end.
    for (auto& w : store->writes) EXPECT_FALSE(w.continueUsable) << w.key;
    EXPECT_TRUE(ContinueUsable());
    EXPECT_EQ(Controller::First_Score, c.score);
}

// Both ends are shown, so 10 to 14 gives five values. Equal scores still show the one value, 7.
// With 9 above 5 there is no counting down: 5 is shown at once.
INSTANTIATE_TEST_SUITE_P(
    Success, CountUp,
    ::testing::Values(CountCase{"FromTenToFourteen",
                                10,
                                14,
                                {u"\u0661\u0660", u"\u0661\u0661", u"\u0661\u0662", u"\u0661\u0663",
                                 u"\u0661\u0664"}},
                      CountCase{"NothingGained", 7, 7, {u"\u0667"}},
                      CountCase{"FirstScoreAboveScoreIsBroughtDown", 9, 5, {u"\u0665"}}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The count starts with 3 as its target and the point arrives one frame later. Ending on 4, in the
// label, the static and the store, shows that the target is not fixed when the panel opens.
TEST_F(SuccessPanel, APointGainedDuringTheCountUpIsCountedToo) {
    Build(DefaultContent(), {{"FORSA", 0}, {"SCORA", 3}});
    Play();
    success->RequestNative();
    world.StepFrames(1);
    Controller::GainPoint(world.store());
    ASSERT_TRUE(WaitForContinue());
    EXPECT_EQ(ScoreLabel().text, u"\u0664");
    EXPECT_EQ(Controller::First_Score, 4);
    EXPECT_EQ(store->GetInt("FORSA"), 4);
}

// General index 3 is shown as 3, with nothing added, and the label keeps that number after the
// count has moved the stored level on.
TEST_F(SuccessPanel, TheLevelNumberIsTheLevelJustCompletedEnlargedWhileCounting) {
    Build(DefaultContent(), {{"ARABARA", 3}, {"ARABA1", 1}, {"SCORA", 2}});
    Play();
    success->RequestNative();
    EXPECT_EQ(LevelLabel().text, u"\u0663");
    EXPECT_FLOAT_EQ(LevelLabel().object().localScale.x, 1.2f);
    EXPECT_FLOAT_EQ(LevelLabel().object().localScale.y, 1.2f);
    ASSERT_TRUE(WaitForContinue());
    EXPECT_FLOAT_EQ(LevelLabel().object().localScale.x, 1.f);
    EXPECT_EQ(LevelLabel().text, u"\u0663");
}

TEST_F(SuccessPanel, TheContinueButtonLooksUsableOnlyOnceTheProgressIsStored) {
    Build(DefaultContent(), {{"SCORA", 10}});
    Play();
    world.StepFrames(1);
    success->RequestNative();
    // The image is checked after a frame, giving the panel a chance to apply the look for the
    // button's present state.
    world.StepFrames(1);
    ASSERT_FALSE(ContinueUsable());
    EXPECT_EQ(ContinueImage().sprite, success->spriteWhenFalseInteracteble.name);
    EXPECT_EQ(ContinueImage().color, success->spriteWhenFalseInteracteble.tint);
    // A tap now does nothing.
    TapContinue();
    // The panel still being open shows that the tap was refused.
    EXPECT_TRUE(SuccessShown());
    ASSERT_TRUE(WaitForContinue());
    world.StepFrames(1);
    EXPECT_EQ(ContinueImage().sprite, success->spriteWhenTrueInteracteble.name);
    EXPECT_EQ(ContinueImage().color, success->spriteWhenTrueInteracteble.tint);
    // Guards the checks above: if both states had the same tint, comparing each with its own would
    // prove nothing.
    EXPECT_FALSE(ContinueImage().color == success->spriteWhenFalseInteracteble.tint);
}

TEST_F(SuccessPanel, TheCompletionIsOneTransactionAndContinueWaitsUntilItIsOnDisk) {
    Build(DefaultContent(), {{"SCORA", 3}});
    Play();
    // Stands for a store that has accepted writes but not yet got them onto the disk.
    store->durable = false;
    store->writes.clear();
    const int before = store->transactions;
    success->RequestNative();
    world.StepSeconds(2);
    ASSERT_EQ(store->writes.size(), 3u);
    // All three writes carry the number of the one transaction after those already made, so
    // progress cannot be stored with only part of a completion.
    for (auto& w : store->writes) EXPECT_EQ(w.transaction, before + 1) << w.key;
    EXPECT_FALSE(ContinueUsable());
    TapContinue();
    EXPECT_TRUE(SuccessShown());
    EXPECT_FALSE(game2Panel->activeSelf());

    // Once the store reports the data durable, a single frame is enough to free the button, and
    // the tap leads to game 2, the kind of general level 1.
    store->durable = true;
    world.StepFrames(1);
    EXPECT_TRUE(ContinueUsable());
    TapContinue();
    EXPECT_FALSE(SuccessShown());
    EXPECT_TRUE(game2Panel->activeSelf());
}

// Same undurable store as in the test above, but with a problem reported. Waiting would then never
// end, so the panel has to go on, and the level still advances in memory.
TEST_F(SuccessPanel, AStoreThatCannotBeWrittenDoesNotHoldThePlayerOnThePanel) {
    Build(DefaultContent(), {{"SCORA", 3}});
    Play();
    store->durable = false;
    store->problem = "disk full";
    success->RequestNative();
    ASSERT_TRUE(WaitForContinue());
    EXPECT_EQ(Controller::IndexLevelGenerale, 1);
}

TEST_F(SuccessPanel, ACountUpCutOffByHidingThePanelFinishesWhenItIsShownAgain) {
    Build(DefaultContent(), {{"FORSA", 0}, {"SCORA", 40}});
    Play();
    success->RequestNative();
    // At one value a frame, 40 points cannot be counted in two frames, so the panel is surely
    // hidden in the middle of the count.
    world.StepFrames(2);
    ASSERT_TRUE(success->counting());
    success->object().SetActive(false);
    world.StepSeconds(1);
    // Nothing may be stored while the panel is hidden; the completion is written only after the
    // count resumes and ends.
    EXPECT_EQ(store->GetInt("ARABARA"), 0);
    success->object().SetActive(true);
    ASSERT_TRUE(WaitForContinue());
    EXPECT_EQ(store->GetInt("ARABARA"), 1);
    EXPECT_EQ(store->GetInt("ARABA1"), 1);
    EXPECT_EQ(store->GetInt("FORSA"), 40);
}

// keys and values run in parallel: values[i] is what is written under keys[i].
struct KindCase {
    const char* name;
    std::map<std::string, int> stored;
    std::vector<std::string> keys;  // written at the end of the count-up, in order
    std::vector<int> values;
    friend void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }
};

class RetireByKind : public SuccessPanel, public ::testing::WithParamInterface<KindCase> {};

TEST_P(RetireByKind, AdvancesTheFinishedKindsIndexAndTheGeneralLevel) {
    const KindCase& c = GetParam();
    Build(DefaultContent(), c.stored);
    controller->Play();
    world.StepFrames(1);
    // Read before the panel is opened, because completing the level moves the general index on to
    // the next kind.
    const int kind = controller->KindAt(Controller::IndexLevelGenerale);
    engine::Object* panels[] = {game1Panel, game2Panel, game3Panel};
    store->writes.clear();
    success->RequestNative();
    ASSERT_TRUE(WaitForContinue());
    EXPECT_EQ(store->Keys(), c.keys);
    std::vector<int> values;
    for (auto& w : store->writes) values.push_back(w.value);
    EXPECT_EQ(values, c.values);
    // The finished game's panel is hidden until the continue button shows the next one.
    if (kind >= 1) {
        // Kinds are numbered from 1 and the array from 0. A level past the schedule has no kind
        // and so no panel to check.
        EXPECT_FALSE(panels[kind - 1]->activeSelf());
    }
}

// Each finished kind moves its own index: ARABA1 from 0 to 1, ARABA2 from 2 to 4, ARABA4 from 1 to
// 2, while ARABARA goes up by one each time. Past the schedule only the general level moves, 9 to
// 10, and no kind's index is written.
INSTANTIATE_TEST_SUITE_P(
    Success, RetireByKind,
    ::testing::Values(KindCase{"Game1", {{"SCORA", 5}}, {"FORSA", "ARABA1", "ARABARA"}, {5, 1, 1}},
                      KindCase{"Game2AdvancesByTwo",
                               {{"ARABARA", 4}, {"ARABA1", 2}, {"ARABA2", 2}, {"ARABA4", 1}},
                               {"FORSA", "ARABA2", "ARABARA"},
                               {0, 4, 5}},
                      KindCase{"Game3",
                               {{"ARABARA", 5}, {"ARABA1", 2}, {"ARABA2", 4}, {"ARABA4", 1}},
                               {"FORSA", "ARABA4", "ARABARA"},
                               {0, 2, 6}},
                      KindCase{"PastTheSchedule", {{"ARABARA", 9}}, {"FORSA", "ARABARA"}, {0, 10}}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(SuccessPanel, AfterGeneralLevelsZeroOneAndTwoTheStoreHoldsTheirIndexes) {
    Build();
    Play();
    FindWords(0, {four::kQalam, four::kBab, four::kBayt, four::kSir});
    ASSERT_TRUE(WaitForContinue(400));
    TapContinue();
    FinishStandInLevel();
    FinishStandInLevel();
    EXPECT_EQ(store->GetInt("ARABARA"), 3);
    EXPECT_EQ(store->GetInt("ARABA1"), 1);
    EXPECT_EQ(store->GetInt("ARABA2"), 2);
    EXPECT_EQ(store->GetInt("ARABA4"), 1);
    EXPECT_EQ(store->GetInt("FORSA"), 4);
    EXPECT_EQ(store->GetInt("SCORA"), 4);
}

class PanelSound : public SuccessPanel, public ::testing::WithParamInterface<bool> {};

TEST_P(PanelSound, SoundOffSilencesTheCountAndTheNextLevelButKeepsTheSpeed) {
    Build(DefaultContent(), {{"FORSA", 10}, {"SCORA", 14}});
    Play();
    // Switched after Play() and before the log is cleared, so only the count-up and the continue
    // tap are measured with the setting under test.
    Controller::sound = GetParam();
    world.recordingAudio().played.clear();
    int frames = 0;
    auto steps = RunCountUp(&frames);
    EXPECT_EQ(steps.size(), 5u);
    // One value a frame, the progress stored with the last, then a frame that makes the next
    // level ahead.
    EXPECT_EQ(frames, 6);
    // One sound for each value from 10 to 14. The frame count above is the same in both cases, so
    // the count does not wait on its sound.
    EXPECT_EQ(Played("score"), GetParam() ? 5 : 0);
    TapContinue();
    EXPECT_EQ(Played("level"), GetParam() ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Success, PanelSound, ::testing::Bool(),
                         [](const auto& tested) { return tested.param ? "SoundOn" : "SoundOff"; });

TEST_F(SuccessPanel, ContinueShowsTheNextKindsPanelAndSetsItsLevelUp) {
    Build();
    Play();
    for (auto& star : success->Najmat) EXPECT_FALSE(star->activeSelf());
    ASSERT_FALSE(levels->Levels.empty());
    FindWords(0, {four::kQalam, four::kBab, four::kBayt, four::kSir});
    // Kept from before the panel finishes, so the check below looks at the very object that was
    // played.
    engine::Object* finished = levels->Levels[0].get();
    ASSERT_TRUE(finished && finished->activeSelf());
    ASSERT_TRUE(WaitForContinue(400));
    EXPECT_FALSE(finished->activeSelf()) << "the finished level is not retired";
    for (auto& star : success->Najmat) EXPECT_TRUE(star->activeSelf());
    TapContinue();
    EXPECT_FALSE(SuccessShown());
    EXPECT_FALSE(game1Panel->activeSelf());
    EXPECT_TRUE(game2Panel->activeSelf());
    EXPECT_FALSE(game3Panel->activeSelf());
    // The stars stay shown for the next time the panel opens.
    for (auto& star : success->Najmat) EXPECT_TRUE(star->activeSelf());
}

// Three general levels with 2 stored means the last one, a game 3 level, is being played.
// Finishing it gives index 3, which is outside the schedule, so continuing hides all the game
// panels and logs instead of showing a next one.
TEST_F(SuccessPanel, ContinuingPastTheLastGeneralLevelGoesBackToTheMenu) {
    engine::RecordingLog log;
    Build(DefaultContent(), {{"ARABARA", 2}}, 3);
    controller->Play();
    ASSERT_TRUE(game3Panel->activeSelf());
    FinishStandInLevel();
    EXPECT_EQ(Controller::IndexLevelGenerale, 3);
    EXPECT_TRUE(log.Contains("past the end of the schedule"));
    EXPECT_FALSE(SuccessShown());
    for (auto* panel : {game1Panel, game2Panel, game3Panel}) EXPECT_FALSE(panel->activeSelf());
}

// Both calls come during the count: the second report must not start another count, and NextGame()
// must not leave the panel early. Each refusal is logged.
TEST_F(SuccessPanel, ASecondReportWhileCountingIsIgnored) {
    engine::RecordingLog log;
    Build(DefaultContent(), {{"SCORA", 20}});
    Play();
    success->RequestNative();
    world.StepFrames(2);
    success->RequestNative();
    success->NextGame();  // not usable yet either
    EXPECT_TRUE(SuccessShown());
    ASSERT_TRUE(WaitForContinue());
    // Extra frames give a wrongly started second count time to finish and store. One ARABARA write
    // and indexes of 1, not 2, show that there was none.
    world.StepFrames(30);
    EXPECT_EQ(store->WritesOf("ARABARA").size(), 1u);
    EXPECT_EQ(Controller::IndexLevelGenerale, 1);
    EXPECT_EQ(Controller::IndexLevelInGame1, 1);
    EXPECT_TRUE(log.Contains("already running"));
    EXPECT_TRUE(log.Contains("still running"));
}

}  // namespace
}  // namespace game1_test
