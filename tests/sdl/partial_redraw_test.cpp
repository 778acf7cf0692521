// Drawing only what changed, on the real software renderer: after each change the picture must be
// the very one a full redraw gives, pixel for pixel.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "engine/draw.h"
#include "engine/sdl/backend.h"
#include "engine/sdl/canvas.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "kit/canvas.h"
#include "kit/sprite_art.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A canvas that passes everything on and counts what was drawn under a clip.
class ClipCounter final : public PassingCanvas {
  public:
    explicit ClipCounter(Canvas& inner) : inner_(inner) {}
    void DrawSprite(std::string_view sprite, Rect rect, Color tint, float rotation) override {
        ++drawn;
        PassingCanvas::DrawSprite(sprite, rect, tint, rotation);
    }
    void DrawText(std::u16string_view text, const FontStyle& style, Color color, Rect rect,
                  TextAlign align, float rotation) override {
        ++drawn;
        PassingCanvas::DrawText(text, style, color, rect, align, rotation);
    }
    void SetClip(const Rect* clip) override {
        clipped += clip != nullptr;
        PassingCanvas::SetClip(clip);
    }
    bool HasBase() const override { return withBase && PassingCanvas::HasBase(); }
    bool KeepsBase() const override { return withBase && PassingCanvas::KeepsBase(); }
    void RestoreBase() override {
        ++restored;
        PassingCanvas::RestoreBase();
    }
    void RestoreBaseAround(const Rect* region, const Rect& hole) override {
        ++restored;
        PassingCanvas::RestoreBaseAround(region, hole);
    }
    int drawn = 0;
    int clipped = 0;
    int restored = 0;
    bool withBase = true;

  private:
    Canvas& inner() const override { return inner_; }
    Canvas& inner_;
};

class PartialRedraw : public ::testing::Test {
  public:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("partial_redraw_" + std::to_string(getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
        std::string error;
        backend = sdl::Backend::Create({.headless = true,
                                        .width = 540,
                                        .height = 960,
                                        .canvas = kit::kCanvasSize,
                                        .sprites = kit::GameSprites()},
                                       &error);
        ASSERT_TRUE(backend) << error;
        world.SetMeasurer(&backend->measurer());
        // Sprites drawn one way from the first frame: the pictures compared differ only in how
        // they were drawn, partly or in full.
        if (auto* canvas = dynamic_cast<sdl::SdlCanvas*>(&backend->canvas()))
            canvas->SetSightingsToSettle(1);
        counter = std::make_unique<ClipCounter>(backend->canvas());
        // A grid of tiles with letters, a rotated card, a shade over part of it and a title; under
        // them all an empty holder for a swipe's trail.
        world.CreateObject("Trail");
        for (int i = 0; i < 12; ++i) {
            Object& tile = world.CreateObject("Tile" + std::to_string(i));
            tile.localPosition = {200.f + 190 * (i % 4), 500.f + 190 * (i / 4), 0};
            tile.size = {170, 170};
            tile.AddComponent<Image>().sprite = "tile";
            Object& letter = world.CreateObject("Letter", &tile);
            letter.size = {170, 170};
            auto& label = letter.AddComponent<Label>();
            label.text = std::u16string(1, static_cast<char16_t>(0xFE8D + 2 * i));
            label.style.size = 96;
            label.color = Color::Bytes(40, 40, 48);
            tiles.push_back(&tile);
        }
        // A scaled picture that a change next to it cuts into: it is sampled from where a clip
        // cuts it, so it must be drawn whole.
        Object& coin = world.CreateObject("Coin");
        coin.localPosition = {930, 500, 0};
        coin.size = {140, 140};
        coin.AddComponent<Image>().sprite = "circle";
        Object& card = world.CreateObject("Card");
        card.localPosition = {540, 1300, 0};
        card.size = {500, 160};
        card.rotation = 8;
        card.AddComponent<Image>().sprite = "button";
        Object& shade = world.CreateObject("Shade");
        shade.localPosition = {540, 1650, 0};
        shade.size = {1080, 300};
        auto& dim = shade.AddComponent<Image>();
        dim.sprite = "bar";
        dim.color = Color::Bytes(0, 0, 0, 120);
        // An emoji: drawn inside its rect, with no shadow reaching out.
        Object& walker = world.CreateObject("Walker");
        walker.localPosition = {700, 1180, 0};
        walker.size = {150, 150};
        walker.AddComponent<Image>().sprite = "emoji:🚶";
        Object& title = world.CreateObject("Title");
        title.localPosition = {540, 200, 0};
        title.size = {900, 120};
        auto& text = title.AddComponent<Label>();
        text.text = u"Partial 1";
        text.style.size = 80;
        titleLabel = &text;
    }
    void TearDown() override {
        counter.reset();
        backend.reset();
        fs::remove_all(folder);
    }

    std::string Picture(const std::string& name) {
        const fs::path file = folder / (name + ".png");
        EXPECT_TRUE(backend->SaveScreenshot(file));
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool Frame() {
        backend->BeginFrame();
        const bool drew = world.Draw(*counter);
        if (drew) backend->EndFrame();
        return drew;
    }

    void ChangesOverTheKeptBottom(bool withBase);

    fs::path folder;
    std::unique_ptr<sdl::Backend> backend;
    World world;
    std::unique_ptr<ClipCounter> counter;
    std::vector<Object*> tiles;
    Label* titleLabel = nullptr;
};

struct Change {
    const char* what;
    std::function<void(PartialRedraw&)> apply;
    bool small = true;  // false: so much moves that one full pass is cheaper
};

const Change kChanges[] = {
    {"a tile lights up",
     [](PartialRedraw& t) {
         t.tiles[5]->GetComponent<Image>()->color = Color::Bytes(255, 214, 102);
     }},
    {"a tile moves half a unit", [](PartialRedraw& t) { t.tiles[2]->localPosition.x += 0.5f; }},
    {"two tiles far apart",
     [](PartialRedraw& t) {
         t.tiles[0]->GetComponent<Image>()->color = Color::Bytes(120, 200, 255);
         t.tiles[11]->localScale = {1.1f, 1.1f, 1};
     }},
    {"a tile flies over its neighbours, turned",
     [](PartialRedraw& t) {
         t.tiles[6]->SetAsLastSibling();
         t.tiles[6]->localPosition = {333, 777, 0};
         t.tiles[6]->rotation = 21;
     },
     false},
    {"the title's text", [](PartialRedraw& t) { t.titleLabel->SetText(u"Partial 22 and more"); }},
    {"a tile hidden", [](PartialRedraw& t) { t.tiles[9]->SetActive(false); }},
    {"the turned card under the shade",
     [](PartialRedraw& t) { t.world.FindByName("Card")->rotation = -14; }},
    {"an emoji swells a little",
     [](PartialRedraw& t) {
         t.world.FindByName("Walker")->localScale = {1.03f, 1.03f, 1};
     }},
    {"an emoji steps aside, turned",
     [](PartialRedraw& t) {
         Object* walker = t.world.FindByName("Walker");
         walker->localPosition.x += 7.3f;
         walker->rotation = 12;
     }},
    {"the shade fades",
     [](PartialRedraw& t) { t.world.FindByName("Shade")->GetComponent<Image>()->color.a = 0.2f; }},
    {"a turned bar slides in under the tiles while the title changes",
     [](PartialRedraw& t) {
         Object& bar = t.world.CreateObject("Bar", t.world.FindByName("Trail"));
         bar.localPosition = {485, 595, 0};
         bar.size = {268, 30};
         bar.rotation = 45;
         bar.AddComponent<Image>().sprite = "bar";
         t.titleLabel->SetText(u"Partial 333");
     }},
    {"a tile beside a scaled picture lights up",
     [](PartialRedraw& t) {
         t.tiles[3]->GetComponent<Image>()->color = Color::Bytes(255, 214, 102);
     }},
    {"tiles shake sideways by fractions of a unit",
     [](PartialRedraw& t) {
         for (int i : {4, 5, 6}) t.tiles[static_cast<size_t>(i)]->localPosition.x += 2.6f;
     }},
};

TEST_F(PartialRedraw, EachChangeLeavesThePictureAFullRedrawGives) {
    ASSERT_TRUE(Frame());
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.what);
        change.apply(*this);
        counter->clipped = 0;
        ASSERT_TRUE(Frame());
        if (change.small) {
            EXPECT_GT(counter->clipped, 0) << "drawn in full: the change should be small";
        }
        const std::string partial = Picture("partial");
        world.ForceRedrawFromScratch();
        ASSERT_TRUE(Frame());
        EXPECT_TRUE(partial == Picture("full")) << "the partial redraw left a different picture";
    }
}

// Partial redraws over partial redraws: errors would pile up.
TEST_F(PartialRedraw, ChangesOneAfterAnotherEndAtTheFullPicture) {
    ASSERT_TRUE(Frame());
    for (const Change& change : kChanges) {
        change.apply(*this);
        ASSERT_TRUE(Frame()) << change.what;
    }
    const std::string partial = Picture("partial");
    world.ForceRedrawFromScratch();
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(partial == Picture("full")) << "the partial redraws left a different picture";
}

// After a still spell the bottom of the screen is kept as a picture of its own and changes are
// drawn over a copy of it. Each change, below or above where that picture ends, and a redraw of
// the whole screen from it, must give the picture drawn from nothing; and the same without it.
void PartialRedraw::ChangesOverTheKeptBottom(bool withBase) {
    counter->withBase = withBase;
    ASSERT_TRUE(Frame());
    auto drawnFromNothing = [&] {
        world.ForceRedrawFromScratch();
        EXPECT_TRUE(Frame());
        return Picture("cold");
    };
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.what);
        for (int i = 0; i < 40; ++i) EXPECT_FALSE(Frame()) << "a still screen drew";
        counter->restored = 0;
        change.apply(*this);
        ASSERT_TRUE(Frame());
        EXPECT_EQ(counter->restored > 0, withBase);
        const std::string partial = Picture("partial");
        world.ForceRedraw();
        ASSERT_TRUE(Frame());
        const std::string whole = Picture("whole");
        const std::string cold = drawnFromNothing();
        EXPECT_TRUE(partial == cold) << "the change left a different picture";
        EXPECT_TRUE(whole == cold) << "the screen redrawn over the kept bottom differs";
    }
    if (!withBase) return;
    // Still long enough, the whole screen is the kept bottom: redrawn, it is one copy of it.
    for (int i = 0; i < 150; ++i) EXPECT_FALSE(Frame());
    world.ForceRedraw();
    counter->drawn = 0;
    counter->restored = 0;
    ASSERT_TRUE(Frame());
    EXPECT_EQ(counter->drawn, 0);
    EXPECT_EQ(counter->restored, 1);
    const std::string copied = Picture("copied");
    EXPECT_TRUE(copied == drawnFromNothing()) << "the kept bottom is not the screen";
}

TEST_F(PartialRedraw, ChangesOverTheKeptBottomGiveThePictureDrawnFromNothing) {
    ChangesOverTheKeptBottom(true);
}
TEST_F(PartialRedraw, ChangesWithoutAKeptBottomGiveThePictureDrawnFromNothing) {
    ChangesOverTheKeptBottom(false);
}

// The rows of a PNG file as RGBA bytes; empty when it cannot be read.
std::vector<uint8_t> Pixels(const fs::path& file, int& width) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint8_t> rgba;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return rgba;
    image.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) rgba.clear();
    width = static_cast<int>(image.width);
    return rgba;
}

// A screen taller than the picture (a phone's browser) has bars above and below it. A tile that
// flies in over a bar is cut at the picture's edge, and a frame that draws only its changes leaves
// nothing of it there.
TEST_F(PartialRedraw, NothingIsDrawnInTheLetterboxBars) {
    counter.reset();
    std::string error;
    backend = sdl::Backend::Create({.headless = true,
                                    .width = 540,
                                    .height = 1200,
                                    .canvas = kit::kCanvasSize,
                                    .sprites = kit::GameSprites()},
                                   &error);
    ASSERT_TRUE(backend) << error;
    world.SetMeasurer(&backend->measurer());
    counter = std::make_unique<ClipCounter>(backend->canvas());
    tiles[0]->localPosition = {200, -40, 0};  // half over the top bar
    ASSERT_TRUE(Frame());
    for (float y : {60.f, 200.f}) {
        tiles[0]->localPosition.y = y;
        ASSERT_TRUE(Frame());
    }
    ASSERT_TRUE(backend->SaveScreenshot(folder / "bars.png"));
    int width = 0;
    const std::vector<uint8_t> rgba = Pixels(folder / "bars.png", width);
    ASSERT_EQ(width, 540);
    ASSERT_EQ(rgba.size(), 540u * 1200 * 4);
    // 540 x 1200 letterboxes a 540 x 960 picture: 120 rows of bar above it and below it.
    for (int row : {0, 60, 119, 1080, 1199}) {
        for (int x = 0; x < width; x += 9) {
            const uint8_t* p = &rgba[(static_cast<size_t>(row) * width + x) * 4];
            ASSERT_TRUE(std::equal(p, p + 4, rgba.data()))
                << "the bar is not plain at x " << x << ", row " << row;
        }
    }
}

// Decor driving under still things, at the bottom of the draw list: once they have been still a
// while those go into the kept picture too, so the whole screen redrawn over it is little more
// than the decor. As the decor drives under tiles and out again (they leave the picture and come
// back), every frame must still be the one drawn from nothing.
TEST_F(PartialRedraw, DecorDrivingUnderStillThingsKeepsThemInTheKeptPicture) {
    Object& car = world.CreateObject("Car", world.FindByName("Trail"));
    car.localPosition = {-120, 600, 0};
    car.size = {160, 120};
    car.AddComponent<Image>().sprite = "emoji:🚗";
    ASSERT_TRUE(Frame());
    const int everything = counter->drawn;
    float step = 9.5f;
    auto drive = [&] {
        car.localPosition.x += step;
        if (car.localPosition.x > 1150 || car.localPosition.x < -120) step = -step;
    };
    for (int i = 0; i < 130; ++i) {
        drive();
        ASSERT_TRUE(Frame());
    }
    // Over the kept picture, the whole screen is the car and the few things around it.
    world.ForceRedraw();
    counter->drawn = 0;
    ASSERT_TRUE(Frame());
    EXPECT_LT(counter->drawn, everything / 3);
    for (int i = 0; i < 200; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i) + ", the car at " +
                     std::to_string(car.localPosition.x));
        drive();
        ASSERT_TRUE(Frame());
        if (i % 9 != 8) continue;
        const std::string partial = Picture("partial");
        world.ForceRedraw();
        ASSERT_TRUE(Frame());
        const std::string whole = Picture("whole");
        // Every command drawn in order, with no kept picture at all.
        counter->withBase = false;
        world.ForceRedraw();
        ASSERT_TRUE(Frame());
        counter->withBase = true;
        const std::string plain = Picture("plain");
        EXPECT_TRUE(partial == plain) << "a frame drawn over the kept picture differs";
        EXPECT_TRUE(whole == plain) << "the screen redrawn over the kept picture differs";
    }
}

TEST_F(PartialRedraw, DrawsOnlyTheCommandsNearTheChange) {
    ASSERT_TRUE(Frame());
    const int everything = counter->drawn;
    counter->drawn = 0;
    tiles[7]->GetComponent<Image>()->color = Color::Bytes(255, 214, 102);
    ASSERT_TRUE(Frame());
    EXPECT_GT(counter->drawn, 0);
    EXPECT_LT(counter->drawn, everything / 2);
    counter->drawn = 0;
    EXPECT_FALSE(Frame()) << "nothing changed";
    EXPECT_EQ(counter->drawn, 0);
}

// The changed regions: none for the same frame; every changed command held, and little more.
TEST(PartialRedrawRegions, AreEmptyForTheSameFrameAndHoldEveryChange) {
    ApproximateMeasurer measurer;
    auto sprite = [](float x, float y) {
        DrawCommand d;
        d.sprite = "tile";
        d.rect = {x, y, 100, 100};
        d.color = kWhite;
        return d;
    };
    std::vector<DrawCommand> before{sprite(0, 0), sprite(500, 500), sprite(900, 1700)};
    EXPECT_TRUE(ChangedRegions(before, before, measurer, kit::kCanvasSize).empty());

    auto contains = [](const std::vector<Rect>& regions, const Rect& r) {
        for (const Rect& q : regions)
            if (q.x <= r.x && q.y <= r.y && q.x + q.w >= r.x + r.w && q.y + q.h >= r.y + r.h)
                return true;
        return false;
    };
    struct Case {
        const char* what;
        std::vector<DrawCommand> after;
        std::vector<Rect> mustHold;
        float mostArea;
    };
    const Case cases[] = {
        {"one moved",
         {sprite(0, 0), sprite(520, 500), sprite(900, 1700)},
         {{500, 500, 100, 100}, {520, 500, 100, 100}},
         300 * 300},
        {"one removed", {sprite(0, 0), sprite(900, 1700)}, {{500, 500, 100, 100}}, 300 * 300},
        {"one added on top",
         {sprite(0, 0), sprite(500, 500), sprite(900, 1700), sprite(40, 40)},
         {{40, 40, 100, 100}},
         300 * 300},
        {"far apart",
         {sprite(0, 10), sprite(500, 500), sprite(900, 1710)},
         {{0, 10, 100, 100}, {900, 1710, 100, 100}},
         2 * 300 * 300},
        // Everything between the two changes is drawn the same, so it is left out.
        {"one added at the bottom while the top one changes",
         {sprite(100, 900), sprite(0, 0), sprite(500, 500), sprite(910, 1700)},
         {{100, 900, 100, 100}, {900, 1700, 100, 100}, {910, 1700, 100, 100}},
         2 * 170 * 160},
        {"the middle one swapped for two",
         {sprite(0, 0), sprite(300, 1000), sprite(600, 1000), sprite(900, 1700)},
         {{500, 500, 100, 100}, {300, 1000, 100, 100}, {600, 1000, 100, 100}},
         3 * 160 * 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto regions = ChangedRegions(before, c.after, measurer, kit::kCanvasSize);
        float area = 0;
        for (const Rect& r : regions) area += r.w * r.h;
        for (const Rect& r : c.mustHold) {
            Rect onCanvas{std::max(r.x, 0.f), std::max(r.y, 0.f), r.w, r.h};
            EXPECT_TRUE(contains(regions, onCanvas)) << r.x << "," << r.y;
        }
        EXPECT_LE(area, c.mostArea);
    }
}

// A thin bar turned a little covers little more than its own box, not the square it turns in;
// turned by 90 degrees its box stands up.
TEST(PartialRedrawRegions, ATurnedBarReachesOnlyAroundItself) {
    ApproximateMeasurer measurer;
    DrawCommand bar;
    bar.sprite = "bar";
    bar.rect = {400, 900, 280, 30};
    bar.color = kWhite;
    struct Case {
        float degrees;
        Rect mustHold;  // the turned bar's own box
        float mostArea;
    };
    const Case cases[] = {
        {0, {400, 900, 280, 30}, 300 * 60},
        {180, {400, 900, 280, 30}, 300 * 60},
        {90, {525, 775, 30, 280}, 60 * 300},
        {10, {400, 877, 281, 77}, 300 * 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        bar.rotation = c.degrees;
        const Rect r = Reach(bar, measurer);
        EXPECT_LE(r.x, c.mustHold.x);
        EXPECT_LE(r.y, c.mustHold.y);
        EXPECT_GE(r.x + r.w, c.mustHold.x + c.mustHold.w);
        EXPECT_GE(r.y + r.h, c.mustHold.y + c.mustHold.h);
        EXPECT_LE(r.w * r.h, c.mostArea);
    }
}

}  // namespace
}  // namespace engine
