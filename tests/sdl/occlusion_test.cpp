// Leaving out what a later opaque draw hides must not change a pixel: the canvas's opaque insides
// are the sprite's own pixels whatever lies beneath, and frames drawn with covers are the frames
// drawn without them, byte for byte, alpha too.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/sdl/canvas.h"
#include "engine/sdl/fonts.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "kit/sprite_art.h"

namespace engine::sdl {
namespace {

const std::filesystem::path kFonts = "/usr/share/fonts/truetype/noto";
constexpr Vec2 kCanvasSize{1080, 1920};

// SDL's software renderer on an ARGB8888 surface, with the canvas drawing on it itself.
struct Output {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlCanvas> canvas;

    Output(int w, int h, FontLibrary& fonts) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        canvas = std::make_unique<SdlCanvas>(renderer, fonts, kCanvasSize, kit::GameSprites());
        canvas->SetLetterbox(Letterbox::Fit(w, h, kCanvasSize));
        canvas->SetTargetKeepsPicture(true);
        canvas->SetSightingsToSettle(1);
        canvas->SetSoftwareTarget(surface);
    }
    ~Output() {
        canvas.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    uint32_t At(int x, int y) const {
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                 y * surface->pitch)[x];
    }
    std::vector<uint32_t> Pixels() {
        SDL_RenderFlush(renderer);
        std::vector<uint32_t> out;
        for (int y = 0; y < surface->h; ++y)
            for (int x = 0; x < surface->w; ++x) out.push_back(At(x, y));
        return out;
    }
};

std::string FirstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                            int width) {
    if (a.size() != b.size()) return "sizes differ";
    size_t count = 0, first = 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && count++ == 0) first = i;
    if (count == 0) return "";
    char text[128];
    std::snprintf(text, sizeof text, "%zu pixels differ, first at %zu,%zu: %08X against %08X",
                  count, first % width, first / width, a[first], b[first]);
    return text;
}

class OcclusionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists(kFonts / "NotoSansArabic-Regular.ttf"))
            GTEST_SKIP() << "no Noto Sans Arabic";
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        fonts = std::make_unique<FontLibrary>(kFonts);
    }
    void TearDown() override {
        fonts.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    std::unique_ptr<FontLibrary> fonts;
};

// Two very different things underneath: plain bands, and blended stripes of several colours and
// alphas over another gradient.
void Underneath(SdlCanvas& c, int which) {
    if (which == 0) {
        c.Clear({0.3f, 0.5f, 0.8f, 1}, {0.2f, 0.6f, 0.3f, 1});
        return;
    }
    c.Clear({0, 0, 0, 1}, {1, 1, 1, 1});
    for (int i = 0; i < 24; ++i)
        c.DrawSprite("bar", {0, 80.f * i + 3.3f, 1080, 61},
                     {std::fmod(0.37f * i, 1.f), std::fmod(0.61f * i, 1.f), 0.5f,
                      0.2f + std::fmod(0.13f * i, 0.8f)},
                     0);
    c.DrawSprite("tile", {90, 250, 900, 520}, {1, 0.4f, 0.2f, 0.5f}, 0);
}

// Pixels wholly inside a canvas rect, on the output.
SDL_Rect InwardPixels(const Letterbox& box, const Rect& r) {
    const Vec2 a = box.ToPixels({r.x, r.y}), b = box.ToPixels({r.x + r.w, r.y + r.h});
    const int x0 = static_cast<int>(std::ceil(a.x)), y0 = static_cast<int>(std::ceil(a.y));
    return {x0, y0, static_cast<int>(std::floor(b.x)) - x0, static_cast<int>(std::floor(b.y)) - y0};
}

// What the canvas counts opaque comes out the same over anything; where it cannot be sure it
// counts nothing.
TEST_F(OcclusionTest, AnOpaqueInsideIsTheSpritesOwnPixelsWhateverLiesBeneath) {
    const Color white{1, 1, 1, 1}, gold{0.957f, 0.718f, 0.251f, 1};
    struct Case {
        const char* what;
        const char* sprite;
        Rect rect;
        Color tint;
        float rotation;
        bool opaque;
    };
    const Case cases[] = {
        {"a large card, border pieces round a fill",
         "panel",
         {101.3f, 321.7f, 880, 1240},
         white,
         0,
         true},
        {"a tinted tile with its shadow, one picture",
         "tile",
         {333.5f, 1401, 160, 160},
         gold,
         0,
         true},
        {"a pill: the band between its round ends",
         "button",
         {240.5f, 945.25f, 600, 150},
         gold,
         0,
         true},
        {"a flat fill", "bar", {0.5f, 1760.3f, 1080, 160}, {0.925f, 0.925f, 0.941f, 1}, 0, true},
        {"a slot, shaded inside", "btnn", {250.75f, 240, 180, 120}, white, 0, true},
        {"nearly opaque", "panel", {101, 321, 880, 1240}, {1, 1, 1, 0.9f}, 0, false},
        {"a translucent fill", "bar", {0, 0, 1080, 1920}, {0, 0, 0, 0.667f}, 0, false},
        {"turned", "tile", {333, 1401, 160, 160}, white, 10, false},
        {"a scaled picture", "circle", {400, 400, 300, 300}, white, 0, false},
        {"an emoji", "emoji:\xF0\x9F\x94\x8A", {400, 400, 300, 300}, white, 0, false},
        {"a name never added", "nothing", {400, 400, 300, 300}, white, 0, false},
    };
    // Fitted exactly, and with bars and a quarter scale.
    for (auto [w, h] : {std::pair{540, 960}, std::pair{400, 480}}) {
        Output out(w, h, *fonts);
        SdlCanvas& c = *out.canvas;
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.what) + ", " + std::to_string(w) + "x" + std::to_string(h));
            // Drawn once first: what it has made for its size is what the answer rests on.
            Underneath(c, 0);
            c.DrawSprite(k.sprite, k.rect, k.tint, k.rotation);
            const Rect inside = c.OpaqueInside(k.sprite, k.rect, k.tint, k.rotation);
            EXPECT_EQ(inside.w > 0 && inside.h > 0, k.opaque);
            if (!k.opaque) continue;
            EXPECT_GE(inside.x, k.rect.x);
            EXPECT_GE(inside.y, k.rect.y);
            EXPECT_LE(inside.x + inside.w, k.rect.x + k.rect.w);
            EXPECT_LE(inside.y + inside.h, k.rect.y + k.rect.h);
            // Most of it, or it would hide little.
            EXPECT_GT(inside.w * inside.h, 0.4f * k.rect.w * k.rect.h);
            const SDL_Rect px = InwardPixels(c.letterbox(), inside);
            ASSERT_GT(px.w, 0);
            ASSERT_GT(px.h, 0);
            std::vector<uint32_t> seen[2];
            for (int under = 0; under < 2; ++under) {
                Underneath(c, under);
                c.DrawSprite(k.sprite, k.rect, k.tint, k.rotation);
                SDL_RenderFlush(out.renderer);
                for (int y = px.y; y < px.y + px.h; ++y)
                    for (int x = px.x; x < px.x + px.w; ++x) seen[under].push_back(out.At(x, y));
            }
            EXPECT_EQ(FirstDifference(seen[0], seen[1], px.w), "");
        }
    }
}

// The pieces round a hole hold each pixel of the region outside it once, and none inside it: a
// translucent fill drawn through all four is the one drawn whole outside the hole (drawn twice
// somewhere, it would be darker there), and only the backdrop inside.
TEST_F(OcclusionTest, PiecesAroundAHoleHoldEachPixelOutsideItOnce) {
    Output whole(540, 960, *fonts), cut(540, 960, *fonts), plain(540, 960, *fonts);
    const Rect hole{101.3f, 321.7f, 777.7f, 1000.1f};
    // Below it, apart from it, across the screen: the pieces round the first cut round it too.
    const Rect second{0, 1500.6f, 1080, 300.3f};
    // The whole screen; a region the hole's corner cuts; one the hole misses; one inside it; one
    // across both holes.
    const Rect regions[] = {{0, 0, 1080, 1920},
                            {50.5f, 300.25f, 200, 900},
                            {900, 0, 100, 100},
                            {300, 500, 90, 90},
                            {600.5f, 1200.5f, 300, 700}};
    const Color shade{0.02f, 0.08f, 0.12f, 0.667f};
    for (bool both : {false, true})
        for (const Rect& region : regions) {
            SCOPED_TRACE(std::to_string(region.x) + "," + std::to_string(region.y) +
                         (both ? ", round two holes" : ""));
            for (Output* o : {&whole, &cut, &plain}) {
                o->canvas->SetClip(nullptr);
                o->canvas->Clear({0.3f, 0.5f, 0.8f, 1}, {0.2f, 0.6f, 0.3f, 1});
            }
            whole.canvas->SetClip(&region);
            whole.canvas->DrawSprite("bar", {0, 0, 1080, 1920}, shade, 0);
            for (int piece = 0; piece < (both ? 16 : 4); ++piece)
                if (both ? cut.canvas->ClipAroundBoth(&region, hole, second, piece)
                         : cut.canvas->ClipAround(&region, hole, piece))
                    cut.canvas->DrawSprite("bar", {0, 0, 1080, 1920}, shade, 0);
            std::vector<uint32_t> a = whole.Pixels(), b = cut.Pixels();
            const std::vector<uint32_t> backdrop = plain.Pixels();
            size_t inHole = 0, leftOut = 0;
            for (int h = 0; h < (both ? 2 : 1); ++h) {
                const SDL_Rect px = InwardPixels(cut.canvas->letterbox(), h ? second : hole);
                for (int y = px.y; y < px.y + px.h; ++y)
                    for (int x = px.x; x < px.x + px.w; ++x) {
                        const size_t i = static_cast<size_t>(y) * 540 + x;
                        if (a[i] == backdrop[i]) continue;  // outside the region: drawn by neither
                        ++inHole;
                        leftOut += b[i] == backdrop[i];
                        b[i] = a[i];
                    }
            }
            EXPECT_EQ(leftOut, inHole) << "drawn inside a hole";
            EXPECT_EQ(FirstDifference(b, a, 540), "") << "outside the holes";
        }
}

// A clear round a hole is the clear, bars and all, everywhere but wholly inside the hole, which
// keeps what was there.
TEST_F(OcclusionTest, AClearRoundAHoleIsTheClearSaveInsideIt) {
    const Color top{0.3f, 0.5f, 0.8f, 1}, bottom{0.2f, 0.6f, 0.3f, 1};
    const Rect hole{101.3f, 321.7f, 777.7f, 1000.1f};
    const Rect region{50.5f, 300.25f, 600, 900};
    for (auto [w, h] : {std::pair{540, 960}, std::pair{400, 480}}) {
        for (const Rect* clip : {static_cast<const Rect*>(nullptr), &region}) {
            SCOPED_TRACE(std::to_string(w) + (clip ? ", in a region" : ", whole"));
            Output whole(w, h, *fonts), around(w, h, *fonts);
            constexpr uint32_t kBefore = 0x5A3C1E0F;
            for (Output* o : {&whole, &around}) {
                SDL_FillRect(o->surface, nullptr, kBefore);
                o->canvas->SetClip(clip);
            }
            whole.canvas->Clear(top, bottom);
            around.canvas->ClearAround(top, bottom, clip, hole);
            const SDL_Rect px = InwardPixels(around.canvas->letterbox(), hole);
            std::vector<uint32_t> a = whole.Pixels(), b = around.Pixels();
            size_t kept = 0;
            for (int y = px.y; y < px.y + px.h; ++y)
                for (int x = px.x; x < px.x + px.w; ++x) {
                    const size_t i = static_cast<size_t>(y) * w + x;
                    kept += b[i] == kBefore;
                    b[i] = a[i];
                }
            // With bars to paint, a whole clear is drawn whole.
            const bool bars = w == 400 && !clip;
            EXPECT_EQ(kept > 0, !bars) << kept << " pixels left as they were";
            EXPECT_EQ(FirstDifference(b, a, w), "");
            // Counted as the whole clear it stands for: the next frame may draw only changes.
            EXPECT_EQ(around.canvas->KeepsPicture(), whole.canvas->KeepsPicture());
        }
    }
}

// Passes everything on, counting the sprites drawn and the pieces cut round a hole.
class Counting final : public PassingCanvas {
  public:
    explicit Counting(Canvas& inner) : inner_(inner) {}
    void DrawSprite(std::string_view sprite, Rect rect, Color tint, float rotation) override {
        ++sprites;
        PassingCanvas::DrawSprite(sprite, rect, tint, rotation);
    }
    bool ClipAround(const Rect* region, const Rect& hole, int piece) override {
        const bool cut = PassingCanvas::ClipAround(region, hole, piece);
        pieces += cut;
        return cut;
    }
    bool ClipAroundBoth(const Rect* region, const Rect& first, const Rect& second,
                        int piece) override {
        const bool cut = PassingCanvas::ClipAroundBoth(region, first, second, piece);
        pieces += cut;
        both += cut;
        return cut;
    }
    void ClearAround(Color top, Color bottom, const Rect* region, const Rect& hole) override {
        ++holes;
        PassingCanvas::ClearAround(top, bottom, region, hole);
    }
    int sprites = 0, pieces = 0, holes = 0, both = 0;

  private:
    Canvas& inner() const override { return inner_; }
    Canvas& inner_;
};

Object& Sprite(World& world, const char* name, const char* sprite, Rect r, Color tint,
               float rotation = 0) {
    Object& o = world.CreateObject(name);
    o.localPosition = {r.x + r.w / 2, r.y + r.h / 2, 0};
    o.size = {r.w, r.h};
    o.rotation = rotation;
    auto& image = o.AddComponent<Image>();
    image.sprite = sprite;
    image.color = tint;
    return o;
}

// A level under a panel, as the game shows one: tiles with letters, a translucent plate under
// them, a full-screen shade, the panel's shadow and the opaque panel, and a button on it.
void Level(World& world) {
    Sprite(world, "Plate", "panel", {48, 635, 984, 1050}, {1, 1, 1, 0.08f});
    for (int i = 0; i < 16; ++i) {
        const Rect r{160.f + 200 * (i % 4), 680.f + 200 * (i / 4), 160, 160};
        Sprite(world, "TileShadow", "tile", {r.x, r.y + 6, r.w, r.h}, {0, 0, 0, 0.353f});
        Object& tile = Sprite(world, "Tile", "tile", r, Color::Bytes(250, 246, 236));
        Object& letter = world.CreateObject("Letter", &tile);
        letter.size = {160, 120};
        auto& label = letter.AddComponent<Label>();
        label.text = std::u16string(1, static_cast<char16_t>(0xFE8D + 2 * i));
        label.style.size = 96;
        label.color = Color::Bytes(32, 40, 56);
    }
}
void Shade(World& world, float alpha = 0.667f) {
    Sprite(world, "Shade", "bar", {0, 0, 1080, 1920}, {0.024f, 0.078f, 0.118f, alpha});
}
// At fractional places, so its edges fall inside pixels.
Object& Card(World& world, float alpha = 1) {
    Sprite(world, "CardShadow", "panel", {100.5f, 334.25f, 880, 1240}, {0, 0, 0, 0.353f});
    return Sprite(world, "Card", "panel", {100.5f, 320.25f, 880, 1240},
                  {0.98f, 0.965f, 0.925f, alpha});
}
void Buttons(World& world) {
    for (int i = 0; i < 3; ++i) {
        const Rect r{240.5f, 945.f + 190 * i, 600, 150};
        Sprite(world, "ButtonShadow", "button", {r.x, r.y + 8, r.w, r.h}, {0, 0, 0, 0.353f});
        Sprite(world, "Button", "button", r, {0.957f, 0.718f, 0.251f, 1});
    }
}

struct Scene {
    const char* what;
    std::function<void(World&)> build;
    // Applied before each of the frames after the first.
    std::function<void(World&, int frame)> change;
    int frames;
    bool hides;  // whether anything should be left out or cut
};

const std::vector<Scene>& Scenes() {
    static const std::vector<Scene> scenes = {
        {"tiles and letters wholly under an opaque card, the shade and the plate round it",
         [](World& w) {
             Level(w);
             Shade(w);
             Card(w);
             Buttons(w);
         },
         nullptr, 1, true},
        {"scaled pictures and an emoji under the card, one of them across its edge",
         [](World& w) {
             Level(w);
             Sprite(w, "Coin", "circle", {300.3f, 700.6f, 141, 141}, {1, 1, 1, 0.8f});
             Sprite(w, "EdgeCoin", "circle", {40.3f, 900.6f, 180, 180}, {1, 1, 1, 1});
             Sprite(w, "Big", "circle", {0, 200, 1080, 1080}, {0.3f, 0.5f, 1, 0.5f});
             Sprite(w, "Emoji", "emoji:\xF0\x9F\x94\x8A", {500.5f, 800.5f, 96, 96}, {1, 1, 1, 1});
             Shade(w);
             Card(w);
         },
         nullptr, 1, true},
        {"a translucent card hides nothing",
         [](World& w) {
             Level(w);
             Shade(w);
             Card(w, 0.9f);
         },
         nullptr, 1, false},
        {"the card moving over still tiles kept in the base",
         [](World& w) {
             Level(w);
             Card(w);
         },
         [](World& w, int frame) {
             // Still long enough for the tiles to go into the base, then the card slides away.
             if (frame < 12) return;
             for (const char* name : {"Card", "CardShadow"})
                 w.FindByName(name)->localPosition.x += 61.7f;
         },
         30, true},
        {"a tile lighting up across the card's edge: a changed region partly inside it",
         [](World& w) {
             Level(w);
             Shade(w);
             Card(w);
             Sprite(w, "Lamp", "tile", {20.5f, 1000.5f, 160, 160}, {1, 1, 1, 1});
             Sprite(w, "Glow", "bar", {30.5f, 400.5f, 140, 600}, {1, 0.8f, 0.3f, 0.5f});
         },
         [](World& w, int frame) {
             w.FindByName("Lamp")->GetComponent<Image>()->color =
                 frame % 2 ? Color{1, 0.84f, 0.4f, 1} : Color{0.4f, 0.8f, 1, 1};
             w.FindByName("Glow")->GetComponent<Image>()->color.a = 0.3f + 0.02f * frame;
         },
         8, true},
        {"the panel fading in over a kept level",
         [](World& w) {
             Level(w);
             Shade(w, 0);
             Card(w, 0);
             Buttons(w);
         },
         [](World& w, int frame) {
             if (frame < 8) return;
             const float t = std::min(1.f, (frame - 7) / 6.f);
             w.FindByName("Shade")->GetComponent<Image>()->color.a = 0.667f * t;
             w.FindByName("Card")->GetComponent<Image>()->color.a = t;
         },
         20, true},
        {"a bar along the bottom over the shade: a second cover apart from the card",
         [](World& w) {
             Level(w);
             Shade(w);
             Card(w);
             Sprite(w, "Bottom", "bar", {0, 1760.3f, 1080, 159.7f}, Color::Bytes(30, 60, 90));
         },
         [](World& w, int frame) {
             // Its region takes in the shade round it and the card's edge.
             w.FindByName("Bottom")->localPosition.y -= frame % 2 ? 7.9f : -7.9f;
         },
         6, true},
        {"a small tile sliding along the card's edge, over the kept level",
         [](World& w) {
             Level(w);
             Shade(w);
             Card(w);
             Sprite(w, "Slider", "tile", {10.5f, 300.5f, 90, 90}, {1, 1, 1, 1});
         },
         [](World& w, int frame) {
             if (frame >= 3) w.FindByName("Slider")->localPosition.y += 37.3f;
         },
         24, true},
    };
    return scenes;
}

// Each scene drawn by two worlds, one leaving out what is hidden and one drawing everything,
// frame after frame (the kept base and changed regions included): every frame the same.
TEST_F(OcclusionTest, FramesDrawnWithCoversAreFramesDrawnWithout) {
    const std::vector<Scene>& scenes = Scenes();
    int cutRoundTwo = 0;
    // Fitted exactly, and with bars (only a whole clear paints them).
    for (auto [width, height] : {std::pair{540, 960}, std::pair{400, 480}})
        for (const Scene& scene : scenes) {
            SCOPED_TRACE(std::string(scene.what) + ", " + std::to_string(width));
            Output withCovers(width, height, *fonts), plain(width, height, *fonts);
            FontMeasurer measurer(*fonts);
            World hiding, drawing;
            drawing.SetLeavesOutHidden(false);
            Counting counted(*withCovers.canvas), all(*plain.canvas);
            for (World* w : {&hiding, &drawing}) {
                w->SetMeasurer(&measurer);
                w->backgroundTop = Color::Bytes(40, 80, 120);
                w->backgroundBottom = Color::Bytes(200, 160, 90);
                scene.build(*w);
            }
            for (int frame = 0; frame < scene.frames; ++frame) {
                SCOPED_TRACE("frame " + std::to_string(frame));
                if (frame > 0 && scene.change)
                    for (World* w : {&hiding, &drawing}) scene.change(*w, frame);
                const bool drew = hiding.Draw(counted);
                ASSERT_EQ(drew, drawing.Draw(all));
                if (!drew) continue;
                ASSERT_EQ(FirstDifference(withCovers.Pixels(), plain.Pixels(), width), "");
            }
            // And drawn from nothing once more, the kept base too, over pixels of no meaning (a
            // new window surface): what a cover leaves uncleared it must cover, bars included.
            for (World* w : {&hiding, &drawing}) w->ForceRedrawFromScratch();
            for (Output* o : {&withCovers, &plain}) SDL_FillRect(o->surface, nullptr, 0x5A3C1E0F);
            ASSERT_TRUE(hiding.Draw(counted));
            ASSERT_TRUE(drawing.Draw(all));
            EXPECT_EQ(FirstDifference(withCovers.Pixels(), plain.Pixels(), width), "") << "cold";
            EXPECT_EQ(counted.sprites < all.sprites || counted.pieces > 0, scene.hides)
                << counted.sprites << " sprites drawn against " << all.sprites << ", "
                << counted.pieces << " pieces";
            EXPECT_EQ(all.pieces, 0);
            cutRoundTwo += counted.both;
        }
    EXPECT_GT(cutRoundTwo, 0) << "nothing was cut round a second cover";
}

// Draws the base the plain way: into a picture of its own, copied whole into the frame.
class PlainBase final : public PassingCanvas {
  public:
    explicit PlainBase(Canvas& inner) : inner_(inner) {}
    void BeginWholeBase() override { PassingCanvas::BeginBase(); }
    void RestoreBaseAround(const Rect*, const Rect&) override { PassingCanvas::RestoreBase(); }

  private:
    Canvas& inner() const override { return inner_; }
    Canvas& inner_;
};

// Counts the calls that may take the cheaper ways.
class BaseCalls final : public PassingCanvas {
  public:
    explicit BaseCalls(Canvas& inner) : inner_(inner) {}
    void BeginWholeBase() override {
        ++whole;
        PassingCanvas::BeginWholeBase();
    }
    void RestoreBaseAround(const Rect* region, const Rect& hole) override {
        ++around;
        PassingCanvas::RestoreBaseAround(region, hole);
    }
    int whole = 0, around = 0;

  private:
    Canvas& inner() const override { return inner_; }
    Canvas& inner_;
};

// A base drawn straight into the frame (and kept apart only where later frames draw over it), and
// the base copied into the frame only round a cover drawn over it, give the frames the plain way
// gives: cold frames after a still spell, the changes after them over the kept base, a cold frame
// between changes, and one over pixels of no meaning.
TEST_F(OcclusionTest, FramesOverTheBaseCutOrLeftInTheFrameAreThePlainFrames) {
    int wholeBases = 0, cutCopies = 0;
    for (auto [width, height] : {std::pair{540, 960}, std::pair{400, 480}})
        for (const Scene& scene : Scenes()) {
            SCOPED_TRACE(std::string(scene.what) + ", " + std::to_string(width));
            Output fast(width, height, *fonts), plain(width, height, *fonts);
            FontMeasurer measurer(*fonts);
            World quick, slow;
            BaseCalls calls(*fast.canvas);
            PlainBase plainly(*plain.canvas);
            for (World* w : {&quick, &slow}) {
                w->SetMeasurer(&measurer);
                w->backgroundTop = Color::Bytes(40, 80, 120);
                w->backgroundBottom = Color::Bytes(200, 160, 90);
                scene.build(*w);
            }
            int frame = 0;
            auto both = [&](const char* what) {
                SCOPED_TRACE(std::string(what) + ", frame " + std::to_string(frame));
                const bool drew = quick.Draw(calls);
                ASSERT_EQ(drew, slow.Draw(plainly));
                if (drew) {
                    ASSERT_EQ(FirstDifference(fast.Pixels(), plain.Pixels(), width), "");
                }
            };
            auto cold = [&](const char* what) {
                for (World* w : {&quick, &slow}) w->ForceRedrawFromScratch();
                both(what);
            };
            // The bases' pixels of no meaning, as after a lost picture: what a cold frame leaves
            // in the frame only must be kept apart before it is drawn over.
            auto spoilBases = [&] {
                for (Output* o : {&fast, &plain}) {
                    o->canvas->BeginBase();
                    o->canvas->Clear({1, 0, 0.5f, 1}, {0, 1, 0.25f, 1});
                    o->canvas->EndBase();
                }
            };
            both("first");
            // Still long enough for everything to be kept in the base: drawn cold, nothing is
            // over it.
            for (int i = 0; i < 130; ++i) both("still");
            spoilBases();
            cold("cold after a still spell");
            for (frame = 1; frame < scene.frames + 4; ++frame) {
                if (scene.change && frame < scene.frames)
                    for (World* w : {&quick, &slow}) scene.change(*w, frame);
                if (frame == scene.frames / 2) {
                    cold("cold between changes");
                    continue;
                }
                both("changed");
            }
            for (int i = 0; i < 130; ++i) both("still again");
            spoilBases();
            cold("cold again");
            for (Output* o : {&fast, &plain}) SDL_FillRect(o->surface, nullptr, 0x5A3C1E0F);
            cold("cold over pixels of no meaning");
            // The regions of a frame after a cold one.
            if (scene.change)
                for (World* w : {&quick, &slow}) scene.change(*w, scene.frames - 1);
            both("changed after the cold frame");
            wholeBases += calls.whole;
            cutCopies += calls.around;
        }
    // Both ways were taken (the plain one always is).
    EXPECT_GT(wholeBases, 0);
    EXPECT_GT(cutCopies, 0);
}

}  // namespace
}  // namespace engine::sdl
