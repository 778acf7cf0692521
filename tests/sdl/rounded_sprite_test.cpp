#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "kit/sprite_art.h"

namespace {

using engine::RoundedSize;
using kit::SliceLook;

struct Case {
    std::string name;
    SliceLook look;
    RoundedSize size;
};

// The sizes the game's sprites come in and the edges of the shapes: shadows that start above the
// body or below it, a shadow alone, corners wider than half a side, one pixel across.
std::vector<Case> Cases() {
    return {
        {"panel large", SliceLook::Plain, {984, 1050, 59.f, {}, true}},
        {"panel tall", SliceLook::Plain, {880, 1240, 52.8f, {}, true}},
        {"tile with shadow", SliceLook::Raised, {160, 160, 25.6f, {8.53f, 7.2f, 0.35f}, true}},
        {"button pill", SliceLook::Raised, {600, 150, 75.f, {25.f, 9.f, 0.3f}, true}},
        {"button shadow alone", SliceLook::Raised, {300, 140, 70.f, {23.3f, 8.4f, 0.3f}, false}},
        {"button body alone", SliceLook::Raised, {300, 140, 70.f, {}, true}},
        {"slot", SliceLook::Slot, {180, 120, 21.6f, {}, true}},
        {"drop above the spread", SliceLook::Raised, {90, 60, 10.f, {3.f, 5.5f, 0.5f}, true}},
        {"corner past half a side", SliceLook::Plain, {40, 20, 30.f, {}, true}},
        {"no corner", SliceLook::Raised, {33, 17, 0.f, {2.5f, 1.f, 0.4f}, true}},
        {"one pixel", SliceLook::Plain, {1, 1, 0.06f, {}, true}},
        {"thin strip", SliceLook::Slot, {1, 75, 0.2f, {0.1f, 0.3f, 0.2f}, true}},
    };
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class RoundedSprite : public testing::TestWithParam<Case> {};

// Copying repeats must give exactly the bytes shading each pixel gives: the canvas keeps these
// pictures and the screenshots are compared byte for byte.
TEST_P(RoundedSprite, SameBytesAsShadingEachPixel) {
    const Case& c = GetParam();
    int fastX = -1, fastY = -1, plainX = -2, plainY = -2;
    const engine::Pixmap fast = kit::MakeRoundedSprite(c.look, c.size, &fastX, &fastY);
    const engine::Pixmap plain = kit::PaintRoundedSpriteEachPixel(c.look, c.size, &plainX, &plainY);
    ASSERT_EQ(fast.width, plain.width);
    ASSERT_EQ(fast.height, plain.height);
    EXPECT_EQ(fastX, plainX);
    EXPECT_EQ(fastY, plainY);
    ASSERT_EQ(fast.rgba.size(), plain.rgba.size());
    for (int y = 0; y < plain.height; ++y)
        for (int x = 0; x < plain.width; ++x)
            for (int k = 0; k < 4; ++k)
                ASSERT_EQ(fast.at(x, y)[k], plain.at(x, y)[k])
                    << "pixel " << x << "," << y << " channel " << k;
}

// A large sprite keeps only its border, painted part by part into one buffer: each part must be
// the bytes of the whole at that place, whatever the buffer held before.
TEST_P(RoundedSprite, PartsPaintedIntoOneBufferAreTheWholesBytes) {
    const Case& c = GetParam();
    int x0 = -1, y0 = -1;
    const engine::Pixmap plain = kit::PaintRoundedSpriteEachPixel(c.look, c.size, &x0, &y0);
    const int w = plain.width, h = plain.height;
    const int band = std::max(1, std::min(w, h) / 5);
    const std::vector<engine::PixelPart> parts = {
        {0, 0, w, band},                       // top band
        {0, h - band, w, band},                // bottom band
        {0, band, band, h - 2 * band},         // left side between the bands
        {w - band, band, band, h - 2 * band},  // right side
        {w / 2, h / 2, 1, 1},                  // the middle pixel
        {w / 3, h / 4, w - w / 3, h / 2},      // starting part way along a row and a column
        {0, 0, w, h},                          // all of it
    };
    engine::Pixmap into{w + 7, h + 3,
                        std::vector<uint8_t>(static_cast<size_t>(w + 7) * (h + 3) * 4, 0xab)};
    for (const engine::PixelPart& part : parts) {
        if (part.width <= 0 || part.height <= 0) continue;
        int px = -1, py = -1;
        kit::PaintRoundedSprite(c.look, c.size, &part, &into, &px, &py);
        ASSERT_EQ(into.width, part.width);
        ASSERT_EQ(into.height, part.height);
        ASSERT_TRUE(into.valid());
        EXPECT_EQ(px, x0);
        EXPECT_EQ(py, y0);
        for (int y = 0; y < part.height; ++y)
            for (int x = 0; x < part.width; ++x)
                for (int k = 0; k < 4; ++k)
                    ASSERT_EQ(into.at(x, y)[k], plain.at(part.x + x, part.y + y)[k])
                        << "part at " << part.x << "," << part.y << " " << part.width << "x"
                        << part.height << ": pixel " << x << "," << y << " channel " << k;
    }
}

// Every painter stores its channels through one rounding; it must be std::lround's to the bit,
// or every picture's edges change. Checked where it is decided: each float near the halfway
// points between bytes, the ends, what lies past them, and a spread of others.
TEST(ChannelByte, RoundsAsLroundDoes) {
    auto expected = [](float v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
    };
    std::vector<float> values = {0.f,
                                 -0.f,
                                 1.f,
                                 1e-45f,
                                 1e-30f,
                                 0.5f / 255,
                                 -1.f,
                                 2.f,
                                 1e30f,
                                 -1e30f,
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity()};
    for (int k = 0; k < 256; ++k) {
        float v = (k + 0.5f) / 255;
        for (int i = 0; i < 200; ++i) v = std::nextafter(v, 0.f);
        for (int i = 0; i < 400; ++i, v = std::nextafter(v, 2.f)) values.push_back(v);
    }
    for (uint32_t bits = 0x3e800000u; bits < 0x3f800000u; bits += 997) {  // 0.25 up to 1
        float v = 0;
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(v);
    }
    for (float v : values) ASSERT_EQ(kit::ChannelByte(v), expected(v)) << std::hexfloat << v;
    EXPECT_EQ(kit::ChannelByte(std::numeric_limits<float>::quiet_NaN()), 0);
}

INSTANTIATE_TEST_SUITE_P(Looks, RoundedSprite, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& param) {
                             std::string name;
                             for (char ch : param.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

}  // namespace
