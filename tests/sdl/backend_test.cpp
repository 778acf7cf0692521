/*
 * Tests the SDL backend through its public surface: frames are drawn, saved as PNG files, read
 * back with libpng and judged by single pixels, while input goes in through SDL's own event queue.
 * A test first changes the canvas size or sprite registry if it needs to, then starts a backend,
 * which reads both at that moment, and only then draws or polls. Window sizes are picked so that
 * one canvas unit covers a whole pixel or half a pixel, which keeps the expected coordinates easy
 * to work out. Tests that depend on a Noto font skip when its file is not installed. The texture
 * cache, mixer, sensor conversion and address check are also tested directly, without a backend.
 */
#include "engine/sdl/backend.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/sdl/canvas.h"
#include "engine/sdl/device.h"
#include "engine/sdl/fonts.h"
#include "engine/sdl/mixer_audio.h"
#include "kit/sprite_art.h"

namespace engine::sdl {
namespace {

namespace fs = std::filesystem;

// Fonts are looked up by file name in this folder, so a machine that keeps Noto elsewhere skips
// the tests that check for a file first.
const fs::path kFonts = "/usr/share/fonts/truetype/noto";
// The canvas these tests draw on: at 1080 x 1920 pixels one unit is one pixel.
constexpr Vec2 kCanvas{1080, 1920};
// "مرحبا" in display order: the first code unit is the leftmost glyph, its last letter.
const std::u16string kHello = u"\uFE8E\uFE92\uFEA3\uFEAE\uFEE3";

// Channels are ints from 0 to 255, not bytes, so that differences can go negative before the
// absolute value is taken. Alpha defaults to 0, which lets an expected colour be written as {255,
// 0, 0}, since Near does not look at it.
struct Pixel {
    int r = 0, g = 0, b = 0, a = 0;
};

// Compares red, green and blue one by one against the tolerance and leaves alpha out. With the
// default of 8, (255, 0, 0) matches (247, 8, 0) but not (246, 0, 0).
bool Near(Pixel p, Pixel q, int tolerance = 8) {
    return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance &&
           std::abs(p.b - q.b) <= tolerance;
}

// Found by gtest through argument-dependent lookup, so a failed check prints the colour it got
// instead of raw bytes.
std::ostream& operator<<(std::ostream& os, Pixel p) {
    return os << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

// Turns a colour with channels from 0 to 1 back into bytes. Rounding matters: 128 / 255 * 255 may
// come out just under 128, and plain truncation would then give 127.
Pixel BytesOf(Color c) {
    auto byte = [](float v) { return static_cast<int>(std::lround(v * 255)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// A PNG read back with libpng, independently of the code that wrote it.
struct Image {
    int width = 0, height = 0;
    // Four bytes per pixel in the order red, green, blue, alpha, row after row from the top with
    // no padding between rows.
    std::vector<uint8_t> rgba;

    // The byte offset is (y * width + x) * 4, so in a picture 600 wide pixel (30, 2) starts at
    // (1200 + 30) * 4 = 4920. Nothing checks the range: x and y must lie inside the picture.
    Pixel at(int x, int y) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // Uses libpng's simplified reader, whose order is fixed: set the version, begin, choose the
    // output format, size the buffer from that format, finish. Gives nullopt when the file cannot
    // be opened or decoded.
    static std::optional<Image> Read(const fs::path& file) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, file.c_str())) return std::nullopt;
        // Set after the header is read and before the size is computed, because PNG_IMAGE_SIZE
        // depends on it. Whatever the file stores is converted to four 8-bit channels, as at()
        // expects.
        image.format = PNG_FORMAT_RGBA;
        Image out{static_cast<int>(image.width), static_cast<int>(image.height), {}};
        out.rgba.resize(PNG_IMAGE_SIZE(image));
        // A row stride of 0 means tightly packed rows, which is the layout at() computes with. No
        // background is needed because alpha is kept.
        if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
            png_image_free(&image);
            return std::nullopt;
        }
        return out;
    }
};

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
  public:
    // A null value removes the variable for the test. The old value is copied before the change,
    // because the pointer getenv returns may not survive setenv or unsetenv. The object has to be
    // made before the backend it is meant to influence.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

  private:
    std::string name_;
    // Empty when the variable was not set at all, which differs from being set to an empty string:
    // the destructor unsets it in the first case and restores the empty value in the second.
    std::optional<std::string> old_;
};

// Shared fixture: owns one backend and a folder of its own for the pictures. Start must come
// before Frame or any other use of backend_, which is null until then.
class BackendTest : public ::testing::Test {
  protected:
    // The process id and the test name keep test processes running side by side out of each
    // other's pictures. A parameterised test's name contains a slash, as in
    // "LandsOnTheMappedPixels/Upright", so more than one folder level may have to be made.
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("backend_test_" + std::to_string(getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
    }
    // The backend goes first, so that it is gone before the folder it saved into is removed.
    void TearDown() override {
        backend_.reset();
        fs::remove_all(folder_);
    }

    // Builds a backend from the fixture's canvas_ and sprites_, so changes to those count only if
    // made before the call. Calling it again within a test creates the new backend first and
    // releases the old one on assignment; pointers into the old one, such as its canvas, are dead
    // from then on.
    Backend& Start(int width, int height, bool headless = true, fs::path fonts = kFonts) {
        BackendOptions options;
        options.headless = headless;
        options.width = width;
        options.height = height;
        options.fontFolder = std::move(fonts);
        options.canvas = canvas_;
        options.sprites = sprites_;
        std::string error;
        backend_ = Backend::Create(options, &error);
        EXPECT_TRUE(backend_) << error;
        // ASSERT macros cannot be used in a function that returns a value, and the expectation
        // above does not stop the test. Throwing does, before the null pointer is dereferenced;
        // gtest reports the exception as a failure.
        if (!backend_) throw std::runtime_error(error);
        return *backend_;
    }

    // Draws one frame over a plain background and reads it back from the PNG it saves.
    Image Frame(Color background, const std::function<void(Canvas&)>& draw) {
        // Everything is drawn between BeginFrame and EndFrame, and the picture is saved only after
        // the frame is finished. The clear covers the canvas, so nothing of an earlier frame shows
        // under what the test draws.
        backend_->BeginFrame();
        backend_->canvas().Clear(background, background);
        draw(backend_->canvas());
        backend_->EndFrame();
        // The counter gives each frame of a test its own file, so a frame that fails to save
        // cannot be mistaken for the one before it.
        fs::path file = folder_ / ("frame" + std::to_string(frames_++) + ".png");
        EXPECT_TRUE(backend_->SaveScreenshot(file));
        std::optional<Image> image = Image::Read(file);
        EXPECT_TRUE(image) << file;
        // An unreadable picture has been recorded as a failure by now; the caller gets an image of
        // 0 x 0, which has no pixels to ask for.
        return image.value_or(Image{});
    }

    fs::path folder_;
    std::unique_ptr<Backend> backend_;
    // Handed over by Start. The mapping tests replace it to try another canvas shape.
    Vec2 canvas_ = kCanvas;
    // The game's own art by default. A test may swap in its own registry before Start, and then
    // the game's sprites are unknown to the backend.
    SpriteRegistry sprites_ = kit::GameSprites();
    int frames_ = 0;
};

const Color kRed{1, 0, 0, 1};
const Pixel kWhitePixel{255, 255, 255, 255};

// --- drawing -------------------------------------------------------------------------------

struct BarCase {
    const char* name;
    Rect rect;
    // In degrees, about the centre of the rect.
    float rotation;
    std::vector<Vec2> inside;   // canvas points that must come out red
    std::vector<Vec2> outside;  // canvas points that must stay background
};

// gtest calls this to print the parameter, so failures show the case's name instead of a dump of
// its bytes.
void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }

class BarTest : public BackendTest, public ::testing::WithParamInterface<BarCase> {};

// 600 x 960 is wider than 9:16: the canvas is drawn at half size with 30-pixel bars each side.
TEST_P(BarTest, LandsOnTheMappedPixels) {
    const BarCase& c = GetParam();
    // The scale is the smaller of 600 / 1080 = 0.56 and 960 / 1920 = 0.5. At 0.5 the canvas is 540
    // pixels wide, which leaves (600 - 540) / 2 = 30 pixels on each side.
    Start(600, 960);
    ASSERT_FLOAT_EQ(backend_->pixelScale(), 0.5f);
    Image image =
        Frame(kWhite, [&](Canvas& canvas) { canvas.DrawSprite("bar", c.rect, kRed, c.rotation); });
    ASSERT_EQ(image.width, 600);
    ASSERT_EQ(image.height, 960);
    // Maps a canvas point to its pixel independently of the backend: the point (104, 204) becomes
    // (30 + 52, 102) = (82, 102), two pixels inside the bar's left edge at 80.
    auto pixel = [&](Vec2 p) {
        return image.at(30 + static_cast<int>(p.x * 0.5f), static_cast<int>(p.y * 0.5f));
    };
    for (Vec2 p : c.inside)
        EXPECT_TRUE(Near(pixel(p), {255, 0, 0})) << p.x << "," << p.y << " " << pixel(p);
    for (Vec2 p : c.outside)
        EXPECT_TRUE(Near(pixel(p), kWhitePixel)) << p.x << "," << p.y << " " << pixel(p);
    // The bars are darker than the background they frame.
    for (int y : {0, 480, 959}) {
        // Columns 5 and 594 lie in the side strips, which cover columns 0 to 29 and 570 to 599.
        // The three rows check that the strips run the full height.
        EXPECT_LT(image.at(5, y).r, 200);
        EXPECT_LT(image.at(594, y).r, 200);
    }
}

// The upright points lie 4 units, or two pixels, to either side of an edge, so a small shift or a
// wrong scale fails. In the turned case the rect should cover x from 250 to 350 and y from 50 to
// 450: (150, 250) would be red if the rotation were ignored, and (300, 60) would stay white.
INSTANTIATE_TEST_SUITE_P(
    Bars, BarTest,
    ::testing::Values(
        BarCase{"Upright",
                {100, 200, 300, 400},
                0,
                {{104, 204}, {250, 400}, {396, 596}},
                {{96, 400}, {404, 400}, {250, 196}, {250, 604}, {0, 0}, {1079, 1919}}},
        // A quarter turn about the centre (300, 250): 100 wide and 400 high.
        BarCase{"QuarterTurn",
                {100, 200, 400, 100},
                90,
                {{300, 60}, {300, 440}, {256, 250}, {344, 250}},
                {{150, 250}, {450, 250}, {300, 40}, {300, 460}}}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(BackendTest, ClearDrawsAVerticalGradientOverTheCanvas) {
    Start(600, 960);
    // Red and blue swap between top and bottom while green stays level, so the middle row should
    // be ((200 + 0) / 2, 40, (0 + 200) / 2) = (100, 40, 100).
    const Color top = Color::Bytes(200, 40, 0), bottom = Color::Bytes(0, 40, 200);
    backend_->BeginFrame();
    backend_->canvas().Clear(top, bottom);
    backend_->EndFrame();
    ASSERT_TRUE(backend_->SaveScreenshot(folder_ / "gradient.png"));
    Image image = Image::Read(folder_ / "gradient.png").value();
    EXPECT_TRUE(Near(image.at(300, 0), {200, 40, 0}, 4)) << image.at(300, 0);
    EXPECT_TRUE(Near(image.at(300, 959), {0, 40, 200}, 4)) << image.at(300, 959);
    EXPECT_TRUE(Near(image.at(300, 480), {100, 40, 100}, 6)) << image.at(300, 480);
    // Bars: a darker shade of the bottom colour, outside the canvas only.
    Pixel bar = image.at(10, 480);
    EXPECT_LT(bar.b, 200 - 40);
    // The bottom colour has no red, so a darker shade of it has none either. Any red here would
    // mean the strip took something from the top colour.
    EXPECT_EQ(bar.r, 0);
    // The canvas starts at column 30, so column 31 must already show the gradient and not the
    // strip.
    EXPECT_TRUE(Near(image.at(31, 480), {100, 40, 100}, 6)) << image.at(31, 480);
}

struct SpriteCase {
    const char* sprite;
    Rect rect;
    std::vector<Vec2> tinted;      // points that show the tint
    std::vector<Vec2> background;  // points inside the rect that the shape leaves alone
    bool shadowed = false;         // a shadow may darken the background points, not tint them
};

void PrintTo(const SpriteCase& c, std::ostream* os) { *os << c.sprite; }

// Draws one sprite on white in a strong tint and checks points that the shape must cover and
// points that it must leave alone.
class SpriteTest : public BackendTest, public ::testing::WithParamInterface<SpriteCase> {};

// At 1080 x 1920 one canvas unit is one pixel.
TEST_P(SpriteTest, HasItsShape) {
    const SpriteCase& c = GetParam();
    Start(1080, 1920);
    // Red is 0 and blue 255, the widest gap there is, so any trace of the tint on a white or
    // shadowed pixel pulls its red and blue apart.
    const Color tint = Color::Bytes(0, 128, 255);
    Image image =
        Frame(kWhite, [&](Canvas& canvas) { canvas.DrawSprite(c.sprite, c.rect, tint, 0); });
    for (Vec2 p : c.tinted) {
        Pixel got = image.at(static_cast<int>(p.x), static_cast<int>(p.y));
        EXPECT_TRUE(Near(got, BytesOf(tint), 12)) << p.x << "," << p.y << " " << got;
    }
    for (Vec2 p : c.background) {
        Pixel got = image.at(static_cast<int>(p.x), static_cast<int>(p.y));
        // A shadow darkens all channels alike, so red and blue must stay within 3 of each other. A
        // pixel half covered by the tint would be about (128, 192, 255), a gap of 127, and fail.
        if (c.shadowed)
            EXPECT_TRUE(got.r > 150 && std::abs(got.r - got.b) <= 3)
                << p.x << "," << p.y << " " << got;
        else
            EXPECT_TRUE(Near(got, kWhitePixel, 3)) << p.x << "," << p.y << " " << got;
    }
}

// Background points are chosen just outside the curve. The circle has its centre at (300, 300) and
// a radius of 200, and (130, 130) is 170 * 1.41 = 240 away. The button's left end is a half circle
// of radius 100 about (200, 200), and (105, 105) is 134 away. The bar has no background points
// because it fills its rect to the corners.
INSTANTIATE_TEST_SUITE_P(
    GameArt, SpriteTest,
    ::testing::Values(
        // Rounded corners, about 6% of the short side.
        SpriteCase{"panel",
                   {100, 100, 800, 400},
                   {{500, 300}, {103, 300}, {500, 103}},
                   {{101, 101}, {898, 498}}},
        SpriteCase{"tile",
                   {200, 200, 300, 300},
                   {{350, 350}, {203, 350}},
                   {{201, 201}, {498, 201}, {498, 498}},
                   true},
        // A pill: round ends reach the rect's sides only at mid height.
        SpriteCase{"button",
                   {100, 100, 600, 200},
                   {{400, 200}, {103, 200}, {696, 200}},
                   {{105, 105}, {695, 295}},
                   true},
        SpriteCase{"circle",
                   {100, 100, 400, 400},
                   {{300, 300}, {105, 300}, {300, 495}},
                   {{130, 130}, {470, 470}}},
        SpriteCase{
            "ring", {100, 100, 400, 400}, {{300, 108}, {108, 300}}, {{300, 300}, {130, 130}}},
        SpriteCase{"star",
                   {100, 100, 400, 400},
                   {{300, 320}, {300, 130}},
                   {{150, 130}, {300, 480}, {110, 110}}},
        SpriteCase{"bar", {100, 100, 400, 400}, {{101, 101}, {498, 498}, {300, 300}}, {}},
        // A slot: its middle keeps the tint; the corners are round.
        SpriteCase{"btnn", {100, 100, 400, 400}, {{300, 350}}, {{101, 101}}}),
    [](const auto& tested) { return std::string(tested.param.sprite); });

// The tile ends at y = 500 and the button at 860, so both sample points lie 6 pixels below the
// sprite, where only a shadow can darken the white. The last check, 50 pixels above the tile,
// shows that the shadow does not spread upwards that far.
TEST_F(BackendTest, RaisedSpritesCastASoftShadowBelow) {
    Start(1080, 1920);
    Image image = Frame(kWhite, [](Canvas& canvas) {
        canvas.DrawSprite("tile", {200, 200, 300, 300}, kWhite, 0);
        canvas.DrawSprite("button", {200, 700, 600, 160}, kWhite, 0);
    });
    for (auto [x, y] : {std::pair{350, 506}, std::pair{500, 866}}) {
        Pixel below = image.at(x, y);
        EXPECT_LT(below.r, 245) << x << "," << y << " " << below;
    }
    EXPECT_TRUE(Near(image.at(350, 150), kWhitePixel, 2));  // nothing above
}

// A sprite that stays at one size is drawn from a picture made for that size, with its shadow;
// it must look as it did when drawn piece by piece on its first frames, tinted and faded alike.
TEST_F(BackendTest, SettledRoundedSpritesLookAsDrawnPieceByPiece) {
    struct Case {
        const char* sprite;
        Rect rect;
        Color tint;
    };
    // The first case starts at a fraction of a pixel, so its edges do not fall on pixel borders.
    // Several tints are translucent, to catch a shadow or fill that gets blended twice or not at
    // all.
    const Case cases[] = {
        {"tile", {200.3f, 200.6f, 170, 170}, kWhite},
        {"tile", {100, 900, 90, 130}, Color::Bytes(255, 214, 102)},
        {"button", {150, 500, 600, 160}, Color::Bytes(60, 170, 150)},
        {"button", {150, 700, 600, 160}, Color::Bytes(60, 170, 150, 200)},  // fading
        {"panel", {80, 1200, 500, 300}, Color::Bytes(255, 255, 255, 90)},
        {"btnn", {700, 1200, 200, 200}, kWhite},
        // Large ones: a border picture around a fill.
        {"panel", {60, 80, 960, 1100}, Color::Bytes(250, 245, 235)},
        {"btnn", {100, 1250, 880, 600}, Color::Bytes(255, 255, 255, 160)},
    };
    Start(1080, 1920);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        auto draw = [&](Canvas& canvas) { canvas.DrawSprite(c.sprite, c.rect, c.tint, 0); };
        // A ground that is neither white nor grey, so both the pale sprites and their dark shadows
        // stand out from it.
        const Color ground = Color::Bytes(30, 60, 90);
        Image first = Frame(ground, draw);
        Image settled;
        // The same sprite at the same size on frame after frame is what lets the canvas switch to
        // its ready-made picture; only the last of these frames is compared.
        for (int i = 0; i < 3; ++i) settled = Frame(ground, draw);
        // Over the sprite and its shadow the pictures agree but for the smoothing of the edges:
        // a picture a pixel or two out of place, or a shadow lost, shows here.
        const int x0 = static_cast<int>(c.rect.x) - 10,
                  x1 = static_cast<int>(c.rect.x + c.rect.w) + 10;
        // The margin below is 20 pixels, against 10 on the other sides, because the shadow falls
        // downwards.
        const int y0 = static_cast<int>(c.rect.y) - 10,
                  y1 = static_cast<int>(c.rect.y + c.rect.h) + 20;
        double sum = 0;
        int inside = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Pixel a = first.at(x, y), b = settled.at(x, y);
                sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
                // Well inside the body, away from the rounded corners, they are the same.
                const float dx = std::min(x - c.rect.x, c.rect.x + c.rect.w - x);
                const float dy = std::min(y - c.rect.y, c.rect.y + c.rect.h - y);
                // Keeps only pixels further from every edge than a fifth of the short side, which
                // leaves the rounded corners out. For the 90 x 130 tile that means more than 18
                // pixels from each edge, leaving a core of roughly 54 x 94.
                if (dx > 4 && dy > 4 && std::min(dx, dy) > 0.2f * std::min(c.rect.w, c.rect.h)) {
                    ++inside;
                    EXPECT_TRUE(Near(a, b, 6)) << x << "," << y << " " << a << " vs " << b;
                    // Stops the test at the first bad pixel; a misplaced picture would otherwise
                    // report thousands of them.
                    if (!Near(a, b, 6)) return;
                }
            }
        // Guards the check inside the loop: with no pixels in the core it would pass without
        // having compared anything.
        EXPECT_GT(inside, 100);
        // The mean difference per channel, in levels from 0 to 255. For the first tile the area is
        // 190 x 200 = 38000 pixels, or 114000 channel values, so the differences may add up to
        // less than 171000. Smoothed edges stay below that, since they are few pixels.
        EXPECT_LT(sum / (3.0 * (x1 - x0) * (y1 - y0)), 1.5);
        // And the body is really there, in the tint.
        Pixel middle = settled.at(static_cast<int>(c.rect.x + c.rect.w / 2),
                                  static_cast<int>(c.rect.y + c.rect.h / 2));
        // The reference is the first frame and not the tint itself, because a translucent tint
        // mixes with the ground and no longer has its own colour.
        EXPECT_TRUE(Near(middle,
                         first.at(static_cast<int>(c.rect.x + c.rect.w / 2),
                                  static_cast<int>(c.rect.y + c.rect.h / 2)),
                         2))
            << middle;
    }
}

// The row at y = 106 is 6 pixels inside the top edge. It must be more than 20 levels darker than
// the middle, enough to be a drawn inner shade and not edge smoothing.
TEST_F(BackendTest, SlotIsDarkerAlongItsTopInside) {
    Start(1080, 1920);
    Image image = Frame(kWhite, [](Canvas& canvas) {
        canvas.DrawSprite("btnn", {100, 100, 400, 400}, kWhite, 0);
    });
    EXPECT_LT(image.at(300, 106).r + 20, image.at(300, 300).r);
}

TEST_F(BackendTest, ColouredSpritesKeepTheirColoursUnderAWhiteTint) {
    Start(1080, 1920);
    Image image = Frame(Color::Bytes(0, 0, 0), [](Canvas& canvas) {
        canvas.DrawSprite("coin", {100, 100, 200, 200}, kWhite, 0);
        canvas.DrawSprite("on", {100, 400, 400, 200}, kWhite, 0);
        canvas.DrawSprite("off", {100, 700, 400, 200}, kWhite, 0);
    });
    // Sampled above the coin's centre at (200, 200), still well inside its edge.
    Pixel coin = image.at(200, 140);
    EXPECT_GT(coin.r, 180) << coin;
    EXPECT_LT(coin.b, coin.r - 100) << coin;  // gold, not grey
    // "on": knob on the right, coloured track on the left; "off": grey track, knob on the left.
    Pixel onKnob = image.at(400, 500), onTrack = image.at(160, 500);
    EXPECT_GT(onKnob.b, 230) << onKnob;
    EXPECT_LT(onTrack.b, onTrack.r - 80) << onTrack;
    Pixel offKnob = image.at(200, 800), offTrack = image.at(440, 800);
    EXPECT_GT(offKnob.r, 220) << offKnob;
    EXPECT_LT(offTrack.r, 200) << offTrack;
    // Equal red and blue is what makes the track grey; the "on" track above must instead have over
    // 80 levels more red than blue.
    EXPECT_NEAR(offTrack.r, offTrack.b, 4) << offTrack;
}

TEST_F(BackendTest, UnknownSpriteDrawsNothingAndLogsOncePerName) {
    Start(1080, 1920);
    // Log lines are caught from here on without being passed in anywhere, so the recorder has to
    // exist before the drawing that is expected to log.
    RecordingLog log;
    Image image;
    // Two frames with two draws each make four attempts at the first name and two at the second.
    // Each name may still be logged only once, or a missing sprite would fill the log at frame
    // rate.
    for (int frame = 0; frame < 2; ++frame)
        image = Frame(kWhite, [](Canvas& canvas) {
            canvas.DrawSprite("no-such-sprite", {100, 100, 200, 200}, kRed, 0);
            canvas.DrawSprite("no-such-sprite", {400, 100, 200, 200}, kRed, 0);
            canvas.DrawSprite("another-one", {100, 400, 200, 200}, kRed, 0);
        });
    int mentions = 0, others = 0;
    for (const auto& line : log.lines()) {
        mentions += line.find("no-such-sprite") != std::string::npos;
        others += line.find("another-one") != std::string::npos;
    }
    EXPECT_EQ(mentions, 1);
    EXPECT_EQ(others, 1);
    EXPECT_TRUE(Near(image.at(101, 101), kWhitePixel)) << image.at(101, 101);
    EXPECT_TRUE(Near(image.at(500, 200), kWhitePixel)) << image.at(500, 200);
    EXPECT_TRUE(Near(image.at(200, 500), kWhitePixel)) << image.at(200, 500);
}

// Sprites come only from the art the game added: the backend paints each once from it, and art
// it cannot use is logged once and draws nothing.
TEST_F(BackendTest, SpritesAreDrawnFromTheArtTheGameAdded) {
    // Makes a single-colour picture of exactly w * h * 4 bytes, the size the backend accepts.
    auto flat = [](int w, int h, Pixel p) {
        Pixmap out{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
        for (size_t i = 0; i < out.rgba.size(); i += 4) {
            out.rgba[i] = static_cast<uint8_t>(p.r);
            out.rgba[i + 1] = static_cast<uint8_t>(p.g);
            out.rgba[i + 2] = static_cast<uint8_t>(p.b);
            out.rgba[i + 3] = static_cast<uint8_t>(p.a);
        }
        return out;
    };
    const Pixel green{0, 200, 0, 255};
    // Held through a shared pointer because the painting function is copied into the registry; a
    // counter captured by value would count in the copy and stay 0 here.
    auto paints = std::make_shared<int>(0);
    SpriteRegistry sprites;
    sprites.Add("leaf", SpriteArt::Scaled(8, 8, [=](int w, int h) {
                    ++*paints;
                    return flat(w, h, green);
                }));
    // Rounded art with corners fully opaque: a square of the tint, piece by piece or at its size.
    sprites.Add("block",
                SpriteArt::RoundedBox(
                    0.1f, {}, [=] { return flat(kSliceSize, kSliceSize, kWhitePixel); }, nullptr,
                    [=](const RoundedSize& size, int* x, int* y) {
                        // Either offset pointer may be null, so each is checked before writing.
                        // Zero means that the picture has no margin, such as a shadow, reaching
                        // outside the sprite's rect.
                        if (x) *x = 0;
                        if (y) *y = 0;
                        return flat(size.width, size.height, kWhitePixel);
                    }));
    // Claims 8 x 8 pixels, which takes 256 bytes, but carries 3. Trusting the stated size would
    // read past the end of the vector.
    sprites.Add("torn", SpriteArt::Scaled(8, 8, [](int, int) { return Pixmap{8, 8, {1, 2, 3}}; }));
    // Both ways of drawing this one are unusable: the slice picture is 20 x 20 instead of
    // kSliceSize square, and the picture made to size has no pixels.
    sprites.Add("skewed", SpriteArt::RoundedBox(
                              0.1f, {}, [=] { return flat(20, 20, kWhitePixel); }, nullptr,
                              [](const RoundedSize&, int*, int*) { return Pixmap{}; }));
    // Has to happen before Start, which passes the registry on. It replaces the game's art
    // completely, so "tile" becomes an unknown name below.
    sprites_ = sprites;
    Start(1080, 1920);
    RecordingLog log;
    Image image;
    for (int frame = 0; frame < 3; ++frame)
        image = Frame(kWhite, [](Canvas& canvas) {
            canvas.DrawSprite("leaf", {100, 100, 200, 200}, kWhite, 0);
            canvas.DrawSprite("block", {400, 100, 200, 200}, kRed, 0);
            // Turned by 20 degrees, so rounded art is drawn both upright and rotated. The check at
            // (500, 500) is its centre, which rotation leaves in place.
            canvas.DrawSprite("block", {400, 400, 200, 200}, kRed, 20);
            canvas.DrawSprite("torn", {100, 700, 200, 200}, kRed, 0);
            canvas.DrawSprite("skewed", {400, 700, 200, 200}, kRed, 0);
            canvas.DrawSprite("tile", {700, 700, 200, 200}, kRed, 0);  // the game's, not added
        });
    EXPECT_TRUE(Near(image.at(200, 200), green)) << image.at(200, 200);
    EXPECT_EQ(*paints, 1);  // painted once, kept for the frames after
    EXPECT_TRUE(Near(image.at(500, 200), {255, 0, 0})) << image.at(500, 200);
    EXPECT_TRUE(Near(image.at(500, 500), {255, 0, 0})) << image.at(500, 500);
    for (Vec2 nothing : {Vec2{200, 800}, Vec2{500, 800}, Vec2{800, 800}})
        EXPECT_TRUE(
            Near(image.at(static_cast<int>(nothing.x), static_cast<int>(nothing.y)), kWhitePixel))
            << nothing.x << "," << nothing.y << ": " << image.at(200, 800);
    // The name is searched for together with its quotation marks, so it cannot match part of
    // another word. Three frames asked for each of these, and one line is allowed.
    for (const char* name : {"torn", "skewed", "tile"}) {
        int mentions = 0;
        for (const auto& line : log.lines())
            mentions += line.find("\"" + std::string(name) + "\"") != std::string::npos;
        EXPECT_EQ(mentions, 1) << name << ": " << ::testing::PrintToString(log.lines());
    }
}

// Each call has one unusable value: a size that is NaN, negative or zero, an emoji name with
// nothing after the colon, or a line with a NaN end or negative width. All must be skipped without
// disturbing the frame.
TEST_F(BackendTest, BadGeometryDrawsNothing) {
    Start(540, 960);
    // Comparisons with NaN are false, so a plain test such as w <= 0 lets it through. That is why
    // NaN gets its own cases beside the negative sizes.
    const float nan = std::nanf("");
    Image image = Frame(kWhite, [&](Canvas& canvas) {
        canvas.DrawSprite("bar", {nan, 0, 100, 100}, kRed, 0);
        canvas.DrawSprite("bar", {0, 0, -100, 100}, kRed, 0);
        canvas.DrawSprite("panel", {0, 0, 100, 0}, kRed, 0);
        canvas.DrawSprite("emoji:", {0, 0, 100, 100}, kRed, 0);
        canvas.DrawLine({0, 0}, {nan, 10}, 10, kRed);
        canvas.DrawLine({0, 0}, {100, 100}, -5, kRed);
        canvas.DrawText(kHello, FontStyle{nan}, kRed, {0, 0, 500, 100}, TextAlign::Left, 0);
        canvas.DrawText(kHello, FontStyle{-40}, kRed, {0, 0, 500, 100}, TextAlign::Left, 0);
    });
    // The scale is 0.5 here, so this area covers canvas points up to 600 x 200, more than any of
    // the rects above. Every seventh pixel is sampled, and the tolerance of 0 demands untouched
    // white.
    for (int y = 0; y < 100; y += 7)
        for (int x = 0; x < 300; x += 7)
            ASSERT_TRUE(Near(image.at(x, y), kWhitePixel, 0)) << x << "," << y;
}

TEST_F(BackendTest, LinesAreThickWithRoundEnds) {
    Start(1080, 1920);
    Image image = Frame(kWhite, [](Canvas& canvas) {
        canvas.DrawLine({100, 100}, {500, 500}, 40, kRed);
        canvas.DrawLine({700, 300}, {700, 300}, 40, kRed);  // no length: a dot
    });
    EXPECT_TRUE(Near(image.at(300, 300), {255, 0, 0}));
    EXPECT_TRUE(Near(image.at(312, 288), {255, 0, 0}));  // 17 units across the line
    EXPECT_TRUE(Near(image.at(300, 100), kWhitePixel));
    // The line ends at (500, 500) and is 40 wide, so its round cap has a radius of 20. This point
    // is 14.1 units past the end and covered; (530, 530) is 42.4 away and not.
    EXPECT_TRUE(Near(image.at(510, 510), {255, 0, 0}));  // past the end: the cap
    EXPECT_TRUE(Near(image.at(530, 530), kWhitePixel));
    EXPECT_TRUE(Near(image.at(700, 300), {255, 0, 0}));
    EXPECT_TRUE(Near(image.at(700, 330), kWhitePixel));
}

TEST_F(BackendTest, EmojiDrawInColourKeepingTheirShape) {
    // The colour font is an optional install, so a machine without it skips instead of failing.
    if (!fs::exists(kFonts / "NotoColorEmoji.ttf")) GTEST_SKIP() << "no Noto Color Emoji";
    Start(1080, 1920);
    // A tall rect: the 136 x 128 picture fills its width and sits in the middle.
    Image image = Frame(kWhite, [](Canvas& canvas) {
        canvas.DrawSprite("emoji:\xF0\x9F\x98\x80", {100, 100, 400, 800}, kWhite, 0);
    });
    int colourful = 0;
    for (int y = 100; y < 900; y += 2)
        for (int x = 100; x < 500; x += 2) {
            Pixel p = image.at(x, y);
            // Counts pixels whose strongest and weakest channels differ by more than 80; grey or
            // black outlines would count nothing. At every second pixel the 400 x 376 picture
            // gives about 37600 samples, of which over 5000 must be colourful.
            colourful += std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 80;
        }
    EXPECT_GT(colourful, 5000);
    // The picture is 400 wide and 400 * 128 / 136 = 376 high, centred at y = 500, so it spans
    // about 312 to 688. Rows 200 and 800 are inside the rect but must stay white; stretching to
    // fill would colour them.
    for (int x = 100; x < 500; x += 5) {
        EXPECT_TRUE(Near(image.at(x, 200), kWhitePixel, 2)) << x;
        EXPECT_TRUE(Near(image.at(x, 800), kWhitePixel, 2)) << x;
    }
}

// --- text ----------------------------------------------------------------------------------

struct Ink {
    // The starting bounds are inverted, so the first dark pixel sets all four. With no ink, count
    // is 0 and left stays greater than right, so check the count before using the bounds.
    int count = 0, left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};

// Finds the box around the dark pixels, with x1 and y1 just outside the area searched. Only red is
// looked at, so this suits black text on white, not red text. The area must lie inside the image.
Ink InkIn(const Image& image, int x0, int y0, int x1, int y1) {
    Ink ink;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (image.at(x, y).r < 128) {
                ++ink.count;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

TEST_F(BackendTest, ArabicTextDrawsInsideItsRectInEveryFace) {
    if (!fs::exists(kFonts / "NotoSansArabic-Regular.ttf")) GTEST_SKIP() << "no Noto Sans Arabic";
    Start(1080, 1920);
    const Color black{0, 0, 0, 1};
    Image image = Frame(kWhite, [&](Canvas& canvas) {
        // The three lines differ only in the flags after the size: none, bold, and the other face.
        // They sit in rects 300 pixels apart, so that each can be searched on its own.
        canvas.DrawText(kHello, FontStyle{80, false, false}, black, {100, 100, 880, 200},
                        TextAlign::Center, 0);
        canvas.DrawText(kHello, FontStyle{80, true, false}, black, {100, 400, 880, 200},
                        TextAlign::Center, 0);
        canvas.DrawText(kHello, FontStyle{80, false, true}, black, {100, 700, 880, 200},
                        TextAlign::Center, 0);
    });
    for (int top : {100, 400, 700}) {
        // Looks 100 pixels above and below the rect, so ink that spills out is found. For the
        // first line that is rows 0 to 399, stopping just before the second line's rect begins at
        // 400.
        Ink ink = InkIn(image, 0, top - 100, 1080, top + 300);
        EXPECT_GT(ink.count, 1500) << top;
        // Vertically centred: the ink sits inside the rect, about its middle.
        EXPECT_GE(ink.top, top) << top;
        EXPECT_LE(ink.bottom, top + 200) << top;
        EXPECT_NEAR((ink.top + ink.bottom) / 2.0, top + 100, 30) << top;
    }
    // Bold is heavier than regular.
    EXPECT_GT(InkIn(image, 0, 400, 1080, 600).count, InkIn(image, 0, 100, 1080, 300).count * 1.15);
}

TEST_F(BackendTest, ArabicFacesHaveThePresentationForms) {
    if (!fs::exists(kFonts / "NotoSansArabic-Regular.ttf")) GTEST_SKIP() << "no Noto Sans Arabic";
    FontLibrary fonts(kFonts);
    for (FontFace face : {FontFace::Regular, FontFace::Bold, FontFace::Display}) {
        TTF_Font* font = fonts.Get(face, 40);
        ASSERT_TRUE(font) << static_cast<int>(face);
        // A font that lacks a glyph usually draws a placeholder box, which would pass a mere count
        // of ink. Asking the font directly catches a face without the Arabic presentation forms.
        for (char16_t c : kHello) EXPECT_TRUE(TTF_GlyphIsProvided32(font, c)) << fonts.PathOf(face);
    }
}

struct AlignCase {
    TextAlign align;
    const char* name;
};

void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.name; }

class AlignTest : public BackendTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(AlignTest, PlacesTheLineInTheRect) {
    if (!fs::exists(kFonts / "NotoSansArabic-Regular.ttf")) GTEST_SKIP() << "no Noto Sans Arabic";
    Start(1080, 1920);
    const Rect rect{100, 100, 880, 120};
    Image image = Frame(kWhite, [&](Canvas& canvas) {
        canvas.DrawText(kHello, FontStyle{60}, Color{0, 0, 0, 1}, rect, GetParam().align, 0);
    });
    Ink ink = InkIn(image, 0, 0, 1080, 400);
    ASSERT_GT(ink.count, 200);
    // Measured in canvas units, which equal pixels at this window size, so it can be compared with
    // the ink directly.
    float width = backend_->measurer().Width(kHello, FontStyle{60});
    switch (GetParam().align) {
        case TextAlign::Left:
            EXPECT_NEAR(ink.left, 100, 12);
            break;
        case TextAlign::Right:
            // The rect runs from 100 to 100 + 880 = 980, and its middle is 540. The tolerance of
            // 12 allows for the blank space that glyphs carry at their sides.
            EXPECT_NEAR(ink.right, 980, 12);
            break;
        case TextAlign::Center:
            EXPECT_NEAR((ink.left + ink.right) / 2.0, 540, 12);
            break;
    }
    // Ties the measurer to the drawing: if the two used different fonts or sizes, wrapped text
    // would not fit where it was measured to fit.
    EXPECT_NEAR(ink.right - ink.left, width, 16);
}

INSTANTIATE_TEST_SUITE_P(Aligns, AlignTest,
                         ::testing::Values(AlignCase{TextAlign::Left, "Left"},
                                           AlignCase{TextAlign::Center, "Center"},
                                           AlignCase{TextAlign::Right, "Right"}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// Visual order: the first code unit is drawn leftmost.
TEST_F(BackendTest, DisplayOrderIsLaidLeftToRight) {
    if (!fs::exists(kFonts / "NotoSansArabic-Regular.ttf")) GTEST_SKIP() << "no Noto Sans Arabic";
    Start(1080, 1920);
    const FontStyle style{100};
    // Alef (a tall thin stroke) then a wide run of dots-free letters: the stroke must be at the
    // left.
    const std::u16string text = u"\uFE8D\u0020\u0020\u0020\uFEED\uFEED\uFEED";
    Image image = Frame(kWhite, [&](Canvas& canvas) {
        canvas.DrawText(text, style, Color{0, 0, 0, 1}, {100, 100, 880, 200}, TextAlign::Left, 0);
    });
    Ink all = InkIn(image, 0, 0, 1080, 400);
    ASSERT_GT(all.count, 300);
    // The spaces after the first letter keep its column free of the letters that follow, so the
    // strip searched next holds only that letter.
    float alefWidth = backend_->measurer().Width(u"\uFE8D", style);
    Ink alef = InkIn(image, 100, 0, 100 + static_cast<int>(alefWidth) + 4, 400);
    // The alef column is tall; the waws after it are lower and need the rest of the line.
    EXPECT_GT(alef.count, 100);
    // The tall letter must reach the top of the whole line's ink. With the order reversed this
    // column would hold one of the lower letters.
    EXPECT_LT(alef.top, all.top + 5);
    EXPECT_GT(InkIn(image, 100 + static_cast<int>(alefWidth) + 4, 0, 1080, 400).count, alef.count);
}

TEST_F(BackendTest, MeasureFollowsLengthAndSize) {
    if (!fs::exists(kFonts / "NotoSansArabic-Regular.ttf")) GTEST_SKIP() << "no Noto Sans Arabic";
    Start(540, 960);
    TextMeasurer& m = backend_->measurer();
    const FontStyle style{48};
    float hello = m.Width(kHello, style);
    EXPECT_GT(hello, 48);
    EXPECT_GT(m.Width(kHello + u" " + kHello, style), hello * 1.9f);
    // Twice the size gives twice the width only approximately, because glyph widths are rounded at
    // each size; 3% is allowed.
    EXPECT_NEAR(m.Width(kHello, FontStyle{96}), 2 * hello, hello * 0.03f);
    EXPECT_GT(m.Width(kHello, FontStyle{48, true}), hello);
    EXPECT_EQ(m.Width(u"", style), 0);
    // Latin letters come from the Latin face and add to the width.
    float latin = m.Width(u"OK", style);
    EXPECT_GT(latin, 30);
    // Switching between the two faces within a line must neither lose nor add width, apart from
    // rounding.
    EXPECT_NEAR(m.Width(u"OK" + kHello, style), latin + hello, 3);
}

// Latin letters come from the Latin face, set on the same baseline as the Arabic around them.
TEST_F(BackendTest, MixedScriptsShareABaseline) {
    if (!fs::exists(kFonts / "NotoSans-Regular.ttf")) GTEST_SKIP() << "no Noto Sans";
    if (!fs::exists(kFonts / "NotoSansArabic-Regular.ttf")) GTEST_SKIP() << "no Noto Sans Arabic";
    Start(1080, 1920);
    const Rect rect{100, 100, 880, 200};
    const FontStyle style{80};
    auto draw = [&](std::u16string text) {
        return Frame(kWhite, [&](Canvas& canvas) {
            canvas.DrawText(text, style, Color{0, 0, 0, 1}, rect, TextAlign::Left, 0);
        });
    };
    // Marks where the Latin letters end and the Arabic may begin. Searching the same columns in
    // both pictures compares the very same two letters.
    int latinRight = 100 + static_cast<int>(backend_->measurer().Width(u"OK", style));
    Ink alone = InkIn(draw(u"OK"), 90, 0, latinRight, 400);
    Image mixed = draw(u"OK " + kHello);
    Ink inLine = InkIn(mixed, 90, 0, latinRight, 400);
    ASSERT_GT(alone.count, 300);  // real letters, drawn
    // Integer division: 5% of the count, so 1000 dark pixels may differ by 50.
    EXPECT_NEAR(inLine.count, alone.count, alone.count / 20);
    // Top and bottom both within one pixel means the letters keep their height and baseline when a
    // second face joins the line.
    EXPECT_NEAR(inLine.top, alone.top, 1);
    EXPECT_NEAR(inLine.bottom, alone.bottom, 1);
    EXPECT_GT(InkIn(mixed, latinRight, 0, 1080, 400).count, 300);  // and the Arabic after it
}

TEST_F(BackendTest, MissingFontsDrawNoTextButKeepRunning) {
    // Made before Start, so that complaints about the folder are caught whether they come at
    // start-up or at the first draw.
    RecordingLog log;
    Start(540, 960, true, "/nonexistent-font-folder");
    Image image = Frame(kWhite, [](Canvas& canvas) {
        for (int i = 0; i < 3; ++i)
            canvas.DrawText(kHello, FontStyle{80}, Color{0, 0, 0, 1}, {0, 0, 1080, 400},
                            TextAlign::Center, 0);
        canvas.DrawSprite("emoji:\xF0\x9F\x98\x80", {0, 500, 400, 400}, kWhite, 0);
    });
    EXPECT_EQ(InkIn(image, 0, 0, 540, 960).count, 0);
    int fontLines = 0;
    for (const auto& line : log.lines())
        fontLines += line.find("/nonexistent-font-folder") != std::string::npos;
    EXPECT_EQ(fontLines, 2);  // once for the text face, once for the emoji face
    // Wrapping still gets a usable width: the rough half an em per code unit.
    EXPECT_FLOAT_EQ(backend_->measurer().Width(kHello, FontStyle{40}), 5 * 20);
}

TEST_F(BackendTest, TextCacheStaysBoundedByBytes) {
    if (!fs::exists(kFonts / "NotoSansArabic-Regular.ttf")) GTEST_SKIP() << "no Noto Sans Arabic";
    Start(540, 960);
    // The cache counts belong to the SDL canvas and not to the general interface, hence the cast.
    // The pointer is the backend's and must not outlive it.
    auto* canvas = dynamic_cast<SdlCanvas*>(&backend_->canvas());
    ASSERT_TRUE(canvas);
    backend_->BeginFrame();
    // Many short lines all fit; long large ones push the oldest out before memory grows.
    for (int i = 0; i < 700; ++i) {
        std::u16string digits;
        // Digits are plain ASCII, so widening each char gives the right UTF-16 code unit. Every
        // number is a different text and takes an entry of its own.
        for (char c : std::to_string(i)) digits += static_cast<char16_t>(c);
        canvas->DrawText(digits, FontStyle{40}, kWhite, {0, 0, 500, 50}, TextAlign::Left, 0);
    }
    EXPECT_EQ(canvas->cachedTextLines(), 700u);
    for (int i = 0; i < 300; ++i) {
        std::u16string line;
        // Twelve numbers in a row make each line long and unlike the others: for i = 7 it is 7000
        // to 7011, 48 digits. At size 200 each one costs far more memory than a short line.
        for (int k = 0; k < 12; ++k)
            for (char c : std::to_string(i * 1000 + k)) line += static_cast<char16_t>(c);
        canvas->DrawText(line, FontStyle{200}, kWhite, {0, 0, 500, 50}, TextAlign::Left, 0);
    }
    backend_->EndFrame();
    EXPECT_LE(canvas->cachedTextBytes(), SdlCanvas::kTextCacheBytes);
    // More than half full shows that old lines leave as room is needed; a cache that stayed within
    // its budget by throwing nearly everything away would fail here. The line count below 700
    // shows that small entries were really pushed out.
    EXPECT_GT(canvas->cachedTextBytes(), SdlCanvas::kTextCacheBytes / 2);
    EXPECT_LT(canvas->cachedTextLines(), 700u);
}

// Colour is applied when drawing, so a fading label reuses one texture.
TEST_F(BackendTest, FadingTextKeepsOneTexture) {
    if (!fs::exists(kFonts / "NotoSansArabic-Regular.ttf")) GTEST_SKIP() << "no Noto Sans Arabic";
    Start(540, 960);
    auto* canvas = dynamic_cast<SdlCanvas*>(&backend_->canvas());
    ASSERT_TRUE(canvas);
    Image image = Frame(Color{0, 0, 0, 1}, [&](Canvas& c) {
        // Opacity runs from 0.1 to 1.0 in ten draws of one text. If colour were part of the cache
        // key, this would leave ten entries instead of one.
        for (int step = 1; step <= 10; ++step)
            c.DrawText(kHello, FontStyle{40}, Color{1, 0, 0, step / 10.f}, {0, 0, 500, 50},
                       TextAlign::Left, 0);
    });
    EXPECT_EQ(canvas->cachedTextLines(), 1u);
    // ... and the colour still shows: red ink on black.
    int red = 0;
    // The rect of 500 x 50 units covers 250 x 25 pixels at this scale. Strong red with little
    // green tells red ink from black ground and from white text drawn without its colour.
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 250; ++x) red += image.at(x, y).r > 128 && image.at(x, y).g < 40;
    EXPECT_GT(red, 50);
}

TEST(TextureCacheTest, DropsTheLeastRecentlyUsedOncePastItsBytes) {
    // The texture pointer is null because the cache's accounting needs only the dimensions, so
    // these tests run without a renderer.
    const TextureCache::Entry small{nullptr, 8, 8};  // 256 bytes of pixels
    // All small entries here use one-letter keys, so each costs the same amount and budgets can be
    // given as multiples of it.
    const size_t each = TextureCache::BytesOf("a", small);
    TextureCache cache(2 * each);
    cache.Insert("a", small);
    cache.Insert("b", small);
    // A lookup also makes the entry the most recently used, which is why "b" and not "a" makes
    // room for "c".
    ASSERT_TRUE(cache.Find("a"));  // now "b" is the oldest
    cache.Insert("c", small);
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.bytes(), 2 * each);
    EXPECT_TRUE(cache.Find("a"));
    EXPECT_FALSE(cache.Find("b"));
    ASSERT_TRUE(cache.Find("c"));
    cache.Insert("c", {nullptr, 4, 4});  // replacing keeps one entry and counts the new size
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.Find("c")->width, 4);
    EXPECT_EQ(cache.bytes(), each + TextureCache::BytesOf("c", {nullptr, 4, 4}));

    // One large picture pushes out as many small ones as it needs; alone it stays, over budget.
    cache.Insert("big", {nullptr, 64, 64});
    // A 64 x 64 picture has 16384 bytes of pixels against 256 for a small one. Both small entries
    // go, and the newcomer stays even though it exceeds the budget alone, since its caller is
    // about to use it.
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_TRUE(cache.Find("big"));
    cache.Insert("d", small);
    // The oversized entry is now the older one, so the next insertion drops it and the cache is
    // back within its budget.
    EXPECT_FALSE(cache.Find("big"));
    EXPECT_EQ(cache.bytes(), each);
    cache.Clear();
    EXPECT_EQ(cache.bytes(), 0u);
}

TEST(TextureCacheTest, ASmallerBudgetDropsTheOldestAndLookupsAreCounted) {
    const TextureCache::Entry small{nullptr, 8, 8};
    const size_t each = TextureCache::BytesOf("a", small);
    TextureCache cache(4 * each);
    for (const char* key : {"a", "b", "c", "d"}) cache.Insert(key, small);
    ASSERT_TRUE(cache.Find("a"));  // "b" is now the oldest, then "c"
    EXPECT_FALSE(cache.Find("x"));
    EXPECT_EQ(cache.hits(), 1u);
    EXPECT_EQ(cache.misses(), 1u);

    // Shrinking evicts at once, oldest first: the order is b, c, d, a, so "b" and "c" go and "d"
    // and "a" stay.
    cache.SetCapacity(2 * each);
    EXPECT_EQ(cache.capacity(), 2 * each);
    EXPECT_EQ(cache.bytes(), 2 * each);
    EXPECT_FALSE(cache.Find("b"));
    EXPECT_FALSE(cache.Find("c"));
    EXPECT_TRUE(cache.Find("a"));
    EXPECT_TRUE(cache.Find("d"));
    // Successful finds so far are "a", then "a" and "d" after the shrink, making 3. The misses are
    // "x", "b" and "c". The checks themselves count, so adding a Find above changes these numbers.
    EXPECT_EQ(cache.hits(), 3u);
    EXPECT_EQ(cache.misses(), 3u);

    cache.SetCapacity(0);  // the newest stays, as on insertion
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_TRUE(cache.Find("d"));
}

// A large entry in use is passed over while small newcomers push out others; once it is not
// asked for within the cache's lookups it goes first again, and the budget always holds.
TEST(TextureCacheTest, ALargeEntryInUseOutlastsSmallNewcomers) {
    const TextureCache::Entry small{nullptr, 8, 8}, large{nullptr, 16, 16};
    const size_t each = TextureCache::BytesOf("a", small);
    const size_t big = TextureCache::BytesOf("L", large);
    // How many lookups an entry stays protected for after it was last put in or found.
    constexpr uint64_t kInUse = 4;
    // In bytes of pixels alone the budget is 1024 + 3 * 256 = 1792, a quarter of which is 448. The
    // 16 x 16 entry is above that and gets protection; the 8 x 8 ones at 256 are below and do not.
    TextureCache cache(big + 3 * each, kInUse);  // "L" is over a quarter of it
    ASSERT_GT(big, cache.capacity() / 4);
    struct Step {
        char op;  // 'i' insert, 'f' find (hit or miss)
        const char* key;
        const char* held;  // what the cache holds after the step
    };
    // Run in order on one cache, so each row depends on all the rows before it and a step cannot
    // be inserted without retracing the rest. Misses count as lookups too: "x" and "y" bring the
    // finds since "L" to five, over the limit of four.
    const Step steps[] = {
        {'i', "L", "L"},
        {'i', "a", "L a"},
        {'i', "b", "L a b"},
        {'i', "c", "L a b c"},
        // "L" is the oldest, but was put in within the last four lookups: "a" goes.
        {'i', "d", "L b c d"},
        {'f', "b", "L b c d"},
        {'f', "L", "L b c d"},
        {'i', "e", "L b d e"},
        // Five lookups without "L" leave it the oldest and no longer in use: it goes first.
        {'f', "b", "L b d e"},
        {'f', "d", "L b d e"},
        {'f', "e", "L b d e"},
        {'f', "x", "L b d e"},
        {'f', "y", "L b d e"},
        {'i', "g", "b d e g"},
        {'i', "L", "L d e g"},
        // Two large ones in use do not fit together: once every small one is gone, the older
        // goes.
        {'i', "M", "M"},
    };
    // The fixed order in which held keys are listed, not their age, so the strings in the table
    // must follow it.
    const char* keys[] = {"L", "M", "a", "b", "c", "d", "e", "g"};
    for (const Step& step : steps) {
        // The key's first letter picks the size: "L" and "M" are large, the others small.
        const TextureCache::Entry& entry = *step.key == 'L' || *step.key == 'M' ? large : small;
        if (step.op == 'i') cache.Insert(step.key, entry);
        if (step.op == 'f') cache.Find(step.key);
        std::string held;
        for (const char* key : keys)
            if (cache.Holds(key)) held += (held.empty() ? "" : " ") + std::string(key);
        EXPECT_EQ(held, step.held) << step.op << " " << step.key;
        EXPECT_LE(cache.bytes(), cache.capacity()) << step.op << " " << step.key;
    }

    // Without the rule the same cache is plain least-recently-used: the large one goes first.
    TextureCache plain(big + 3 * each);
    for (const char* key : {"L", "a", "b", "c", "d"})
        plain.Insert(key, *key == 'L' ? large : small);
    EXPECT_FALSE(plain.Holds("L"));
    EXPECT_TRUE(plain.Holds("a"));
}

// --- screen mapping and windows ------------------------------------------------------------

struct MappingCase {
    const char* name;
    int width, height;
    float scale;
    // Pairs of a window pixel and the canvas point it must map to.
    std::vector<std::pair<Vec2, Vec2>> windowToCanvas;
    Vec2 canvas = kCanvas;
};

void PrintTo(const MappingCase& c, std::ostream* os) { *os << c.name; }

class MappingTest : public BackendTest, public ::testing::WithParamInterface<MappingCase> {};

TEST_P(MappingTest, FitsTheCanvasWithBars) {
    const MappingCase& c = GetParam();
    // Must be set before Start, which hands the canvas size to the backend.
    canvas_ = c.canvas;
    Start(c.width, c.height);
    EXPECT_FLOAT_EQ(backend_->pixelScale(), c.scale);
    for (auto [window, canvas] : c.windowToCanvas) {
        Vec2 got = backend_->WindowToCanvas(window.x, window.y);
        EXPECT_NEAR(got.x, canvas.x, 0.01f) << window.x << "," << window.y;
        EXPECT_NEAR(got.y, canvas.y, 0.01f) << window.x << "," << window.y;
    }
}

// Mapping back is (pixel - bar) / scale. In the wide window the bar is (1000 - 540) / 2 = 230, so
// pixel 230 maps to 0 and pixel 0 to -230 / 0.5 = -460: points on the bars are not clamped but
// land outside the canvas. In the tall window the bar is (1200 - 960) / 2 = 120, so y = 0 maps to
// -240.
INSTANTIATE_TEST_SUITE_P(
    Windows, MappingTest,
    ::testing::Values(
        // Wider than 9:16: the canvas is 540 pixels wide, centred with 230-pixel bars.
        MappingCase{"Wide",
                    1000,
                    960,
                    0.5f,
                    {{{230, 0}, {0, 0}},
                     {{770, 960}, {1080, 1920}},
                     {{500, 480}, {540, 960}},
                     {{0, 0}, {-460, 0}}}},
        // Taller: bars above and below.
        MappingCase{"Tall",
                    540,
                    1200,
                    0.5f,
                    {{{0, 120}, {0, 0}}, {{540, 1080}, {1080, 1920}}, {{270, 0}, {540, -240}}}},
        MappingCase{"Exact",
                    1080,
                    1920,
                    1.f,
                    {{{0, 0}, {0, 0}}, {{1080, 1920}, {1080, 1920}}, {{12.5f, 7}, {12.5f, 7}}}},
        // The canvas is whatever the game asks for: a landscape one gets bars above and below
        // in a square window.
        MappingCase{"LandscapeCanvas",
                    960,
                    960,
                    0.5f,
                    {{{0, 210}, {0, 0}}, {{960, 750}, {1920, 1080}}, {{480, 480}, {960, 540}}},
                    {1920, 1080}}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The dummy video driver opens real (invisible) windows: the windowed path draws into a frame
// texture that screenshots read back.
TEST_F(BackendTest, WindowedFramesCanBeSavedAndFollowResizes) {
    // SDL reads the variable when its video part starts, so it has to be set before Start.
    ScopedEnv video("SDL_VIDEODRIVER", "dummy");
    Start(540, 960, false);
    ASSERT_TRUE(backend_->window());
    Image image = Frame(kWhite, [](Canvas& canvas) {
        canvas.DrawSprite("bar", {100, 200, 300, 400}, kRed, 0);
    });
    ASSERT_EQ(image.width, 540);
    // At half scale the sprite covers pixels 50 to 200 across and 100 to 300 down, so column 100
    // is inside it and column 40 is not.
    EXPECT_TRUE(Near(image.at(100, 200), {255, 0, 0})) << image.at(100, 200);
    EXPECT_TRUE(Near(image.at(40, 200), kWhitePixel)) << image.at(40, 200);

    SDL_SetWindowSize(backend_->window(), 1000, 960);
    std::vector<InputEvent> events;
    InputState state;
    // The new window size is taken up while events are polled; the mapping and the next frame are
    // checked only after that.
    backend_->PollEvents(events, state);
    Vec2 middle = backend_->WindowToCanvas(500, 480);
    EXPECT_NEAR(middle.x, 540, 0.5f);
    EXPECT_NEAR(middle.y, 960, 0.5f);
    image = Frame(kWhite, [](Canvas& canvas) {
        canvas.DrawSprite("bar", {0, 0, 1080, 1920}, kRed, 0);
    });
    ASSERT_EQ(image.width, 1000);
    EXPECT_TRUE(Near(image.at(500, 480), {255, 0, 0}));
    // At the new width the strips are 230 pixels wide, so column 100 lies in one although the
    // sprite fills the whole canvas.
    EXPECT_LT(image.at(100, 480).r, 200);  // a bar
}

TEST_F(BackendTest, WithoutADisplayAWindowFailsWithAHintButHeadlessStarts) {
    ScopedEnv video("SDL_VIDEODRIVER", "x11");
    // Without DISPLAY the X11 driver has no server to connect to, so opening a window must fail
    // even on a machine that has a desktop running.
    ScopedEnv display("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    BackendOptions options;
    options.canvas = kCanvas;
    std::string error;
    EXPECT_FALSE(Backend::Create(options, &error));
    EXPECT_NE(error.find("cannot open a window"), std::string::npos) << error;
    // The message has to name the option that gets the user further, not just report the failure.
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;

    // The same options are used again with only this flag changed, so the flag alone accounts for
    // the different result. The X11 setting is still in force.
    options.headless = true;
    RecordingLog log;
    auto headless = Backend::Create(options, &error);
    ASSERT_TRUE(headless) << error;
    headless->BeginFrame();
    headless->canvas().Clear(kWhite, kWhite);
    headless->EndFrame();
    EXPECT_TRUE(headless->SaveScreenshot(folder_ / "no-display.png"));
}

TEST_F(BackendTest, UnusableSizesAreRefused) {
    // Comparisons with NaN are false, so a check written as width <= 0 would accept it; the last
    // case below makes sure that it is refused.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        int w, h;
        Vec2 canvas;
        const char* says;
    } cases[] = {
        {0, 960, kCanvas, "not usable"},
        {540, -1, kCanvas, "not usable"},
        {100000, 960, kCanvas, "not usable"},
        // The game sets the canvas; a backend left without one does not guess.
        {540, 960, {}, "no canvas size"},
        {540, 960, {1080, -5}, "no canvas size"},
        {540, 960, {nan, 1920}, "no canvas size"},
    };
    for (const auto& c : cases) {
        BackendOptions options;
        options.headless = true;
        options.width = c.w;
        options.height = c.h;
        options.canvas = c.canvas;
        std::string error;
        EXPECT_FALSE(Backend::Create(options, &error)) << c.w << "x" << c.h;
        // Each case names the part of the message it expects, so a bad window size cannot pass by
        // being refused for a missing canvas, or the other way round.
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST_F(BackendTest, ScreenshotFailuresAreReported) {
    Start(540, 960);
    RecordingLog log;
    // Saving before the first finished frame must fail and leave no file behind.
    EXPECT_FALSE(backend_->SaveScreenshot(folder_ / "early.png"));  // nothing drawn yet
    EXPECT_TRUE(log.Contains("no frame drawn yet"));
    EXPECT_FALSE(fs::exists(folder_ / "early.png"));
    backend_->BeginFrame();
    backend_->canvas().Clear(kWhite, kWhite);
    backend_->EndFrame();
    // Emptied so that the next check can only be met by a line from the second failure.
    log.Clear();
    EXPECT_FALSE(backend_->SaveScreenshot(folder_ / "missing-folder" / "shot.png"));
    EXPECT_TRUE(log.Contains("missing-folder")) << (log.lines().empty() ? "" : log.lines()[0]);
    EXPECT_TRUE(backend_->SaveScreenshot(folder_ / "shot.png"));
    // After a successful save only the finished picture remains, with no temporary file beside it.
    EXPECT_FALSE(fs::exists(folder_ / "shot.png.tmp"));
    EXPECT_TRUE(Image::Read(folder_ / "shot.png"));
}

// --- input ---------------------------------------------------------------------------------

class InputTest : public BackendTest {
  protected:
    // The base SetUp makes the folder before a backend is started. Every input test then shares
    // one mapping: canvas x = (pixel - 230) * 2 and canvas y = pixel * 2.
    void SetUp() override {
        BackendTest::SetUp();
        Start(1000, 960);  // canvas at half size, 230-pixel bars left and right
        Poll();            // drop anything SDL queued at start
    }
    // SDL_PushEvent returns 1 only when the event was queued: 0 means that a filter dropped it,
    // and a negative value is an error. The backend sees it at the next Poll.
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // SDL_Event is a union, and motion and button events lay out their fields differently, so the
    // member matching the type has to be filled. Positions are window pixels, not canvas units.
    void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        Push(e);
    }
    // SDL gives finger positions as fractions of the window: 0.23 of 1000 pixels is 230, the
    // canvas's left edge. The default device is an ordinary one, unlike SDL_MOUSE_TOUCHID, which
    // marks copies of the mouse.
    void Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
    void Key(Uint32 type, SDL_Scancode key) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = key;
        Push(e);
    }
    // Returns only the events of this poll, while state_ carries held touches and keys on from one
    // poll to the next, as in a running game.
    std::vector<InputEvent> Poll() {
        std::vector<InputEvent> events;
        backend_->PollEvents(events, state_);
        return events;
    }
    InputState state_;
};

void ExpectEvent(const InputEvent& e, InputEvent::Kind kind, int id, Vec2 at) {
    EXPECT_EQ(e.kind, kind);
    EXPECT_EQ(e.touchId, id);
    EXPECT_NEAR(e.position.x, at.x, 0.01f);
    EXPECT_NEAR(e.position.y, at.y, 0.01f);
}

TEST_F(InputTest, MouseIsTouchZeroInCanvasUnits) {
    Mouse(SDL_MOUSEBUTTONDOWN, 500, 480);
    Mouse(SDL_MOUSEMOTION, 510, 500);
    // Pixel (500, 480) becomes ((500 - 230) * 2, 960) = (540, 960), and (510, 500) becomes (560,
    // 1000). Both events arrive in one poll and keep their order.
    auto events = Poll();
    ASSERT_EQ(events.size(), 2u);
    ExpectEvent(events[0], InputEvent::Kind::Press, 0, {540, 960});
    ExpectEvent(events[1], InputEvent::Kind::Move, 0, {560, 1000});
    EXPECT_TRUE(state_.pointerDown);
    EXPECT_NEAR(state_.pointer.x, 560, 0.01f);
    ASSERT_EQ(state_.touches.size(), 1u);
    EXPECT_EQ(state_.touches[0].id, 0);
    EXPECT_EQ(state_.touches[0].delta, Vec2{});  // new this poll

    Mouse(SDL_MOUSEMOTION, 520, 500);
    Poll();
    ASSERT_EQ(state_.touches.size(), 1u);
    // The pointer moved from canvas x 560 to 580: 10 window pixels are 20 units, and the delta is
    // given in units.
    EXPECT_NEAR(state_.touches[0].delta.x, 20, 0.01f);

    Mouse(SDL_MOUSEBUTTONUP, 520, 500);
    Mouse(SDL_MOUSEMOTION, 600, 500);  // moves are reported when up, too
    events = Poll();
    ASSERT_EQ(events.size(), 2u);
    ExpectEvent(events[0], InputEvent::Kind::Release, 0, {580, 1000});
    EXPECT_EQ(events[1].kind, InputEvent::Kind::Move);
    EXPECT_FALSE(state_.pointerDown);
    EXPECT_TRUE(state_.touches.empty());
}

TEST_F(InputTest, FingersGetSmallIdsAndSdlsMouseCopiesAreIgnored) {
    Finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f);
    Mouse(SDL_MOUSEBUTTONDOWN, 500, 480, SDL_TOUCH_MOUSEID);  // SDL's copy of the finger
    Finger(SDL_FINGERDOWN, 43, 0.23f, 0.f);
    auto events = Poll();
    // Three events went in and two come out: the mouse press with SDL's touch marker repeats the
    // first finger and would count the tap twice. Ids start at 1 because 0 belongs to the mouse.
    ASSERT_EQ(events.size(), 2u);
    ExpectEvent(events[0], InputEvent::Kind::Press, 1, {540, 960});
    ExpectEvent(events[1], InputEvent::Kind::Press, 2, {0, 0});
    EXPECT_EQ(state_.touches.size(), 2u);
    EXPECT_TRUE(state_.pointerDown);

    Finger(SDL_FINGERMOTION, 42, 0.51f, 0.5f);
    Mouse(SDL_MOUSEMOTION, 510, 480, SDL_TOUCH_MOUSEID);
    events = Poll();
    ASSERT_EQ(events.size(), 1u);
    ExpectEvent(events[0], InputEvent::Kind::Move, 1, {560, 960});
    ASSERT_EQ(state_.touches.size(), 2u);
    EXPECT_NEAR(state_.touches[0].delta.x, 20, 0.01f);
    EXPECT_NEAR(state_.pointer.x, 560, 0.01f);  // the first finger leads

    Finger(SDL_FINGERUP, 42, 0.51f, 0.5f);
    Finger(SDL_FINGERDOWN, 44, 0.5f, 0.5f);    // takes the free id again
    Finger(SDL_FINGERMOTION, 99, 0.5f, 0.5f);  // a finger we never saw go down
    events = Poll();
    // Finger 43 still holds id 2, so the new finger 44 gets the freed id 1. The motion of the
    // unknown finger 99 makes neither an event nor a touch.
    ASSERT_EQ(events.size(), 2u);
    ExpectEvent(events[0], InputEvent::Kind::Release, 1, {560, 960});
    ExpectEvent(events[1], InputEvent::Kind::Press, 1, {540, 960});
}

TEST_F(InputTest, LosingFocusOrGoingToTheBackgroundLetsGoOfEveryTouch) {
    const Uint32 losses[] = {SDL_WINDOWEVENT, SDL_APP_WILLENTERBACKGROUND};
    for (Uint32 loss : losses) {
        SCOPED_TRACE(loss);
        Finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f);
        Mouse(SDL_MOUSEBUTTONDOWN, 500, 480);
        Poll();
        SDL_Event e{};
        e.type = loss;
        // Only a window event has this field read; for the background event the type alone says
        // what happened, so setting it there does no harm.
        e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        Push(e);
        auto events = Poll();
        // One Cancel stands for both the finger and the mouse, so a listener must let go of
        // everything it holds and not just one touch.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, InputEvent::Kind::Cancel);
        EXPECT_FALSE(state_.pointerDown);
        EXPECT_TRUE(state_.touches.empty());
        // The lost finger's release, should it come, is not passed on; the mouse presses again.
        Finger(SDL_FINGERUP, 42, 0.5f, 0.5f);
        Mouse(SDL_MOUSEBUTTONDOWN, 500, 480);
        events = Poll();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, InputEvent::Kind::Press);
        // Lets go of the mouse, so the second round starts with nothing held.
        Mouse(SDL_MOUSEBUTTONUP, 500, 480);
        Poll();
    }
}

TEST_F(InputTest, AFingerPressedAgainWithoutItsReleaseIsPassedOnAsANewPress) {
    Finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f);
    Poll();
    Finger(SDL_FINGERDOWN, 42, 0.23f, 0.f);
    auto events = Poll();
    // The second press replaces the first: it keeps id 1, no Release or Cancel comes before it,
    // and no second id is used up.
    ASSERT_EQ(events.size(), 1u);
    ExpectEvent(events[0], InputEvent::Kind::Press, 1, {0, 0});
}

TEST_F(InputTest, TouchCopiesOfTheMouseAreIgnored) {
    // The reverse of the mouse copies above: here SDL makes a touch out of a mouse event and marks
    // it with this device id. The mouse event itself is already handled, so the copy must be
    // dropped.
    Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);
    EXPECT_TRUE(Poll().empty());
    EXPECT_FALSE(state_.pointerDown);
}

TEST_F(InputTest, ArrowsAndLettersMakeTheHorizontalAxis) {
    struct Step {
        Uint32 type;
        SDL_Scancode key;
        float axis;
    };
    // Steps build on the keys still held. Left with D cancels to 0, and letting go of Left leaves
    // 1. Right and D together still give 1, not 2, and releasing D keeps 1 because Right is down.
    // Space changes nothing.
    const Step steps[] = {
        {SDL_KEYDOWN, SDL_SCANCODE_LEFT, -1}, {SDL_KEYDOWN, SDL_SCANCODE_D, 0},
        {SDL_KEYUP, SDL_SCANCODE_LEFT, 1},    {SDL_KEYDOWN, SDL_SCANCODE_RIGHT, 1},
        {SDL_KEYUP, SDL_SCANCODE_D, 1},       {SDL_KEYUP, SDL_SCANCODE_RIGHT, 0},
        {SDL_KEYDOWN, SDL_SCANCODE_A, -1},    {SDL_KEYDOWN, SDL_SCANCODE_SPACE, -1},
        {SDL_KEYUP, SDL_SCANCODE_A, 0},
    };
    for (const Step& step : steps) {
        Key(step.type, step.key);
        Poll();
        EXPECT_EQ(state_.horizontalAxis, step.axis) << SDL_GetScancodeName(step.key);
    }
}

TEST_F(InputTest, WithoutASensorTheDeviceLiesFlat) {
    // Values that no resting device would report, so the check passes only if the poll really
    // overwrites them.
    state_.acceleration = {1, 2, 3};
    Poll();
    EXPECT_EQ(state_.acceleration, (Vec3{0, 0, -1}));
}

TEST(SensorTest, ReadingsBecomeTheGravitysPullInG) {
    // SDL reports acceleration in metres per second squared, so the expected values in g are the
    // readings divided by this.
    const float g = SDL_STANDARD_GRAVITY;
    struct Case {
        const char* pose;
        float sdl[3];
        Vec3 game;
    };
    // A sensor at rest measures the push that holds the device up, opposite to gravity, so every
    // sign flips: {0, g / 2, g / 2} becomes {0, -0.5, -0.5}.
    const Case cases[] = {
        {"flat, screen up", {0, 0, g}, {0, 0, -1}},
        {"upright in portrait", {0, g, 0}, {0, -1, 0}},
        {"on its right side", {-g, 0, 0}, {1, 0, 0}},
        {"half tilted", {0, g / 2, g / 2}, {0, -0.5f, -0.5f}},
    };
    for (const Case& c : cases) {
        Vec3 got = GravityFromSensor(c.sdl);
        EXPECT_NEAR(got.x, c.game.x, 1e-6f) << c.pose;
        EXPECT_NEAR(got.y, c.game.y, 1e-6f) << c.pose;
        EXPECT_NEAR(got.z, c.game.z, 1e-6f) << c.pose;
    }
}

// A renderer that lost its textures (Android back from the background) says so with an event;
// everything is made again on the next draw.
TEST_F(InputTest, LostTexturesAreMadeAgain) {
    if (!fs::exists(kFonts / "NotoSansArabic-Regular.ttf")) GTEST_SKIP() << "no Noto Sans Arabic";
    auto* canvas = dynamic_cast<SdlCanvas*>(&backend_->canvas());
    ASSERT_TRUE(canvas);
    auto draw = [&](Canvas& c) {
        c.DrawSprite("circle", {100, 100, 400, 400}, kRed, 0);
        c.DrawText(kHello, FontStyle{80}, Color{0, 0, 0, 1}, {100, 600, 880, 200},
                   TextAlign::Center, 0);
    };
    // Fills the caches first; without this there would be nothing to lose and the test would prove
    // nothing.
    Frame(kWhite, draw);
    ASSERT_EQ(canvas->cachedTextLines(), 1u);
    SDL_Event e{};
    e.type = SDL_RENDER_DEVICE_RESET;
    Push(e);
    Poll();
    // The cached text must be gone as soon as the event is polled, because its textures are no
    // longer valid to draw with.
    EXPECT_EQ(canvas->cachedTextLines(), 0u);
    Image image = Frame(kWhite, draw);
    // The circle's centre (300, 300) falls on pixel (230 + 150, 150). The text rect covers rows
    // 300 to 400 between the bars, which is the area searched for ink next.
    EXPECT_TRUE(Near(image.at(230 + 150, 150), {255, 0, 0})) << image.at(380, 150);
    EXPECT_GT(InkIn(image, 230, 300, 770, 400).count, 300);
}

TEST_F(InputTest, QuitEventsAndPlatformQuitStopTheGame) {
    EXPECT_FALSE(backend_->quitRequested());
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
    Poll();
    EXPECT_TRUE(backend_->quitRequested());

    // A new backend starts without the old one's request to quit. That also lets the second way of
    // quitting be checked separately.
    Start(540, 960);
    EXPECT_FALSE(backend_->quitRequested());
    backend_->platform().Quit();
    EXPECT_TRUE(backend_->quitRequested());
}

// --- audio ---------------------------------------------------------------------------------

TEST_F(BackendTest, AudioFallsBackToTheDummyDriverAndRecordsWhatPlayed) {
    // Names a driver SDL does not have, so opening audio must fail at first. It has to be set
    // before Start, and the recorder must exist by then too, since the fallback is logged during
    // start-up.
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    RecordingLog log;
    Start(540, 960);
    EXPECT_TRUE(log.Contains("falling back to the dummy driver"));
    EXPECT_EQ(backend_->audioDriver(), "dummy");
    backend_->audio().Play(SoundClip{"tap"});
    backend_->audio().Play(SoundClip{"chime", 880, 1320, 0.3f, 0.5f, SoundClip::Wave::Triangle});
    EXPECT_EQ(backend_->played(), (std::vector<std::string>{"tap", "chime"}));
}

TEST_F(BackendTest, ManyAndBrokenClipsPlayWithoutTrouble) {
    Start(540, 960);
    ASSERT_FALSE(backend_->audioDriver().empty());
    RecordingLog log;
    // A clip of zero length, which cannot produce any samples.
    const SoundClip broken{"broken", 440, 0, 0.f};
    // Forty plays in quick succession, more than could sound at once on a few mixer channels; none
    // of them may block or fail.
    for (int i = 0; i < 40; ++i) {
        backend_->audio().Play(SoundClip{"coin", 990, 0, 0.1f, 0.4f, SoundClip::Wave::Square});
        backend_->audio().Play(broken);
    }
    // The same name with new settings replaces the sound.
    backend_->audio().Play(SoundClip{"coin", 500, 0, 0.1f, 0.4f, SoundClip::Wave::Noise});
    // 40 pairs and one last clip make 81. The broken clip is recorded each time although it makes
    // no sound, since the record lists what was asked for.
    EXPECT_EQ(backend_->played().size(), 81u);
    int brokenLines = 0;
    for (const auto& line : log.lines()) brokenLines += line.find("broken") != std::string::npos;
    EXPECT_EQ(brokenLines, 1);
}

TEST_F(BackendTest, TheRecordOfPlayedClipsKeepsTheLatestAndStaysBounded) {
    Start(540, 960);
    // A long session: every clip named by its turn.
    const size_t kept = MixerAudio::kPlayedKept;
    // Runs well past several times the kept number, so the record is cut down repeatedly. Names
    // cycle through clip0, clip1 and clip2, which lets the order be checked afterwards.
    for (size_t i = 0; i < 5 * kept + 7; ++i) {
        backend_->audio().Play(SoundClip{"clip" + std::to_string(i % 3), 440, 0, 0.01f, 0.1f});
        const auto& played = backend_->played();
        // The record may grow beyond kept but stays under twice that, so it can be trimmed in
        // batches and not on each play. The lower bound says that a trim must never leave fewer
        // than the latest kept entries.
        ASSERT_LT(played.size(), 2 * kept) << i;
        ASSERT_GE(played.size(), std::min(i + 1, kept)) << i;
        ASSERT_EQ(played.back(), "clip" + std::to_string(i % 3)) << i;
    }
    // Still in order: each entry follows the one before it.
    const auto& played = backend_->played();
    // Compares last digits only: after clip0 comes clip1, and after clip2 comes (2 + 1) % 3 = 0
    // again. A gap or swap left by trimming would break the cycle.
    for (size_t j = 1; j < played.size(); ++j)
        EXPECT_EQ(played[j].back(), '0' + (played[j - 1].back() - '0' + 1) % 3) << j;
}

// A clip got ready at start-up must sound exactly as it would have on its first play, and its
// play must not synthesise it again.
TEST(MixerAudioTest, AClipPreparedAheadPlaysTheSamplesItsFirstPlayWouldHaveMade) {
    RecordingLog log;
    const SoundClip clips[] = {
        {"glide", 523, 784, 0.35f, 0.3f, SoundClip::Wave::Triangle},
        {"steady", 1318, 0, 0.04f, 0.2f, SoundClip::Wave::Sine},
        {"buzz", 220, 150, 0.18f, 0.25f, SoundClip::Wave::Square},
    };
    for (const SoundClip& clip : clips) {
        SCOPED_TRACE(clip.name);
        std::vector<uint8_t> played;
        {
            // Lives in a block of its own, so this mixer is closed before the second one opens.
            MixerAudio audio;
            ASSERT_TRUE(audio.Open());
            EXPECT_EQ(audio.SamplesOf(clip.name), nullptr);
            audio.Play(clip);
            const auto* samples = audio.SamplesOf(clip.name);
            ASSERT_NE(samples, nullptr);
            // Copied, because the pointer refers to samples the mixer owns, and those go away at
            // the end of the block.
            played = *samples;
        }
        MixerAudio audio;
        ASSERT_TRUE(audio.Open());
        audio.Prepare(clip);
        EXPECT_TRUE(audio.played().empty());  // getting ready is not playing
        const auto* ready = audio.SamplesOf(clip.name);
        ASSERT_NE(ready, nullptr);
        EXPECT_FALSE(ready->empty());
        EXPECT_EQ(*ready, played);
        // Comparing addresses shows that the very same buffer is still in use; samples made again
        // would have equal contents and could not be told apart by value.
        const uint8_t* before = ready->data();
        audio.Play(clip);
        ASSERT_NE(audio.SamplesOf(clip.name), nullptr);
        EXPECT_EQ(audio.SamplesOf(clip.name)->data(), before);  // not made again
        EXPECT_EQ(audio.played(), std::vector<std::string>{clip.name});
    }
    // Nothing to get ready: a closed device, a clip with no sound.
    MixerAudio closed;
    closed.Prepare(clips[0]);
    EXPECT_EQ(closed.SamplesOf(clips[0].name), nullptr);
    MixerAudio audio;
    ASSERT_TRUE(audio.Open());
    // The last number is 0, so there is nothing to hear. It is reported in the log and not kept as
    // an empty sound.
    audio.Prepare(SoundClip{"silent", 440, 0, 0.1f, 0});
    EXPECT_EQ(audio.SamplesOf("silent"), nullptr);
    EXPECT_TRUE(log.Contains("no sound"));
}

// --- platform ------------------------------------------------------------------------------

TEST(PlatformTest, OnlyHttpsAddressesAreOpened) {
    std::vector<std::string> opened;
    int result = 0;
    // The opener passed in notes each address and returns a result the test chooses, so no browser
    // starts. The result is captured by reference, which lets the value set further down change
    // what the next call returns.
    SdlPlatform platform({}, [&](const std::string& url) {
        opened.push_back(url);
        return result;
    });
    RecordingLog log;
    // Covers other schemes, an empty string, a scheme with no host after it, and one that only
    // resembles https because its colon is missing. None may reach the opener.
    for (const char* refused : {"http://example.com", "ftp://example.com/a", "", "https://",
                                "javascript:alert(1)", "HTTPS//example.com"}) {
        log.Clear();
        platform.OpenURL(refused);
        EXPECT_TRUE(log.Contains("refusing")) << refused;
    }
    EXPECT_TRUE(opened.empty());

    log.Clear();
    platform.OpenURL("https://example.com/privacy");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/privacy"}));
    EXPECT_TRUE(log.Contains("https://example.com/privacy"));

    // From here the opener reports failure, which the platform must log together with the address.
    result = -1;
    log.Clear();
    platform.OpenURL("https://example.com/terms");
    EXPECT_TRUE(log.Contains("cannot open https://example.com/terms"));
}

TEST_F(BackendTest, BackendPlatformRefusesPlainHttpAndVibratesInTheLog) {
    Start(540, 960);
    RecordingLog log;
    // This goes through the backend's real platform, so the address has to be one that is refused;
    // an accepted one would open a browser during the test.
    backend_->platform().OpenURL("http://example.com");
    EXPECT_TRUE(log.Contains("refusing to open \"http://example.com\""));
    backend_->platform().Vibrate();
    EXPECT_TRUE(log.Contains("vibrate"));
}

// The phone's back key and Escape each count once per press; a held key's repeats do not.
TEST_F(InputTest, BackKeyAndEscapeCountOncePerPress) {
    struct Case {
        const char* name;
        SDL_Scancode key;
        bool repeat;
        int presses;
    } cases[] = {{"escape", SDL_SCANCODE_ESCAPE, false, 1},
                 {"back", SDL_SCANCODE_AC_BACK, false, 1},
                 {"held escape repeating", SDL_SCANCODE_ESCAPE, true, 0},
                 {"another key", SDL_SCANCODE_SPACE, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = c.key;
        // SDL sends further key-down events while a key is held and marks them with this field, so
        // the marked one must not count as a press.
        e.key.repeat = c.repeat ? 1 : 0;
        Push(e);
        Poll();
        EXPECT_EQ(state_.backPresses, c.presses);
        // Releasing the key makes no press, and the second poll shows that the count starts again
        // from 0 each time instead of adding up.
        Key(SDL_KEYUP, c.key);
        Poll();
        EXPECT_EQ(state_.backPresses, 0);  // counted for the frame it came in only
    }
}

}  // namespace
}  // namespace engine::sdl
