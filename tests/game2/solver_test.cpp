// The built-in player's planner, and whole levels played with its drags.
#include <algorithm>
#include <filesystem>

#include "content_dir.h"
#include "game1/game1_solver.h"
#include "game2/game2_solver.h"
#include "game2_fixture.h"

namespace game2_test {
namespace {

using game2::PlanDrags;
using shell::Controller;

class Planner : public Game2Fixture {
  protected:
    // Turns cell numbers into the points a drag passes through, in the order given; k is the
    // level's place in the content, not its grid index.
    std::vector<engine::Vec2> Centres(const std::vector<int>& cells, int k = 0) {
        std::vector<engine::Vec2> out;
        for (int c : cells) out.push_back(Centre(c, k));
        return out;
    }
    // Drags the first planned word, waiting as the planner asks; false if the level is stuck.
    bool PlayGridLevel(int maxFrames = 60 * 60) {
        // The limit counts rounds, not frames: a round is either one idle frame or one whole drag.
        // It is what ends the loop when a level can no longer be finished.
        for (int i = 0; i < maxFrames; ++i) {
            if (!Holder(LevelIndex()).go) return true;
            auto drags = PlanDrags(world);
            // An empty plan does not mean failure. The planner also returns one while cells are
            // dealt in or characters fly, so the loop lets a frame pass and asks again.
            if (drags.empty()) {
                world.StepFrames(1);
                continue;
            }
            // Only the first word is dragged, because the plan is out of date as soon as its
            // characters take off; the next round plans anew.
            gestures.Swipe(drags.front(), 20);
            gestures.Run(world);
        }
        return false;
    }
    // Grid indexes go up in twos, so index 4 is the level at place 2.
    int LevelIndex() const { return Controller::IndexLevelInGame2 / 2; }
};

TEST_F(Planner, WaitsForTheDealInThenPlansEveryMissingWordInSelectionOrder) {
    Build();
    Show();
    world.StepFrames(2);
    EXPECT_TRUE(PlanDrags(world).empty()) << "the cells are still being dealt in";
    world.StepSeconds(1);
    EXPECT_EQ(PlanDrags(world), (std::vector<std::vector<engine::Vec2>>{
                                    Centres(kQitta), Centres(kKalb), Centres(kNur)}));

    // The middle word goes first, to show that the remaining plan keeps its order and closes the
    // gap.
    Drag(kKalb);
    EXPECT_TRUE(PlanDrags(world).empty()) << "its characters are still flying";
    ASSERT_TRUE(LandAll());
    EXPECT_EQ(PlanDrags(world),
              (std::vector<std::vector<engine::Vec2>>{Centres(kQitta), Centres(kNur)}));
    FindAndLand(kQitta);
    FindAndLand(kNur);
    EXPECT_TRUE(PlanDrags(world).empty()) << "nothing is left";
}

TEST_F(Planner, PlansNothingWithoutAShownGridLevel) {
    // General level 0 belongs to another game, so no grid panel is shown and the planner has
    // nothing to read.
    Build(DefaultContent(), {{"ARABARA", 0}});
    engine::RecordingLog log;
    EXPECT_TRUE(PlanDrags(world).empty());
    EXPECT_TRUE(log.Contains("no game 2 panel is shown"));
}

TEST_F(Planner, ItsDragsFinishBothLevels) {
    // Starts at grid index 2, so the helpers must look at place 1 in the content and not at the
    // first level.
    Build(DefaultContent(), {{"ARABARA", 4}, {"ARABA2", 2}});
    Play();
    ASSERT_TRUE(PlayGridLevel());
    ASSERT_TRUE(WaitForContinue());
    EXPECT_EQ(Controller::score, 4);
}

// Every shipped grid level, played by the planner through real drags; the levels of the other
// kinds between them are skipped.
TEST_F(Planner, EveryShippedLevelIsCompletedByItsPlannedDrags) {
    auto loaded = content::LoadGame2(std::filesystem::path(BEXANI_CONTENT_DIR) / "game2.json");
    ASSERT_TRUE(loaded.ok());
    const content::Game2Content shipped = *loaded.content;
    const int count = static_cast<int>(shipped.levels.size());
    // The three kinds of level take turns, so count grid levels need 3 * count general ones.
    Build(shipped, {{"ARABARA", kFirstGridLevel}}, 3 * count);
    Play();
    // Summed over all levels and never reset, as the score also carries on from one level to the
    // next.
    int letters = 0;
    for (int k = 0; k < count; ++k) {
        SCOPED_TRACE("grid level " + std::to_string(k) + " (" + shipped.levels[k].id + ")");
        ASSERT_EQ(Controller::IndexLevelInGame2, 2 * k);
        for (const auto& answer : shipped.levels[k].answers)
            letters += static_cast<int>(answer.cells.size());
        ASSERT_TRUE(PlayGridLevel());
        ASSERT_TRUE(WaitForContinue());
        EXPECT_EQ(Controller::score, letters) << "one point per letter";
        EXPECT_TRUE(std::all_of(Holder(k).LLiBa9i.begin(), Holder(k).LLiBa9i.end(),
                                [](const std::u16string& w) { return w.empty(); }))
            << "a word is left";
        // After the last level there is no further grid level to go on to, so the loop ends before
        // the tap.
        if (k + 1 == count) break;
        // Completion has moved the general index on by one, to a level of another kind. After the
        // first grid level it is set to 3 * 1 + 1 = 4, the next grid level, and this has to happen
        // before the tap that opens it.
        Controller::IndexLevelGenerale = 3 * (k + 1) + kFirstGridLevel;
        TapContinue();
        world.StepSeconds(1);
    }
    // The index ends one step past the last level: each completed level added two.
    EXPECT_EQ(world.store().GetInt("ARABA2"), 2 * count);
}

// Game 1's first level, then game 2's, from a fresh start, played by the two planners.
TEST_F(Planner, AfterTheFirstWordSwipeAndGridLevelsTheStoreHoldsTheProgress) {
    Build(DefaultContent(), {});
    controller->Play();
    for (int i = 0; i < 60 * 60 && !SuccessShown(); ++i) {
        auto swipes = game1::PlanSwipes(world);
        if (swipes.empty()) {
            world.StepFrames(1);
            continue;
        }
        // All planned swipes are queued with a short pause between them and then run together,
        // unlike in the grid, where each word is planned afresh.
        for (auto& points : swipes) {
            gestures.Swipe(points, 20);
            gestures.Wait(3);
        }
        gestures.Run(world);
    }
    ASSERT_TRUE(WaitForContinue());
    const int swipePoints = Controller::score;
    EXPECT_EQ(swipePoints, 4);  // one per word
    TapContinue();
    ASSERT_TRUE(game2Panel->activeInHierarchy());
    world.StepSeconds(1);

    ASSERT_TRUE(PlayGridLevel());
    ASSERT_TRUE(WaitForContinue());
    auto& store = world.store();
    // Two levels were completed from general level 0, one of each kind. Game 1's own index moves
    // by one for a level and the grid's by two.
    EXPECT_EQ(store.GetInt("ARABARA"), 2);
    EXPECT_EQ(store.GetInt("ARABA1"), 1);
    EXPECT_EQ(store.GetInt("ARABA2"), 2);
    const int letters = 3 + 3 + 3;
    // The score carries over between the games: 4 + 9 = 13.
    EXPECT_EQ(store.GetInt("SCORA"), swipePoints + letters);
    EXPECT_EQ(store.GetInt("FORSA"), swipePoints + letters);
}

}  // namespace
}  // namespace game2_test
