#include "engine/sdl/compose.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace engine::sdl::compose {
namespace {

constexpr int kW = 40, kH = 30;  // the target

// Straight RGBA bytes, as the game's art comes.
struct Art {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

// A picture with every kind of run: clear margins, an opaque middle, the alpha values where
// SDL's formulas turn (0, 1, 128, 254, 255), random ones, and rows of long translucent runs, in
// random colours.
Art MakeArt(int w, int h, std::mt19937& random) {
    static constexpr uint8_t kEdges[] = {0, 1, 128, 254, 255};
    Art art{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &art.rgba[(static_cast<size_t>(y) * w + x) * 4];
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(random());
            const bool margin = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            const bool middle = x > w / 4 && x < 3 * w / 4 && y > h / 4 && y < 3 * h / 4;
            const int pick = static_cast<int>(random() % 8);
            const bool translucentRow = y % 3 == 1 && !middle;
            p[3] = translucentRow ? static_cast<uint8_t>(1 + random() % 254)
                   : margin       ? (pick == 0 ? 1 : 0)
                   : middle       ? (pick == 0 ? kEdges[random() % 5] : 255)
                   : pick < 5     ? kEdges[pick]
                                  : static_cast<uint8_t>(random());
        }
    return art;
}

// Rows of runs spaced as a text line's strokes are, either side of the widest gaps the copy
// blends across (32 from the picture, 16 kept in a tinted one) and of the shortest opaque run it
// copies on its own: '.' clear, 'o' opaque, 'm' translucent, in random colours.
Art MakeSpacedArt(std::mt19937& random) {
    const std::string rows[] = {
        "mm................mm.................m",  // gaps of 16 and 17
        "m................................m.m.m",  // a gap of 32
        "m.................................m..m",  // one of 33
        "oooooooooooooooooooooooooooooooo.m..mm",  // an opaque run of 32, then short ones
        "m...ooooooooooooooooooooooooooooooo.mm",  // one of 31 between short ones
        "ooo................oo.....mmmm.o.o.o.o",  // short opaque runs 16 apart, then 1 apart
        "m.o.m.o.m.o.m.o.m.o.m.o.m.o.m.o.m.o.m.",  // single pixels, single gaps
        "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",  // no gap at all
    };
    const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(std::size(rows));
    Art art{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &art.rgba[(static_cast<size_t>(y) * w + x) * 4];
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(random());
            const char kind = rows[y][static_cast<size_t>(x)];
            p[3] = kind == '.' ? 0 : kind == 'o' ? 255 : static_cast<uint8_t>(1 + random() % 254);
        }
    return art;
}

std::vector<uint32_t> Background(std::mt19937& random) {
    std::vector<uint32_t> pixels(kW * kH);
    for (auto& p : pixels) p = static_cast<uint32_t>(random());
    // A few opaque and clear ones, where the target's own alpha matters.
    pixels[0] = 0xFF102030;
    pixels[1] = 0x00405060;
    return pixels;
}

struct Surface {
    SDL_Surface* s = nullptr;
    explicit Surface(SDL_Surface* surface) : s(surface) {}
    ~Surface() { SDL_FreeSurface(s); }
    std::vector<uint32_t> Pixels() const {
        std::vector<uint32_t> out(static_cast<size_t>(s->w) * s->h);
        for (int y = 0; y < s->h; ++y)
            std::memcpy(&out[static_cast<size_t>(y) * s->w],
                        static_cast<uint8_t*>(s->pixels) + y * s->pitch, s->w * 4);
        return out;
    }
};

Surface TargetSurface(const std::vector<uint32_t>& pixels) {
    Surface out(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888));
    for (int y = 0; y < kH; ++y)
        std::memcpy(static_cast<uint8_t*>(out.s->pixels) + y * out.s->pitch, &pixels[y * kW],
                    kW * 4);
    return out;
}

// The art as SDL gets it in the canvas: converted to ARGB8888 by SDL itself.
Surface ArtSurface(const Art& art) {
    Surface out(SDL_CreateRGBSurfaceWithFormat(0, art.w, art.h, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_ConvertPixels(art.w, art.h, SDL_PIXELFORMAT_RGBA32, art.rgba.data(), art.w * 4,
                      SDL_PIXELFORMAT_ARGB8888, out.s->pixels, out.s->pitch);
    return out;
}

struct CopyCase {
    int x = 0, y = 0;
    SDL_Rect clip{0, 0, kW, kH};
    bool hasPart = false;
    SDL_Rect part{};
    Modulation mod;
    Blend blend = Blend::Blend;
};

std::string Describe(const CopyCase& c) {
    auto rect = [](const SDL_Rect& r) {
        return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
               std::to_string(r.h);
    };
    return "at " + std::to_string(c.x) + "," + std::to_string(c.y) + " clip " + rect(c.clip) +
           (c.hasPart ? " part " + rect(c.part) : "") + " mod " + std::to_string(c.mod.r) + "/" +
           std::to_string(c.mod.g) + "/" + std::to_string(c.mod.b) + "/" + std::to_string(c.mod.a) +
           (c.blend == Blend::Blend ? " blend" : " none");
}

// The first pixel where ours and SDL's differ, or "" when every byte is the same.
std::string FirstDifference(const std::vector<uint32_t>& ours, const std::vector<uint32_t>& sdl) {
    for (size_t i = 0; i < ours.size(); ++i)
        if (ours[i] != sdl[i]) {
            char text[96];
            std::snprintf(text, sizeof text, "pixel %zu,%zu: ours %08X, SDL %08X", i % kW, i / kW,
                          ours[i], sdl[i]);
            return text;
        }
    return "";
}

std::vector<uint32_t> SdlBlit(const Art& art, const std::vector<uint32_t>& background,
                              const CopyCase& c) {
    Surface target = TargetSurface(background);
    Surface source = ArtSurface(art);
    SDL_SetSurfaceBlendMode(source.s,
                            c.blend == Blend::Blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetSurfaceColorMod(source.s, c.mod.r, c.mod.g, c.mod.b);
    SDL_SetSurfaceAlphaMod(source.s, c.mod.a);
    SDL_SetClipRect(target.s, &c.clip);
    SDL_Rect at{c.x, c.y, 0, 0};
    SDL_BlitSurface(source.s, c.hasPart ? &c.part : nullptr, target.s, &at);
    return target.Pixels();
}

std::vector<uint32_t> OurCopy(const Art& art, std::vector<uint32_t> background, const CopyCase& c) {
    const Picture picture = Picture::FromRgba(art.rgba.data(), art.w, art.h, art.w * 4);
    const Target target{background.data(), kW, kH, kW * 4};
    Copy(target, c.clip, picture, c.hasPart ? &c.part : nullptr, c.x, c.y, c.mod, c.blend);
    return background;
}

// The same copy from the picture tinted once (a modulated, blended copy only); the plain copy's
// result for any other, so a test can compare both ways with SDL's.
std::vector<uint32_t> OurTintedCopy(const Art& art, std::vector<uint32_t> background,
                                    const CopyCase& c) {
    if (c.blend != Blend::Blend || c.mod.none()) return OurCopy(art, std::move(background), c);
    const Picture picture = Picture::FromRgba(art.rgba.data(), art.w, art.h, art.w * 4);
    const Target target{background.data(), kW, kH, kW * 4};
    Copy(target, c.clip, Tinted(picture, c.mod), picture, c.hasPart ? &c.part : nullptr, c.x, c.y);
    return background;
}

const Modulation kModulations[] = {
    {},                    // none: SDL's own alpha blitter
    {255, 255, 255, 254},  // alpha only
    {255, 255, 255, 128},
    {255, 255, 255, 1},
    {200, 100, 50, 255},  // colour only
    {0, 255, 1, 255},
    {254, 254, 254, 254},  // both
    {90, 180, 240, 128},
    {0, 0, 0, 90},  // a shadow cast from a picture
    {0, 0, 0, 255},
    {255, 255, 255, 0},  // nothing shows
};

// The SDL comparisons run on the loops this machine gets, on those every machine of its kind has
// (SSE2 where AVX2 is picked) and on the generic vectors of other machines.
class ComposeLoops : public ::testing::TestWithParam<Loops> {
  protected:
    void SetUp() override { UseLoops(GetParam()); }
    void TearDown() override { UseLoops(Loops::Fastest); }
};

std::string LoopsName(const ::testing::TestParamInfo<Loops>& info) {
    const char* const names[] = {"Fastest", "Baseline", "Portable"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Loops, ComposeLoops,
                         ::testing::Values(Loops::Fastest, Loops::Baseline, Loops::Portable),
                         LoopsName);

TEST(ComposeDiv, IsTheExactQuotientForEveryProductOfTwoBytes) {
    for (uint32_t x = 0; x <= 255 * 255; ++x) ASSERT_EQ(Div255(x), x / 255) << x;
}

// Every placement that cuts the picture somewhere, with every modulation and both blend modes;
// for a small picture, for a wide one, whose runs are long enough for several vector steps and
// a tail, and for one whose runs are spaced to be blended together or not.
TEST_P(ComposeLoops, CopyMatchesSdlBlitOnEveryPlacement) {
    std::mt19937 random(7);
    const Art arts[] = {MakeArt(16, 12, random), MakeArt(37, 11, random), MakeSpacedArt(random)};
    const std::vector<uint32_t> background = Background(random);
    struct Placement {
        const char* name;
        int x, y;
        SDL_Rect clip;
    };
    const Placement placements[] = {
        {"inside", 10, 9, {0, 0, kW, kH}},
        {"at the target's left edge", 0, 9, {0, 0, kW, kH}},
        {"cut by the clip on the left", 4, 9, {8, 0, 32, kH}},
        {"cut by the clip on the right", 20, 9, {0, 0, 27, kH}},
        {"cut by the clip at the top", 10, 3, {0, 7, kW, 23}},
        {"cut by the clip at the bottom", 10, 15, {0, 0, kW, 19}},
        {"cut by a clip on every side", 10, 9, {12, 11, 9, 6}},
        {"over the target's left edge", -5, 9, {0, 0, kW, kH}},
        {"over the target's right edge", 33, 9, {0, 0, kW, kH}},
        {"over the target's top edge", 10, -7, {0, 0, kW, kH}},
        {"over the target's bottom edge", 10, 25, {0, 0, kW, kH}},
        {"a clip larger than the target", -3, -2, {-10, -10, 100, 100}},
        {"off the target to the left", -16, 9, {0, 0, kW, kH}},
        {"off the target below", 10, kH, {0, 0, kW, kH}},
        {"outside the clip", 10, 9, {30, 0, 10, kH}},
        {"an empty clip", 10, 9, {10, 9, 0, 5}},
    };
    for (const Art& art : arts)
        for (const Placement& p : placements)
            for (const Modulation& mod : kModulations)
                for (Blend blend : {Blend::Blend, Blend::None}) {
                    CopyCase c{p.x, p.y, p.clip, false, {}, mod, blend};
                    const std::vector<uint32_t> sdl = SdlBlit(art, background, c);
                    EXPECT_EQ(FirstDifference(OurCopy(art, background, c), sdl), "")
                        << art.w << "x" << art.h << " " << p.name << ": " << Describe(c);
                    EXPECT_EQ(FirstDifference(OurTintedCopy(art, background, c), sdl), "")
                        << "tinted once, " << art.w << "x" << art.h << " " << p.name << ": "
                        << Describe(c);
                }
}

// Places and parts far out of range (a float cut to int upstream, say) draw nothing and do not
// overflow on the way (the sanitizer build would say).
TEST(ComposeCopy, FarOutOfRangeDrawsNothing) {
    std::mt19937 random(17);
    const Art art = MakeArt(16, 12, random);
    const Picture picture = Picture::FromRgba(art.rgba.data(), art.w, art.h, art.w * 4);
    const std::vector<uint32_t> background = Background(random);
    constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    const SDL_Rect huge{kMin / 2, kMin / 2, kMax, kMax};
    for (auto [x, y] : {std::pair{kMin, 0}, std::pair{kMax, 0}, std::pair{0, kMin},
                        std::pair{0, kMax}, std::pair{kMin, kMax}})
        for (const SDL_Rect* part : {static_cast<const SDL_Rect*>(nullptr), &huge}) {
            std::vector<uint32_t> ours = background;
            Copy({ours.data(), kW, kH, kW * 4}, {0, 0, kW, kH}, picture, part, x, y, {},
                 Blend::Blend);
            EXPECT_EQ(ours, background) << x << "," << y << (part ? " with a huge part" : "");
        }
}

TEST_P(ComposeLoops, CopyMatchesSdlBlitForPartsOfThePicture) {
    std::mt19937 random(11);
    const Art art = MakeArt(16, 12, random);
    const std::vector<uint32_t> background = Background(random);
    const SDL_Rect parts[] = {
        {3, 2, 8, 6},     // inside
        {-4, -3, 10, 9},  // sticking out of the picture's top left
        {10, 8, 20, 20},  // and its bottom right
        {0, 0, 16, 12},   // all of it
        {5, 5, 0, 4},     // empty
        {20, 0, 4, 4},    // beside the picture
    };
    for (const SDL_Rect& part : parts)
        for (const Modulation& mod : {kModulations[0], kModulations[7]})
            for (const SDL_Rect clip : {SDL_Rect{0, 0, kW, kH}, SDL_Rect{9, 8, 7, 5}}) {
                CopyCase c{8, 7, clip, true, part, mod, Blend::Blend};
                const std::vector<uint32_t> sdl = SdlBlit(art, background, c);
                EXPECT_EQ(FirstDifference(OurCopy(art, background, c), sdl), "") << Describe(c);
                EXPECT_EQ(FirstDifference(OurTintedCopy(art, background, c), sdl), "")
                    << "tinted once, " << Describe(c);
            }
}

TEST_P(ComposeLoops, CopyMatchesSdlBlitOnRandomPicturesAndBackgrounds) {
    std::mt19937 random(2026);
    for (int round = 0; round < 300; ++round) {
        const Art art = MakeArt(1 + random() % 36, 1 + random() % 26, random);
        const std::vector<uint32_t> background = Background(random);
        CopyCase c;
        c.x = static_cast<int>(random() % 60) - 20;
        c.y = static_cast<int>(random() % 50) - 15;
        if (random() % 3 == 0)
            c.clip = {static_cast<int>(random() % 30) - 5, static_cast<int>(random() % 20) - 5,
                      static_cast<int>(random() % 40), static_cast<int>(random() % 30)};
        c.mod = kModulations[random() % std::size(kModulations)];
        if (random() % 4 == 0)
            c.mod = {static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                     static_cast<uint8_t>(random()), static_cast<uint8_t>(random())};
        c.blend = random() % 5 == 0 ? Blend::None : Blend::Blend;
        const std::vector<uint32_t> sdl = SdlBlit(art, background, c);
        ASSERT_EQ(FirstDifference(OurCopy(art, background, c), sdl), "")
            << "round " << round << ", " << art.w << "x" << art.h << " " << Describe(c);
        ASSERT_EQ(FirstDifference(OurTintedCopy(art, background, c), sdl), "")
            << "tinted once, round " << round << ", " << art.w << "x" << art.h << " "
            << Describe(c);
    }
}

// The canvas draws through SDL's software renderer, not SDL_BlitSurface: the same copies through
// SDL_RenderCopy with the renderer's clip, which the canvas keeps equal to ours.
TEST_P(ComposeLoops, CopyMatchesSdlRenderCopyOnASoftwareRenderer) {
    std::mt19937 random(5);
    for (int round = 0; round < 60; ++round) {
        const Art art = MakeArt(4 + random() % 30, 4 + random() % 20, random);
        const std::vector<uint32_t> background = Background(random);
        CopyCase c;
        c.x = static_cast<int>(random() % 50) - 10;
        c.y = static_cast<int>(random() % 40) - 10;
        c.clip = {static_cast<int>(random() % 20), static_cast<int>(random() % 15),
                  1 + static_cast<int>(random() % 30), 1 + static_cast<int>(random() % 20)};
        c.mod = kModulations[random() % std::size(kModulations)];

        Surface target = TargetSurface(background);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target.s);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        Surface source = ArtSurface(art);
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, source.s);
        ASSERT_NE(texture, nullptr) << SDL_GetError();
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(texture, c.mod.r, c.mod.g, c.mod.b);
        SDL_SetTextureAlphaMod(texture, c.mod.a);
        SDL_RenderSetClipRect(renderer, &c.clip);
        const SDL_Rect at{c.x, c.y, art.w, art.h};
        SDL_RenderCopy(renderer, texture, nullptr, &at);
        SDL_RenderFlush(renderer);
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        EXPECT_EQ(FirstDifference(OurCopy(art, background, c), target.Pixels()), "")
            << "round " << round << ", " << Describe(c);
    }
}

TEST_P(ComposeLoops, FillMatchesSdlRendererFills) {
    std::mt19937 random(3);
    const std::vector<uint32_t> background = Background(random);
    const SDL_Color colours[] = {{10, 200, 30, 0},  {10, 200, 30, 1},     {250, 128, 3, 128},
                                 {77, 88, 99, 254}, {255, 255, 255, 255}, {0, 0, 0, 200}};
    const SDL_Rect rects[] = {
        {5, 4, 20, 10}, {-5, -5, 12, 12}, {30, 20, 30, 30}, {0, 0, kW, kH}, {50, 5, 4, 4}};
    const SDL_Rect clips[] = {{0, 0, kW, kH}, {8, 6, 10, 9}, {20, 0, 0, kH}};
    for (const SDL_Color& colour : colours)
        for (const SDL_Rect& rect : rects)
            for (const SDL_Rect& clip : clips)
                for (Blend blend : {Blend::Blend, Blend::None}) {
                    Surface target = TargetSurface(background);
                    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target.s);
                    ASSERT_NE(renderer, nullptr) << SDL_GetError();
                    SDL_RenderSetClipRect(renderer, &clip);
                    SDL_SetRenderDrawBlendMode(
                        renderer, blend == Blend::Blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
                    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
                    SDL_RenderFillRect(renderer, &rect);
                    SDL_RenderFlush(renderer);
                    SDL_DestroyRenderer(renderer);

                    std::vector<uint32_t> ours = background;
                    Fill({ours.data(), kW, kH, kW * 4}, clip, rect, colour, blend);
                    EXPECT_EQ(FirstDifference(ours, target.Pixels()), "")
                        << "colour " << int(colour.r) << "/" << int(colour.g) << "/"
                        << int(colour.b) << "/" << int(colour.a) << " rect " << rect.x << ","
                        << rect.y << " " << rect.w << "x" << rect.h << " clip " << clip.x << ","
                        << clip.y << " " << clip.w << "x" << clip.h
                        << (blend == Blend::Blend ? " blend" : " none");
                }
}

// A window's surface is often XRGB8888: the colour bytes must be SDL's there too (the top byte
// is unused, and SDL itself leaves it different from one blitter to the next).
TEST_P(ComposeLoops, CopiesAndFillsOnAnXrgbTargetGiveSdlsColours) {
    std::mt19937 random(13);
    auto colours = [](std::vector<uint32_t> pixels) {
        for (auto& p : pixels) p &= 0xFFFFFF;
        return pixels;
    };
    for (int round = 0; round < 60; ++round) {
        const Art art = MakeArt(4 + random() % 30, 4 + random() % 20, random);
        const std::vector<uint32_t> background = Background(random);
        CopyCase c;
        c.x = static_cast<int>(random() % 50) - 10;
        c.y = static_cast<int>(random() % 40) - 10;
        c.mod = kModulations[random() % std::size(kModulations)];
        const SDL_Color fill{static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                             static_cast<uint8_t>(random()), static_cast<uint8_t>(random())};
        // Not empty: SDL's renderer fills at least one pixel across (the canvas does so too).
        const SDL_Rect fillRect{static_cast<int>(random() % 30), static_cast<int>(random() % 20),
                                1 + static_cast<int>(random() % 20),
                                1 + static_cast<int>(random() % 20)};

        Surface target(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_XRGB8888));
        for (int y = 0; y < kH; ++y)
            std::memcpy(static_cast<uint8_t*>(target.s->pixels) + y * target.s->pitch,
                        &background[y * kW], kW * 4);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target.s);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        Surface source = ArtSurface(art);
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, source.s);
        ASSERT_NE(texture, nullptr) << SDL_GetError();
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(texture, c.mod.r, c.mod.g, c.mod.b);
        SDL_SetTextureAlphaMod(texture, c.mod.a);
        const SDL_Rect at{c.x, c.y, art.w, art.h};
        SDL_RenderCopy(renderer, texture, nullptr, &at);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, fill.r, fill.g, fill.b, fill.a);
        SDL_RenderFillRect(renderer, &fillRect);
        SDL_RenderFlush(renderer);
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);

        std::vector<uint32_t> ours = background;
        const Target view = Target::Of(target.s);
        ASSERT_FALSE(view.empty());
        const Target mine{ours.data(), kW, kH, kW * 4};
        const Picture picture = Picture::FromRgba(art.rgba.data(), art.w, art.h, art.w * 4);
        Copy(mine, c.clip, picture, nullptr, c.x, c.y, c.mod, Blend::Blend);
        Fill(mine, c.clip, fillRect, fill, Blend::Blend);
        EXPECT_EQ(FirstDifference(colours(ours), colours(target.Pixels())), "")
            << "round " << round << ", " << Describe(c);
    }
}

TEST(ComposeFill, AnEmptyRectChangesNothing) {
    std::mt19937 random(4);
    const std::vector<uint32_t> background = Background(random);
    for (const SDL_Rect& rect :
         {SDL_Rect{5, 5, 0, 10}, SDL_Rect{5, 5, 10, 0}, SDL_Rect{5, 5, -3, 4}}) {
        std::vector<uint32_t> ours = background;
        Fill({ours.data(), kW, kH, kW * 4}, {0, 0, kW, kH}, rect, {1, 2, 3, 128}, Blend::Blend);
        EXPECT_EQ(ours, background);
    }
}

TEST(ComposePicture, FromSurfaceConvertsAnyFormatAsSdlDoes) {
    std::mt19937 random(9);
    const Art art = MakeArt(13, 7, random);
    Surface abgr(SDL_CreateRGBSurfaceWithFormat(0, art.w, art.h, 32, SDL_PIXELFORMAT_RGBA32));
    for (int y = 0; y < art.h; ++y)
        std::memcpy(static_cast<uint8_t*>(abgr.s->pixels) + y * abgr.s->pitch,
                    &art.rgba[static_cast<size_t>(y) * art.w * 4], art.w * 4);
    const Picture fromSurface = Picture::FromSurface(abgr.s);
    const Picture fromBytes = Picture::FromRgba(art.rgba.data(), art.w, art.h, art.w * 4);
    ASSERT_EQ(fromSurface.width(), art.w);
    ASSERT_EQ(fromSurface.height(), art.h);
    const Surface sdl = ArtSurface(art);
    const std::vector<uint32_t> expected = sdl.Pixels();
    for (int y = 0; y < art.h; ++y)
        for (int x = 0; x < art.w; ++x) {
            EXPECT_EQ(fromSurface.Row(y)[x], expected[y * art.w + x]) << x << "," << y;
            EXPECT_EQ(fromBytes.Row(y)[x], expected[y * art.w + x]) << x << "," << y;
        }
    EXPECT_TRUE(Picture::FromSurface(nullptr).empty());
    EXPECT_TRUE(Picture(4, 4, std::vector<uint32_t>(15)).empty());
}

// The caches bound their memory by these bytes: a kept picture made from a buffer grown row by
// row must not hold that buffer's spare room, and a refilled one counts all the buffer it keeps.
TEST(ComposePicture, CountsTheMemoryItsBuffersHold) {
    std::vector<uint32_t> grown;
    grown.reserve(64 * 64);
    grown.assign(16 * 8, 0xFF102030u);
    const Picture kept(16, 8, std::move(grown));
    ASSERT_FALSE(kept.empty());
    EXPECT_LT(kept.bytes(), 2u * 16 * 8 * 4);  // its pixels, one run a row and the row index

    Picture refilled;
    refilled.Refill(64, 64, std::vector<uint32_t>(64 * 64, 0xFF000000u));
    std::vector<uint32_t> buffer = refilled.TakePixels();
    buffer.resize(4 * 4);
    refilled.Refill(4, 4, std::move(buffer));
    EXPECT_EQ(refilled.width(), 4);
    EXPECT_GE(refilled.bytes(), 64u * 64 * 4);
}

TEST(ComposeCopyRect, CopiesOnlyTheRectInsideBoth) {
    std::vector<uint32_t> from(kW * kH, 0x11223344), to(kW * kH, 0);
    CopyRect({to.data(), kW, kH, kW * 4}, {from.data(), kW, kH, kW * 4}, {-2, 28, 5, 10});
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            EXPECT_EQ(to[y * kW + x], (x < 3 && y >= 28) ? 0x11223344u : 0u) << x << "," << y;
}

}  // namespace
}  // namespace engine::sdl::compose

namespace engine::sdl::compose {
namespace {

// Small pictures of one colour each, translucent so every pixel is blended.
std::shared_ptr<const Picture> Flat(uint32_t argb, int side = 8) {
    return std::shared_ptr<const Picture>(
        new Picture(side, side, std::vector<uint32_t>(static_cast<size_t>(side) * side, argb)));
}

bool SamePixels(const Tinted& a, const Tinted& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.At(x, y) != b.At(x, y)) return false;
    return true;
}

const Modulation kTint{200, 100, 50, 128};

TEST(ComposeTintCache, MakesATintedPictureOnTheThirdSightingInOneModulation) {
    TintCache cache(1 << 20);
    const auto picture = Flat(0x80FF8040);
    EXPECT_EQ(cache.Find(picture, kTint), nullptr);
    EXPECT_EQ(cache.Find(picture, kTint), nullptr);
    // A fade: each step a modulation of its own, none seen three times.
    for (uint8_t a = 10; a < 60; a += 10)
        EXPECT_EQ(cache.Find(picture, {200, 100, 50, a}), nullptr) << int(a);
    const Tinted* made = cache.Find(picture, kTint);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(SamePixels(*made, Tinted(*picture, kTint)));
    EXPECT_EQ(cache.Find(picture, kTint), made);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.bytes(), made->bytes());
}

// A picture dropped from the canvas's caches and another made in its memory: the old one's tinted
// pixels must not be copied for the new one.
TEST(ComposeTintCache, NeverGivesAGonePicturesEntryToAnother) {
    TintCache cache(1 << 20);
    auto gone = Flat(0x80FF0000);
    for (int i = 0; i < 3; ++i) cache.Find(gone, kTint);
    ASSERT_EQ(cache.size(), 1u);
    gone.reset();
    const auto next = Flat(0x8000FF00);  // often at the very same address
    EXPECT_EQ(cache.Find(next, kTint), nullptr);
    cache.Find(next, kTint);
    const Tinted* made = cache.Find(next, kTint);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(SamePixels(*made, Tinted(*next, kTint)));
}

// More copied over and over than fits: what is in stays, the rest is not made at all (rather
// than each one pushing out the next and being made again every time); once what is in goes
// unused, the rest gets its room.
TEST(ComposeTintCache, AFullCacheMakesRoomOnlyFromWhatIsNoLongerCopied) {
    const auto a = Flat(0x80102030), b = Flat(0x80405060), c = Flat(0x80708090);
    const size_t one = Tinted(*a, kTint).bytes();
    TintCache cache(2 * one + one / 2);
    for (int frame = 0; frame < 20; ++frame) {
        const bool settled = frame >= 2;
        EXPECT_EQ(cache.Find(a, kTint) != nullptr, settled) << frame;
        EXPECT_EQ(cache.Find(b, kTint) != nullptr, settled) << frame;
        EXPECT_EQ(cache.Find(c, kTint), nullptr) << frame;
        EXPECT_LE(cache.bytes(), cache.capacity());
    }
    const Tinted* made = nullptr;
    for (uint64_t i = 0; i <= TintCache::kIdleLookups && !made; ++i) made = cache.Find(c, kTint);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(SamePixels(*made, Tinted(*c, kTint)));
    EXPECT_LE(cache.bytes(), cache.capacity());
    EXPECT_EQ(cache.size(), 2u);  // one of the idle two made room
}

// A faded copy blends the picture's opaque runs from the picture itself: given another picture,
// it draws nothing rather than read past its rows.
TEST(ComposeTinted, DrawsNothingWithAPictureOfAnotherSize) {
    const auto made = Flat(0xFF102030, 8), other = Flat(0xFF102030, 4);
    const Tinted tinted(*made, {255, 255, 255, 90});
    std::vector<uint32_t> pixels(kW * kH, 0xFF808080);
    Copy({pixels.data(), kW, kH, kW * 4}, {0, 0, kW, kH}, tinted, *other, nullptr, 0, 0);
    EXPECT_EQ(pixels, std::vector<uint32_t>(kW * kH, 0xFF808080));
    Copy({pixels.data(), kW, kH, kW * 4}, {0, 0, kW, kH}, tinted, *made, nullptr, 0, 0);
    EXPECT_NE(pixels[0], 0xFF808080u);  // and with its own picture it does
}

TEST(ComposeTintCache, APictureLargerThanTheCacheIsNeverMade) {
    const auto large = Flat(0x80102030, 64);
    TintCache cache(large->bytes() / 2);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(cache.Find(large, kTint), nullptr);
    EXPECT_EQ(cache.bytes(), 0u);
    EXPECT_EQ(cache.Find(nullptr, kTint), nullptr);
}

}  // namespace
}  // namespace engine::sdl::compose
