/*
 * Offers a SpriteRegistry usable and unusable art and checks what it keeps, through the result of
 * Add, the pointer from Find and the log. The helpers build rounded boxes from blank pixmaps,
 * since the checks look at sizes and at whether a painter is present, not at pixels. A second test
 * adds one name twice and expects the later art.
 */
#include "engine/sprites.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/log.h"

namespace engine {
namespace {

Pixmap Slice() {
    return {kSliceSize, kSliceSize, std::vector<uint8_t>(kSliceSize * kSliceSize * 4)};
}
Pixmap AtSize(const RoundedSize& size, int*, int*) {
    return {size.width, size.height,
            std::vector<uint8_t>(static_cast<size_t>(size.width) * size.height * 4)};
}
// With shadowSlice false the shadow painter is null, which is accepted only when there is no
// shadow to paint.
SpriteArt Rounded(float corner, SpriteShadow shadow, bool shadowSlice = true) {
    return SpriteArt::RoundedBox(corner, shadow, Slice, shadowSlice ? Slice : nullptr, AtSize);
}

TEST(SpriteRegistryTest, AddsUsableArtAndRefusesTheRestWithALogLine) {
    // Comparisons with NaN are false, so a plain "too large" test would let it through; the nan
    // cases guard against that.
    const float nan = std::nanf("");
    const struct {
        const char* name;
        SpriteArt art;
        bool added;
    } cases[] = {
        {"bar", SpriteArt::Plain(), true},
        {"disc",
         SpriteArt::Scaled(16, 16,
                           [](int w, int h) {
                               return Pixmap{w, h, {}};
                           }),
         true},
        {"card", Rounded(0.1f, {0.05f, 0.05f, 0.3f}), true},
        {"flat-card", Rounded(0.5f, {}, false), true},  // no shadow, no shadow slice needed
        {"", SpriteArt::Plain(), false},
        {"emoji:x", SpriteArt::Plain(), false},  // the backend draws those with its font
        {"unpainted", SpriteArt::Scaled(16, 16, nullptr), false},
        {"sizeless",
         SpriteArt::Scaled(0, 16,
                           [](int w, int h) {
                               return Pixmap{w, h, {}};
                           }),
         false},
        {"sliceless", SpriteArt::RoundedBox(0.1f, {}, nullptr, nullptr, AtSize), false},
        {"unsized", SpriteArt::RoundedBox(0.1f, {}, Slice, nullptr, nullptr), false},
        {"shadow-without-slice", Rounded(0.1f, {0.05f, 0.05f, 0.3f}, false), false},
        // The partial redraw counts on a shadow reaching at most a quarter of the side.
        {"long-shadow", Rounded(0.1f, {0.2f, 0.1f, 0.3f}), false},
        {"nan-corner", Rounded(nan, {}), false},
        {"wide-corner", Rounded(0.7f, {}), false},
        {"nan-shadow", Rounded(0.1f, {nan, 0, 0.3f}), false},
    };
    SpriteRegistry sprites;
    for (const auto& c : cases) {
        // Made anew for each case, so the count of lines belongs to this one Add.
        RecordingLog log;
        EXPECT_EQ(sprites.Add(c.name, c.art), c.added) << c.name;
        EXPECT_EQ(sprites.Find(c.name) != nullptr, c.added) << c.name;
        if (c.added) {
            EXPECT_TRUE(log.lines().empty()) << c.name;
        } else {
            // Stops the test here if there is no line, because the next check reads the first one.
            ASSERT_EQ(log.lines().size(), 1u) << c.name;
            EXPECT_NE(log.lines()[0].find("\"" + std::string(c.name) + "\""), std::string::npos)
                << log.lines()[0];
        }
    }
    // The names come back sorted, not in the order added, in which disc came before card.
    EXPECT_EQ(sprites.names(), (std::vector<std::string>{"bar", "card", "disc", "flat-card"}));
}

TEST(SpriteRegistryTest, AddingANameAgainReplacesItsArt) {
    SpriteRegistry sprites;
    sprites.Add("mark", SpriteArt::Plain());
    sprites.Add("mark", SpriteArt::Scaled(4, 2, [](int w, int h) { return Pixmap{w, h, {}}; }));
    const SpriteArt* art = sprites.Find("mark");
    ASSERT_TRUE(art);
    EXPECT_EQ(art->kind, SpriteArt::Kind::Picture);
    EXPECT_EQ(art->paint(art->width, art->height).width, 4);
    // Part of a name finds nothing; the match must be exact.
    EXPECT_FALSE(sprites.Find("mar"));
}

}  // namespace
}  // namespace engine
