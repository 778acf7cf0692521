// Pointer routing: hits, press, enter/exit while pressed, release, button clicks.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui.h"
#include "engine_fixture.h"

namespace engine::testing {
namespace {

class PointerTest : public EngineTest {
  protected:
    // A shown pointer handler with a 100 x 100 rectangle centred on `at`.
    Recorder& Handler(const std::string& name, Vec2 at, Object* parent = nullptr) {
        Recorder& r = Make(name, parent);
        r.handlesPointer = true;
        r.object().size = {100, 100};
        r.object().localPosition = {at.x, at.y, 0};
        log.clear();
        return r;
    }
    Object& Cover(const std::string& name, Vec2 at) {
        Object& o = world.CreateObject(name);
        o.size = {100, 100};
        o.localPosition = {at.x, at.y, 0};
        o.AddComponent<Image>();
        return o;
    }
    void Press(Vec2 p) { Frame({{InputEvent::Kind::Press, 0, p}}); }
    // The pointer events in the log, without the lifecycle around them.
    static EventLog PointerEvents(const EventLog& events) {
        EventLog out;
        for (const auto& e : events)
            if (e.find(":Pointer") != std::string::npos) out.push_back(e);
        return out;
    }
    EventLog PointerEvents() const { return PointerEvents(log); }
    void Move(Vec2 p) { Frame({{InputEvent::Kind::Move, 0, p}}); }
    void Release(Vec2 p) { Frame({{InputEvent::Kind::Release, 0, p}}); }
};

TEST_F(PointerTest, PressGoesToTheTopmostHandlerUnderThePointer) {
    Handler("below", {100, 100});
    Handler("above", {150, 150});  // drawn later, so on top where they overlap
    Press({160, 160});
    Release({160, 160});
    Press({60, 60});
    Release({60, 60});
    Press({400, 400});  // nothing there
    Release({400, 400});
    EXPECT_EQ(PointerEvents(), (EventLog{"above:PointerDown", "above:PointerUp",
                                         "below:PointerDown", "below:PointerUp"}));
}

TEST_F(PointerTest, ChildIsAboveItsParentAndHitsOnPlainChildrenReachTheParent) {
    Recorder& parent = Handler("parent", {200, 200});
    Handler("child", {20, 20}, &parent.object());  // local offset from the parent
    Object& picture = world.CreateObject("picture", &parent.object());
    picture.size = {40, 40};
    picture.localPosition = {-30, -30, 0};
    picture.AddComponent<Image>();
    log.clear();
    Press({230, 230});
    Release({230, 230});
    Press({160, 160});  // on the picture, which handles nothing: the parent takes it
    Release({160, 160});
    EXPECT_EQ(PointerEvents(), (EventLog{"child:PointerDown", "child:PointerUp",
                                         "parent:PointerDown", "parent:PointerUp"}));
    EXPECT_EQ(world.HitTest({160, 160}), &picture);
}

TEST_F(PointerTest, WhatIsAboveAHandlerDecidesWhetherItIsReached) {
    struct Case {
        const char* what;
        std::function<void(World&, Object& cover)> setup;
        bool reached;
    };
    const Case cases[] = {
        {"image taking hits", [](World&, Object&) {}, false},
        {"image not taking hits",
         [](World&, Object& c) { c.GetComponent<Image>()->raycastTarget = false; }, true},
        {"image disabled", [](World&, Object& c) { c.GetComponent<Image>()->SetEnabled(false); },
         true},
        {"image hidden", [](World&, Object& c) { c.SetActive(false); }, true},
        {"image under a hidden parent",
         [](World& w, Object& c) {
             Object& p = w.CreateObject("p");
             c.SetParent(&p);
             p.SetActive(false);
         },
         true},
        {"image in a group that lets hits through",
         [](World&, Object& c) { c.AddComponent<CanvasGroup>().blocksRaycasts = false; }, true},
        {"image under a group that lets hits through",
         [](World& w, Object& c) {
             Object& p = w.CreateObject("group");
             p.AddComponent<CanvasGroup>().blocksRaycasts = false;
             c.SetParent(&p);
         },
         true},
        {"image in a group that blocks", [](World&, Object& c) { c.AddComponent<CanvasGroup>(); },
         false},
        {"image with no size",
         [](World&, Object& c) {
             c.size = {0, 0};
         },
         true},
        {"label (no hits by default)",
         [](World&, Object& c) {
             c.GetComponent<Image>()->raycastTarget = false;
             c.AddComponent<Label>().text = u"hi";
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        EventLog events;
        auto& handler = w.CreateObject("handler").AddComponent<Recorder>(events);
        handler.handlesPointer = true;
        handler.object().size = {100, 100};
        handler.object().localPosition = {100, 100, 0};
        Object& cover = w.CreateObject("cover");
        cover.size = {100, 100};
        cover.localPosition = {100, 100, 0};
        cover.AddComponent<Image>();
        c.setup(w, cover);
        events.clear();
        w.Step(1.f / 60.f, {{InputEvent::Kind::Press, 0, {100, 100}}});
        EXPECT_EQ(PointerEvents(events), c.reached ? EventLog{"handler:PointerDown"} : EventLog{});
        EXPECT_EQ(w.pressedObject(), c.reached ? &handler.object() : nullptr);
    }
}

TEST_F(PointerTest, HiddenOrDisabledHandlerTakesNoHits) {
    Recorder& below = Handler("below", {100, 100});
    Recorder& above = Handler("above", {100, 100});
    above.object().SetActive(false);
    Press({100, 100});
    Release({100, 100});
    EXPECT_EQ(PointerEvents(), (EventLog{"below:PointerDown", "below:PointerUp"}));
    above.object().SetActive(true);
    below.object().SetActive(false);
    above.SetEnabled(false);
    log.clear();
    Press({100, 100});
    Release({100, 100});
    EXPECT_EQ(PointerEvents(), EventLog{}) << "nothing shown and enabled is under the pointer";
    EXPECT_EQ(world.HitTest({100, 100}), nullptr);
}

TEST_F(PointerTest, EnterAndExitFireOnlyWhilePressed) {
    Handler("a", {100, 100});
    Handler("b", {300, 100});
    Move({300, 100});  // hovering with nothing pressed
    Move({100, 100});
    EXPECT_TRUE(PointerEvents().empty());

    Press({100, 100});
    Move({110, 100});  // still inside a
    Move({300, 100});
    Move({500, 100});  // off everything
    Move({300, 100});
    Release({300, 100});
    EXPECT_EQ(PointerEvents(), (EventLog{"a:PointerDown", "a:PointerExit", "b:PointerEnter",
                                         "b:PointerExit", "b:PointerEnter", "a:PointerUp"}))
        << "the release goes to where the press began";
    log.clear();
    Move({100, 100});
    EXPECT_TRUE(PointerEvents().empty());
}

TEST_F(PointerTest, ReleaseAfterPressingNothingGoesNowhere) {
    Handler("a", {100, 100});
    Press({500, 500});
    Move({100, 100});
    Release({100, 100});
    EXPECT_EQ(PointerEvents(), EventLog{"a:PointerEnter"});
}

TEST_F(PointerTest, ButtonClicksOnlyWhenPressedAndReleasedOnItWhileInteractable) {
    struct Case {
        const char* what;
        std::vector<InputEvent> gesture;
        bool interactable;
        bool clicked;
    };
    using K = InputEvent::Kind;
    const Vec2 on{100, 100}, off{400, 400}, other{250, 100};
    const Case cases[] = {
        {"tap", {{K::Press, 0, on}, {K::Release, 0, on}}, true, true},
        {"tap, not interactable", {{K::Press, 0, on}, {K::Release, 0, on}}, false, false},
        {"released elsewhere",
         {{K::Press, 0, on}, {K::Move, 0, off}, {K::Release, 0, off}},
         true,
         false},
        {"released on another button",
         {{K::Press, 0, on}, {K::Move, 0, other}, {K::Release, 0, other}},
         true,
         false},
        {"out and back in",
         {{K::Press, 0, on}, {K::Move, 0, off}, {K::Move, 0, on}, {K::Release, 0, on}},
         true,
         true},
        {"pressed elsewhere, released on it",
         {{K::Press, 0, off}, {K::Move, 0, on}, {K::Release, 0, on}},
         true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        int clicks = 0, otherClicks = 0;
        Object& button = w.CreateObject("button");
        button.size = {100, 100};
        button.localPosition = {on.x, on.y, 0};
        auto& b = button.AddComponent<Button>();
        b.interactable = c.interactable;
        b.onClick.push_back([&] { ++clicks; });
        Object& second = w.CreateObject("second");
        second.size = {100, 100};
        second.localPosition = {other.x, other.y, 0};
        second.AddComponent<Button>().onClick.push_back([&] { ++otherClicks; });
        for (const auto& e : c.gesture) {
            w.Step(1.f / 60.f, {e});
            if (e.kind != K::Release) {
                EXPECT_EQ(b.pressed, c.interactable && c.gesture.front().position == on)
                    << "the pressed look only on an interactable button held down";
            }
        }
        EXPECT_FALSE(b.pressed);
        EXPECT_EQ(clicks, c.clicked ? 1 : 0);
        EXPECT_EQ(otherClicks, 0);
    }
}

TEST_F(PointerTest, ButtonHiddenWhilePressedDoesNotClick) {
    int clicks = 0;
    Object& button = world.CreateObject("button");
    button.size = {100, 100};
    button.AddComponent<Button>().onClick.push_back([&] { ++clicks; });
    Press({0, 0});
    button.SetActive(false);
    Release({0, 0});
    EXPECT_EQ(clicks, 0);
}

TEST_F(PointerTest, EveryFingerIsReportedAndTheNewestPressIsRouted) {
    using K = InputEvent::Kind;
    Handler("a", {100, 100});
    Handler("b", {300, 100});
    Frame({{K::Press, 0, {100, 100}}, {K::Press, 1, {300, 100}}});
    ASSERT_EQ(world.input().touches.size(), 2u);
    Frame({{K::Move, 1, {320, 140}}});
    ASSERT_EQ(world.input().touches.size(), 2u);
    EXPECT_EQ(world.input().touches[1].delta, (Vec2{20, 40}));
    EXPECT_EQ(world.input().touches[0].delta, (Vec2{0, 0}));
    Frame({{K::Release, 1, {320, 140}}, {K::Release, 0, {100, 100}}});
    EXPECT_TRUE(world.input().touches.empty());
    EXPECT_FALSE(world.input().pointerDown);
    EXPECT_EQ(PointerEvents(),
              (EventLog{"a:PointerDown", "a:PointerUp", "b:PointerDown", "b:PointerUp"}));
}

// A finger whose release never comes must not leave the game deaf to every other touch.
struct StaleCase {
    const char* name;
    std::vector<std::vector<InputEvent>> before;  // leaves a finger "down" on the first button
};

class StaleTouch : public PointerTest, public ::testing::WithParamInterface<StaleCase> {};

TEST_P(StaleTouch, IsClearedAndTheNextTapWorks) {
    using K = InputEvent::Kind;
    int firstClicks = 0, secondClicks = 0;
    Object& first = Cover("first", {100, 100});
    first.AddComponent<Button>().onClick.push_back([&] { ++firstClicks; });
    Object& second = Cover("second", {300, 100});
    second.AddComponent<Button>().onClick.push_back([&] { ++secondClicks; });
    Frame({{K::Press, 1, {100, 100}}});
    EXPECT_TRUE(first.GetComponent<Button>()->pressed);
    for (const auto& events : GetParam().before) Frame(events);

    Frame({{K::Press, 2, {300, 100}}});
    Frame({{K::Release, 2, {300, 100}}});
    EXPECT_EQ(secondClicks, 1);
    // The stale press never clicks, even if its release turns up late over its button.
    Frame({{K::Release, 1, {100, 100}}});
    EXPECT_EQ(firstClicks, 0);
    EXPECT_FALSE(first.GetComponent<Button>()->pressed);
    EXPECT_FALSE(world.input().pointerDown);
}

INSTANTIATE_TEST_SUITE_P(
    Touches, StaleTouch,
    ::testing::Values(StaleCase{"ThumbResting", {}},
                      StaleCase{"FocusLost", {{{InputEvent::Kind::Cancel, -1, {}}}}},
                      StaleCase{"SameFingerPressedAgain",
                                {{{InputEvent::Kind::Press, 1, {500, 500}}},
                                 {{InputEvent::Kind::Release, 1, {500, 500}}}}}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(PointerTest, LosingEveryFingerEndsThePressWithItsReleaseAndNoClick) {
    using K = InputEvent::Kind;
    Recorder& tile = Handler("tile", {100, 100});
    int clicks = 0;
    tile.object().AddComponent<Button>().onClick.push_back([&] { ++clicks; });
    Frame({{K::Press, 0, {100, 100}}});
    Frame({{K::Move, 0, {110, 100}}});
    ASSERT_EQ(world.input().touches.size(), 1u);
    Frame({{K::Cancel, -1, {}}});
    EXPECT_TRUE(world.input().touches.empty());
    EXPECT_FALSE(world.input().pointerDown);
    EXPECT_EQ(clicks, 0);
    // The handler hears the end of its press, so it can drop a half-made selection.
    EXPECT_EQ(PointerEvents(), (EventLog{"tile:PointerDown", "tile:PointerUp"}));
}

}  // namespace
}  // namespace engine::testing
