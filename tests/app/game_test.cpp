// The game stepped a frame at a time, as the desktop loop, a test or a browser's callback drives
// it: when it stops, what it draws, and what it leaves on disk.
#include "app/game.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "content_dir.h"
#include "engine/sdl/backend.h"
#include "engine/sdl/mixer_audio.h"
#include "engine/shared_state.h"
#include "engine/store.h"
#include "engine/world.h"
#include "shell/controller.h"
#include "shell/sounds.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own and options that start the game headless on the repository's
// content. Tests adjust `options` first and then call `Game::Start`, since the options are handed
// over there.
class GameLoop : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::ResetSharedState();
        // Process id, seed and test name together keep runs that overlap in time out of each
        // other's folders.
        dir = fs::temp_directory_path() /
              ("bexani-game-" + std::to_string(::getpid()) + "-" +
               std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        options.headless = true;
        options.contentDir = BEXANI_CONTENT_DIR;
        options.dataDir = dir / "data";
        fs::create_directories(*options.dataDir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Returns how many calls of StepFrame gave true, so the call that stops the game is not
    // counted: with 45 frames asked for, it returns 44. The limit is tested first, so once it is
    // reached no further step is taken and the result equals `limit`.
    long Run(app::Game& game, long limit) {
        long steps = 0;
        while (steps < limit && game.StepFrame()) ++steps;
        return steps;
    }

    fs::path dir;
    app::Options options;
};

TEST_F(GameLoop, StopsAfterTheFramesAskedFor) {
    // One frame is the edge case: the very first step already returns false, and Run gives 0.
    for (long frames : {1L, 2L, 45L}) {
        options.frames = frames;
        int code = -1;
        auto game = app::Game::Start(options, &code);
        ASSERT_TRUE(game);
        // True while more frames are wanted, so the last call is the one that returns false.
        EXPECT_EQ(Run(*game, 1000), frames - 1);
        EXPECT_EQ(game->framesStepped(), frames);
        EXPECT_FALSE(game->StepFrame()) << "a stopped game must not step again";
        EXPECT_EQ(game->framesStepped(), frames);
        EXPECT_EQ(game->Finish(), 0);
    }
}

// The first completion's sound (and every other clip) is made while the game starts, not in the
// frame that first plays it.
TEST_F(GameLoop, TheGamesClipsAreReadyBeforeTheFirstFrame) {
    int code = -1;
    auto game = app::Game::Start(options, &code);
    ASSERT_TRUE(game);
    // The cast gives null when the backend plays through some other class, and the assertion then
    // ends the test before the pointer is used.
    auto* mixer = dynamic_cast<engine::sdl::MixerAudio*>(&game->backend().audio());
    ASSERT_TRUE(mixer);
    ASSERT_TRUE(mixer->isOpen());
    // Nothing has been played yet, so samples found below cannot have been made by a first play.
    EXPECT_TRUE(mixer->played().empty());
    for (const engine::SoundClip* clip : shell::sounds::kAll)
        EXPECT_NE(mixer->SamplesOf(clip->name), nullptr) << clip->name;
    EXPECT_EQ(game->Finish(), 0);
}

TEST_F(GameLoop, DrawsOnlyWhenAPictureIsWanted) {
    options.frames = 3;
    int code = -1;
    auto blind = app::Game::Start(options, &code);
    ASSERT_TRUE(blind);
    // The limit of 10 lies above the 3 frames asked for, so the game stops by itself.
    Run(*blind, 10);
    EXPECT_FALSE(blind->drewLastFrame());
    EXPECT_FALSE(blind->world().canvas);
    // The first game is destroyed before the shared state is reset, so that it is not running on
    // state pulled from under it.
    blind.reset();

    engine::ResetSharedState();
    options.screenshot = dir / "shot.png";
    auto seen = app::Game::Start(options, &code);
    ASSERT_TRUE(seen);
    ASSERT_TRUE(seen->StepFrame());
    EXPECT_TRUE(seen->drewLastFrame()) << "the first frame clears the screen";
    Run(*seen, 10);
    EXPECT_EQ(seen->Finish(), 0);
    std::ifstream png(*options.screenshot, std::ios::binary);
    // A PNG file starts with one non-text byte followed by the letters PNG, hence the comparison
    // from the second byte. If the file is absent the array stays zero and the comparison fails.
    char magic[4] = {};
    png.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

// The game skips drawing frames where nothing changed; a new window size (a resize, a rotation)
// throws the old picture away, so the next frame must draw it all again.
TEST_F(GameLoop, ASizeChangeDrawsTheWholeFrameAgain) {
    options.screenshot = dir / "shot.png";
    int code = -1;
    auto game = app::Game::Start(options, &code);
    ASSERT_TRUE(game);
    // Steps until a frame draws nothing, but at least twice, and gives up after 600 frames so that
    // a menu that keeps moving fails the test instead of hanging it.
    for (int i = 0; i < 600 && (game->drewLastFrame() || i < 2); ++i)
        ASSERT_TRUE(game->StepFrame());
    ASSERT_FALSE(game->drewLastFrame()) << "the menu never settled";
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resize.window.data1 = 600;
    resize.window.data2 = 1000;
    // SDL returns 1 only when the event was queued; 0 means a filter dropped it.
    ASSERT_EQ(SDL_PushEvent(&resize), 1) << SDL_GetError();
    ASSERT_TRUE(game->StepFrame());
    EXPECT_TRUE(game->drewLastFrame());
    ASSERT_TRUE(game->StepFrame());
    EXPECT_FALSE(game->drewLastFrame()) << "once is enough";
    EXPECT_EQ(game->Finish(), 0);
}

TEST_F(GameLoop, BuiltInPlayerFinishesALevelAndStops) {
    options.autoplay = 1;
    int code = -1;
    auto game = app::Game::Start(options, &code);
    ASSERT_TRUE(game);
    // 7200 steps are two minutes at 60 frames a second. Run returns less than that only if the
    // game stopped by itself.
    const long steps = Run(*game, 60 * 120);
    EXPECT_LT(steps, 60 * 120) << "the built-in player never finished";
    EXPECT_EQ(game->Finish(), 0);
    const int general =
        game->world().store().GetInt(shell::Controller::IndexLevelGenerale_Playerbref_Name);
    EXPECT_EQ(general, 1);
}

TEST_F(GameLoop, StoppedBeforeTheBuiltInPlayerFinishedIsAFailure) {
    // Three levels cannot be done in 30 frames, so the frame limit ends the run first and Finish
    // must report 1.
    options.autoplay = 3;
    options.frames = 30;
    int code = -1;
    auto game = app::Game::Start(options, &code);
    ASSERT_TRUE(game);
    Run(*game, 100);
    EXPECT_EQ(game->Finish(), 1);
}

TEST_F(GameLoop, RefusesToStartOnBadSettingsOrContent) {
    struct Case {
        const char* what;
        std::string ads;
        bool brokenContent;
        int code;
    };
    const Case cases[] = {
        {"unknown advert setting", "colour=red", false, 2},
        {"broken level file", "", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app::Options o = options;
        o.adSettings = c.ads;
        if (c.brokenContent) {
            // All three files are copied and then one is overwritten, so the broken level file is
            // the only thing wrong with the folder.
            o.contentDir = dir / "content";
            fs::create_directories(o.contentDir);
            for (const char* file : {"game1.json", "game2.json", "game3.json"})
                fs::copy_file(options.contentDir / file, o.contentDir / file,
                              fs::copy_options::overwrite_existing);
            std::ofstream(o.contentDir / "game2.json") << "{ not json";
        }
        // The value -1 matches no row, so a start that leaves the code unset fails.
        int code = -1;
        EXPECT_FALSE(app::Game::Start(o, &code));
        EXPECT_EQ(code, c.code);
    }
}

}  // namespace
