// Re-flow of multi-line right-to-left text: lines cut at the label's own wrap and written back
// top line first, paragraphs in order.
#include "ui/text_fixer.h"

#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/world.h"
#include "text/display_form.h"

namespace {

using engine::Object;
using engine::World;
using ui::TextFixer;

// A wrapping label with a 20-unit font: the headless measurer makes each code unit 10 wide.
class TextFixerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        World::BuildScope scope(world);
        Object& o = world.CreateObject("Text");
        o.size = {1000, 400};
        label = &o.AddComponent<engine::Label>();
        label->wrap = true;
        label->style.size = 20;
        fixer = &o.AddComponent<TextFixer>();
    }
    // Runs a re-flow of `text` at `width` and returns what the label shows.
    std::u16string Run(const std::u16string& text, float width) {
        world.StepFrames(1);  // the fixer's first run clears any request
        label->object().size.x = width;
        fixer->TextA = text;
        fixer->go = true;
        world.StepFrames(1);
        EXPECT_FALSE(fixer->go);
        return label->text;
    }
    World world;
    engine::Label* label = nullptr;
    TextFixer* fixer = nullptr;
};

TEST_F(TextFixerTest, LinesComeBackBottomLineFirstEachWithALineFeed) {
    struct Case {
        const char* what;
        std::u16string text;
        float width;
        std::u16string shown;
    } cases[] = {
        // Latin keeps its order in the display form, so the cuts are plain to see.
        {"one line", u"aaa bb", 1000, u"aaa bb\n"},
        {"three lines", u"aa bb cc dd ee ff", 55, u"ee ff\ncc dd \naa bb \n"},
        {"paragraphs keep their order", u"aa bb cc\ndd", 55, u"cc\naa bb \ndd\n"},
        {"empty paragraphs add nothing", u"aa\n\nbb\n", 1000, u"aa\nbb\n"},
        {"only empty paragraphs", u"\n\n", 1000, u""},
        {"a word wider than the label keeps its line", u"aaaaaaaa b", 55, u"b\naaaaaaaa \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Run(c.text, c.width), c.shown);
    }
}

TEST_F(TextFixerTest, ArabicReadsFromTheTopLineDown) {
    // Four three-letter words, two to a line: the top line holds the first two words.
    const std::u16string first = u"كتب درس";
    const std::u16string second = u"قلم بيت";
    const std::u16string shown = Run(first + u" " + second, 75);
    const text::DisplayOptions plain{.tashkeel = false, .hinduNumbers = false};
    EXPECT_EQ(shown,
              text::DisplayForm(first, plain) + u"\n" + text::DisplayForm(second, plain) + u" \n");
    // Laid out again, every line fits: as many display lines as line feeds, and a last empty one.
    EXPECT_EQ(label->lines().size(), 3u);
}

TEST_F(TextFixerTest, DigitsStayLatinAndDiacriticsGo) {
    const std::u16string shown = Run(u"دَرْسٌ رقم 12", 1000);
    EXPECT_NE(shown.find(u"12"), std::u16string::npos);
    for (char16_t mark = 0x064B; mark <= 0x0652; ++mark)
        EXPECT_EQ(shown.find(mark), std::u16string::npos) << std::hex << int(mark);
    EXPECT_EQ(shown.find(u'\u0661'), std::u16string::npos);
}

TEST_F(TextFixerTest, ParagraphOfMoreThanThirtyLinesKeepsThemAllAndSaysTheLabelIsSmall) {
    std::u16string text, expected;
    for (int i = 0; i < 35; ++i) {
        std::u16string word(1, static_cast<char16_t>(u'a' + i % 26));
        word += static_cast<char16_t>(u'0' + i / 26);
        text += (i ? u" " : u"") + word;
        expected = word + (i == 34 ? u"\n" : u" \n") + expected;
    }
    engine::RecordingLog log;
    EXPECT_EQ(Run(text, 25), expected);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(TextFixerTest, SecondRunReplacesTheFirstResult) {
    Run(u"aa bb cc", 55);
    EXPECT_EQ(Run(u"aa bb cc", 55), u"cc\naa bb \n");
    EXPECT_EQ(Run(u"dd", 55), u"dd\n");
}

TEST_F(TextFixerTest, RequestMadeBeforeTheFirstRunIsCleared) {
    label->text = u"as authored";
    fixer->TextA = u"aa";
    fixer->go = true;
    world.StepFrames(3);
    EXPECT_FALSE(fixer->go);
    EXPECT_EQ(label->text, u"as authored");
}

TEST_F(TextFixerTest, SplitKeepsEmptyPieces) {
    EXPECT_EQ(ui::SplitParagraphs(u"a\n\nb\n"),
              (std::vector<std::u16string>{u"a", u"", u"b", u""}));
    EXPECT_EQ(ui::SplitParagraphs(u""), (std::vector<std::u16string>{u""}));
}

TEST(TextFixerAlone, WithNoLabelItSaysSoAndDoesNothing) {
    World world;
    TextFixer* fixer;
    {
        World::BuildScope scope(world);
        fixer = &world.CreateObject("Bare").AddComponent<TextFixer>();
    }
    world.StepFrames(1);
    engine::RecordingLog log;
    fixer->TextA = u"aa";
    fixer->go = true;
    world.StepFrames(2);
    EXPECT_FALSE(fixer->go);
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
