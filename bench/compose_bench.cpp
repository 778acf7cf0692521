// The compositor's copies one picture at a time, per pixel: what each kind of modulation costs on
// each set of loops, for an opaque picture and for a translucent one (a shadow's or a gloss's
// pixels, every one blended).
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/sdl/compose.h"
#include "engine/sdl/fonts.h"
#include "text/display_form.h"

namespace {

using namespace engine::sdl::compose;

constexpr int kSide = 256;  // the picture; the target is twice as wide and as tall

// What the game's screens draw: a plain picture, a tile in its colour, a faded one, a shadow
// cast from a picture, and a tinted and faded one.
const Modulation kTints[] = {
    {}, {250, 246, 236, 255}, {255, 255, 255, 90}, {0, 0, 0, 90}, {86, 180, 188, 128}};
const char* const kTintNames[] = {"plain", "tinted", "faded", "shadow", "tinted and faded"};

Picture MakePicture(bool translucent) {
    std::mt19937 random(1);
    std::vector<uint32_t> argb(static_cast<size_t>(kSide) * kSide);
    for (uint32_t& p : argb) {
        const uint32_t alpha = translucent ? 1 + random() % 254 : 255;
        p = alpha << 24 | (random() & 0xFFFFFF);
    }
    return Picture(kSide, kSide, std::move(argb));
}

// range(0): the tint; range(1): 0 opaque, 1 translucent; range(2): the loops (as Loops);
// range(3): 1 copied from the picture tinted once.
void BM_ComposeCopy(benchmark::State& state) {
    const int tint = static_cast<int>(state.range(0));
    const bool translucent = state.range(1) != 0;
    const bool once = state.range(3) != 0;
    if (once && tint == 0) {
        state.SkipWithError("a plain copy has no tint");
        return;
    }
    UseLoops(static_cast<Loops>(state.range(2)));
    const Picture picture = MakePicture(translucent);
    const Tinted tinted = once ? Tinted(picture, kTints[tint]) : Tinted();
    std::vector<uint32_t> pixels(static_cast<size_t>(4) * kSide * kSide, 0xFF336699);
    const Target target{pixels.data(), 2 * kSide, 2 * kSide, 2 * kSide * 4};
    const SDL_Rect clip{0, 0, 2 * kSide, 2 * kSide};
    int step = 0;
    for (auto _ : state) {
        // Moved a little each time, so no two copies land on the very same pixels in a row.
        const int at = (step++ % 16) * 8;
        if (once)
            Copy(target, clip, tinted, picture, nullptr, at, at);
        else
            Copy(target, clip, picture, nullptr, at, at, kTints[tint], Blend::Blend);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    UseLoops(Loops::Fastest);
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
    const char* const loops[] = {"fastest", "baseline", "portable"};
    state.SetLabel(std::string(kTintNames[tint]) + (translucent ? ", translucent" : ", opaque") +
                   ", " + loops[state.range(2)] + (once ? ", tinted once" : ""));
}
BENCHMARK(BM_ComposeCopy)->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}, {0, 1}, {0, 1}});

// A line of the how-to-play card's text as the canvas keeps it (white, in a picture of its own)
// copied in the card's ink: thousands of runs of a few pixels each. range(0): 1 from the line
// tinted once, as the tint cache gives it, 0 from the line itself.
void BM_ComposeTextLine(benchmark::State& state) {
    const bool once = state.range(0) != 0;
    TTF_Init();
    engine::sdl::FontLibrary fonts("/usr/share/fonts/truetype/noto");
    int baseline = 0;
    SDL_Surface* surface = engine::sdl::RenderLine(
        fonts, engine::sdl::FontFace::Regular, 50,
        text::DisplayForm(u"اسحب إصبعك على الحروف لتكتب كلمة، ثم ارفعه عند آخر حرف."), &baseline);
    if (!surface) {
        state.SkipWithError("no font to render the line with");
        return;
    }
    const Picture line = Picture::FromSurface(surface);
    SDL_FreeSurface(surface);
    const Modulation ink{32, 40, 56, 255};
    const Tinted tinted = once ? Tinted(line, ink) : Tinted();
    std::vector<uint32_t> pixels(static_cast<size_t>(line.width() + 128) * (line.height() + 128),
                                 0xFFF6F4EC);
    const Target target{pixels.data(), line.width() + 128, line.height() + 128,
                        (line.width() + 128) * 4};
    const SDL_Rect clip{0, 0, target.width, target.height};
    int step = 0;
    for (auto _ : state) {
        const int at = (step++ % 16) * 8;
        if (once)
            Copy(target, clip, tinted, line, nullptr, at, at);
        else
            Copy(target, clip, line, nullptr, at, at, ink, Blend::Blend);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * line.width() * line.height());
    state.counters["tinted_KB"] = static_cast<double>(tinted.bytes()) / 1024;
    state.SetLabel(std::to_string(line.width()) + " x " + std::to_string(line.height()) +
                   (once ? ", tinted once" : ", from the line"));
}
BENCHMARK(BM_ComposeTextLine)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
