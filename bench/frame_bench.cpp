// Per-frame cost of the game screens as the app runs them: the "All" scene built from the shipped
// content, a level of each kind on screen after its deal-in, stepped at 60 frames a second.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_manager.h"
#include "ads/simulated_client.h"
#include "content_dir.h"
#include "economy/benefits.h"
#include "engine/gesture.h"
#include "engine/log.h"
#include "engine/sdl/backend.h"
#include "engine/sdl/canvas.h"
#include "engine/shared_state.h"
#include "engine/store.h"
#include "engine/world.h"
#include "game1/game_manager.h"
#include "game1/levels_manager.h"
#include "game1/onmouve.h"
#include "game2/level_manager2.h"
#include "game2/onmouve2.h"
#include "game2/translate_scripte.h"
#include "game3/levels_controller.h"
#include "game3/onmouve4.h"
#include "game3/sound_on_animation4.h"
#include "kinds/kinds.h"
#include "kit/canvas.h"
#include "kit/sprite_art.h"
#include "scenes/scenes.h"
#include "shell/controller.h"
#include "ui/how_to_play.h"

namespace {

using engine::InputEvent;
using engine::Object;
using engine::Vec2;

constexpr float kFrame = 1.f / 60;
const char* const kKindNames[] = {"", "word swipe", "grid", "word building"};

// Stores the progress that puts the first level of kind `kind` on screen (general level 0 for no
// kind), as the schedule's rotation gives it.
void StoreFirstLevelOf(engine::KeyValueStore& store, int kind) {
    const auto all = kinds::All();
    int general = 0;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i]->number == kind) general = static_cast<int>(i);
    store.SetInt(shell::Controller::IndexLevelGenerale_Playerbref_Name, general);
    for (const kit::PuzzleKind* k : all)
        store.SetInt(*k->levelIndexKey, shell::Controller::ExpectedIndexAfter(all, *k, general));
}

struct ShippedContent {
    scenes::GameContent content;
    std::string error;  // empty when all three files loaded clean
};

ShippedContent LoadShipped();

// Loaded once: every benchmark's scene refers to it for the life of the process. `hundredfold`:
// every level list repeated a hundred times, as content that has grown a hundredfold.
const ShippedContent& Shipped(bool hundredfold = false) {
    static const ShippedContent shipped = LoadShipped();
    static const ShippedContent grown = [] {
        ShippedContent s = LoadShipped();
        auto grow = [](auto& levels) {
            const auto one = levels;
            for (int i = 1; i < 100; ++i) levels.insert(levels.end(), one.begin(), one.end());
        };
        grow(s.content.game1.levels);
        grow(s.content.game2.levels);
        grow(s.content.game3.levels);
        return s;
    }();
    return hundredfold ? grown : shipped;
}

ShippedContent LoadShipped() {
    {
        ShippedContent s;
        const std::filesystem::path dir = BEXANI_CONTENT_DIR;
        for (const auto& problem : kinds::LoadLevels(dir, nullptr, s.content))
            s.error += content::Describe(problem) + "\n";
        return s;
    }
}

// The game's statics outlive a world; each benchmark starts from a fresh process's state.
void ResetAllStatics() { engine::ResetSharedState(); }

// What the built-in player would do next; empty while tiles are still dealt in.
std::vector<std::vector<Vec2>> Plan(engine::World& world, int kind) {
    const kit::PuzzleKind* k = kinds::ByNumber(kind);
    return k ? k->plan(world) : std::vector<std::vector<Vec2>>{};
}

// Which screen, how large, and from how much content.
struct ScreenSetup {
    int width = 540;  // the height is 16/9 of it
    bool hundredfold = false;
    enum class Scene { Level, Menu, Stages } scene = Scene::Level;
};

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The app's headless set-up with one level of `kind` on screen, settled. The backend serves the
// measurer, audio and platform as in the app; with `draw`, frames go into its picture.
class Screen {
  public:
    Screen(benchmark::State& state, int kind, bool draw, ScreenSetup setup = {}) {
        const ShippedContent& shipped = Shipped(setup.hundredfold);
        if (!shipped.error.empty()) {
            state.SkipWithError(("shipped content: " + shipped.error).c_str());
            return;
        }
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::string error;
        backend_ = engine::sdl::Backend::Create({.headless = true,
                                                 .width = setup.width,
                                                 .height = setup.width * 16 / 9,
                                                 .canvas = kit::kCanvasSize,
                                                 .sprites = kit::GameSprites()},
                                                &error);
        if (!backend_) {
            state.SkipWithError(error.c_str());
            return;
        }
        ResetAllStatics();
        world_ = std::make_unique<engine::World>();
        engine::World& w = *world_;
        w.SetAudio(&backend_->audio());
        w.SetPlatform(&backend_->platform());
        w.SetMeasurer(&backend_->measurer());
        if (draw) w.canvas = &backend_->canvas();

        Object& adverts = w.CreateObject("Adverts");
        ads::AdManager::client = &adverts.AddComponent<ads::SimulatedAdClient>();
        scenes::RegisterScenes(w, shipped.content);
        StoreFirstLevelOf(w.store(), kind);
        // A player who has met every kind: the how-to-play card would cover the level.
        for (const kit::PuzzleKind* k : kinds::All())
            w.store().SetInt(ui::FirstMeeting::KeyOf(k->number), 1);
        if (setup.scene != ScreenSetup::Scene::Level) {
            w.LoadSceneNow(setup.scene == ScreenSetup::Scene::Menu ? "Menu" : "Stages");
            for (int i = 0; i < 120; ++i) Frame();
            ready_ = true;
            return;
        }
        w.LoadSceneNow("All");
        Frame();  // the controller loads the progress
        if (!shell::Controller::Instance) {
            state.SkipWithError("the All scene has no controller");
            return;
        }
        shell::Controller::Instance.get()->Play();
        Object* panel = w.FindByName("Game" + std::to_string(kind));
        if (!panel || !panel->activeInHierarchy()) {
            state.SkipWithError("Play did not show the level's panel");
            return;
        }
        // Two seconds of deal-in, then on until the level is playable.
        for (int i = 0; i < 120; ++i) Frame();
        for (int i = 0; i < 600 && Plan(w, kind).empty(); ++i) Frame();
        if (Plan(w, kind).empty()) {
            state.SkipWithError("the level never became playable");
            return;
        }
        ready_ = true;
    }
    ~Screen() {
        world_.reset();
        ads::AdManager::client = nullptr;
        ResetAllStatics();
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    bool ready() const { return ready_; }
    engine::TextMeasurer& backendMeasurer() { return backend_->measurer(); }
    engine::World& world() { return *world_; }
    engine::sdl::SdlCanvas* sdlCanvas() {
        return backend_ ? dynamic_cast<engine::sdl::SdlCanvas*>(&backend_->canvas()) : nullptr;
    }

    // One frame as the app's loop runs it.
    void Frame(const std::vector<InputEvent>& events = {}) {
        if (world_->canvas) backend_->BeginFrame();
        world_->Step(kFrame, events);
        if (world_->drewThisFrame()) {
            backend_->EndFrame();
            ++drawn_;
        }
    }
    long drawn() const { return drawn_; }
    void ResetDrawn() { drawn_ = 0; }

  private:
    std::unique_ptr<engine::sdl::Backend> backend_;  // outlives the world that points into it
    std::unique_ptr<engine::World> world_;
    long drawn_ = 0;
    bool ready_ = false;
};

enum class Canvas { None, Idle, Forced };

void RunFrames(benchmark::State& state, Canvas canvas) {
    engine::RecordingLog quiet;
    const int kind = static_cast<int>(state.range(0));
    Screen screen(state, kind, canvas != Canvas::None);
    if (!screen.ready()) return;
    screen.ResetDrawn();
    for (auto _ : state) {
        if (canvas == Canvas::Forced) screen.world().ForceRedraw();
        screen.Frame();
    }
    state.SetItemsProcessed(state.iterations());
    // Share of frames that reached the canvas: near 0 on a still screen, 1 when forced.
    state.counters["drawn"] = benchmark::Counter(static_cast<double>(screen.drawn()) /
                                                 static_cast<double>(state.iterations()));
    state.SetLabel("kind " + std::to_string(kind) + " " + kKindNames[kind]);
}

// Game logic only: what `bexani --headless` without a screenshot does each frame.
void BM_FrameLogic(benchmark::State& state) { RunFrames(state, Canvas::None); }
// Drawn into the headless canvas only when the frame differs from the last one.
void BM_FrameIdle(benchmark::State& state) { RunFrames(state, Canvas::Idle); }
// Every frame laid out and drawn in full, as while something on screen moves.
void BM_FrameRedraw(benchmark::State& state) { RunFrames(state, Canvas::Forced); }

BENCHMARK(BM_FrameLogic)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameIdle)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameRedraw)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);

// A finger on a word swipe level: pressed on the first tile of a word, moved tile to tile up to
// the one before its last letter and back, released where it began, over and over. Every frame
// carries a pointer event; the word is never completed, so the level stays as it is.
void SwipeFrames(benchmark::State& state, bool draw, ScreenSetup setup) {
    engine::RecordingLog quiet;
    Screen screen(state, 1, draw, setup);
    if (!screen.ready()) return;
    engine::World& world = screen.world();

    std::vector<Vec2> longest;
    for (auto& word : Plan(world, 1))
        if (word.size() > longest.size()) longest = word;
    if (longest.size() < 3) {
        state.SkipWithError("no word of three letters or more on the shown level");
        return;
    }
    std::vector<Vec2> path(longest.begin(), longest.end() - 1);
    path.insert(path.end(), longest.rbegin() + 2, longest.rend());
    engine::Gestures gestures;
    gestures.Swipe(path, 20);  // the built-in player's finger speed
    std::vector<std::vector<InputEvent>> frames;
    while (!gestures.idle()) frames.push_back(gestures.NextFrame());

    const int wordsBefore = game1::LevelsManager::indexCorrectAnswer;
    const int entersBefore = game1::onmouve::indexEnter;
    screen.ResetDrawn();
    std::size_t i = 0;
    bool entered = false;  // the count starts over on each release, so look at every frame
    for (auto _ : state) {
        screen.Frame(frames[i]);
        entered = entered || game1::onmouve::indexEnter != entersBefore;
        if (++i == frames.size()) i = 0;
    }
    if (game1::LevelsManager::indexCorrectAnswer != wordsBefore)
        state.SkipWithError("the swipe spelled a word; the level changed under the measurement");
    else if (!entered)
        state.SkipWithError("the swipe entered no tile; nothing was measured");
    state.SetItemsProcessed(state.iterations());
    state.counters["drawn"] = benchmark::Counter(static_cast<double>(screen.drawn()) /
                                                 static_cast<double>(state.iterations()));
    state.counters["cycle"] = benchmark::Counter(static_cast<double>(frames.size()));
    state.SetLabel(std::string("kind 1 word swipe, ") +
                   (draw ? "drawn when changed" : "no canvas"));
}
void BM_FrameSwipe(benchmark::State& state) { SwipeFrames(state, state.range(0) != 0, {}); }
BENCHMARK(BM_FrameSwipe)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ------------------------------------------------------------------------------------------
// The goals, at a phone's 1080 x 1920, each read against floors measured in the same run by
// bench/goals.py: a full-screen memory copy, and a minimal SDL program's frame.

constexpr int kPhoneWidth = 1080;

// Floor: one 1080 x 1920 x 4 memory copy.
void BM_GoalFloorCopy(benchmark::State& state) {
    const std::size_t bytes = std::size_t{kPhoneWidth} * 1920 * 4;
    std::vector<uint8_t> from(bytes, 7), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GoalFloorCopy)->Unit(benchmark::kMicrosecond);

// Floor: SDL's software renderer drawing 100 textured quads and 30 cached texts into a 1080 x
// 1920 picture, with nothing of the game in between.
void BM_GoalFloorSdl(benchmark::State& state) {
    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormat(0, kPhoneWidth, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    TTF_Init();
    TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 48);
    if (!renderer || !font) {
        state.SkipWithError("no software renderer or font");
        return;
    }
    SDL_Surface* quad = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(quad, nullptr, SDL_MapRGBA(quad->format, 250, 240, 220, 255));
    SDL_Texture* quadTexture = SDL_CreateTextureFromSurface(renderer, quad);
    SDL_SetTextureBlendMode(quadTexture, SDL_BLENDMODE_BLEND);
    std::vector<SDL_Texture*> texts;
    for (int i = 0; i < 30; ++i) {
        SDL_Surface* line = TTF_RenderUTF8_Blended(font, ("Level " + std::to_string(i)).c_str(),
                                                   {255, 255, 255, 255});
        texts.push_back(SDL_CreateTextureFromSurface(renderer, line));
        SDL_FreeSurface(line);
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 10, 34, 52, 255);
        SDL_RenderClear(renderer);
        for (int i = 0; i < 100; ++i) {
            SDL_Rect at{40 + (i % 10) * 100, 100 + (i / 10) * 120, 90, 90};
            SDL_RenderCopy(renderer, quadTexture, nullptr, &at);
        }
        for (int i = 0; i < 30; ++i) {
            int w = 0, h = 0;
            SDL_QueryTexture(texts[i], nullptr, nullptr, &w, &h);
            SDL_Rect at{60 + (i % 3) * 330, 1350 + (i / 3) * 55, w, h};
            SDL_RenderCopy(renderer, texts[i], nullptr, &at);
        }
        SDL_RenderPresent(renderer);
    }
    for (SDL_Texture* t : texts) SDL_DestroyTexture(t);
    SDL_DestroyTexture(quadTexture);
    SDL_FreeSurface(quad);
    TTF_CloseFont(font);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}
BENCHMARK(BM_GoalFloorSdl)->Unit(benchmark::kMicrosecond);

// Every screen drawn in full at 1080 x 1920: the three kinds, the menu, the level map, and the
// settings, how-to-play and success panels over a level.
const char* const kGoalScreens[] = {"word swipe", "grid",     "word building", "menu",
                                    "level map",  "settings", "how to play",   "success"};

void BM_GoalRedraw(benchmark::State& state) {
    engine::RecordingLog quiet;
    const int which = static_cast<int>(state.range(0));
    ScreenSetup setup{.width = kPhoneWidth};
    if (which == 3) setup.scene = ScreenSetup::Scene::Menu;
    if (which == 4) setup.scene = ScreenSetup::Scene::Stages;
    Screen screen(state, which < 3 ? which + 1 : 1, true, setup);
    if (!screen.ready()) return;
    const char* const panels[] = {"SettingsPanel", "HowToPlay1", "PanelNextLevel"};
    if (which >= 5) {
        Object* panel = screen.world().FindByName(panels[which - 5]);
        if (!panel) {
            state.SkipWithError("no such panel");
            return;
        }
        panel->SetActive(true);
        for (int i = 0; i < 90; ++i) screen.Frame();  // shown and settled
    }
    // range(1) 1: cold, the kept picture of the screen's still bottom drawn again too, as on the
    // first frame of a screen; 0: over that picture, as once the screen has been still a while.
    const bool cold = state.range(1) == 1;
    if (!cold)
        for (int i = 0; i < 150; ++i) screen.Frame();  // still long enough to be kept
    // Sprite pictures made again inside the loop show a cache too small for the screen.
    const engine::sdl::SdlCanvas* canvas = screen.sdlCanvas();
    const size_t missesBefore = canvas ? canvas->spriteCache().misses() : 0;
    const size_t tintHitsBefore = canvas ? canvas->tintCache().hits() : 0;
    const size_t tintMissesBefore = canvas ? canvas->tintCache().misses() : 0;
    // Buffers made fresh each frame show as page faults once they pass malloc's mmap threshold.
    const long faultsBefore = MinorFaults();
    for (auto _ : state) {
        if (cold)
            screen.world().ForceRedrawFromScratch();
        else
            screen.world().ForceRedraw();
        screen.Frame();
    }
    if (canvas && state.iterations() > 0) {
        state.counters["sprite_misses"] =
            static_cast<double>(canvas->spriteCache().misses() - missesBefore) /
            static_cast<double>(state.iterations());
        state.counters["sprite_KB"] = static_cast<double>(canvas->spriteCache().bytes()) / 1024;
        // Tinted pictures a cold frame's copies need and how many of them the cache holds.
        state.counters["tint_KB"] = static_cast<double>(canvas->tintCache().bytes()) / 1024;
        const double tintHits = static_cast<double>(canvas->tintCache().hits() - tintHitsBefore);
        const double tintLookups =
            tintHits + static_cast<double>(canvas->tintCache().misses() - tintMissesBefore);
        state.counters["tint_hits"] = tintLookups > 0 ? tintHits / tintLookups : 0;
    }
    if (state.iterations() > 0)
        state.counters["faults"] = static_cast<double>(MinorFaults() - faultsBefore) /
                                   static_cast<double>(state.iterations());
    state.SetLabel(std::string(kGoalScreens[which]) + (cold ? ", cold" : ", over the kept bottom"));
}
BENCHMARK(BM_GoalRedraw)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 7, 1), {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// A panel's first still frames with nothing kept, as when it is first shown: its pictures, text
// lines and the kept bottom all made again. Three frames, as long as a still size takes to get a
// picture of its own. range(0): 5 settings, 6 how to play, 7 success (as BM_GoalRedraw).
void BM_GoalPanelFirstFrames(benchmark::State& state) {
    engine::RecordingLog quiet;
    const int which = static_cast<int>(state.range(0));
    Screen screen(state, 1, true, {.width = kPhoneWidth});
    if (!screen.ready()) return;
    const char* const panels[] = {"SettingsPanel", "HowToPlay1", "PanelNextLevel"};
    Object* panel = screen.world().FindByName(panels[which - 5]);
    engine::sdl::SdlCanvas* canvas = screen.sdlCanvas();
    if (!panel || !canvas) {
        state.SkipWithError("no such panel or no canvas of our own");
        return;
    }
    panel->SetActive(true);
    for (int i = 0; i < 90; ++i) screen.Frame();  // shown and settled
    // Pictures painted into fresh buffers show as page faults: malloc maps each large one anew.
    long faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        canvas->ForgetTextures();
        const long before = MinorFaults();
        state.ResumeTiming();
        for (int i = 0; i < 3; ++i) {
            screen.world().ForceRedrawFromScratch();
            screen.Frame();
        }
        faults += MinorFaults() - before;
    }
    if (state.iterations() > 0)
        state.counters["faults"] =
            static_cast<double>(faults) / static_cast<double>(state.iterations());
    state.SetLabel(std::string(kGoalScreens[which]) + ", three first frames");
}
BENCHMARK(BM_GoalPanelFirstFrames)->DenseRange(5, 7, 1)->Unit(benchmark::kMillisecond);

// A canvas that takes the draw calls and draws nothing: what the engine costs up to the renderer.
class NoCanvas final : public engine::Canvas {
  public:
    engine::Vec2 size() const override { return kit::kCanvasSize; }
    void Clear(engine::Color, engine::Color) override {}
    void DrawSprite(std::string_view, engine::Rect, engine::Color, float) override {}
    void DrawText(std::u16string_view, const engine::FontStyle&, engine::Color, engine::Rect,
                  engine::TextAlign, float) override {}
    void DrawLine(engine::Vec2, engine::Vec2, float, engine::Color) override {}
};

// The grid with a found word's characters flying to its picture: the first planned word is
// dragged, then frames are measured while they fly. range(0): 0 drawn in full by the software
// renderer, 1 the engine's update and draw submission only; range(1): content 100x.
void BM_GoalGridFlying(benchmark::State& state) {
    engine::RecordingLog quiet;
    const bool engineOnly = state.range(0) == 1;
    Screen screen(state, 2, true, {.width = kPhoneWidth, .hundredfold = state.range(1) == 1});
    if (!screen.ready()) return;
    engine::World& world = screen.world();
    const auto plan = Plan(world, 2);
    engine::Gestures gestures;
    gestures.Swipe(plan.front(), 20);
    while (!gestures.idle()) screen.Frame(gestures.NextFrame());
    NoCanvas none;
    if (engineOnly) world.canvas = &none;
    for (auto _ : state) {
        world.ForceRedraw();
        screen.Frame();
    }
    state.SetLabel(std::string(engineOnly ? "engine only" : "drawn in full") +
                   (state.range(1) ? ", content 100x" : ""));
}
// A fixed number of frames: all of them while the characters are still in the air.
BENCHMARK(BM_GoalGridFlying)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(30)
    ->Unit(benchmark::kMicrosecond);

// Building the "All" scene, as entering play does, from the shipped content or 100x of it.
// range(1): 0 built again; 1 with no text measured before (the first entry into play); 2 that and
// with fonts just opened, as in a fresh process (each iteration gets a backend of its own).
void BM_GoalBuildAll(benchmark::State& state) {
    engine::RecordingLog quiet;
    Screen screen(state, 1, false, {.width = kPhoneWidth, .hundredfold = state.range(0) == 1});
    if (!screen.ready()) return;
    const int cold = static_cast<int>(state.range(1));
    engine::TextMeasurer& fonts = screen.backendMeasurer();
    for (auto _ : state) {
        std::unique_ptr<engine::sdl::Backend> fresh;
        if (cold == 2) {
            state.PauseTiming();
            std::string error;
            fresh = engine::sdl::Backend::Create({.headless = true,
                                                  .width = kPhoneWidth,
                                                  .height = kPhoneWidth * 16 / 9,
                                                  .canvas = kit::kCanvasSize,
                                                  .sprites = kit::GameSprites()},
                                                 &error);
            if (!fresh) {
                state.SkipWithError(error.c_str());
                break;
            }
            state.ResumeTiming();
        }
        ResetAllStatics();
        if (cold) screen.world().SetMeasurer(fresh ? &fresh->measurer() : &fonts);
        screen.world().LoadSceneNow("All");
        if (fresh) {
            state.PauseTiming();
            screen.world().SetMeasurer(&fonts);
            fresh.reset();
            state.ResumeTiming();
        }
    }
    const char* const how[] = {", built again", ", first build", ", first build, fonts unopened"};
    state.SetLabel(std::string(state.range(0) ? "content 100x" : "shipped content") + how[cold]);
}
BENCHMARK(BM_GoalBuildAll)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

// A swipe over word swipe tiles, drawn as the app draws it (only what changed), at 1080 x 1920.
void BM_GoalSwipe(benchmark::State& state) {
    SwipeFrames(state, true, {.width = kPhoneWidth, .hundredfold = state.range(0) == 1});
}
BENCHMARK(BM_GoalSwipe)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
