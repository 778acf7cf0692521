// Behaviour lifecycle, build scopes, deferred destroys and handles, and the order of one frame.
#include <functional>
#include <string>
#include <vector>

#include "engine/sequence.h"
#include "engine/ui.h"
#include "engine_fixture.h"

namespace engine::testing {
namespace {

using LifecycleTest = EngineTest;

TEST_F(LifecycleTest, CreatedThenShownRunInsideTheCallThatShows) {
    struct Case {
        // Names the way of showing in the failure trace.
        const char* how;
        // Builds its own object called "a" and leaves in the log only the events of the call under
        // test.
        std::function<void(World&, EventLog&)> show;
    };
    const Case cases[] = {
        {"SetActive(true)",
         [](World& w, EventLog& events) {
             Object& o = w.CreateObject("a");
             o.SetActive(false);
             o.AddComponent<Recorder>(events);
             EXPECT_TRUE(events.empty()) << "a hidden object runs nothing";
             o.SetActive(true);
         }},
        {"AddComponent",
         [](World& w, EventLog& events) { w.CreateObject("a").AddComponent<Recorder>(events); }},
        {"Clone",
         [](World& w, EventLog& events) {
             w.CreateObject("a").AddComponent<Recorder>(events);
             // Drops the original's events. The clone keeps the name "a", so what follows reads
             // the same as in the other cases.
             events.clear();
             w.Clone(*w.FindByName("a"), nullptr);
         }},
        {"SetActive on a hidden parent",
         [](World& w, EventLog& events) {
             Object& parent = w.CreateObject("p");
             parent.SetActive(false);
             // The parent has no recorder, so only the child's events are written when the parent
             // is shown.
             w.CreateObject("a", &parent).AddComponent<Recorder>(events);
             EXPECT_TRUE(events.empty());
             parent.SetActive(true);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        World w;
        EventLog events;
        c.show(w, events);
        // No frame has been stepped in this world, so both events came from within the call
        // itself.
        EXPECT_EQ(events, (EventLog{"a:Created", "a:Shown"}));
    }
}

TEST_F(LifecycleTest, BuildScopeHoldsEverythingUntilTheOutermostScopeCloses) {
    Object* panel = nullptr;
    {
        World::BuildScope outer(world);
        panel = &Make("panel").object();
        Make("button", panel);
        Recorder& late = MakeHidden("late");
        // Hidden and shown again inside the scope: at the close it gets one Created and one Shown,
        // like the objects that were never hidden.
        late.object().SetActive(true);
        // Only the root of the copy is renamed. Its child is still called "button", which is why
        // the button's lines appear twice below.
        world.Clone(*panel, nullptr).SetName("copy");
        {
            World::BuildScope inner(world);
            Make("inner");
        }
        EXPECT_TRUE(log.empty()) << "the inner scope closing must not wake anything";
    }
    // Hierarchy order, parents first: panel, its button, late, the copy's tree, inner.
    EXPECT_EQ(log, (EventLog{"panel:Created", "panel:Shown", "button:Created", "button:Shown",
                             "late:Created", "late:Shown", "copy:Created", "copy:Shown",
                             "button:Created", "button:Shown", "inner:Created", "inner:Shown"}));
}

TEST_F(LifecycleTest, BuildScopeRunsHiddenForObjectsHiddenInsideIt) {
    Recorder& root = Make("root");
    Recorder& child = Make("child", &Make("parent").object());
    // These objects were shown outside a scope, so their Created and Shown are already written and
    // have to go.
    log.clear();
    {
        World::BuildScope scope(world);
        // Hidden one by one: "parent" also has a recorder but stays shown, so it writes nothing.
        root.object().SetActive(false);
        child.object().SetActive(false);
    }
    EXPECT_EQ(log, (EventLog{"root:Hidden", "child:Hidden"}));
}

TEST_F(LifecycleTest, FirstRunAtTheNextStepInHierarchyOrderBeforeAnyUpdate) {
    // The tree is p with c1 and c2, g under c1, and q as a second root. Depth first that reads p,
    // c1, g, c2, q.
    Object& p = world.CreateObject("p");
    Object& c1 = world.CreateObject("c1", &p);
    Object& g = world.CreateObject("g", &c1);
    Object& c2 = world.CreateObject("c2", &p);
    Object& q = world.CreateObject("q");
    // Components added out of hierarchy order, so creation order cannot pass for it.
    for (Object* o : {&q, &c2, &g, &p, &c1}) o->AddComponent<Recorder>(log).recordUpdates = true;
    log.clear();

    Frame();
    // The first runs are all finished before the first update, so an update can count on what
    // another object's FirstRun set up.
    EXPECT_EQ(log, (EventLog{"p:FirstRun", "c1:FirstRun", "g:FirstRun", "c2:FirstRun", "q:FirstRun",
                             "p:Update", "c1:Update", "g:Update", "c2:Update", "q:Update"}));
    log.clear();
    Frame();
    EXPECT_TRUE(Only("FirstRun").empty());
    EXPECT_EQ(Only("Update").size(), 5u);
}

TEST_F(LifecycleTest, LevelShownByTheManagersFirstRunStartsInTheSameFrame) {
    Recorder& manager = Make("manager");
    // A child of the manager, so in the hierarchy it stands between the manager and the sibling.
    Recorder& level = MakeHidden("level", &manager.object());
    Recorder& sibling = Make("sibling");
    for (Recorder* r : {&manager, &level, &sibling}) r->recordUpdates = true;
    manager.hook = [&](Recorder&, std::string_view event) {
        // Runs while the first runs are being walked. The level lies ahead of the walk, so the
        // same walk reaches it, and it starts before the sibling.
        if (event == "FirstRun") level.object().SetActive(true);
    };
    // The level was created hidden and has written nothing yet, so its Created and Shown still
    // appear in the frame below.
    log.clear();

    Frame();
    EXPECT_EQ(log,
              (EventLog{"manager:FirstRun", "level:Created", "level:Shown", "level:FirstRun",
                        "sibling:FirstRun", "manager:Update", "level:Update", "sibling:Update"}));
}

TEST_F(LifecycleTest, ChainOfFirstRunsShowingChildrenAllStartInOneFrame) {
    constexpr int kDepth = 8;
    std::vector<Recorder*> chain{&Make("n0")};
    // Each one is a hidden child of the one before, so at the start only n0 is shown and each
    // FirstRun makes the next possible.
    for (int i = 1; i < kDepth; ++i)
        chain.push_back(&MakeHidden("n" + std::to_string(i), &chain.back()->object()));
    for (int i = 0; i + 1 < kDepth; ++i) {
        Recorder* next = chain[i + 1];
        // `next` is captured by value, because the variable ends with each turn of the loop while
        // the hook runs later.
        chain[i]->hook = [next](Recorder&, std::string_view event) {
            if (event == "FirstRun") next->object().SetActive(true);
        };
    }
    Frame();
    // One Frame was enough for all eight, so the depth of the chain costs no extra frames.
    EXPECT_EQ(Only("FirstRun").size(), static_cast<std::size_t>(kDepth));
    for (Recorder* r : chain) EXPECT_TRUE(r->hasRunFirst()) << r->object().name();
}

// What a FirstRun wakes earlier in the order than itself is started by another walk in the same
// frame, before any update; a frame whose first runs wake nothing needs no second walk.
struct EarlierCase {
    // Used as the test's name and as its printed form.
    const char* name;
    // Done by "late"'s FirstRun to "early" (a hidden root, or a shown one when `shown`).
    std::function<void(Object& early, EventLog& log)> wake;
    // When true, "early" is visible with its recorder disabled and has been through a frame that
    // way; when false, it is hidden from the start.
    bool shown;
    friend void PrintTo(const EarlierCase& c, std::ostream* os) { *os << c.name; }
};

class FirstRunWakesEarlier : public LifecycleTest,
                             public ::testing::WithParamInterface<EarlierCase> {};

TEST_P(FirstRunWakesEarlier, StartsItInTheSameFrame) {
    const EarlierCase& c = GetParam();
    // Created before "late", so it comes first in the hierarchy and the walk has already passed it
    // when "late" wakes it.
    Object& early = c.shown ? Make("early").object() : MakeHidden("early").object();
    early.GetComponent<Recorder>()->recordUpdates = true;
    if (c.shown) {
        // Disabled before the frame, so that frame does not give it its first run. Otherwise
        // enabling it later would start nothing, and in the case with a new behaviour the old one
        // could not be told from the new.
        early.GetComponent<Recorder>()->SetEnabled(false);
        Frame();
    }
    // Made only after the extra frame, so that its FirstRun falls in the frame being tested.
    Recorder& late = Make("late");
    late.recordUpdates = true;
    late.hook = [&](Recorder&, std::string_view event) {
        if (event == "FirstRun") c.wake(early, log);
    };
    log.clear();
    Frame();
    // The first runs come in the order they were woken, late and then early, but the updates are
    // back in hierarchy order.
    EXPECT_EQ(Only("FirstRun"), (EventLog{"late:FirstRun", "early:FirstRun"}));
    EXPECT_EQ(Only("Update"), (EventLog{"early:Update", "late:Update"}));
}

INSTANTIATE_TEST_SUITE_P(
    Lifecycle, FirstRunWakesEarlier,
    ::testing::Values(EarlierCase{"ShowsIt",
                                  [](Object& early, EventLog&) { early.SetActive(true); }, false},
                      EarlierCase{"EnablesIt",
                                  [](Object& early, EventLog&) {
                                      early.GetComponent<Recorder>()->SetEnabled(true);
                                  },
                                  true},
                      EarlierCase{"GivesItANewBehaviour",
                                  [](Object& early, EventLog& log) {
                                      // The first recorder stays disabled, so the single FirstRun
                                      // and the single Update written for "early" come from this
                                      // one.
                                      early.AddComponent<Recorder>(log).recordUpdates = true;
                                  },
                                  true}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(LifecycleTest, HiddenWithAnAncestorAndShownAgainWithoutANewCreatedOrFirstRun) {
    Recorder& parent = Make("parent");
    Recorder& child = Make("child", &parent.object());
    // Puts both first runs behind them, so that a second one would show up in the checks below.
    Frame();
    log.clear();

    parent.object().SetActive(false);
    EXPECT_EQ(log, (EventLog{"parent:Hidden", "child:Hidden"}));
    // activeSelf is the object's own switch and does not change when an ancestor is hidden;
    // activeInHierarchy takes the ancestors into account. That is how the child returns with its
    // parent.
    EXPECT_FALSE(child.object().activeInHierarchy());
    EXPECT_TRUE(child.object().activeSelf());
    log.clear();

    parent.object().SetActive(true);
    EXPECT_EQ(log, (EventLog{"parent:Shown", "child:Shown"}));
    log.clear();
    Frame();
    EXPECT_TRUE(Only("FirstRun").empty());

    // This time the child's own switch is off. Hiding the parent writes no second Hidden for it,
    // and showing the parent does not bring it back.
    child.object().SetActive(false);
    parent.object().SetActive(false);
    parent.object().SetActive(true);
    EXPECT_EQ(log, (EventLog{"child:Hidden", "parent:Hidden", "parent:Shown"}))
        << "a child hidden on its own stays hidden when its parent is shown";
}

TEST_F(LifecycleTest, HiddenBeforeItsFirstStepGetsFirstRunOnceShownAgain) {
    Recorder& r = Make("r");
    // Created and Shown have already run by now; only the first run is still owed, and it waits
    // while the object is hidden.
    r.object().SetActive(false);
    Frame();
    EXPECT_FALSE(r.hasRunFirst());
    r.object().SetActive(true);
    // Showing it again wrote a Shown at once. With that cleared, only what the frame itself does
    // remains.
    log.clear();
    Frame();
    EXPECT_EQ(log, (EventLog{"r:FirstRun"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndHandlesEmptyAfterIt) {
    Recorder& target = Make("target");
    Recorder& child = Make("child", &target.object());
    Recorder& watcher = Make("watcher");  // updates after target, in the same frame
    ObjectRef objectRef(&target.object());
    ObjectRef childRef(&child.object());
    Ref<Recorder> componentRef(&child);
    Frame();
    log.clear();

    bool seenDuringFrame = false;
    target.hook = [&](Recorder& self, std::string_view event) {
        // The object goes on running its own handler after this call, which is possible because
        // Destroy only queues it.
        if (event == "Update") self.world().Destroy(self.object());
    };
    watcher.hook = [&](Recorder&, std::string_view event) {
        // Runs after the target's update in the same frame, so it sees the handles while the
        // destroy is queued.
        if (event == "Update") seenDuringFrame = objectRef && childRef && componentRef;
    };
    Frame();
    EXPECT_TRUE(seenDuringFrame) << "handles must stay valid until the end of the frame";
    // The whole tree is hidden before anything in it is destroyed, parents first both times. No
    // Update lines appear because recordUpdates is off; the hooks are called all the same.
    EXPECT_EQ(log,
              (EventLog{"target:Hidden", "child:Hidden", "target:Destroyed", "child:Destroyed"}));
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(componentRef);
    // An emptied handle gives null instead of the old address, so a kept handle can be tested at
    // any later time.
    EXPECT_EQ(componentRef.get(), nullptr);
    EXPECT_EQ(world.FindByName("child"), nullptr);
}

TEST_F(LifecycleTest, DestroyOutsideAFrameWaitsForTheNextOne) {
    Recorder& r = Make("r");
    ObjectRef ref(&r.object());
    world.Destroy(r.object());
    world.Destroy(r.object());  // twice is harmless
    // No frame has ended since the request, so the object is still there and has not had its
    // Destroyed.
    EXPECT_TRUE(ref);
    EXPECT_TRUE(Only("Destroyed").empty());
    Frame();
    EXPECT_FALSE(ref);
    // A single line, although the destroy was asked for twice.
    EXPECT_EQ(Only("Destroyed"), (EventLog{"r:Destroyed"}));
}

TEST_F(LifecycleTest, DestroyRequestedByADestroyedHandlerStillHappensThisFrame) {
    Recorder& first = Make("first");
    Recorder& second = Make("second");
    ObjectRef secondRef(&second.object());
    first.hook = [&](Recorder& self, std::string_view event) {
        // Asked for while the frame's destroys are being carried out. The end of the frame has to
        // go on until nothing is queued, or the second object would last one frame longer.
        if (event == "Destroyed") self.world().Destroy(second.object());
    };
    world.Destroy(first.object());
    Frame();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(Only("Destroyed"), (EventLog{"first:Destroyed", "second:Destroyed"}));
}

TEST_F(LifecycleTest, NeverShownObjectIsDestroyedWithoutHandlers) {
    Recorder& r = MakeHidden("r");
    world.Destroy(r.object());
    Frame();
    // Created was never called, so neither Hidden nor Destroyed is due: handlers come in pairs,
    // and an object without the first gets none of the rest.
    EXPECT_TRUE(log.empty());
}

TEST_F(LifecycleTest, FindWithTagSeesOnlyShownObjects) {
    Object& hidden = world.CreateObject("hidden");
    hidden.SetTag("Player");
    // One object is hidden by its own switch, the other further down by its parent; the lookup has
    // to leave out both.
    hidden.SetActive(false);
    Object& parent = world.CreateObject("parent");
    Object& underHidden = world.CreateObject("underHidden", &parent);
    underHidden.SetTag("Player");
    parent.SetActive(false);
    EXPECT_EQ(world.FindWithTag("Player"), nullptr);

    Object& shown = world.CreateObject("shown");
    shown.SetTag("Player");
    EXPECT_EQ(world.FindWithTag("Player"), &shown);
    parent.SetActive(true);
    // "shown" and "underHidden"; the object called "hidden" has the tag too but is still switched
    // off.
    EXPECT_EQ(world.FindAllWithTag("Player").size(), 2u);

    // Changing the tag moves the object from one lookup to the other at once, with no frame in
    // between.
    shown.SetTag("Other");
    EXPECT_EQ(world.FindWithTag("Player"), &underHidden);
    EXPECT_EQ(world.FindWithTag("Other"), &shown);
    world.Destroy(underHidden);
    // The destroy takes effect at the end of this frame, and the tag lookup must then no longer
    // return the object.
    Frame();
    EXPECT_EQ(world.FindWithTag("Player"), nullptr);
}

TEST_F(LifecycleTest, FindObjectOfTypeSeesOnlyShownObjects) {
    // Created first, so it would be the first match if hidden objects counted.
    Recorder& hidden = MakeHidden("hidden");
    EXPECT_EQ(world.FindObjectOfType<Recorder>(), nullptr);
    Object& parent = world.CreateObject("parent");
    Recorder& nested = Make("nested", &parent);
    EXPECT_EQ(world.FindObjectOfType<Recorder>(), &nested);
    EXPECT_EQ(world.FindObjectOfType<Image>(), nullptr);
    parent.SetActive(false);
    EXPECT_EQ(world.FindObjectOfType<Recorder>(), nullptr);
    hidden.object().SetActive(true);
    EXPECT_EQ(world.FindObjectOfType<Recorder>(), &hidden);
}

// The note is taken by value, so the coroutine keeps its own copy; the text the caller passes is
// gone before the wait ends. The log is a reference and must outlive the sequence.
Sequence NoteAfter(EventLog& log, detail::WaitAwaiter wait, std::string note) {
    co_await wait;
    log.push_back(note);
}

TEST_F(LifecycleTest, OneFrameRunsItsPhasesInOrder) {
    Recorder& button = Make("button");
    // To take the press the button needs this flag, a size and, further down, an image, since
    // images are what the hit test finds.
    button.handlesPointer = true;
    button.object().size = {100, 100};
    button.object().localPosition = {100, 100, 0};
    button.object().AddComponent<Image>().sprite = "panel";
    Recorder& near = Make("near");
    near.object().AddComponent<TriggerBox>().size = {10, 10};
    near.object().localPosition = {500, 500, 0};
    // Has no recorder, so the contact is written once, from the side of "near".
    Object& far = world.CreateObject("far");
    far.AddComponent<TriggerBox>().size = {10, 10};
    far.localPosition = {800, 800, 0};
    Recorder& runner = Make("runner");
    Recorder& victim = Make("victim");
    // Hidden during the preparing frame, so its first run and its clip's event at time 0 fall in
    // the frame under test.
    Recorder& animated = MakeHidden("animated");
    AnimationClip clip{"pulse", 1, false, {}, {{0, "ev"}}};
    animated.object().AddComponent<Animator>().states.push_back({clip, ""});
    world.RegisterScene("next", [&](World&) { log.push_back("scene:built"); });
    // A frame to prepare: it uses up the first runs of the shown objects and lets the world see
    // the two trigger boxes apart.
    world.Step(World::kFixedStep);

    // Arm one of everything for the frame under test.
    far.localPosition = {505, 505, 0};
    // "far" now stands 5 units from "near" on both axes, so their 10-unit boxes overlap and the
    // contact is new in this frame. "fresh" is the only recorder with recordUpdates on, so it
    // alone writes an Update.
    Recorder& fresh = Make("fresh");
    fresh.recordUpdates = true;
    runner.Invoke("call", 0, [&] { log.push_back("timed:call"); });
    runner.StartSequence(NoteAfter(log, NextFrame(), "sequence:next"));
    runner.StartSequence(NoteAfter(log, EndOfFrame(), "sequence:end"));
    // Created and Shown are written inside this call and cleared below, so the frame shows only
    // the FirstRun.
    animated.object().SetActive(true);
    world.Destroy(victim.object());
    world.LoadScene("next");
    // Loading a scene destroys the roots that are not kept, and their Hidden and Destroyed would
    // fill the log. "victim" goes regardless, because it was queued by name.
    for (auto& root : world.roots()) root->dontDestroyOnLoad = true;
    // Writes into the shared log, so drawing takes its place among the other phases.
    RecordingCanvas canvas(&log);
    world.canvas = &canvas;
    log.clear();

    world.Step(World::kFixedStep, {{InputEvent::Kind::Press, 0, {100, 100}}});
    // In order: input, triggers, first runs, updates, sequences waiting for the next frame, timed
    // calls, animators, drawing, sequences waiting for the end of the frame, destroys, scene load.
    // Drawing comes before the destroys, so an object destroyed this frame can still be seen in
    // it.
    EXPECT_EQ(log, (EventLog{"button:PointerDown", "near:TriggerEnter:far", "animated:FirstRun",
                             "fresh:FirstRun", "fresh:Update", "sequence:next", "timed:call",
                             "animated:AnimationEvent:ev", "canvas:clear",
                             "canvas:sprite panel 50,50 100x100 a=1.000000", "sequence:end",
                             "victim:Hidden", "victim:Destroyed", "scene:built"}));
    // The canvas is local to this test and ends before the world does.
    world.canvas = nullptr;
}

// An object that asks for its own destruction while it is being created (a second copy of a
// one-instance behaviour) must not get its first-run step: that step would act on shared state.
TEST_F(LifecycleTest, AnObjectQueuedForDestructionGetsNoFirstRun) {
    struct Case {
        const char* name;
        bool destroyParent;  // the parent is queued, the child is not asked about
    } cases[] = {{"itself", false}, {"its parent", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The world is shared by both cases. Survivors of the first have had their first run and
        // write no second one, so an empty log is enough to separate the two.
        log.clear();
        Recorder& parent = Make(std::string("parent-") + c.name);
        Recorder& child = Make(std::string("child-") + c.name, &parent.object());
        // Shows that first runs did take place in this frame, so a missing line means the object
        // was passed over.
        Make(std::string("bystander-") + c.name);
        world.Destroy(c.destroyParent ? parent.object() : child.object());
        Frame();
        const EventLog firstRuns = Only("FirstRun");
        // Queuing the child leaves its parent's first run alone, while queuing the parent takes
        // the child's away as well.
        const EventLog expected = c.destroyParent
                                      ? EventLog{"bystander-" + std::string(c.name) + ":FirstRun"}
                                      : EventLog{"parent-" + std::string(c.name) + ":FirstRun",
                                                 "bystander-" + std::string(c.name) + ":FirstRun"};
        EXPECT_EQ(firstRuns, expected);
    }
}

}  // namespace
}  // namespace engine::testing
