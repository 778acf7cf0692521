// Pictures of the game's feedback, drawn by the real SDL backend with no window at 540 x 960: the
// how-to-play card on the first meeting, a hint in each kind, a wrong word being shaken, and the
// celebration. Runs only when BEXANI_SCREENSHOTS names the folder to write them to (docs/).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ads/ad_manager.h"
#include "ads/simulated_client.h"
#include "economy/aide_displayer.h"
#include "engine/gesture.h"
#include "engine/sdl/backend.h"
#include "engine/shared_state.h"
#include "engine/store.h"
#include "engine/world.h"
#include "game1/game_manager.h"
#include "game1/levels_manager.h"
#include "game1/onmouve.h"
#include "game1/swipe_feedback.h"
#include "kit/canvas.h"
#include "kit/sprite_art.h"
#include "progression/celebration.h"
#include "scenes/autoplay.h"
#include "scenes/scenes.h"
#include "scenes/shipped_content.h"
#include "shell/controller.h"
#include "shell/menus.h"

namespace {

// Drives the real scenes through a headless SDL backend and writes chosen frames out as PNG files.
// SetUp joins the content, backend, world and simulated adverts. A test then calls Enter to reach
// a level, Frames or Run to step and draw, and Save for the picture. World and backend advance
// together in Frames, so the number of frames stepped before Save decides which moment of an
// animation is seen.
class FeelPictures : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* folder = std::getenv("BEXANI_SCREENSHOTS");
        // The skip returns from SetUp at once and the test body does not run, but TearDown still
        // does, so TearDown must cope with a backend that was never created.
        if (!folder || !*folder) GTEST_SKIP() << "set BEXANI_SCREENSHOTS to a folder to write to";
        out = folder;
        std::filesystem::create_directories(out);
        engine::ResetSharedState();
        ASSERT_TRUE(scenes::LoadShippedContent(content));
        std::string error;
        backend = engine::sdl::Backend::Create({.headless = true,
                                                .width = 540,
                                                .height = 960,
                                                .canvas = kit::kCanvasSize,
                                                .sprites = kit::GameSprites()},
                                               &error);
        ASSERT_TRUE(backend) << error;
        world.SetMeasurer(&backend->measurer());
        world.SetAudio(&backend->audio());
        client = &world.CreateObject("Adverts").AddComponent<ads::SimulatedAdClient>();
        ASSERT_TRUE(client->settings.Parse("latency=0.1,reward=1", &error)) << error;
        ads::AdManager::client = client;
        scenes::RegisterScenes(world, content);
        backend->BeginFrame();
        world.canvas = &backend->canvas();
    }
    void TearDown() override {
        world.canvas = nullptr;
        ads::AdManager::client = nullptr;
        engine::ResetSharedState();
    }
    // Each frame is a sixtieth of a second of game time. The events go in with the first of the n
    // steps and the others get none, so one press is not repeated when n is above 1.
    void Frames(int n, const std::vector<engine::InputEvent>& events = {}) {
        for (int i = 0; i < n; ++i) {
            backend->BeginFrame();
            world.ForceRedraw();
            world.Step(1.f / 60, i == 0 ? events : std::vector<engine::InputEvent>{});
            backend->EndFrame();
        }
    }
    void Save(const std::string& name) {
        EXPECT_TRUE(backend->SaveScreenshot(out / (name + ".png")));
    }
    // Into play at general level `general`, every kind already met unless `fresh`.
    void Enter(int general, bool fresh = false) {
        world.store().SetInt("ARABARA", general);
        // Kinds take turns, so these are the levels of each kind among the first `general` ones,
        // with the second kind's index moving by two per level. For general 2 they are 1, 2 and 0:
        // one level of kind 1 and one of kind 2 are behind the player, none of kind 3.
        world.store().SetInt("ARABA1", (general + 2) / 3);
        world.store().SetInt("ARABA2", 2 * ((general + 1) / 3));
        world.store().SetInt("ARABA4", general / 3);
        if (!fresh)
            for (const char* met : {"HOWTO1", "HOWTO2", "HOWTO3"}) world.store().SetInt(met, 1);
        world.LoadSceneNow("Menu");
        Frames(2);
        world.FindObjectOfType<shell::Begin>()->playing();
        // 150 frames are 2.5 seconds, time for the change of scene to finish before a test looks
        // for the panel.
        Frames(150);
    }
    // Plays the gestures to their end, drawing every frame.
    void Run(engine::Gestures& gestures) {
        while (!gestures.idle()) Frames(1, gestures.NextFrame());
    }

    std::filesystem::path out;
    scenes::GameContent content;
    // Declared before the world so that it is destroyed after it: the world holds plain pointers
    // to the backend's measurer, audio and canvas.
    std::unique_ptr<engine::sdl::Backend> backend;
    engine::World world;
    ads::SimulatedAdClient* client = nullptr;
};

TEST_F(FeelPictures, HowToPlayOnTheFirstMeeting) {
    Enter(0, true);
    ASSERT_TRUE(world.FindByName("HowToPlay1")->activeInHierarchy());
    Save("howto-first");
}

class HintPicture : public FeelPictures, public ::testing::WithParamInterface<int> {};

TEST_P(HintPicture, AHintInItsKind) {
    const int kind = GetParam();
    Enter(kind - 1);  // general levels 0, 1, 2 are kinds 1, 2, 3
    ASSERT_TRUE(world.FindByName("Game" + std::to_string(kind))->activeInHierarchy());
    world.FindObjectOfType<economy::AideDisplayer>()->InplementAide();
    Frames(20);
    Save("hint-game" + std::to_string(kind));
}

INSTANTIATE_TEST_SUITE_P(Kinds, HintPicture, ::testing::Values(1, 2, 3));

TEST_F(FeelPictures, AWrongWordShaken) {
    Enter(0);
    auto* level = world.FindObjectOfType<game1::LevelsManager>()->CurrentLevel();
    ASSERT_NE(level, nullptr);
    // Three lettered tiles that spell no word of the level, in a line across the board.
    std::vector<engine::Vec2> path;
    for (auto& ref : level->OgjectToMouve) {
        auto* swipe = ref->GetComponent<game1::onmouve>();
        if (swipe && swipe->HasLetter() && path.size() < 3) path.push_back(ref->position().xy());
    }
    ASSERT_EQ(path.size(), 3u);
    engine::Gestures gestures;
    gestures.Press(path[0]);
    // Each stretch between two tiles is cut into eight equal moves, the last landing on the tile
    // itself, so the swipe makes 16 moves after the press instead of jumping.
    for (std::size_t i = 1; i < path.size(); ++i)
        for (int s = 1; s <= 8; ++s)
            gestures.MoveTo(path[i - 1] + (path[i] - path[i - 1]) * (s / 8.f));
    Run(gestures);
    // Taken before the release, while the finger is still down and the swipe is unfinished.
    Save("swipe-trail");
    gestures.Release(path.back());
    Run(gestures);
    auto* feedback = world.FindObjectOfType<game1::SwipeFeedback>();
    ASSERT_TRUE(feedback && feedback->shaking()) << "those tiles spelled a word";
    // Three frames in, the shake is still under way; a longer wait could miss it.
    Frames(3);
    Save("wrong-word");
}

TEST_F(FeelPictures, TheCelebration) {
    Enter(0);
    scenes::AutoPlayer player(1);
    auto* celebration = world.FindObjectOfType<progression::Celebration>();
    ASSERT_NE(celebration, nullptr);
    // Stops at the first frame the celebration plays, or gives up after 3600 frames, a minute of
    // game time, which the assertion below then reports.
    for (int frame = 0; frame < 60 * 60 && !celebration->playing(); ++frame)
        Frames(1, player.NextFrame(world));
    ASSERT_TRUE(celebration->playing());
    Frames(18);
    Save("celebration");
}

}  // namespace
