#include <gtest/gtest.h>

#include <cctype>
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

INSTANTIATE_TEST_SUITE_P(Looks, RoundedSprite, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& param) {
                             std::string name;
                             for (char ch : param.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

}  // namespace
