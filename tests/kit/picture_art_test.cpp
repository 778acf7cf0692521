#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "kit/sprite_art.h"

namespace {

// The first pixel two paintings differ at, or "" when every byte is the same.
std::string FirstDifference(const engine::Pixmap& fast, const engine::Pixmap& plain) {
    if (fast.width != plain.width || fast.height != plain.height)
        return "sizes " + std::to_string(fast.width) + "x" + std::to_string(fast.height) + " and " +
               std::to_string(plain.width) + "x" + std::to_string(plain.height);
    for (int y = 0; y < plain.height; ++y)
        for (int x = 0; x < plain.width; ++x)
            for (int c = 0; c < 4; ++c)
                if (fast.at(x, y)[c] != plain.at(x, y)[c]) {
                    char text[96];
                    std::snprintf(text, sizeof text, "pixel %d,%d channel %d: %d against %d", x, y,
                                  c, fast.at(x, y)[c], plain.at(x, y)[c]);
                    return text;
                }
    return "";
}

// The star and the coin skip the star's distance where it cannot change a pixel: the same bytes
// as working it out everywhere, at every small size (where the star is a few pixels across and
// the margins round away) and at the sizes the game paints and draws them.
TEST(PictureArt, StarAndCoinAreTheBytesOfShadingEachPixel) {
    std::vector<int> sizes;
    for (int size = 1; size <= 72; ++size) sizes.push_back(size);
    for (int size : {76, 99, 128, 177, 255, 256, 301}) sizes.push_back(size);
    for (int size : sizes) {
        EXPECT_EQ(FirstDifference(kit::MakeStar(size), kit::MakeStarEachPixel(size)), "")
            << "star " << size;
        EXPECT_EQ(FirstDifference(kit::MakeCoin(size), kit::MakeCoinEachPixel(size)), "")
            << "coin " << size;
    }
}

}  // namespace
