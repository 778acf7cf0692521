#include "engine/sdl/fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace engine::sdl {
namespace {

namespace fs = std::filesystem;

const fs::path kFonts = "/usr/share/fonts/truetype/noto";
// "مرحبا" in display order, then the same with a Latin run, which takes the Latin face.
const std::u16string kHello = u"\uFE8E\uFE92\uFEA3\uFEAE\uFEE3";
const std::u16string kMixed = u"\uFE8E\uFE92\uFEA3\uFEAE\uFEE3 Level 12";

struct Line {
    int width = 0, height = 0, baseline = 0;
    std::vector<uint8_t> pixels;  // rows without padding
};

Line Render(FontLibrary& fonts, FontFace face, int pixelSize, const std::u16string& text) {
    Line line;
    SDL_Surface* surface = RenderLine(fonts, face, pixelSize, text, &line.baseline);
    if (!surface) return line;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    if (!argb) return line;
    line.width = argb->w;
    line.height = argb->h;
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch;
        line.pixels.insert(line.pixels.end(), row, row + argb->w * 4);
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return line;
}

class FontsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(kFonts / "NotoSansArabic-Regular.ttf") ||
            !fs::exists(kFonts / "NotoSans-Regular.ttf"))
            GTEST_SKIP() << "no Noto fonts";
    }
};

struct SizeCase {
    FontFace face;
    int before;  // the size the shared font had
    int asked;
    const char* name;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class SharedFontTest : public FontsTest, public ::testing::WithParamInterface<SizeCase> {};

// A font that had another size draws every line exactly as one opened at the asked size: same
// pixels, same box, same baseline, for Arabic text and for a line with a Latin run.
TEST_P(SharedFontTest, DrawsAsAFontOpenedAtThatSize) {
    const SizeCase& c = GetParam();
    FontLibrary fresh(kFonts);
    FontLibrary shared(kFonts, 12, 1);
    for (const std::u16string& text : {kHello, kMixed}) {
        ASSERT_GT(Render(shared, c.face, c.before, text).width, 0);
        const Line resized = Render(shared, c.face, c.asked, text);
        const Line opened = Render(fresh, c.face, c.asked, text);
        ASSERT_GT(opened.width, 0);
        EXPECT_EQ(resized.width, opened.width);
        EXPECT_EQ(resized.height, opened.height);
        EXPECT_EQ(resized.baseline, opened.baseline);
        EXPECT_TRUE(resized.pixels == opened.pixels);
        EXPECT_EQ(LineWidth(shared, c.face, c.asked, text),
                  LineWidth(fresh, c.face, c.asked, text));
    }
    EXPECT_GT(shared.resizes(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SharedFontTest,
                         ::testing::Values(SizeCase{FontFace::Regular, 100, 37, "RegularSmaller"},
                                           SizeCase{FontFace::Bold, 24, 90, "BoldLarger"},
                                           SizeCase{FontFace::Display, 61, 60,
                                                    "DisplayByOnePixel"}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(FontsTest, SizesShareAFewFontsPerFaceWithinTheBound) {
    FontLibrary fonts(kFonts, 5, 2);
    // A title growing one pixel a frame, then back at its first size.
    for (int size = 40; size < 80; ++size) {
        TTF_Font* font = fonts.Get(FontFace::Display, size);
        ASSERT_TRUE(font) << size;
        EXPECT_LE(fonts.openFonts(), 2u) << size;
    }
    EXPECT_EQ(fonts.opens(), 2u);
    EXPECT_EQ(fonts.resizes(), 38u);
    // Sizes still open are hits: neither opened nor resized again.
    fonts.Get(FontFace::Display, 79);
    fonts.Get(FontFace::Display, 78);
    EXPECT_EQ(fonts.resizes(), 38u);
    // Other faces open their own until the bound, then the least recently used font is closed.
    for (FontFace face : {FontFace::Regular, FontFace::Bold, FontFace::Latin, FontFace::LatinBold})
        ASSERT_TRUE(fonts.Get(face, 30));
    EXPECT_EQ(fonts.openFonts(), 5u);
    EXPECT_EQ(fonts.opens(), 6u);
}

TEST_F(FontsTest, AResizedFontHasTheAskedSizesMetrics) {
    FontLibrary shared(kFonts, 12, 1);
    for (int size : {20, 120, 55}) {
        TTF_Font* resized = shared.Get(FontFace::Bold, size);
        ASSERT_TRUE(resized);
        const int height = TTF_FontHeight(resized), ascent = TTF_FontAscent(resized);
        FontLibrary fresh(kFonts);
        TTF_Font* opened = fresh.Get(FontFace::Bold, size);
        ASSERT_TRUE(opened);
        EXPECT_EQ(height, TTF_FontHeight(opened)) << size;
        EXPECT_EQ(ascent, TTF_FontAscent(opened)) << size;
    }
}

// The canvas keeps the emoji it drew and asks the font only for one it lacks; the font itself must
// not keep each one's colour bitmap (about 70 KB) on top.
TEST_F(FontsTest, TheEmojiFontKeepsNoDrawnGlyphs) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps no glibc heap figures";
#else
    if (!fs::exists(kFonts / "NotoColorEmoji.ttf")) GTEST_SKIP() << "no Noto Color Emoji";
    FontLibrary fonts(kFonts);
    auto draw = [&](char32_t emoji) {
        TTF_Font* font = fonts.Get(FontFace::Emoji, 1);
        ASSERT_TRUE(font);
        const char utf8[] = {static_cast<char>(0xF0 | (emoji >> 18)),
                             static_cast<char>(0x80 | ((emoji >> 12) & 63)),
                             static_cast<char>(0x80 | ((emoji >> 6) & 63)),
                             static_cast<char>(0x80 | (emoji & 63)), 0};
        SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, utf8, {255, 255, 255, 255});
        ASSERT_TRUE(drawn);
        EXPECT_GT(drawn->w, 100);
        SDL_FreeSurface(drawn);
    };
    draw(0x1F600);
    const size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
    for (char32_t emoji = 0x1F601; emoji < 0x1F601 + 60; ++emoji) draw(emoji);
    const size_t after = mallinfo2().uordblks + mallinfo2().hblkhd;
    // Kept, 60 bitmaps would be over 4 MB.
    EXPECT_LT(after, before + (512u << 10));
#endif
}

}  // namespace
}  // namespace engine::sdl
