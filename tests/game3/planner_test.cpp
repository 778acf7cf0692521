// The built-in player's planner, and three full rounds of the schedule played with it.
#include "game3/game3_solver.h"
#include "game3_fixture.h"

namespace game3_test {
namespace {

using Plans = std::vector<std::vector<engine::Vec2>>;

class Planner : public Game3Fixture {
  protected:
    Plans Plan() { return game3::PlanSelections(world); }
    // The letters of the tiles under the points that are tile centres, in order.
    std::u16string Spelled(const std::vector<engine::Vec2>& points) {
        std::u16string out;
        auto tiles = Tiles();
        for (engine::Vec2 p : points)
            for (int t = 0; t < static_cast<int>(tiles.size()); ++t)
                if ((Centre(t) - p).Length() < 0.5f) out += TileLetter(t);
        return out;
    }
    // Plays the shown level with the planner, one selection at a time; false if it gets stuck.
    bool PlayLevel(int maxFrames = 60 * 120) {
        for (int frame = 0; frame < maxFrames && !SuccessShown(); ++frame) {
            Plans plans = Plan();
            if (plans.empty()) {
                world.StepFrames(1);
                continue;
            }
            gestures.Swipe(plans.front());
            gestures.Run(world);
        }
        return SuccessShown();
    }
};

TEST_F(Planner, PlansEveryMissingWordFromTheLettersAsTheyStandAfterARedeal) {
    BuildAt({Kitab3()}, 0);
    Distributor().Dmasha();
    world.StepSeconds(1.1f);
    ASSERT_EQ(TileLetter(1), u"ا");  // re-dealt
    Plans plans = Plan();
    ASSERT_EQ(plans.size(), 3u);
    EXPECT_EQ(Spelled(plans[0]), u"كتب");
    EXPECT_EQ(Spelled(plans[1]), u"كتاب");
    EXPECT_EQ(Spelled(plans[2]), u"بات");
    for (auto& plan : plans) EXPECT_EQ(Spelled(plan).size(), plan.size());  // no detours here
    gestures.Swipe(plans[1]);
    gestures.Run(world);
    WaitForReveals();
    ASSERT_TRUE(Current()->Found(1));
    plans = Plan();
    ASSERT_EQ(plans.size(), 2u);
    EXPECT_EQ(Spelled(plans[0]), u"كتب");
    EXPECT_EQ(Spelled(plans[1]), u"بات");
}

TEST_F(Planner, PlansNothingWhileTheBoardIsBusyOrDone) {
    Build({Kitab3()}, {{"ARABARA", kFirstGame3General}});
    EXPECT_TRUE(Plan().empty());  // the menu is shown
    controller->Play();
    world.StepFrames(3);
    ASSERT_TRUE(Current()->appearing());
    EXPECT_TRUE(Plan().empty());
    world.StepSeconds(0.5f);
    EXPECT_EQ(Plan().size(), 3u);

    Distributor().Dmasha();
    EXPECT_TRUE(Plan().empty());
    world.StepSeconds(1.1f);
    EXPECT_EQ(Plan().size(), 3u);

    Select(u"كتب");
    EXPECT_TRUE(Plan().empty());
    WaitForReveals();
    EXPECT_EQ(Plan().size(), 2u);

    HoldTiles(TilesFor(u"بت"));
    EXPECT_TRUE(Plan().empty());
    ReleaseHeld();

    Find(u"كتاب");
    Find(u"بات");
    ASSERT_TRUE(SuccessShown());
    EXPECT_TRUE(Plan().empty());
}

TEST_F(Planner, GivesEachLetterOfAWordItsOwnTileWhenLettersRepeat) {
    BuildAt({Level("muallim", {u"ل", u"م", u"ع", u"م"}, {u"معلم", u"علم", u"ممل"})}, 0);
    Plans plans = Plan();
    ASSERT_EQ(plans.size(), 3u);
    EXPECT_EQ(Spelled(plans[0]), u"معلم");
    EXPECT_EQ(Spelled(plans[2]), u"ممل");
    EXPECT_TRUE(PlayLevel());
    for (std::size_t k = 0; k < 3; ++k) EXPECT_TRUE(Current()->Found(k)) << k;
}

TEST_F(Planner, GoesRoundATileThatLiesOnTheWay) {
    BuildAt({Hilm()}, 0);
    // Put the tiles in a row: ل in the middle, between ح and م.
    auto tiles = Tiles();
    const float y = tiles[0]->position().y;
    tiles[0]->SetPosition({240, y, 0});
    tiles[1]->SetPosition({540, y, 0});
    tiles[2]->SetPosition({840, y, 0});
    Plans plans = Plan();
    ASSERT_EQ(plans.size(), 3u);
    ASSERT_EQ(Spelled(plans[1]), u"لحم");
    EXPECT_EQ(plans[1].size(), 4u);  // ل, ح, a point off the row, م
    gestures.Swipe(plans[1]);
    gestures.Run(world);
    EXPECT_EQ(game3::onmouve4::AllSelectionedCharacter, u"لحم");
    EXPECT_EQ(levels->revealsRunning(), 1);
}

TEST_F(Planner, ThreeRoundsOfTheScheduleStoreWhatThePointsGive) {
    // Rounds of game 1, game 2, game 3; the first two are stand-ins that only report.
    Build({Kitab3(), Hilm(), Kitab4()});
    controller->Play();
    world.StepFrames(2);
    const int expectedPoints[] = {6, 6, 10};  // 1+2+3, 1+2+3, 1+2+3+4
    int expectedScore = 0;
    for (int general = 0; general < 9; ++general) {
        SCOPED_TRACE("general level " + std::to_string(general));
        ASSERT_EQ(shell::Controller::IndexLevelGenerale, general);
        if (general % 3 == 2) {
            ASSERT_TRUE(game3Panel->activeInHierarchy());
            const int level = general / 3;
            world.StepSeconds(0.5f);
            EXPECT_EQ(levels->LevelNumberInGame->text,
                      std::u16string(1, static_cast<char16_t>(u'\u0660' + general)));
            // Set up by the continue button and by the controller's own first run: rows once.
            EXPECT_EQ(Row(0).size(), content_.levels[level].words[0].size());
            if (level == 1) {
                Distributor().Dmasha();  // the planner follows a re-deal
                world.StepSeconds(0.3f);
            }
            ASSERT_TRUE(PlayLevel());
            expectedScore += expectedPoints[level];
            EXPECT_EQ(shell::Controller::score, expectedScore);
        } else {
            success->RequestNative();
        }
        ASSERT_TRUE(WaitForContinue());
        TapContinue();
    }
    EXPECT_EQ(store->GetInt("SCORA"), 22);
    EXPECT_EQ(store->GetInt("FORSA"), 22);
    EXPECT_EQ(store->ValuesOf("ARABA4"), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(store->ValuesOf("ARABARA"), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(store->ValuesOf("SCORA").size(), 22u);  // one write per point
    for (auto& level : levels->LevelsStage1) EXPECT_FALSE(level->activeSelf());
}

}  // namespace
}  // namespace game3_test
