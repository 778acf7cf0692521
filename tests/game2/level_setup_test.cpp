// Level setup, the deal-in, the answer check, the words left for the hint and the level's end.
#include "game2/game2_kind.h"
#include "game2_fixture.h"

namespace game2_test {
namespace {

using game2::LevelManager2;
using shell::Controller;

class LevelSetup : public Game2Fixture {};

TEST_F(LevelSetup, ShowingThePanelSetsUpTheLevelAtTheGridIndex) {
    // The stored score of 7 is there only to be seen again in the in-game score label, in
    // Arabic-Indic digits.
    Build(DefaultContent(), {{"ARABARA", kFirstGridLevel}, {"SCORA", 7}});
    Show();
    EXPECT_EQ(Controller::GameActive, 2);
    EXPECT_EQ(Controller::KindShown, &game2::Kind());
    // Show sets the active game and its kind at once, but the level itself is set up by the
    // panel's first frame, so the checks below have to come after it.
    world.StepFrames(1);

    EXPECT_EQ(Controller::GameNumber, 2);
    EXPECT_EQ(manager->IndexColor, -1);
    EXPECT_TRUE(manager->BJPanel->activeSelf());
    EXPECT_EQ(manager->BJPanel->GetComponent<engine::Image>()->color, engine::kWhite);
    EXPECT_FALSE(manager->Questionanel->activeSelf());
    EXPECT_TRUE(manager->AidePanel->activeSelf());
    EXPECT_FALSE(manager->DisplayerAidePanel->activeSelf());
    EXPECT_TRUE(ShownLines().empty());
    // The default content has two levels, yet the lists hold four entries: playable levels sit at
    // the even indexes 0 and 2, with an unused entry after each.
    ASSERT_EQ(manager->levels.size(), 4u);
    ASSERT_EQ(manager->ImageToFind.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(manager->levels[i]->activeSelf(), i == 0) << i;
        EXPECT_EQ(manager->ImageToFind[i]->activeSelf(), i == 0) << i;
    }
    // The general index as stored, with nothing added.
    EXPECT_EQ(manager->LevelNumberInGame->text, u"\u0661");
    EXPECT_EQ(manager->ScoreGeneraleInGame->text, u"\u0667");

    // One character per cell number, hidden until launched, remembered where it starts.
    ASSERT_EQ(manager->CharacterAnimator.size(), 12u);
    ASSERT_EQ(manager->OldPosCharacterAnimator.size(), 12u);
    for (std::size_t i = 0; i < manager->CharacterAnimator.size(); ++i) {
        EXPECT_FALSE(manager->CharacterAnimator[i]->activeSelf());
        EXPECT_EQ(manager->CharacterAnimator[i]->tag(), "CharacterAnimator");
        EXPECT_EQ(manager->OldPosCharacterAnimator[i],
                  manager->CharacterAnimator[i]->position().xy());
    }
}

// The deal-in has two parts, placing the cells and then binding the pictures. A selection counts
// only after both, which the test shows by making the same drag before and after.
TEST_F(LevelSetup, TouchesAreIgnoredUntilTheDealInHasEnded) {
    Build();
    engine::RecordingLog log;
    Show();
    // Stops in the middle of the deal, which at one cell every 0.04 seconds takes only a few
    // frames. The limit of 60 keeps a deal that never starts from hanging the test.
    for (int i = 0; i < 60 && Holder().dealt() < 3; ++i) world.StepFrames(1);
    ASSERT_GE(Holder().dealt(), 3);
    ASSERT_FALSE(Holder().dealtIn());
    EXPECT_FALSE(Holder().Image1);

    // قطة is on its places, but the pictures are not bound yet: the drag must do nothing.
    Drag(kQitta);
    // The refused drag must leave no trace: no answer counted, no drag state left on and no
    // coloured cell. Otherwise the later drag of the same word would not start from a fresh grid.
    EXPECT_EQ(LevelManager2::indexCorrectAnswer, 0);
    EXPECT_FALSE(game2::onmouve2::ismouved);
    EXPECT_FALSE(Cell(11).Colored);
    EXPECT_TRUE(log.Contains("still being dealt in"));

    // The whole deal lasts under half a second, so one second surely ends it.
    world.StepSeconds(1);
    ASSERT_TRUE(Holder().dealtIn());
    auto& holder = Holder();
    ASSERT_EQ(holder.OgjectToMouve.size(), 11u);  // the lettered cells
    for (std::size_t i = 0; i < holder.OgjectToMouve.size(); ++i)
        EXPECT_EQ(holder.OgjectToMouve[i]->position(), holder.OgjectTransforms[i]->position()) << i;
    // One sound for each lettered cell, so the empty cells of the grid are dealt silently or not
    // at all.
    EXPECT_EQ(Played("deal"), 11);
    FindAndLand(kQitta);
    EXPECT_EQ(LevelManager2::indexCorrectAnswer, 1);
}

TEST_F(LevelSetup, TheDealInPlacesOneCellEvery004Seconds) {
    Build();
    Show();
    int frames = 0;
    world.StepFrames(1);  // the level's first run deals the first cell at once
    EXPECT_EQ(Holder().dealt(), 1);
    // The count starts after the frame that dealt the first cell, so it measures only the time
    // from that cell to the binding. The limit of 600 frames ends the loop if the deal stalls.
    while (!Holder().dealtIn() && frames < 600) {
        world.StepFrames(1);
        ++frames;
    }
    // 11 lettered cells: the last one 0.40 s after the first, then the pictures are bound.
    EXPECT_NEAR(frames / 60.0, 0.44, 2.0 / 60);
}

TEST_F(LevelSetup, ADealInCutOffByTheMenuFinishesOnReturn) {
    Build();
    Show();
    // Six frames are 0.1 seconds, well short of the 0.44 that the deal-in needs.
    world.StepFrames(6);
    ASSERT_FALSE(Holder().dealtIn());
    const int dealt = Holder().dealt();
    controller->ReturnToMenu();
    world.StepSeconds(1);
    // The deal stands still while the panel is hidden: a second in the menu would have been enough
    // to finish it.
    EXPECT_EQ(Holder().dealt(), dealt);

    Show();
    world.StepSeconds(1);
    EXPECT_TRUE(Holder().dealtIn());
    // Being dealt in is not enough; finding a word shows that the pictures were bound after the
    // return as well.
    FindAndLand(kQitta);
    EXPECT_EQ(LevelManager2::indexCorrectAnswer, 1);
}

TEST_F(LevelSetup, PicturesAreBoundByTagAndFoundWordsLeaveTheHintList) {
    Build();
    Play();
    auto& holder = Holder();
    EXPECT_EQ(holder.Image1.get(), &PictureObject(1));
    EXPECT_EQ(holder.Image2.get(), &PictureObject(2));
    EXPECT_EQ(holder.Image3.get(), &PictureObject(3));
    EXPECT_FALSE(holder.Image4);  // slots the level does not use have no shown picture
    EXPECT_FALSE(holder.Image6);
    EXPECT_EQ(PictureObject(1).tag(), "Ima1");
    EXPECT_EQ(PictureObject(1).GetComponent<engine::Image>()->sprite, "emoji:🐱");
    // The hint list always starts with six places here, three words and three blanks for the
    // pictures this level does not use.
    EXPECT_EQ(holder.LLiBa9i, (std::vector<std::u16string>{u"قطة", u"كلب", u"نور", u"", u"", u""}));

    // The second word is found first, so that taking away the wrong entry, such as the front one,
    // would show.
    FindAndLand(kKalb);
    EXPECT_EQ(holder.LLiBa9i.front(), u"قطة");
    FindAndLand(kQitta);
    // A found word is erased and not blanked: two words gone from six places leave four.
    EXPECT_EQ(holder.LLiBa9i, (std::vector<std::u16string>{u"نور", u"", u"", u""}));
}

TEST_F(LevelSetup, TheLevelCompletesOnceFourSecondsBeforeTheSuccessPanel) {
    Build();
    Play();
    engine::RecordingLog log;
    FindAndLand(kQitta);
    FindAndLand(kKalb);
    // Drag returns without waiting for the landing, unlike FindAndLand, so the loop below can
    // catch the very frame in which the level completes.
    Drag(kNur);  // the last word: its characters are still flying

    double completedAt = -1, panelAt = -1;
    // Eight seconds leave room for the flight of the last characters and the four-second wait
    // after it.
    for (int i = 0; i < 60 * 8 && panelAt < 0; ++i) {
        world.StepFrames(1);
        // The holder's go flag turns false when the level completes; only the first such frame is
        // recorded.
        if (completedAt < 0 && !Holder().go) {
            completedAt = world.time();
            // Every character of the last word had landed and scored first.
            EXPECT_EQ(Controller::score, 9);
            EXPECT_FALSE(manager->CharactersInFlight());
            // The delayed call is already pending in the frame of completion, so the four seconds
            // are counted from here.
            EXPECT_TRUE(manager->IsInvoking("after"));
        }
        if (panelAt < 0 && SuccessShown()) panelAt = world.time();
    }
    ASSERT_GE(completedAt, 0) << "the level never completed";
    ASSERT_GE(panelAt, 0) << "the success panel never opened";
    // Both times are read at the end of a frame, so each may be late by part of one; the margin is
    // one and a half frames.
    EXPECT_NEAR(panelAt - completedAt, 4.0, 1.5 / 60);
    for (std::size_t i = 0; i < manager->CharacterAnimator.size(); ++i) {
        EXPECT_FALSE(manager->CharacterAnimator[i]->activeSelf());
        EXPECT_EQ(manager->CharacterAnimator[i]->position().xy(),
                  manager->OldPosCharacterAnimator[i]);
    }

    ASSERT_TRUE(WaitForContinue());
    // No second delayed call may be left waiting once the panel has run its course, since it would
    // complete the level again.
    EXPECT_FALSE(manager->IsInvoking("after"));
    EXPECT_FALSE(log.Contains("already running"));
    // Three words of three letters at one point a letter make 9, and both stored scores hold it.
    EXPECT_EQ(world.store().GetInt("SCORA"), 9);
    EXPECT_EQ(world.store().GetInt("FORSA"), 9);
    EXPECT_EQ(world.store().GetInt("ARABA2"), 2);
    // By the time the player can continue, the finished level and its pictures are already hidden.
    EXPECT_FALSE(manager->levels[0]->activeSelf());
    EXPECT_FALSE(manager->ImageToFind[0]->activeSelf());
}

TEST_F(LevelSetup, TheNextLevelIsTwoEntriesOnAndTheOddEntriesAreNeverShown) {
    // The second grid level of the schedule: general level 4, grid index 2.
    Build(DefaultContent(), {{"ARABARA", 4}, {"ARABA2", 2}});
    Play();
    EXPECT_TRUE(manager->levels[2]->activeSelf());
    EXPECT_TRUE(manager->ImageToFind[2]->activeSelf());
    for (int odd : {1, 3}) {
        EXPECT_FALSE(manager->levels[odd]->activeSelf());
        EXPECT_FALSE(manager->ImageToFind[odd]->activeSelf());
    }
    // The 1 is the level's place in the content, which is its grid index 2 halved.
    FindAndLand(kYad, 1);
    FindAndLand(kFam, 1);
    ASSERT_TRUE(WaitForContinue());
    EXPECT_EQ(world.store().GetInt("ARABA2"), 4);
    EXPECT_EQ(world.store().GetInt("ARABARA"), 5);
    // Both words have two letters, so the level is worth 2 + 2 = 4 points.
    EXPECT_EQ(Controller::score, 4);
}

struct BadIndex {
    int index;
    friend void PrintTo(const BadIndex& b, std::ostream* os) { *os << b.index; }
};
class LevelIndex : public LevelSetup, public ::testing::WithParamInterface<BadIndex> {};

// Covers each way of missing a level: 1 is an unused odd entry, 4 is the first index past the end,
// 99 is far past it and -1 lies before the start.
TEST_P(LevelIndex, AnIndexWithNoLevelShowsNothingAndSaysSo) {
    const int index = GetParam().index;
    engine::RecordingLog log;
    Build();
    shell::Controller::IndexLevelInGame2 = index;  // an index the content has no level for
    Show();
    world.StepSeconds(1);
    EXPECT_TRUE(log.Contains("game 2: no level at index " + std::to_string(index)));
    for (auto& ref : manager->levels) EXPECT_FALSE(ref->activeSelf());
    EXPECT_EQ(manager->CurrentLevel(), nullptr);
    // A touch on the empty grid does nothing.
    gestures.Tap({540, 1200});
    gestures.Run(world);
    // Longer than the four-second wait before the success panel, so a completion set off by the
    // tap would show by now.
    world.StepSeconds(5);
    EXPECT_FALSE(SuccessShown());
}

INSTANTIATE_TEST_SUITE_P(Indexes, LevelIndex,
                         ::testing::Values(BadIndex{1}, BadIndex{4}, BadIndex{99}, BadIndex{-1}),
                         [](const auto& tested) {
                             const int i = tested.param.index;
                             // Test names may hold only letters, digits and underscores, so the
                             // sign of -1 is spelled out as "minus1".
                             return i < 0 ? "minus" + std::to_string(-i) : std::to_string(i);
                         });

// With no levels at all, even index 0 is out of range, and the setup has to report it as it does
// any other bad index.
TEST_F(LevelSetup, AnEmptyContentBuildsAPanelThatShowsNothing) {
    engine::RecordingLog log;
    Build(content::Game2Content{});
    Show();
    world.StepFrames(2);
    EXPECT_TRUE(manager->levels.empty());
    EXPECT_TRUE(log.Contains("game 2: no level at index 0"));
}

}  // namespace
}  // namespace game2_test
