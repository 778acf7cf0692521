// The canvas drawing its copies and fills itself on a software target must give the very pixels
// SDL gives: the same scenes drawn both ways, compared byte for byte.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/sdl/canvas.h"
#include "engine/sdl/fonts.h"
#include "kit/sprite_art.h"

namespace engine::sdl {
namespace {

const std::filesystem::path kFonts = "/usr/share/fonts/truetype/noto";
constexpr Vec2 kCanvasSize{1080, 1920};
const std::u16string kHello = u"\uFE8E\uFE92\uFEA3\uFEAE\uFEE3";

// One output surface with SDL's software renderer and a canvas on it.
struct Output {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlCanvas> canvas;

    Output(int w, int h, FontLibrary& fonts, bool direct,
           SpriteRegistry sprites = kit::GameSprites()) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        canvas = std::make_unique<SdlCanvas>(renderer, fonts, kCanvasSize, std::move(sprites));
        canvas->SetLetterbox(Letterbox::Fit(w, h, kCanvasSize));
        canvas->SetTargetKeepsPicture(true);
        canvas->SetSightingsToSettle(1);
        if (direct) canvas->SetSoftwareTarget(surface);
    }
    ~Output() {
        canvas.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    std::vector<uint32_t> Pixels() {
        SDL_RenderFlush(renderer);
        std::vector<uint32_t> out(static_cast<size_t>(surface->w) * surface->h);
        for (int y = 0; y < surface->h; ++y)
            std::memcpy(&out[static_cast<size_t>(y) * surface->w],
                        static_cast<uint8_t*>(surface->pixels) + y * surface->pitch,
                        surface->w * 4);
        return out;
    }
};

std::string FirstDifference(const std::vector<uint32_t>& ours, const std::vector<uint32_t>& sdl,
                            int width) {
    if (ours.size() != sdl.size()) return "sizes differ";
    size_t count = 0, first = 0;
    for (size_t i = 0; i < ours.size(); ++i)
        if (ours[i] != sdl[i] && count++ == 0) first = i;
    if (count == 0) return "";
    char text[128];
    std::snprintf(text, sizeof text, "%zu pixels differ, first at %zu,%zu: ours %08X, SDL %08X",
                  count, first % width, first / width, ours[first], sdl[first]);
    return text;
}

using Scene = std::function<void(SdlCanvas&)>;

struct SceneCase {
    const char* name;
    Scene draw;
};

void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.name; }

const Color kSky{0.3f, 0.5f, 0.8f, 1}, kGrass{0.2f, 0.6f, 0.3f, 1};

void Sprites(SdlCanvas& c) {
    c.Clear(kSky, kGrass);
    // Tiles with their shadows, opaque, tinted, faded (the shadow then drawn apart).
    c.DrawSprite("tile", {100, 100, 180, 180}, {1, 1, 1, 1}, 0);
    c.DrawSprite("tile", {320, 100, 180, 180}, {0.9f, 0.4f, 0.2f, 1}, 0);
    c.DrawSprite("tile", {540, 100, 180, 180}, {1, 1, 1, 0.5f}, 0);
    c.DrawSprite("tile", {760, 100, 180, 180}, {0.2f, 0.7f, 0.9f, 0.01f}, 0);
    c.DrawSprite("button", {100, 400, 600, 160}, {1, 0.8f, 0.1f, 1}, 0);
    c.DrawSprite("btnn", {100, 600, 300, 120}, {0.5f, 0.5f, 0.5f, 0.7f}, 0);
    // Panels large enough (at a phone's size) to be drawn as their border around one fill, which
    // takes over their sides' flat columns where it gives the same bytes: faded, tinted, as a
    // shadow, and a slot whose sides are flat only part of the way, in white and in a tint.
    c.DrawSprite("panel", {60, 800, 960, 1000}, {1, 1, 1, 0.9f}, 0);
    c.DrawSprite("panel", {100, 850, 880, 900}, {0.8f, 0.9f, 1, 1}, 0);
    c.DrawSprite("panel", {90, 880, 900, 820}, {0, 0, 0, 0.35f}, 0);
    c.DrawSprite("btnn", {100, 1000, 880, 600}, {1, 1, 1, 1}, 0);
    c.DrawSprite("btnn", {100, 1050, 880, 600}, {0.3f, 0.7f, 0.9f, 0.8f}, 0);
    // Over every edge of the output.
    c.DrawSprite("tile", {-90, 1300, 180, 180}, {1, 1, 1, 1}, 0);
    c.DrawSprite("tile", {990, 1400, 180, 180}, {1, 0.5f, 1, 0.8f}, 0);
    c.DrawSprite("tile", {500, -90, 180, 180}, {1, 1, 1, 1}, 0);
    c.DrawSprite("tile", {500, 1830, 180, 180}, {1, 1, 1, 1}, 0);
    // Far off the output, where whole pixels would not fit an int: nothing.
    c.DrawSprite("tile", {1e12f, 100, 180, 180}, {1, 1, 1, 1}, 0);
    c.DrawSprite("tile", {100, -1e12f, 180, 180}, {1, 1, 1, 1}, 0);
}

void Fills(SdlCanvas& c) {
    c.Clear(kGrass, kSky);
    c.DrawSprite("bar", {10, 10, 500, 300}, {1, 0, 0, 1}, 0);
    c.DrawSprite("bar", {200, 200, 600, 600}, {0, 0, 1, 0.5f}, 0);
    c.DrawSprite("bar", {0, 0, 1080, 1920}, {0, 0, 0, 0.3f}, 0);
    c.DrawSprite("bar", {-50, 1000, 300, 0.5f}, {1, 1, 0, 1}, 0);  // thinner than a pixel
    c.DrawSprite("bar", {900, 1700, 400, 400}, {1, 1, 1, 0.004f}, 0);
    c.DrawLine({100, 1200}, {900, 1300}, 20, {1, 1, 1, 1});
}

void Text(SdlCanvas& c) {
    c.Clear(kSky, kSky);
    c.DrawText(kHello, FontStyle{60}, {0, 0, 0, 1}, {100, 100, 880, 120}, TextAlign::Center, 0);
    c.DrawText(kHello, FontStyle{90, true}, {1, 1, 1, 1}, {100, 300, 880, 160}, TextAlign::Left, 0);
    c.DrawText(u"Score 120", FontStyle{70}, {0.9f, 0.3f, 0.1f, 0.6f}, {100, 500, 880, 120},
               TextAlign::Right, 0);
    c.DrawText(kHello, FontStyle{200}, {1, 1, 0, 1}, {-300, 1700, 880, 300}, TextAlign::Left, 0);
    // Turned: through SDL, from the same line's pixels.
    c.DrawText(kHello, FontStyle{60}, {0, 0, 0, 1}, {100, 900, 880, 120}, TextAlign::Center, 12);
}

void Clipped(SdlCanvas& c) {
    Sprites(c);
    const Rect clip{150, 130, 500, 400};
    c.SetClip(&clip);
    c.Clear(kGrass, kSky);
    Sprites(c);
    Text(c);
    c.SetClip(nullptr);
    const Rect outside{5000, 5000, 10, 10};
    c.SetClip(&outside);
    c.DrawSprite("tile", {100, 100, 180, 180}, {1, 0, 0, 1}, 0);
    c.DrawSprite("bar", {0, 0, 1080, 1920}, {1, 0, 0, 1}, 0);
    c.SetClip(nullptr);
}

// The still part kept apart and copied back under a region, the rest drawn over it.
void Base(SdlCanvas& c) {
    ASSERT_TRUE(c.HasBase());
    c.BeginBase();
    Sprites(c);
    c.EndBase();
    ASSERT_TRUE(c.KeepsBase());
    c.RestoreBase();
    Text(c);
    const Rect region{300, 50, 400, 300};
    c.SetClip(&region);
    c.RestoreBase();
    c.DrawSprite("tile", {320, 100, 180, 180}, {0.1f, 0.9f, 0.2f, 1}, 0);
    c.SetClip(nullptr);
}

// Drawn before any clear or clip: what SDL draws then, ours must draw too.
void NothingCleared(SdlCanvas& c) {
    c.DrawSprite("tile", {100, 100, 180, 180}, {1, 1, 1, 1}, 0);
    c.DrawSprite("bar", {200, 200, 600, 600}, {0, 0, 1, 0.5f}, 0);
    c.DrawText(kHello, FontStyle{60}, {0, 0, 0, 1}, {100, 900, 880, 120}, TextAlign::Center, 0);
}

class SoftwareCanvasTest : public ::testing::TestWithParam<SceneCase> {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists(kFonts / "NotoSansArabic-Regular.ttf"))
            GTEST_SKIP() << "no Noto Sans Arabic";
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

TEST_P(SoftwareCanvasTest, DrawsWhatSdlDraws) {
    FontLibrary fonts(kFonts);
    // Fitted exactly, at half and at a phone's whole size, and with bars at the sides.
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{400, 480}}) {
        Output ours(w, h, fonts, true), sdl(w, h, fonts, false);
        // Three times: the second from the pictures the first one made, the third from what is
        // copied again in one tint kept tinted.
        for (int round = 0; round < 3; ++round) {
            GetParam().draw(*ours.canvas);
            GetParam().draw(*sdl.canvas);
            EXPECT_EQ(FirstDifference(ours.Pixels(), sdl.Pixels(), w), "")
                << w << "x" << h << ", round " << round;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, SoftwareCanvasTest,
                         ::testing::Values(SceneCase{"Sprites", Sprites}, SceneCase{"Fills", Fills},
                                           SceneCase{"Text", Text}, SceneCase{"Clipped", Clipped},
                                           SceneCase{"Base", Base},
                                           SceneCase{"NothingCleared", NothingCleared}),
                         [](const auto& scene) { return std::string(scene.param.name); });

}  // namespace
}  // namespace engine::sdl

namespace engine::sdl {
namespace {

// A size seen once is drawn piece by piece (it may be mid-animation), but what goes into the base
// picture has been still a while: it gets its own picture at once, so redrawing the base later
// does not draw it piece by piece again.
TEST(SoftwareCanvasSettling, ASpriteDrawnIntoTheBaseGetsItsPictureAtOnce) {
    if (!std::filesystem::exists(kFonts / "NotoSansArabic-Regular.ttf"))
        GTEST_SKIP() << "no Noto Sans Arabic";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        FontLibrary fonts(kFonts);
        Output out(540, 960, fonts, true);
        SdlCanvas& c = *out.canvas;
        c.SetSightingsToSettle(3);
        const Rect moving{100, 100, 180, 180}, still{400, 100, 200, 200};  // sizes apart
        c.Clear(kSky, kGrass);
        c.DrawSprite("tile", moving, {1, 1, 1, 1}, 0);
        EXPECT_FALSE(c.ExactUnderClip("tile", moving, {1, 1, 1, 1}, 0));
        c.BeginBase();
        c.Clear(kSky, kGrass);
        c.DrawSprite("tile", still, {1, 1, 1, 1}, 0);
        c.EndBase();
        EXPECT_TRUE(c.ExactUnderClip("tile", still, {1, 1, 1, 1}, 0));
        // The one outside the base still waits for its third sighting.
        c.DrawSprite("tile", moving, {1, 1, 1, 1}, 0);
        EXPECT_FALSE(c.ExactUnderClip("tile", moving, {1, 1, 1, 1}, 0));
        c.DrawSprite("tile", moving, {1, 1, 1, 1}, 0);
        EXPECT_TRUE(c.ExactUnderClip("tile", moving, {1, 1, 1, 1}, 0));
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace engine::sdl

namespace engine::sdl {
namespace {

// Rounded sprites are painted into one reused buffer, and a large one only where its border is
// kept: every frame must be what painting each whole picture afresh gives.
TEST(SoftwareCanvasPainting, PaintingPartsIntoOneBufferGivesTheWholePicturesBytes) {
    if (!std::filesystem::exists(kFonts / "NotoSansArabic-Regular.ttf"))
        GTEST_SKIP() << "no Noto Sans Arabic";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        SpriteRegistry whole;
        const SpriteRegistry game = kit::GameSprites();
        for (const std::string& name : game.names()) {
            SpriteArt art = *game.Find(name);
            art.paintInto = nullptr;
            whole.Add(name, art);
        }
        FontLibrary fonts(kFonts);
        // Large ones (border and fill) between small ones, so the buffer holds a larger picture's
        // bytes when a smaller one is painted into it, and the other way round.
        auto scene = [](SdlCanvas& c) {
            c.Clear(kSky, kGrass);
            c.DrawSprite("panel", {60, 80, 960, 1100}, Color::Bytes(250, 245, 235), 0);
            c.DrawSprite("tile", {100, 100, 170, 170}, {1, 1, 1, 1}, 0);
            c.DrawSprite("btnn", {100, 1250, 880, 600}, Color::Bytes(255, 255, 255, 160), 0);
            c.DrawSprite("button", {150, 500, 600, 160}, {0.2f, 0.7f, 0.6f, 0.8f}, 0);
            c.DrawSprite("panel", {-200, 1500, 900, 800}, {0.8f, 0.9f, 1, 1}, 0);  // cut by edges
            c.DrawSprite("btnn", {700, 1200, 200, 200}, {1, 1, 1, 1}, 0);
        };
        Output parts(1080, 1920, fonts, true), cut(1080, 1920, fonts, true, whole);
        for (int round = 0; round < 2; ++round) {
            scene(*parts.canvas);
            scene(*cut.canvas);
            EXPECT_EQ(FirstDifference(parts.Pixels(), cut.Pixels(), 1080), "") << "round " << round;
        }
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace engine::sdl
