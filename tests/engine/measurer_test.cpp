// The world's measurer remembers widths: the same stretch in the same style is measured once, a
// different style is measured again, memory stays within its bytes, and what is still asked for
// outlives what is not.
#include <gtest/gtest.h>

#include <string>

#include "engine/render.h"
#include "engine/world.h"

namespace engine {
namespace {

class CountingMeasurer final : public TextMeasurer {
  public:
    float Width(std::u16string_view text, const FontStyle& style) override {
        ++calls;
        return static_cast<float>(text.size()) * style.size * (style.bold ? 0.6f : 0.5f) +
               (style.display ? 1000 : 0);
    }
    int calls = 0;
};

TEST(CachedMeasurer, MeasuresEachTextAndStyleOnce) {
    CountingMeasurer inner;
    CachedMeasurer cached(&inner);
    const FontStyle plain{40}, bold{40, true}, display{40, false, true}, larger{41};
    struct Case {
        std::u16string text;
        FontStyle style;
    };
    const Case cases[] = {{u"كلمة", plain},  {u"كلمة", bold},   {u"كلمة", display},
                          {u"كلمة", larger}, {u"كلمات", plain}, {u"", plain}};
    for (int round = 0; round < 3; ++round)
        for (const Case& c : cases) {
            CountingMeasurer direct;
            EXPECT_EQ(cached.Width(c.text, c.style), direct.Width(c.text, c.style));
        }
    EXPECT_EQ(inner.calls, 6) << "each text and style once";
}

TEST(CachedMeasurer, StaysWithinItsBytes) {
    CountingMeasurer inner;
    CachedMeasurer cached(&inner, 4096);
    for (int i = 0; i < 1000; ++i) {
        std::u16string text(20, u'a');
        text += static_cast<char16_t>(u'0' + i % 10);
        text += static_cast<char16_t>(u'A' + i / 10 % 26);
        text += static_cast<char16_t>(u'a' + i / 260);
        cached.Width(text, FontStyle{40});
        EXPECT_LE(cached.bytes(), 4096u);
    }
    EXPECT_EQ(inner.calls, 1000);
    EXPECT_GT(cached.size(), 0u);
}

// Ten-unit texts cost 90 bytes each with the style's three units: a 900-byte measurer keeps two
// halves of five. Each step asks for one text and says whether the wrapped measurer is asked.
TEST(CachedMeasurer, KeepsWhatIsAskedForAndDropsWhatIsNot) {
    CountingMeasurer inner;
    CachedMeasurer cached(&inner, 900);
    auto text = [](char16_t c) { return std::u16string(10, c); };
    struct Step {
        char16_t text;
        bool measured;
        const char* why;
    };
    const Step steps[] = {
        {u'a', true, "new"},
        {u'b', true, "new"},
        {u'c', true, "new"},
        {u'd', true, "new"},
        {u'e', true, "new: the newer half is full"},
        {u'f', true, "new: a to e make the older half"},
        {u'a', false, "in the older half, and moved back"},
        {u'g', true, "new"},
        {u'h', true, "new"},
        {u'b', false, "the older half still answers"},
        {u'i', true, "new: f, a, g, h and b make the older half; c, d and e go"},
        {u'c', true, "dropped: not asked for a whole half"},
        {u'e', true, "dropped"},
        {u'a', false, "in the older half"},
        {u'f', false, "in the older half: the newer is full"},
        {u'b', false, "asked from the older half as the newer turns: kept across the turn"},
        {u'g', true, "dropped at that turn"},
        {u'b', false, "in the newer half"},
        {u'i', false, "in the older half"},
    };
    int calls = 0;
    for (const Step& step : steps) {
        const float width = cached.Width(text(step.text), FontStyle{40});
        CountingMeasurer direct;
        EXPECT_EQ(width, direct.Width(text(step.text), FontStyle{40}));
        if (step.measured) ++calls;
        EXPECT_EQ(inner.calls, calls) << static_cast<char>(step.text) << ": " << step.why;
        EXPECT_LE(cached.bytes(), 900u);
    }
    EXPECT_EQ(cached.measured(), static_cast<std::size_t>(calls));
}

TEST(CachedMeasurer, TheWorldForgetsWidthsWhenItsMeasurerChanges) {
    World world;
    CountingMeasurer first, second;
    world.SetMeasurer(&first);
    world.measurer().Width(u"abc", FontStyle{40});
    world.measurer().Width(u"abc", FontStyle{40});
    EXPECT_EQ(first.calls, 1);
    world.SetMeasurer(&second);
    world.measurer().Width(u"abc", FontStyle{40});
    EXPECT_EQ(second.calls, 1) << "a width from the old font must not be kept";
}

}  // namespace
}  // namespace engine
