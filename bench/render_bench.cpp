// Cost of drawing a busy game screen through the SDL backend's software renderer (headless):
// 40 letter tiles and 10 labels, the way a word-grid level looks.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render.h"
#include "engine/sdl/backend.h"
#include "kit/sprite_art.h"

namespace {

using namespace engine;

constexpr Vec2 kCanvas{1080, 1920};  // laid out as the game's screens are

// Isolated presentation forms of a few letters, as tiles show them.
const char16_t kLetters[] =
    u"\uFE8D\uFE8F\uFE95\uFE99\uFE9D\uFEA1\uFEA5\uFEA9\uFEAB\uFEAD"
    u"\uFEAF\uFEB1\uFEB5\uFEB9\uFEBD\uFEC1\uFEC5\uFEC9\uFECD\uFED1";
const std::u16string kLabels[] = {
    u"\uFE8E\uFE92\uFEA3\uFEAE\uFEE3",              // a greeting
    u"\uFEF2\uFEE0\uFECB \u0663\u0662\u0661",       // with Hindi digits
    u"\uFE94\uFEE0\uFEA3\uFEAE\uFEE4\uFEDF\uFE8D",  // a stage title
};

std::unique_ptr<sdl::Backend> Start(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    sdl::BackendOptions options;
    options.headless = true;
    options.width = static_cast<int>(state.range(0));
    options.height = static_cast<int>(state.range(1));
    options.canvas = kCanvas;
    options.sprites = kit::GameSprites();
    std::string error;
    auto backend = sdl::Backend::Create(options, &error);
    if (!backend) state.SkipWithError(error.c_str());
    return backend;
}

void DrawScreen(Canvas& canvas, int frame) {
    canvas.Clear(Color::Bytes(18, 72, 84), Color::Bytes(8, 36, 52));
    canvas.DrawSprite("panel", {48, 160, 984, 1200}, Color::Bytes(255, 255, 255, 40), 0);
    for (int i = 0; i < 40; ++i) {
        Rect tile{80 + (i % 6) * 156.f, 200 + (i / 6) * 156.f, 136, 136};
        bool picked = (i + frame) % 7 == 0;
        canvas.DrawSprite("tile", tile, picked ? Color::Bytes(255, 214, 102) : kWhite, 0);
        canvas.DrawText(std::u16string_view(&kLetters[i % 20], 1), FontStyle{88, true},
                        Color::Bytes(40, 40, 48), tile, TextAlign::Center, 0);
    }
    for (int i = 0; i < 10; ++i) {
        const std::u16string& label = kLabels[i % 3];
        Rect rect{48, 1400 + i * 48.f, 984, 44};
        canvas.DrawText(label, FontStyle{40, i == 0, i == 0}, kWhite, rect,
                        i % 2 ? TextAlign::Right : TextAlign::Center, 0);
    }
    canvas.DrawLine({158, 278}, {314, 434}, 24, Color::Bytes(255, 214, 102, 200));
}

// A steady screen: tiles change colour, every texture is already cached.
void BM_GameScreen(benchmark::State& state) {
    auto backend = Start(state);
    if (!backend) return;
    int frame = 0;
    for (auto _ : state) {
        backend->BeginFrame();
        DrawScreen(backend->canvas(), frame++);
        backend->EndFrame();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GameScreen)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

// Text that misses the caches, as after a resize: the sizes cycle through more lines than the
// line cache holds and more fonts than the font cache keeps open.
void BM_GameScreenNewSizes(benchmark::State& state) {
    auto backend = Start(state);
    if (!backend) return;
    int frame = 0;
    for (auto _ : state) {
        backend->BeginFrame();
        Canvas& canvas = backend->canvas();
        canvas.Clear(kWhite, kWhite);
        float size = 40 + static_cast<float>(frame++ % 400) * 0.25f;
        for (int i = 0; i < 20; ++i)
            canvas.DrawText(std::u16string_view(&kLetters[i], 1), FontStyle{size, true}, kWhite,
                            {80.f + i * 40, 300, 136, 136}, TextAlign::Center, 0);
        for (const auto& label : kLabels)
            canvas.DrawText(label, FontStyle{size}, kWhite, {48, 900, 984, 60}, TextAlign::Center,
                            0);
        backend->EndFrame();
    }
}
BENCHMARK(BM_GameScreenNewSizes)->Args({540, 960})->Unit(benchmark::kMillisecond);

void BM_MeasureLine(benchmark::State& state) {
    auto backend = Start(state);
    if (!backend) return;
    TextMeasurer& measurer = backend->measurer();
    for (auto _ : state) benchmark::DoNotOptimize(measurer.Width(kLabels[2], FontStyle{40}));
}
BENCHMARK(BM_MeasureLine)->Args({540, 960});

}  // namespace

// Painting one rounded sprite's picture at a size, as the canvas does the first time it is drawn
// still: range(0) 0 the large panel (no shadow), 1 a wide button over its shadow, 2 a tile. The
// first frame of a panel waits for these.
void BM_PaintRoundedSprite(benchmark::State& state) {
    struct Size {
        kit::SliceLook look;
        engine::RoundedSize size;
        const char* label;
    };
    const Size sizes[] = {
        {kit::SliceLook::Plain, {880, 1240, 52.8f, {}, true}, "panel 880x1240"},
        {kit::SliceLook::Raised, {600, 150, 75.f, {25.f, 9.f, 0.3f}, true}, "button 600x150"},
        {kit::SliceLook::Raised, {160, 160, 25.6f, {8.53f, 7.2f, 0.35f}, true}, "tile 160x160"},
    };
    const Size& s = sizes[state.range(0)];
    const bool each = state.range(1) == 1;
    for (auto _ : state) {
        int x = 0, y = 0;
        engine::Pixmap p = each ? kit::PaintRoundedSpriteEachPixel(s.look, s.size, &x, &y)
                                : kit::MakeRoundedSprite(s.look, s.size, &x, &y);
        benchmark::DoNotOptimize(p.rgba.data());
    }
    state.SetLabel(std::string(s.label) + (each ? ", each pixel shaded" : ""));
}
BENCHMARK(BM_PaintRoundedSprite)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

// Painting the picture sprites' art at the size the canvas asks for it (256 texels), as a panel's
// first frame does: range(0) 0 the star, 1 the coin, 2 the switch; range(1) 1 with the star's
// distance worked out at every pixel.
void BM_PaintPictureArt(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const bool each = state.range(1) == 1;
    if (each && which == 2) {
        state.SkipWithError("the switch has one way of painting");
        return;
    }
    for (auto _ : state) {
        engine::Pixmap p = which == 0   ? (each ? kit::MakeStarEachPixel(256) : kit::MakeStar(256))
                           : which == 1 ? (each ? kit::MakeCoinEachPixel(256) : kit::MakeCoin(256))
                                        : kit::MakeSwitch(true, 256, 128);
        benchmark::DoNotOptimize(p.rgba.data());
    }
    const char* const names[] = {"star", "coin", "switch"};
    state.SetLabel(std::string(names[which]) + (each ? ", each pixel" : ""));
}
BENCHMARK(BM_PaintPictureArt)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);
