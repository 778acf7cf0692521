// The built-in player's plan: swipes read from the live scene, fed through real touches.
#include "content_dir.h"
#include "game1/game1_solver.h"
#include "game1_fixture.h"

namespace game1_test {
namespace {

using game1::LevelsManager;
using game1::PlanSwipes;
using shell::Controller;

void RunSwipes(engine::World& world, const std::vector<std::vector<engine::Vec2>>& swipes) {
    engine::Gestures gestures;
    for (auto& points : swipes) {
        gestures.Swipe(points);
        gestures.Wait(2);
    }
    gestures.Run(world);
}

TEST_F(Game1Fixture, PlansOneSwipePerMissingWordOverThatWordsTiles) {
    Build();
    Play();
    auto swipes = PlanSwipes(world);
    ASSERT_EQ(swipes.size(), 4u);
    // The first swipe spells قلم: its points are the centres of ق, ل and م.
    ASSERT_EQ(swipes[0].size(), 3u);
    std::u16string spelled;
    for (auto& p : swipes[0]) {
        engine::Object* hit = world.HitTest(p);
        ASSERT_NE(hit, nullptr);
        auto* tile = hit->GetComponent<game1::onmouve>();
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(hit->position().xy(), p);
        spelled += tile->thisCharacter->text;
    }
    EXPECT_EQ(spelled, u"قلم");

    Swipe(0, four::kBab);
    swipes = PlanSwipes(world);
    EXPECT_EQ(swipes.size(), 3u);
    RunSwipes(world, swipes);
    EXPECT_EQ(LevelsManager::indexCorrectAnswer, 4);
    EXPECT_TRUE(levels->lliB9a.empty());
    EXPECT_TRUE(PlanSwipes(world).empty());
}

// 3 x 3, 200 between centres: ب and ت at the ends of the top row with a free ز between them,
// so no straight stroke spells "بت"; one bent along the gap under the top row does.
//   ب ز ت      words: بت (0 2), زن (1 5), وق (3 4), مل (6 7); tile 8 blank
//   و ق ن
//   م ل .
TEST_F(Game1Fixture, BendsAStrokeRoundAFreeTileWhenNoStraightOneSpellsTheWord) {
    content::Game1Content c;
    c.levels = {Level(
        "bent",
        {T(-200, -200, u"ب"), T(0, -200, u"ز"), T(200, -200, u"ت"), T(-200, 0, u"و"), T(0, 0, u"ق"),
         T(200, 0, u"ن"), T(-200, 200, u"م"), T(0, 200, u"ل"), T(200, 200, u"")},
        {u"بت", u"زن", u"وق", u"مل"})};
    Build(c);
    Play();
    const auto swipes = PlanSwipes(world);
    ASSERT_EQ(swipes.size(), 4u);
    EXPECT_GT(swipes[0].size(), 2u);  // بت bends
    RunSwipes(world, swipes);
    EXPECT_EQ(LevelsManager::indexCorrectAnswer, 4);
    EXPECT_TRUE(levels->lliB9a.empty());
}

TEST_F(Game1Fixture, PlansNothingWhileTheTilesAreDealtIn) {
    Build();
    controller->Play();
    world.StepFrames(3);
    ASSERT_LT(Holder(0).dealt(), 16);
    EXPECT_TRUE(PlanSwipes(world).empty());
    world.StepSeconds(1);
    EXPECT_EQ(PlanSwipes(world).size(), 4u);
}

TEST_F(Game1Fixture, PlansNothingWithoutAShownLevel) {
    engine::RecordingLog log;
    Build();
    EXPECT_TRUE(PlanSwipes(world).empty());  // still on the menu
    EXPECT_TRUE(log.Contains("no game 1 panel"));
}

// Every shipped level, played by the planner through real touches; games 2 and 3 are stood in for.
TEST_F(Game1Fixture, EveryShippedLevelIsCompletedByItsPlannedSwipes) {
    auto loaded = content::LoadGame1(std::filesystem::path(BEXANI_CONTENT_DIR) / "game1.json");
    ASSERT_TRUE(loaded.ok());
    const content::Game1Content shipped = *loaded.content;
    const int count = static_cast<int>(shipped.levels.size());

    Build(shipped, {}, 3 * count);
    controller->Play();
    for (int general = 0; general < 3 * count; ++general) {
        SCOPED_TRACE("general level " + std::to_string(general));
        ASSERT_EQ(Controller::IndexLevelGenerale, general);
        if (controller->KindAt(general) != 1) {
            FinishStandInLevel();
            continue;
        }
        const int level = Controller::IndexLevelInGame1;
        world.StepSeconds(1.5f);
        for (int attempt = 0; attempt < 3 && !SuccessShown(); ++attempt) {
            RunSwipes(world, PlanSwipes(world));
            world.StepSeconds(2.2f);
        }
        ASSERT_TRUE(SuccessShown()) << "game 1 level " << level;
        EXPECT_EQ(levels->answersNormal.size(), shipped.levels[level].words.size());
        EXPECT_TRUE(levels->lliB9a.empty());
        ASSERT_TRUE(WaitForContinue(2000));
        TapContinue();
    }
    EXPECT_EQ(Controller::IndexLevelInGame1, count);
}

}  // namespace
}  // namespace game1_test
