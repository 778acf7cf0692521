// Pictures of the settings panel and of a re-flowed text, drawn by the real SDL backend with no
// window, at 540 x 960 and 1080 x 1920. Runs only when BEXANI_SCREENSHOTS names the folder to
// write them to (docs/ for the README).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "behaviours/decor.h"
#include "engine/sdl/backend.h"
#include "engine/shared_state.h"
#include "engine/world.h"
#include "kinds/kinds.h"
#include "kit/canvas.h"
#include "kit/sprite_art.h"
#include "kit/ui_kit.h"
#include "shell/controller.h"
#include "shell/settings_panel.h"
#include "ui/how_to_play.h"
#include "ui/level_map.h"

namespace {

using engine::Object;
using engine::World;

// The parameter is the picture's width in pixels; the layout keeps using canvas units at both
// sizes.
class Screenshots : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        const char* folder = std::getenv("BEXANI_SCREENSHOTS");
        // An empty value counts as unset. Skipping in SetUp also keeps the test body from running,
        // so the null backend is not touched.
        if (!folder || !*folder) GTEST_SKIP() << "set BEXANI_SCREENSHOTS to a folder to write to";
        out = folder;
        std::filesystem::create_directories(out);
        // Statics such as shell::Controller::vibration, which SettingsPanel changes, do not belong
        // to this fixture's world, hence the call before each test.
        engine::ResetSharedState();
        std::string error;
        // The height follows as width * 16 / 9: 540 gives 960 and 1080 gives 1920.
        const int width = GetParam();
        backend = engine::sdl::Backend::Create({.headless = true,
                                                .width = width,
                                                .height = width * 16 / 9,
                                                .canvas = kit::kCanvasSize,
                                                .sprites = kit::GameSprites()},
                                               &error);
        ASSERT_TRUE(backend) << error;
        world.SetMeasurer(&backend->measurer());
        kit::SetBackdrop(world);
        world.SetAudio(&backend->audio());
        backend->BeginFrame();
        world.canvas = &backend->canvas();
    }
    // The world has to step between BeginFrame and EndFrame, because its canvas is the backend's.
    // Save() is called after this, once the last frame is complete.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            backend->BeginFrame();
            world.ForceRedraw();
            world.Step(1.f / 60);
            backend->EndFrame();
        }
    }
    // The pictures for the README go in the folder itself; the others, to look at, in "more".
    void Save(const std::string& name, bool forReadme = false) {
        // The width in the name keeps the two sizes apart, as in more/menu-decor-1080.png. A
        // README picture drops the suffix and leaves "more" only at width 540; at 1080 it is saved
        // like the others.
        std::filesystem::path file =
            out / "more" / (name + "-" + std::to_string(GetParam()) + ".png");
        if (forReadme && GetParam() == 540) file = out / (name + ".png");
        std::filesystem::create_directories(file.parent_path());
        EXPECT_TRUE(backend->SaveScreenshot(file));
    }
    // Something of a game screen under the panels.
    Object& GameBehind() {
        Object& root = world.CreateObject("Game");
        kit::Text(world, &root, "Level", {540, 200}, {900, 100}, u"المستوى 12", 64,
                  kit::palette::kText);
        for (int i = 0; i < 4; ++i)
            kit::Panel(world, &root, "Tile", {240.f + 200 * i, 900}, {170, 170},
                       kit::palette::kCard, "tile");
        return root;
    }

    std::filesystem::path out;
    // Declared before the world so that it is destroyed after it: the world holds pointers to the
    // backend's measurer, audio and canvas.
    std::unique_ptr<engine::sdl::Backend> backend;
    World world;
};

TEST_P(Screenshots, SettingsPanel) {
    Object& game = GameBehind();
    Object& panel = shell::BuildSettingsPanel(world, game);
    panel.SetActive(true);
    shell::Controller::vibration = false;  // one switch of each look
    Frames(3);
    Save("settings", true);
}

TEST_P(Screenshots, ReflowedText) {
    Object& game = GameBehind();
    // All panels share one root, so only one may be active at a time or they would cover each
    // other in the picture.
    for (const kit::PuzzleKind* kind : kinds::All()) ui::BuildHowToPlayPanel(world, game, *kind);
    game.Find("HowToPlay1")->SetActive(true);
    // A panel's text is re-flowed only once it is active and running, so frames must pass between
    // showing it and saving.
    Frames(3);
    Save("reflow", true);
    for (int kind = 2; kind <= 3; ++kind) {
        game.Find("HowToPlay" + std::to_string(kind - 1))->SetActive(false);
        game.Find("HowToPlay" + std::to_string(kind))->SetActive(true);
        Frames(3);
        Save("reflow" + std::to_string(kind));
    }
}

TEST_P(Screenshots, DecorAndMap) {
    Object& root = world.CreateObject("Stages");
    ui::LevelMap map = ui::BuildLevelMap(world, root);
    behaviours::BuildStagesDecor(world, root);
    // 200 frames are about 3.3 seconds of world time, enough to catch the decor in motion and not
    // in its opening state.
    Frames(200);
    Save("stages-decor");
    // Writing the scale directly stands in for a pinch. At 5 the map shows its stars, and the
    // frames after it let them be made and drawn.
    map.zoom->OldLocalScalX = map.zoom->OldLocalScalY = 5;
    Frames(2);
    Save("stages-zoomed");
    // The stages go first, with a frame to complete the removal, so that nothing of them is left
    // behind the menu.
    world.Destroy(root);
    Frames(1);
    Object& menu = world.CreateObject("Menu");
    auto d = behaviours::BuildMenuDecor(world, menu);
    d.moon->SetActive(true);
    Frames(160);
    Save("menu-decor");
}

INSTANTIATE_TEST_SUITE_P(Sizes, Screenshots, ::testing::Values(540, 1080));

}  // namespace
