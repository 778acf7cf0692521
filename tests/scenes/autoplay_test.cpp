// The whole game from the start menu, played by the built-in player through real touches on the
// scenes built from the shipped content.
#include "scenes/autoplay.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "ads/ad_manager.h"
#include "ads/simulated_client.h"
#include "economy/aide_displayer.h"
#include "economy/economy_scene.h"
#include "engine/log.h"
#include "engine/shared_state.h"
#include "engine/store.h"
#include "engine/world.h"
#include "game1/levels_manager.h"
#include "game2/game_manager2.h"
#include "game2/level_manager2.h"
#include "game3/levels_controller.h"
#include "kit/puzzle_kind.h"
#include "progression/admob_native.h"
#include "scenes/scenes.h"
#include "scenes/shipped_content.h"
#include "shell/controller.h"

namespace {

struct Outcome {
    std::string message;
    bool failed = false;
    int hintsBought = 0;
    engine::MemoryStore* store = nullptr;
};

// A disk that never catches up while frames pass, as one busy for longer than any frame limit:
// what was written is on it only once someone waits for it.
class WaitedForDisk final : public engine::KeyValueStore {
  public:
    explicit WaitedForDisk(std::unique_ptr<engine::KeyValueStore> inner)
        : inner_(std::move(inner)) {}
    int32_t GetInt(std::string_view key) override { return inner_->GetInt(key); }
    bool HasKey(std::string_view key) override { return inner_->HasKey(key); }
    void SetInt(std::string_view key, int32_t value) override {
        inner_->SetInt(key, value);
        waiting_ = true;
    }
    void SetInts(std::span<const engine::KeyValue> writes) override {
        inner_->SetInts(writes);
        waiting_ = true;
    }
    bool Durable() override { return !waiting_; }
    void Flush() override { waiting_ = false; }

  private:
    std::unique_ptr<engine::KeyValueStore> inner_;
    bool waiting_ = false;
};

class WholeGameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::ResetSharedState();
        ASSERT_TRUE(scenes::LoadShippedContent(content));
    }
    void TearDown() override {
        ads::AdManager::client = nullptr;
        engine::ResetSharedState();
    }

    // Plays `levels` general levels from a store holding `preset`; returns the player's verdict.
    // `eachFrame` (may be empty) looks at the world after every frame.
    Outcome Play(int levels, bool hints, const std::string& adSettings = "",
                 const std::function<void()>& eachFrame = {}) {
        auto store = std::make_unique<engine::MemoryStore>();
        Outcome run;
        run.store = store.get();
        for (auto& [key, value] : preset) store->SetInt(key, value);
        if (slowDisk)
            world.SetStore(std::make_unique<WaitedForDisk>(std::move(store)));
        else
            world.SetStore(std::move(store));
        auto& client = world.CreateObject("Adverts").AddComponent<ads::SimulatedAdClient>();
        std::string error;
        EXPECT_TRUE(client.settings.Parse(adSettings, &error)) << error;
        ads::AdManager::client = &client;
        scenes::RegisterScenes(world, content);
        world.LoadSceneNow("Menu");
        scenes::AutoPlayer player(levels, hints);
        for (long frame = 0; frame < 60L * 60 * 30 && !player.finished(); ++frame) {
            world.Step(1.f / 60.f, player.NextFrame(world));
            if (eachFrame) eachFrame();
        }
        run.failed = !player.finished() || player.failed();
        run.message = player.message();
        run.hintsBought = player.hintsBought();
        return run;
    }

    scenes::GameContent content;
    std::vector<std::pair<std::string, int>> preset;
    bool slowDisk = false;
    engine::World world;
};

TEST_F(WholeGameTest, ThreeRotationsStoreTheProgressAndTheScoreThePointRulesGive) {
    Outcome run = Play(9, false);
    ASSERT_FALSE(run.failed) << run.message;
    auto& s = *run.store;
    EXPECT_EQ(s.GetInt("ARABARA"), 9);
    EXPECT_EQ(s.GetInt("ARABA1"), 3);
    EXPECT_EQ(s.GetInt("ARABA2"), 6);
    EXPECT_EQ(s.GetInt("ARABA4"), 3);
    // Game 1: one point per word; game 2: one per letter; game 3: the stage check counts the
    // found words again after every selection, 1 + 2 + ... + n for a level of n words.
    int expected = 0;
    for (int i = 0; i < 3; ++i) {
        expected += static_cast<int>(content.game1.levels[i].words.size());
        for (auto& answer : content.game2.levels[i].answers)
            expected += static_cast<int>(answer.word.size());
        int n = static_cast<int>(content.game3.levels[i].words.size());
        expected += n * (n + 1) / 2;
    }
    EXPECT_EQ(s.GetInt("SCORA"), expected);
    EXPECT_EQ(s.GetInt("FORSA"), expected);
}

TEST_F(WholeGameTest, HintsInEveryLevelAreBoughtAndEarnedFromAdverts) {
    engine::RecordingLog log;
    // Six hints cost 120 coins from a balance of 100: an advert must pay on the way.
    Outcome run = Play(6, true);
    ASSERT_FALSE(run.failed) << run.message;
    EXPECT_EQ(run.store->GetInt("ARABARA"), 6);
    EXPECT_TRUE(log.Contains("aa = "));
    EXPECT_EQ(run.hintsBought, 6);
    int paid = 0;
    for (const auto& line : log.lines())
        paid += line == "adverts: an advert asked for coins has paid";
    EXPECT_GE(paid, 1);
    // The kept balance is the start, plus every payment, less every hint.
    EXPECT_EQ(run.store->GetInt(economy::AideDisplayer::kCoinsKey),
              economy::kStartCoins + paid * economy::kCoinsPerAdvert -
                  run.hintsBought * economy::AideDisplayer::kHintPrice);
}

TEST_F(WholeGameTest, WithNoAdvertFilledTheLevelsStillFinish) {
    engine::RecordingLog log;
    Outcome run = Play(3, true, "fill=0");
    ASSERT_FALSE(run.failed) << run.message;
    EXPECT_EQ(run.store->GetInt("ARABARA"), 3);
    EXPECT_TRUE(log.Contains("Inter Failed"));
}

// The success panel's continue waits for the disk; the player's frame limits are about the game,
// so a disk slower than they allow must not make it give up.
TEST_F(WholeGameTest, ADiskSlowerThanEveryFrameLimitStillLetsThePlayerFinish) {
    slowDisk = true;
    Outcome run = Play(3, false);
    ASSERT_FALSE(run.failed) << run.message;
    EXPECT_EQ(run.store->GetInt("ARABARA"), 3);
}

TEST_F(WholeGameTest, ProgressFromAnEarlierRunIsWhereThePlayerGoesOn) {
    preset = {{"ARABARA", 4}, {"ARABA1", 2}, {"ARABA2", 2},
              {"ARABA4", 1},  {"SCORA", 50}, {"FORSA", 50}};
    Outcome run = Play(1, false);  // general level 4 is the second grid level
    ASSERT_FALSE(run.failed) << run.message;
    EXPECT_EQ(run.store->GetInt("ARABARA"), 5);
    EXPECT_EQ(run.store->GetInt("ARABA2"), 4);
    int letters = 0;
    for (auto& answer : content.game2.levels[1].answers)
        letters += static_cast<int>(answer.word.size());
    EXPECT_EQ(run.store->GetInt("SCORA"), 50 + letters);
}

TEST_F(WholeGameTest, PastTheAuthoredLevelsPlayGoesOnWithGeneratedOnesInTheSameRotation) {
    // Uneven counts: every authored level is played, each kind then goes on with its own
    // generated levels while the others still have authored ones.
    content.game1.levels.resize(2);
    content.game2.levels.resize(1);
    content.game3.levels.resize(1);
    Outcome run = Play(9, false);
    ASSERT_FALSE(run.failed) << run.message;
    auto& s = *run.store;
    EXPECT_EQ(s.GetInt("ARABARA"), 9);
    EXPECT_EQ(s.GetInt("ARABA1"), 3);
    EXPECT_EQ(s.GetInt("ARABA2"), 6);
    EXPECT_EQ(s.GetInt("ARABA4"), 3);
    // The points are those of the levels the supply gives for each kind's index, so the
    // authored ones came first and the generated ones after them.
    const auto& supply = content.supply();
    int expected = 0;
    for (int i = 0; i < 3; ++i) {
        const auto l1 = supply.Game1(i);
        const auto l2 = supply.Game2(i);
        const auto l3 = supply.Game3(i);
        ASSERT_TRUE(l1 && l2 && l3);
        expected += static_cast<int>(l1->words.size());
        for (auto& answer : l2->answers) expected += static_cast<int>(answer.word.size());
        const int n = static_cast<int>(l3->words.size());
        expected += n * (n + 1) / 2;
    }
    EXPECT_EQ(s.GetInt("SCORA"), expected);
    EXPECT_EQ(supply.Game1(1)->id, content.game1.levels[1].id);
    EXPECT_NE(supply.Game1(2)->id, content.game1.levels[1].id);
}

// The level after a completion is made while the success panel shows, so that continue only
// shows it. Game 2's second level is generated (made on a thread of its own).
TEST_F(WholeGameTest, TheNextLevelIsMadeWhileTheSuccessPanelShowsAndContinueShowsIt) {
    content.game2.levels.resize(1);
    std::vector<engine::Object*> madeAhead, shownLevels;
    bool waiting = false;  // for the level made ahead to be shown
    Outcome run = Play(5, false, "", [&] {
        auto* success = world.FindObjectOfType<progression::AdmobNative>();
        engine::Object* panel = world.FindByName("Game2");
        auto* manager = panel ? panel->GetComponent<game2::LevelManager2>() : nullptr;
        auto* controller = shell::Controller::Instance.get();
        if (!success || !manager || !controller) return;
        const kit::PuzzleKind* kind = controller->KindOf(shell::Controller::IndexLevelGenerale);
        const auto index = static_cast<std::size_t>(shell::Controller::IndexLevelInGame2);
        engine::Object* level =
            index < manager->levels.size() ? manager->levels[index].get() : nullptr;
        auto* next = success->CloseButton.get();
        if (!waiting && kind && kind->number == 2 && next && next->interactable &&
            success->PanelNextLevel->activeInHierarchy()) {
            waiting = true;
            ASSERT_NE(level, nullptr) << "continue is usable before the next level is made";
            EXPECT_FALSE(level->activeInHierarchy());
            EXPECT_NE(level->GetComponent<game2::GameManager2>(), nullptr);
            madeAhead.push_back(level);
        }
        if (waiting && manager->CurrentLevel()) {
            waiting = false;
            shownLevels.push_back(level);
        }
    });
    ASSERT_FALSE(run.failed) << run.message;
    EXPECT_EQ(madeAhead.size(), 2u);
    EXPECT_EQ(shownLevels, madeAhead) << "continue made the level again";
    EXPECT_EQ(run.store->GetInt("ARABA2"), 4);
}

// Game 3's word rows are made ahead too, in a frame after its level's objects.
TEST_F(WholeGameTest, TheNextWordBuildingLevelHasItsRowsBeforeContinue) {
    std::vector<engine::Object*> madeAhead, shownRows;
    bool waiting = false;
    Outcome run = Play(3, false, "", [&] {
        auto* success = world.FindObjectOfType<progression::AdmobNative>();
        engine::Object* panel = world.FindByName("Game3");
        auto* levels = panel ? panel->GetComponent<game3::LevelsController>() : nullptr;
        auto* controller = shell::Controller::Instance.get();
        if (!success || !levels || !controller) return;
        const kit::PuzzleKind* kind = controller->KindOf(shell::Controller::IndexLevelGenerale);
        engine::Object* firstSlot = levels->Word0.empty() ? nullptr : levels->Word0.front().get();
        auto* next = success->CloseButton.get();
        if (!waiting && kind && kind->number == 3 && next && next->interactable &&
            success->PanelNextLevel->activeInHierarchy()) {
            waiting = true;
            ASSERT_NE(firstSlot, nullptr) << "continue is usable before the rows are made";
            EXPECT_FALSE(firstSlot->activeInHierarchy());
            madeAhead.push_back(firstSlot);
        }
        if (waiting && panel->activeInHierarchy() && levels->CurrentLevel()) {
            waiting = false;
            shownRows.push_back(firstSlot);
        }
    });
    ASSERT_FALSE(run.failed) << run.message;
    EXPECT_EQ(madeAhead.size(), 1u);
    EXPECT_EQ(shownRows, madeAhead) << "continue made the rows again";
}

// The count-up's frames have little to do, so the next level is made during them when it is on
// another kind's panel; continue then shows that very level, not one made again.
TEST_F(WholeGameTest, TheNextLevelOnAnotherPanelIsMadeDuringTheCountUp) {
    std::vector<engine::Object*> madeCounting, shownLevels;
    bool waiting = false;
    Outcome run = Play(2, false, "", [&] {
        auto* success = world.FindObjectOfType<progression::AdmobNative>();
        engine::Object* panel = world.FindByName("Game2");
        auto* manager = panel ? panel->GetComponent<game2::LevelManager2>() : nullptr;
        if (!success || !manager) return;
        const auto index = static_cast<std::size_t>(shell::Controller::IndexLevelInGame2);
        engine::Object* level =
            index < manager->levels.size() ? manager->levels[index].get() : nullptr;
        // Still on general level 0 (game 1): its progress is not stored yet.
        if (!waiting && success->counting() && shell::Controller::IndexLevelGenerale == 0 &&
            level) {
            waiting = true;
            EXPECT_FALSE(level->activeInHierarchy());
            madeCounting.push_back(level);
        }
        if (waiting && manager->CurrentLevel()) {
            waiting = false;
            shownLevels.push_back(level);
        }
    });
    ASSERT_FALSE(run.failed) << run.message;
    ASSERT_EQ(madeCounting.size(), 1u) << "the next level was not made during the count-up";
    EXPECT_EQ(shownLevels, madeCounting) << "continue made the level again";
    EXPECT_EQ(run.store->GetInt("ARABARA"), 2);
}

// A finished level's objects are hidden when its completion is stored and destroyed only after
// continue, one a frame from the frame after it: neither frame has time to spare.
TEST_F(WholeGameTest, AFinishedLevelIsDestroyedOnlyAfterContinue) {
    engine::ObjectRef finished;
    long storedAt = -1, continuedAt = -1, goneAt = -1;
    bool panelShown = false;
    Outcome run = Play(2, false, "", [&] {
        auto* success = world.FindObjectOfType<progression::AdmobNative>();
        engine::Object* panel = world.FindByName("Game1");
        auto* manager = panel ? panel->GetComponent<game1::LevelsManager>() : nullptr;
        if (!success || !manager) return;
        if (storedAt < 0 && shell::Controller::IndexLevelGenerale == 0 && !manager->Levels.empty())
            finished = manager->Levels[0];
        if (storedAt < 0 && shell::Controller::IndexLevelGenerale == 1) {
            storedAt = world.frameCount();
            ASSERT_TRUE(finished.get()) << "destroyed in the frame that stores the completion";
            EXPECT_FALSE(finished->activeInHierarchy());
        }
        const bool shown = success->PanelNextLevel->activeInHierarchy();
        if (panelShown && !shown && continuedAt < 0) {
            continuedAt = world.frameCount();
            EXPECT_TRUE(finished.get()) << "destroyed before continue or in its frame";
        }
        panelShown = shown;
        if (storedAt >= 0 && goneAt < 0 && !finished.get()) goneAt = world.frameCount();
    });
    ASSERT_FALSE(run.failed) << run.message;
    ASSERT_GE(storedAt, 0);
    ASSERT_GT(continuedAt, storedAt);
    EXPECT_GT(goneAt, continuedAt);
    EXPECT_LE(goneAt, continuedAt + 3) << "the finished level was left behind";
}

}  // namespace
