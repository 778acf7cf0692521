// Scaled pictures on the software renderer are drawn from a stretch kept for their pixel size:
// every pixel must be the one SDL_RenderCopyF gives for the same copy, byte for byte.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/sdl/canvas.h"
#include "engine/sdl/fonts.h"
#include "kit/sprite_art.h"

namespace engine::sdl {
namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr int kArtWidth = 37, kArtHeight = 29;

// Every texel different, with a ramp of alpha from clear to opaque and a hard edge: linear
// sampling and blending both show in it.
Pixmap Art() {
    Pixmap p{kArtWidth, kArtHeight, std::vector<uint8_t>(kArtWidth * kArtHeight * 4)};
    for (int y = 0; y < kArtHeight; ++y)
        for (int x = 0; x < kArtWidth; ++x) {
            uint8_t* o = p.at(x, y);
            o[0] = static_cast<uint8_t>(x * 7);
            o[1] = static_cast<uint8_t>(y * 9);
            o[2] = static_cast<uint8_t>(255 - x * 3 - y * 2);
            o[3] = x < 4 ? 0 : static_cast<uint8_t>(std::min(255, 40 + x * 9 + y * 3));
        }
    return p;
}

SDL_Surface* Background() {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            auto* row = static_cast<Uint32*>(s->pixels) + y * s->pitch / 4;
            row[x] = SDL_MapRGBA(s->format, static_cast<Uint8>(x), static_cast<Uint8>(y),
                                 static_cast<Uint8>(x ^ y), 255);
        }
    return s;
}

// The same art through the canvas on one surface, and straight through SDL on another. The
// parameter: the canvas draws on the surface's pixels itself (as on the headless target), or
// leaves every copy to SDL's renderer.
class ScaledCopy : public ::testing::TestWithParam<bool> {
  public:
    void SetUp() override {
        ours = Background();
        theirs = Background();
        ASSERT_TRUE(ours && theirs) << SDL_GetError();
        ourRenderer = SDL_CreateSoftwareRenderer(ours);
        theirRenderer = SDL_CreateSoftwareRenderer(theirs);
        ASSERT_TRUE(ourRenderer && theirRenderer) << SDL_GetError();
        SpriteRegistry sprites;
        sprites.Add("art",
                    SpriteArt::Scaled(kArtWidth, kArtHeight, [](int, int) { return Art(); }));
        canvas = std::make_unique<SdlCanvas>(ourRenderer, fonts, Vec2{kWidth, kHeight}, sprites);
        canvas->SetLetterbox(Letterbox::Fit(kWidth, kHeight, {kWidth, kHeight}));
        canvas->SetTargetKeepsPicture(true);
        if (GetParam()) canvas->SetSoftwareTarget(ours);
        // The reference texture as the canvas makes its pictures: ARGB8888, blended, linear.
        const Pixmap art = Art();
        std::vector<uint8_t> argb(art.rgba.size());
        SDL_ConvertPixels(kArtWidth, kArtHeight, SDL_PIXELFORMAT_RGBA32, art.rgba.data(),
                          kArtWidth * 4, SDL_PIXELFORMAT_ARGB8888, argb.data(), kArtWidth * 4);
        reference = SDL_CreateTexture(theirRenderer, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STATIC, kArtWidth, kArtHeight);
        ASSERT_TRUE(reference) << SDL_GetError();
        SDL_UpdateTexture(reference, nullptr, argb.data(), kArtWidth * 4);
        SDL_SetTextureBlendMode(reference, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(reference, SDL_ScaleModeLinear);
        SDL_SetRenderDrawBlendMode(theirRenderer, SDL_BLENDMODE_BLEND);
    }
    void TearDown() override {
        canvas.reset();
        if (reference) SDL_DestroyTexture(reference);
        if (ourRenderer) SDL_DestroyRenderer(ourRenderer);
        if (theirRenderer) SDL_DestroyRenderer(theirRenderer);
        SDL_FreeSurface(ours);
        SDL_FreeSurface(theirs);
    }

    // The clip as the canvas sets it on the renderer: the picture, cut to `clip` if any.
    void ClipBoth(const std::optional<SDL_Rect>& clip) {
        if (clip) {
            const Rect units{static_cast<float>(clip->x), static_cast<float>(clip->y),
                             static_cast<float>(clip->w), static_cast<float>(clip->h)};
            canvas->SetClip(&units);
        } else {
            canvas->SetClip(nullptr);
        }
        const SDL_Rect whole{0, 0, kWidth, kHeight};
        SDL_RenderSetClipRect(theirRenderer, clip ? &*clip : &whole);
    }
    void DrawBoth(const SDL_FRect& at, SDL_Color tint) {
        canvas->DrawSprite("art", {at.x, at.y, at.w, at.h},
                           Color::Bytes(tint.r, tint.g, tint.b, tint.a), 0);
        SDL_SetTextureColorMod(reference, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(reference, tint.a);
        SDL_RenderCopyF(theirRenderer, reference, nullptr, &at);
    }
    // How many pixels differ, and where the first one is.
    std::string Differences() {
        SDL_RenderFlush(ourRenderer);
        SDL_RenderFlush(theirRenderer);
        int count = 0, first = -1;
        Uint32 mine = 0, sdl = 0;
        for (int y = 0; y < kHeight; ++y) {
            const auto* a = static_cast<const Uint32*>(ours->pixels) + y * ours->pitch / 4;
            const auto* b = static_cast<const Uint32*>(theirs->pixels) + y * theirs->pitch / 4;
            for (int x = 0; x < kWidth; ++x)
                if (a[x] != b[x] && count++ == 0) {
                    first = y * kWidth + x;
                    mine = a[x];
                    sdl = b[x];
                }
        }
        if (count == 0) return "";
        char values[64];
        std::snprintf(values, sizeof values, ": %08x against SDL's %08x", mine, sdl);
        return std::to_string(count) + " pixels differ, the first at (" +
               std::to_string(first % kWidth) + ", " + std::to_string(first / kWidth) + ")" +
               values;
    }

    FontLibrary fonts{"/usr/share/fonts/truetype/noto"};
    SDL_Surface* ours = nullptr;
    SDL_Surface* theirs = nullptr;
    SDL_Renderer* ourRenderer = nullptr;
    SDL_Renderer* theirRenderer = nullptr;
    SDL_Texture* reference = nullptr;
    std::unique_ptr<SdlCanvas> canvas;
};

struct Case {
    const char* what;
    SDL_FRect at;
    SDL_Color tint;
    std::optional<SDL_Rect> clip;
};

const Case kCases[] = {
    {"enlarged, fractional", {20.3f, 10.7f, 101.6f, 77.2f}, {255, 255, 255, 255}, {}},
    {"shrunk and tinted", {5.5f, 100.25f, 23.9f, 17.1f}, {200, 120, 60, 255}, {}},
    {"translucent", {150.8f, 30.1f, 64.4f, 90.9f}, {255, 255, 255, 140}, {}},
    {"past the top left edge", {-30.6f, -12.2f, 90.3f, 60.8f}, {180, 220, 255, 200}, {}},
    {"past the bottom right edge", {280.4f, 200.6f, 70.2f, 55.5f}, {90, 255, 160, 255}, {}},
    {"inside a clip",
     {60.2f, 60.9f, 80.5f, 60.5f},
     {255, 200, 200, 230},
     SDL_Rect{40, 40, 200, 150}},
    {"cut by a clip",
     {30.5f, 30.5f, 100.3f, 99.7f},
     {255, 255, 255, 255},
     SDL_Rect{50, 50, 100, 100}},
    {"cut by a clip and the edge",
     {-20.7f, -20.2f, 100.f, 100.f},
     {120, 130, 255, 180},
     SDL_Rect{0, 0, 50, 50}},
    {"wholly outside", {400.f, 300.f, 50.f, 50.f}, {255, 255, 255, 255}, {}},
    {"far outside", {3e9f, -2e9f, 5e8f, 50.f}, {255, 255, 255, 255}, {}},
    {"the source's own size", {10.6f, 10.2f, kArtWidth, kArtHeight}, {255, 128, 255, 255}, {}},
    {"one pixel", {100.9f, 100.9f, 1.2f, 1.3f}, {255, 255, 255, 255}, {}},
};

TEST_P(ScaledCopy, EveryDrawMatchesSdlWhetherStretchedAfreshOrKept) {
    // The first draws of a size go through the scratch picture, later ones through a kept one.
    for (const Case& c : kCases) {
        ClipBoth(c.clip);
        for (int draw = 1; draw <= 4; ++draw) {
            DrawBoth(c.at, c.tint);
            EXPECT_EQ(Differences(), "") << c.what << ", draw " << draw;
        }
    }
}

TEST_P(ScaledCopy, TwoNewSizesBeforeAFlushEachKeepTheirOwnStretch) {
    // Both go through the one scratch picture: the first copy must be done before the second
    // stretch overwrites it.
    ClipBoth({});
    DrawBoth(kCases[0].at, kCases[0].tint);
    DrawBoth({60.4f, 20.5f, 55.3f, 140.8f}, {255, 255, 255, 255});
    DrawBoth(kCases[2].at, kCases[2].tint);
    EXPECT_EQ(Differences(), "");
}

TEST_P(ScaledCopy, SizesDrawnInTurnMatchSdlWhereverTheirStretchIsMade) {
    // A large and a small size in turn, each remaking the scratch picture for itself: the large
    // one is kept when the scratch is too small for it and the small one when it has room, and
    // each draw of one comes after the scratch's buffer held the other.
    ClipBoth({});
    const SDL_FRect large{10.5f, 10.5f, 240.3f, 180.6f}, small{250.2f, 20.7f, 30.4f, 25.1f};
    for (int round = 1; round <= 4; ++round)
        for (const SDL_FRect& at : {large, small}) {
            DrawBoth(at, {255, 255, 255, 200});
            EXPECT_EQ(Differences(), "") << at.w << " wide, round " << round;
        }
}

TEST_P(ScaledCopy, TheScratchPictureHoldsTheStretchAtHandNotTheSpanOfAllOfThem) {
    // A wide stretch and then a tall one, each too new to be kept: a scratch as wide as the one and
    // as tall as the other would hold ten times what either needs. Every draw still matches SDL.
    ClipBoth({});
    const SDL_FRect wide{5.5f, 5.5f, 300.2f, 20.3f}, tall{40.5f, 5.5f, 20.4f, 230.1f};
    const size_t span = 301 * 231 * 4;
    for (const SDL_FRect& at : {wide, tall, wide}) {
        DrawBoth(at, {255, 255, 255, 255});
        EXPECT_EQ(Differences(), "");
        EXPECT_GT(canvas->scratchBytes(), 0u);
        EXPECT_LT(canvas->scratchBytes(), span / 4) << "a scratch as large as both stretches";
    }
}

TEST_P(ScaledCopy, TheScratchPictureIsKeptWhileStretchesNeedItAndGivenBackAfter) {
    // A stretch that swells frame by frame keeps using the scratch picture; once nothing has
    // been stretched into it for a while it is given back, and the next stretch still matches.
    ClipBoth({});
    for (long frame = 0; frame < 2 * SdlCanvas::kScratchIdleFrames; ++frame) {
        const float grow = static_cast<float>(frame);
        DrawBoth({10.5f, 10.5f, 60.3f + grow, 40.2f + grow / 2}, {255, 255, 255, 255});
        canvas->FrameDrawn();
        ASSERT_GT(canvas->scratchBytes(), 0u) << "frame " << frame;
    }
    EXPECT_EQ(Differences(), "");
    for (long idle = 1; idle < SdlCanvas::kScratchIdleFrames; ++idle) canvas->FrameDrawn();
    EXPECT_GT(canvas->scratchBytes(), 0u) << "given back before it was idle long enough";
    canvas->FrameDrawn();
    EXPECT_EQ(canvas->scratchBytes(), 0u);
    DrawBoth({30.5f, 50.5f, 75.3f, 44.6f}, {255, 255, 255, 180});
    EXPECT_GT(canvas->scratchBytes(), 0u);
    EXPECT_EQ(Differences(), "");
}

TEST_P(ScaledCopy, InsideTheKeptBaseTheClipAndTargetComeBack) {
    // A stretch made while drawing into the base picture switches targets; what follows must
    // still go into the base, under the base's clip.
    ASSERT_TRUE(canvas->HasBase());
    SDL_Texture* base = SDL_CreateTexture(theirRenderer, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
    ASSERT_TRUE(base) << SDL_GetError();
    canvas->BeginBase();
    SDL_SetRenderTarget(theirRenderer, base);
    ClipBoth(SDL_Rect{30, 30, 150, 120});
    DrawBoth({40.3f, 35.6f, 90.2f, 70.7f}, {255, 255, 255, 255});
    DrawBoth({140.5f, 100.5f, kArtWidth, kArtHeight}, {255, 255, 255, 255});  // cut by the clip
    DrawBoth({20.5f, 140.2f, 60.1f, 45.3f}, {255, 255, 255, 255});
    canvas->EndBase();
    canvas->SetClip(nullptr);
    canvas->RestoreBase();
    // The base copied over the whole frame, as the canvas restores it.
    SDL_SetRenderTarget(theirRenderer, nullptr);
    SDL_RenderSetClipRect(theirRenderer, nullptr);
    SDL_SetTextureBlendMode(base, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(theirRenderer, base, nullptr, nullptr);
    EXPECT_EQ(Differences(), "");
    SDL_DestroyTexture(base);
}

// The game's art on two canvases over the fixture's two surfaces: one keeps its stretches, turns
// and meshes, the other leaves every piece to SDL.
struct GameArt {
    explicit GameArt(ScaledCopy& on)
        : sprites(kit::GameSprites()),
          plain(on.theirRenderer, on.fonts, Vec2{kWidth, kHeight}, sprites),
          kept(on.ourRenderer, on.fonts, Vec2{kWidth, kHeight}, sprites) {
        plain.SetKeepsStretches(false);
        for (SdlCanvas* c : {&plain, &kept}) {
            c->SetLetterbox(Letterbox::Fit(kWidth, kHeight, {kWidth, kHeight}));
            c->SetSightingsToSettle(3);
            if (on.GetParam()) c->SetSoftwareTarget(c == &kept ? on.ours : on.theirs);
            c->SetClip(nullptr);
        }
    }
    void Both(std::string_view sprite, Rect at, Color tint, float degrees) {
        kept.DrawSprite(sprite, at, tint, degrees);
        plain.DrawSprite(sprite, at, tint, degrees);
    }
    void Clip(const Rect* clip) {
        kept.SetClip(clip);
        plain.SetClip(clip);
    }
    SpriteRegistry sprites;
    SdlCanvas plain, kept;
};

TEST_P(ScaledCopy, RoundedSpritesDrawnInPiecesMatchThePiecesSdlStretches) {
    // The game's art drawn in pieces: a tile swelling a pixel a frame (pieces of sizes seen once)
    // and a large button with a shadow (always in pieces, so its pieces' stretches are kept),
    // translucent too; against a canvas that leaves every piece to SDL.
    GameArt art(*this);
    auto both = [&](std::string_view sprite, Rect at, Color tint) {
        art.Both(sprite, at, tint, 0);
    };
    for (int frame = 0; frame < 6; ++frame) {
        const float grow = 1.5f * static_cast<float>(frame);
        both("tile", {30.3f - grow / 2, 20.6f, 60.4f + grow, 50.2f + grow}, {1, 1, 1, 1});
        both("tile", {150.7f, 40.2f, 41.3f + grow, 70.9f - grow}, {0.9f, 0.5f, 0.3f, 0.6f});
        both("button", {-200.4f, -300.6f, 700.2f, 720.8f}, {1, 1, 1, 0.8f});
        EXPECT_EQ(Differences(), "") << "frame " << frame;
    }
}

TEST_P(ScaledCopy, TurnedRoundedSpritesMatchTheMeshSdlFills) {
    // Set at a slant, a rounded sprite is one textured mesh that SDL fills and blends pixel by
    // pixel; against a canvas that leaves every mesh to SDL, from the first draw (filled by SDL)
    // to the ones drawn from the kept fill: untinted, tinted, translucent, shadowed, over an
    // edge, under a clip, and one turning every frame.
    GameArt art(*this);
    auto both = [&](std::string_view sprite, Rect at, Color tint, float degrees) {
        art.Both(sprite, at, tint, degrees);
    };
    const Rect clip{60, 40, 120, 90};
    for (int frame = 0; frame < 6; ++frame) {
        art.Clip(nullptr);
        both("tile", {30.3f, 20.6f, 60.4f, 50.2f}, {1, 1, 1, 1}, 8);
        both("tile", {150.7f, 40.2f, 41.3f, 70.9f}, {0.9f, 0.5f, 0.3f, 0.6f}, -12.5f);
        both("button", {100.4f, 140.6f, 150.2f, 60.8f}, {1, 1, 1, 0.8f}, 4);
        both("tile", {280.2f, 190.1f, 70.3f, 70.7f}, {0.2f, 0.8f, 1, 1}, 30);
        both("tile", {200.5f, 100.5f, 50.f, 50.f}, {1, 1, 1, 1}, 3.f * static_cast<float>(frame));
        both("tile", {-20.4f, -15.7f, 60.2f, 50.3f}, {1, 1, 1, 1}, 20);
        both("tile", {290.6f, 210.3f, 50.1f, 50.6f}, {0.7f, 0.7f, 1, 0.95f}, -40);
        art.Clip(&clip);
        both("tile", {50.6f, 30.3f, 90.1f, 80.4f}, {1, 0.9f, 0.8f, 0.9f}, 15);
        EXPECT_EQ(Differences(), "") << "frame " << frame;
    }
}

struct Turn {
    const char* what;
    SDL_FRect at;
    float degrees;
    SDL_Color tint;
    std::optional<SDL_Rect> clip;
};

const Turn kTurns[] = {
    {"a little, enlarged", {40.3f, 30.7f, 90.6f, 70.2f}, 6, {255, 255, 255, 255}, {}},
    {"a little the other way, shrunk", {150.5f, 20.2f, 30.4f, 22.9f}, -6, {200, 150, 90, 255}, {}},
    {"at its own size, translucent",
     {100.6f, 120.4f, kArtWidth, kArtHeight},
     33.3f,
     {255, 255, 255, 120},
     {}},
    {"a quarter turn", {200.2f, 100.8f, 60.5f, 40.5f}, 90, {255, 255, 255, 255}, {}},
    {"half a turn", {20.5f, 150.5f, 70.f, 50.f}, 180, {120, 255, 200, 255}, {}},
    {"nearly a whole turn", {230.1f, 160.3f, 50.7f, 40.2f}, 359.5f, {255, 255, 255, 255}, {}},
    {"past the edge", {-25.4f, -15.6f, 80.3f, 60.1f}, 21, {255, 255, 255, 200}, {}},
    {"cut by a clip",
     {60.3f, 60.6f, 100.2f, 80.4f},
     45,
     {255, 255, 255, 255},
     SDL_Rect{70, 70, 60, 60}},
    {"too large to keep", {-300.5f, -200.5f, 800.f, 700.f}, 10, {255, 255, 255, 90}, {}},
};

TEST_P(ScaledCopy, TurnedCopiesMatchSdlWhetherTurnedAfreshOrKept) {
    for (const Turn& t : kTurns) {
        ClipBoth(t.clip);
        for (int draw = 1; draw <= 4; ++draw) {
            canvas->DrawSprite("art", {t.at.x, t.at.y, t.at.w, t.at.h},
                               Color::Bytes(t.tint.r, t.tint.g, t.tint.b, t.tint.a), t.degrees);
            // About the rect's middle, worked out as the canvas does.
            const Vec2 middle = Rect{t.at.x, t.at.y, t.at.w, t.at.h}.Center();
            const SDL_FPoint centre{middle.x - t.at.x, middle.y - t.at.y};
            SDL_SetTextureColorMod(reference, t.tint.r, t.tint.g, t.tint.b);
            SDL_SetTextureAlphaMod(reference, t.tint.a);
            SDL_RenderCopyExF(theirRenderer, reference, nullptr, &t.at, t.degrees, &centre,
                              SDL_FLIP_NONE);
            EXPECT_EQ(Differences(), "") << t.what << ", draw " << draw;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, ScaledCopy, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& target) {
                             return target.param ? std::string("DrawnByTheCanvas")
                                                 : std::string("DrawnBySdl");
                         });

}  // namespace
}  // namespace engine::sdl
