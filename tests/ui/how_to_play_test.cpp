// The how-to-play panels: their explanation re-flowed at the label's width with the real font.
#include "ui/how_to_play.h"

#include <gtest/gtest.h>

#include "engine/gesture.h"
#include "engine/log.h"
#include "engine/sdl/fonts.h"
#include "engine/world.h"
#include "kinds/kinds.h"
#include "text/display_form.h"
#include "ui/text_fixer.h"

namespace {

using engine::Object;
using engine::World;

std::vector<std::u16string> Split(const std::u16string& s, char16_t by) {
    std::vector<std::u16string> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i)
        if (i == s.size() || s[i] == by) {
            out.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    return out;
}

class HowToPlayTest : public ::testing::Test {
  protected:
    void SetUp() override { world.SetMeasurer(&measurer); }
    engine::sdl::FontLibrary fonts{"/usr/share/fonts/truetype/noto"};
    engine::sdl::FontMeasurer measurer{fonts};
    World world;
};

TEST_F(HowToPlayTest, EachKindsTextReadsTopDownAndEveryLineFitsTheLabel) {
    for (const kit::PuzzleKind* each : kinds::All()) {
        const kit::PuzzleKind& kind = *each;
        SCOPED_TRACE("kind " + std::to_string(kind.number));
        Object* panel;
        engine::Button* opener;
        {
            World::BuildScope scope(world);
            Object& root = world.CreateObject("Game" + std::to_string(kind.number));
            panel = &ui::BuildHowToPlayPanel(world, root, kind);
            opener = &ui::AddHowToPlayButton(world, root, *panel, {120, 120});
        }
        world.StepFrames(1);
        EXPECT_FALSE(panel->activeSelf());
        engine::Gestures g;
        g.Tap(opener->object().WorldRect().Center());
        g.Run(world);
        ASSERT_TRUE(panel->activeSelf());
        world.StepFrames(1);  // the first run asks for the re-flow; it is done in that frame

        Object* body = panel->Find("HowToPlayText");
        ASSERT_NE(body, nullptr);
        auto* label = body->GetComponent<engine::Label>();
        const std::u16string& shown = label->text;
        ASSERT_FALSE(shown.empty());
        ASSERT_EQ(shown.back(), u'\n');

        const std::u16string logical = ui::HowToPlayText(kind);
        const text::DisplayOptions plain{.tashkeel = false, .hinduNumbers = false};
        auto lines = Split(shown.substr(0, shown.size() - 1), u'\n');
        EXPECT_GE(lines.size(), 5u);
        for (const auto& line : lines) {
            EXPECT_LE(measurer.Width(line.substr(0, line.find_last_not_of(u' ') + 1), label->style),
                      body->size.x);
        }
        // Laid out again nothing wraps: one display line per line, and the empty one after.
        EXPECT_EQ(label->lines().size(), lines.size() + 1);

        // The top line holds the first words, the last line the last ones: each line's words,
        // read right to left and line after line, are the text's words in order.
        std::vector<std::u16string> read;
        for (const auto& line : lines) {
            auto words = Split(line, u' ');
            for (auto it = words.rbegin(); it != words.rend(); ++it)
                if (!it->empty()) read.push_back(*it);
        }
        std::vector<std::u16string> expected;
        for (const auto& paragraph : Split(logical, u'\n'))
            for (const auto& word : Split(paragraph, u' '))
                if (!word.empty()) expected.push_back(text::DisplayForm(word, plain));
        EXPECT_EQ(read, expected);

        Object* close = panel->Find("HowToPlayClose");
        g.Tap(close->WorldRect().Center());
        g.Run(world);
        EXPECT_FALSE(panel->activeSelf());
    }
}

}  // namespace
