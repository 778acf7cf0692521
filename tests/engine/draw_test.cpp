// The draw list (unchanged frames are not redrawn) and labels' display lines.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui.h"
#include "engine_fixture.h"

namespace engine::testing {
namespace {

// A panel with an image and a one-line label on it.
struct DrawScene {
    DrawScene() {
        panel = &world.CreateObject("panel");
        panel->size = {200, 100};
        panel->localPosition = {500, 500, 0};
        image = &panel->AddComponent<Image>();
        image->sprite = "panel";
        label = &world.CreateObject("label", panel).AddComponent<Label>();
        // With no position of its own the label is centred on its parent: 60 high around y 500, it
        // starts at 470.
        label->object().size = {200, 60};
        label->text = u"hi";
    }
    World world;
    Object* panel;
    Image* image;
    Label* label;
};

class DrawTest : public ::testing::Test {
  protected:
    // Draws into a fresh recording; the calls made, or nothing when the frame was skipped.
    EventLog DrawNow(bool expectDrawn) {
        // The recording is emptied first, so what comes back belongs to this call alone, and a
        // skipped frame gives an empty list.
        canvas.calls.clear();
        EXPECT_EQ(world.Draw(canvas), expectDrawn);
        return canvas.calls;
    }
    // Must stay ahead of the references and pointers below, which are initialised from it in the
    // order of declaration.
    DrawScene scene;
    World& world = scene.world;
    Object* panel = scene.panel;
    Image* image = scene.image;
    Label* label = scene.label;
    RecordingCanvas canvas;
};

TEST_F(DrawTest, FirstFrameIsDrawnParentsBeforeChildren) {
    // Rectangles are written as the top left corner and the size, while positions are centres: the
    // panel at 500,500 with size 200x100 starts at 500 - 100 = 400 and 500 - 50 = 450.
    EXPECT_EQ(DrawNow(true), (EventLog{"clear", "sprite panel 400,450 200x100 a=1.000000",
                                       "text hi 400,470 200x60"}));
}

TEST_F(DrawTest, FirstFrameOfAnEmptySceneStillClearsTheScreen) {
    World empty;
    RecordingCanvas target;
    // Nothing to draw does not count as unchanged on the first frame; only the second one is
    // skipped.
    EXPECT_TRUE(empty.Draw(target));
    EXPECT_EQ(target.calls, EventLog{"clear"});
    target.calls.clear();
    EXPECT_FALSE(empty.Draw(target));
    EXPECT_TRUE(target.calls.empty());
}

TEST_F(DrawTest, UnchangedFrameIsSkippedAndAnyVisibleChangeRedraws) {
    struct Case {
        const char* what;
        std::function<void(DrawScene&)> change;
    };
    const Case cases[] = {
        {"image colour",
         [](DrawScene& s) {
             s.image->color = Color{1, 0, 0, 1};
         }},
        {"image sprite", [](DrawScene& s) { s.image->sprite = "tile"; }},
        {"moved", [](DrawScene& s) { s.panel->localPosition.x += 1; }},
        {"scaled",
         [](DrawScene& s) {
             s.panel->localScale = {1.1f, 1.1f, 1};
         }},
        {"rotated", [](DrawScene& s) { s.panel->rotation = 5; }},
        {"label text", [](DrawScene& s) { s.label->SetText(u"ho"); }},
        {"label hidden", [](DrawScene& s) { s.label->object().SetActive(false); }},
        {"new object",
         [](DrawScene& s) {
             Object& o = s.world.CreateObject("new");
             o.size = {10, 10};
             o.AddComponent<Image>();
         }},
        {"group faded", [](DrawScene& s) { s.panel->AddComponent<CanvasGroup>().alpha = 0.5f; }},
        {"background",
         [](DrawScene& s) {
             s.world.backgroundTop = Color{0.2f, 0.1f, 0, 1};
         }},
        {"forced", [](DrawScene& s) { s.world.ForceRedraw(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A scene for each case, so one change cannot hide the effect of another.
        DrawScene s;
        RecordingCanvas target;
        ASSERT_TRUE(s.world.Draw(target));
        EXPECT_FALSE(s.world.Draw(target));
        // The recording was not cleared after the first draw, so the three calls are that frame's
        // clear, sprite and text.
        EXPECT_EQ(target.calls.size(), 3u) << "the skipped frame drew nothing";
        c.change(s);
        target.calls.clear();
        EXPECT_TRUE(s.world.Draw(target));
        // An ASSERT, because front() on an empty list is undefined.
        ASSERT_FALSE(target.calls.empty());
        EXPECT_EQ(target.calls.front(), "clear");
        target.calls.clear();
        // This covers the forced case as well: ForceRedraw holds for one frame and not for those
        // after it.
        EXPECT_FALSE(s.world.Draw(target)) << "and then it is unchanged again";
        EXPECT_TRUE(target.calls.empty());
    }
}

TEST_F(DrawTest, StepDrawsOnlyFramesThatChanged) {
    world.canvas = &canvas;
    world.StepFrames(1);
    EXPECT_TRUE(world.drewThisFrame());
    world.StepFrames(1);
    EXPECT_FALSE(world.drewThisFrame());
    // Set directly on the field, with no call to tell the world; the next step has to notice it by
    // itself.
    image->color.a = 0.5f;
    world.StepFrames(1);
    EXPECT_TRUE(world.drewThisFrame());
    // The canvas is declared after the scene and so is destroyed before it; the world must not
    // keep a pointer to it.
    world.canvas = nullptr;
}

TEST_F(DrawTest, HiddenAndFullyFadedObjectsAreNotDrawn) {
    label->object().SetActive(false);
    EXPECT_EQ(DrawNow(true), (EventLog{"clear", "sprite panel 400,450 200x100 a=1.000000"}));
    label->object().SetActive(true);
    // The label is shown again but lies under the panel, so the panel's group fades it too and
    // only the clear remains.
    panel->AddComponent<CanvasGroup>().alpha = 0;
    EXPECT_EQ(DrawNow(true), EventLog{"clear"});
}

// ---------------------------------------------------------------- label lines

struct LineCase {
    const char* what;
    std::u16string text;
    float width;  // 48-unit font: the approximate measurer makes each code unit 24 wide
    bool wrap;
    // Counted in code units of `text`. The space or line feed at a break belongs to neither line:
    // "aa bb cc" broken after "bb" gives {0, 5} and {6, 2}, leaving out index 5.
    std::vector<std::pair<std::size_t, std::size_t>> lines;  // start, length
};

TEST_F(DrawTest, LabelLinesWrapOnSpacesAndBreakOnLineFeeds) {
    // A width of 120 holds 120 / 24 = 5 units, so "aa bb" just fits and "cc" moves down. A word
    // wider than the label is not split: seven units take 168 of 72 and stay together. A width of
    // 0 counts as no limit. A line feed at the end opens an empty line, and empty text still has
    // one line.
    const LineCase cases[] = {
        {"fits", u"aa bb", 120, true, {{0, 5}}},
        {"wraps at the last space that fits", u"aa bb cc", 120, true, {{0, 5}, {6, 2}}},
        {"exact fit stays on one line", u"aaa bbb", 168, true, {{0, 7}}},
        {"one word a line", u"aa bb cc", 50, true, {{0, 2}, {3, 2}, {6, 2}}},
        {"a long word keeps its own line", u"aaaaaaa bb", 72, true, {{0, 7}, {8, 2}}},
        {"no wrap keeps one line", u"aa bb cc", 120, false, {{0, 8}}},
        {"no width keeps one line", u"aa bb cc", 0, true, {{0, 8}}},
        {"line feed breaks without wrap", u"aa\nbb cc", 1000, false, {{0, 2}, {3, 5}}},
        {"line feed and wrap", u"aa\nbb cc", 72, true, {{0, 2}, {3, 2}, {6, 2}}},
        {"empty line between", u"a\n\nb", 1000, true, {{0, 1}, {2, 0}, {3, 1}}},
        {"trailing line feed", u"ab\n", 1000, false, {{0, 2}, {3, 0}}},
        {"empty text", u"", 100, true, {{0, 0}}},
        {"arabic letters", u"\uFEE1\uFEE0 \uFE8D\uFEDF", 50, true, {{0, 2}, {3, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The same label goes through all the cases, so lines left over from the one before would
        // show up as a failure.
        label->SetText(c.text);
        label->wrap = c.wrap;
        label->object().size = {c.width, 60};
        std::vector<std::pair<std::size_t, std::size_t>> got;
        for (const auto& line : label->lines()) got.emplace_back(line.start, line.length);
        EXPECT_EQ(got, c.lines);
    }
}

TEST_F(DrawTest, LabelLinesFollowChangesToWhatShapesThem) {
    struct Case {
        const char* what;
        std::function<void(Label&)> change;
        std::size_t lines;
    };
    // Each starts from "aa bb cc" at width 120, which is two lines. The longer text gives "aa bb",
    // "cc dd" and "ee"; a width of 50 holds two units, so one word a line; at font size 24 a unit
    // is 12 wide and all eight take 96, which fits on one line.
    const Case cases[] = {
        {"text set", [](Label& l) { l.SetText(u"aa bb cc dd ee"); }, 3},
        {"text assigned", [](Label& l) { l.text = u"aa"; }, 1},
        {"narrower", [](Label& l) { l.object().size.x = 50; }, 3},
        {"smaller font", [](Label& l) { l.style.size = 24; }, 1},
        {"wrap off", [](Label& l) { l.wrap = false; }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DrawScene s;
        Label& l = *s.label;
        l.text = u"aa bb cc";
        l.wrap = true;
        l.object().size = {120, 60};
        // Also makes the label work out its lines before the change; without this the check below
        // would see only a first layout.
        ASSERT_EQ(l.lines().size(), 2u);
        c.change(l);
        EXPECT_EQ(l.lines().size(), c.lines);
    }
}

TEST_F(DrawTest, WrappedLabelDrawsOneTextCallPerLine) {
    label->text = u"aa bb cc";
    label->wrap = true;
    // Centred on the panel's 500,500 the label spans 440 to 560 both ways. The lines start at 440
    // and 500, and each gets the label's full width, however short its text.
    label->object().size = {120, 120};
    // Two 60-unit lines centred in the 120-unit rectangle.
    EXPECT_EQ(DrawNow(true), (EventLog{"clear", "sprite panel 400,450 200x100 a=1.000000",
                                       "text aa bb 440,440 120x60", "text cc 440,500 120x60"}));
}

}  // namespace
}  // namespace engine::testing
