// The world finds updates, drawings, hits and animators through lists it keeps as the scene
// changes: their order must stay the hierarchy's, and a phase must survive what game code does
// to the scene while the phase runs.
#include <functional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ui.h"
#include "engine_fixture.h"

namespace engine::testing {
namespace {

// ------------------------------------------------------------------ order against the tree

// On every third object, so the first one shown is seldom the first object.
class Marker final : public Cloneable<Marker, Behaviour> {};

// A scene changed at random, one step at a time; after each step what the world updates, draws,
// finds by type and hits is compared with what a walk over the tree itself says.
class ListOrderTest : public EngineTest {
  protected:
    // A 10 x 10 object at the origin with a recorder and an image named after it, so every
    // object is under the point the hit test asks about.
    Object& Add(Object* parent, bool hidden) {
        // The number is taken and the counter moved on here, so the test for a Marker below sees
        // one more than the number in the name: o2, o5 and o8 get one.
        Object& o = world.CreateObject("o" + std::to_string(next_++), parent);
        o.size = {10, 10};
        // Hidden before the components go on, so a hidden object's recorder runs no handlers until
        // something shows it.
        if (hidden) o.SetActive(false);
        o.AddComponent<Recorder>(log).recordUpdates = true;
        o.AddComponent<Image>().sprite = o.name();
        if (next_ % 3 == 0) o.AddComponent<Marker>();
        objects_.push_back(&o);
        return o;
    }
    // Clones get names of their own, so the logs tell them apart.
    void Rename(Object& o) {
        // The recorder reads the object's name when it writes an event, but an image's sprite is a
        // copy of the old name, so the images need renaming as well. Two images on one object end
        // up with the same sprite name, without the "+".
        o.SetName("o" + std::to_string(next_++));
        for (auto& c : o.components())
            if (auto* image = dynamic_cast<Image*>(c.get())) image->sprite = o.name();
        // Each object of the cloned tree is registered, so later steps can pick the children as
        // well as the clone's root.
        objects_.push_back(&o);
        for (auto& child : o.children()) Rename(*child);
    }
    // A random live object. With `orNull` one more index is drawn, and that index stands for null:
    // with five objects, 0 to 4 name an object and 5 gives null, which callers use for "at the
    // roots". Without it, null comes back only when no object is left.
    Object* Pick(std::mt19937& random, bool orNull = false) {
        // Handles of destroyed objects are dropped before the count is taken, so an index below
        // size() leads to a live object.
        std::erase_if(objects_, [](const ObjectRef& r) { return !r; });
        const auto n = static_cast<int>(objects_.size()) + (orNull ? 1 : 0);
        // The distribution needs a range of at least one value; with n at 0 its upper bound would
        // be -1.
        if (n == 0) return nullptr;
        const auto i =
            static_cast<std::size_t>(std::uniform_int_distribution<int>(0, n - 1)(random));
        return i < objects_.size() ? objects_[i].get() : nullptr;
    }

    // Writes parents before children and siblings in order. A hidden or destroyed object ends the
    // walk there, so what lies below it is left out even when its own activeSelf is true.
    static void Walk(const Object& o, std::vector<const Object*>& out) {
        if (!o.activeSelf() || o.destroyed()) return;
        out.push_back(&o);
        for (auto& child : o.children()) Walk(*child, out);
    }
    std::vector<const Object*> ShownInOrder() const {
        std::vector<const Object*> out;
        for (auto& root : world.roots()) Walk(*root, out);
        return out;
    }
    // The alpha an object is drawn with: the product of the groups from its root down to itself,
    // taken as 0 once it falls to 0.001 or less. GetComponent gives the first group on an object,
    // so a second one added by a later step does not count.
    static float Fade(const Object& o) {
        float alpha = 1;
        std::vector<const Object*> chain;
        for (const Object* p = &o; p; p = p->parent()) chain.insert(chain.begin(), p);
        for (const Object* p : chain)
            if (auto* group = p->GetComponent<CanvasGroup>())
                if ((alpha *= group->alpha) <= 0.001f) return 0;
        return alpha;
    }
    // One group that does not block raycasts or is not interactable, on the object or on an
    // ancestor, takes the object out of the hit test. Alpha is not looked at, so a fully faded
    // object can still be hit.
    static bool Blocked(const Object& o) {
        for (const Object* p = &o; p; p = p->parent())
            if (auto* group = p->GetComponent<CanvasGroup>();
                group && (!group->blocksRaycasts || !group->interactable))
                return true;
        return false;
    }

    EventLog ExpectedUpdates() const {
        EventLog out;
        // Add gives each object one recorder with recordUpdates on, so one line is expected for
        // each shown object.
        for (const Object* o : ShownInOrder()) out.push_back(o->name() + ":Update");
        return out;
    }
    EventLog ExpectedSprites() const {
        EventLog out;
        for (const Object* o : ShownInOrder()) {
            if (Fade(*o) <= 0) continue;
            // Images of one object follow each other in the order they were added: "o3" and then
            // "o3+". A disabled image is left out without affecting the others.
            for (auto& c : o->components())
                if (auto* image = dynamic_cast<Image*>(c.get()); image && image->enabled())
                    out.push_back(image->sprite);
        }
        return out;
    }
    const Marker* ExpectedMarker() const {
        // The first in tree order wins, even if a Marker further down the tree was created
        // earlier.
        for (const Object* o : ShownInOrder())
            if (auto* marker = o->GetComponent<Marker>()) return marker;
        return nullptr;
    }
    const Object* ExpectedHit() const {
        // What is drawn later lies on top, so each match replaces the one before and the last one
        // is the hit. No position is compared, because all the objects cover the tested point.
        const Object* hit = nullptr;
        for (const Object* o : ShownInOrder()) {
            bool takes = false;
            for (auto& c : o->components())
                if (auto* image = dynamic_cast<Image*>(c.get()); image && image->enabled())
                    takes = true;
            if (takes && !Blocked(*o)) hit = o;
        }
        return hit;
    }
    EventLog DrawnSprites() {
        canvas.calls.clear();
        // Without this a step that changed nothing visible would skip its drawing, and the empty
        // recording would look like an empty scene.
        world.ForceRedraw();
        world.Draw(canvas);
        EventLog out;
        for (const auto& call : canvas.calls) {
            // A recorded call starts with its kind, as in "sprite o3 -5,-5 10x10 a=1.000000",
            // which gives o3; "clear" is passed over. Names contain no spaces, so one read takes
            // the whole sprite name.
            std::istringstream words(call);
            std::string kind, sprite;
            words >> kind >> sprite;
            if (kind == "sprite") out.push_back(sprite);
        }
        return out;
    }

    // One random change to the scene.
    void Change(std::mt19937& random, std::string& did) {
        auto chance = [&](int percent) {
            return std::uniform_int_distribution<int>(0, 99)(random) < percent;
        };
        Object* o = Pick(random);
        // Nine equally likely kinds of change. A branch that returns before it sets `did` leaves
        // the scene alone, and the step is then traced as "nothing".
        switch (std::uniform_int_distribution<int>(0, 8)(random)) {
            case 0:
                did = "add";
                Add(Pick(random, true), chance(25));
                return;
            case 1:
                if (!o) return;
                did = "toggle " + o->name();
                o->SetActive(!o->activeSelf());
                return;
            case 2:
                // Null moves the object to the roots. The pick does not rule out `o` itself or
                // something below it; the checks after the step compare against the tree as
                // SetParent leaves it.
                if (Object* to = Pick(random, true); o) {
                    did = "move " + o->name() + " under " + (to ? to->name() : "the roots");
                    o->SetParent(to);
                }
                return;
            case 3:
                if (!o) return;
                did = "last " + o->name();
                o->SetAsLastSibling();
                return;
            case 4:
                // Keeps the scene from running empty. A destroy takes the whole subtree with it,
                // so the count can still drop below five in one step.
                if (!o || objects_.size() < 6) return;
                did = "destroy " + o->name();
                world.Destroy(*o);
                return;
            case 5:
                // A clone copies a whole subtree, so without a limit the scene could keep
                // doubling. The limit is checked before cloning: 39 objects with a subtree of 20
                // still grow to 59.
                if (Object* under = Pick(random, true); o && objects_.size() < 40) {
                    did = "clone " + o->name();
                    Rename(world.Clone(*o, under));
                }
                return;
            case 6: {
                if (!o) return;
                did = "group on " + o->name();
                auto& group = o->AddComponent<CanvasGroup>();
                // Only 0 or 1, so the products in Fade are exact and the comparison does not
                // depend on rounding.
                group.alpha = chance(30) ? 0.f : 1.f;
                group.blocksRaycasts = chance(70);
                return;
            }
            case 7:
                if (!o) return;
                did = "second image on " + o->name();
                // The suffix tells the two images apart in the drawn list, so their order within
                // the object is checked too.
                o->AddComponent<Image>().sprite = o->name() + "+";
                return;
            default:
                if (!o) return;
                did = "switch an image on " + o->name();
                for (auto& c : o->components())
                    if (auto* image = dynamic_cast<Image*>(c.get())) {
                        // Only the first image is switched, so an object with two can reach the
                        // state where just the second is drawn.
                        image->SetEnabled(!image->enabled());
                        return;
                    }
                return;
        }
    }

    RecordingCanvas canvas;
    // Handles rather than pointers: a destroy also empties those of the children that go with it,
    // and Pick then drops them.
    std::vector<ObjectRef> objects_;
    // Not reset between seeds, so a name is not used twice within the test.
    int next_ = 0;
};

TEST_F(ListOrderTest, UpdatesDrawingsAndHitsFollowTheTreeThroughEveryKindOfChange) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        // Three roots with one child each: for the first seed o3 goes under o0, o4 under o1 and o5
        // under o2.
        for (int i = 0; i < 6; ++i) Add(i < 3 ? nullptr : objects_[i - 3].get(), false);
        for (int step = 0; step < 300; ++step) {
            std::string did = "nothing";
            Change(random, did);
            SCOPED_TRACE("step " + std::to_string(step) + ": " + did);
            Frame();  // first runs and destroys
            // Only the second frame is compared, because a destroy queued by the change is carried
            // out at the end of the first.
            log.clear();
            Frame();
            // ASSERT stops at the first mismatch, so the trace names the change that caused it and
            // not the steps that inherited the damage.
            ASSERT_EQ(Only("Update"), ExpectedUpdates());
            ASSERT_EQ(DrawnSprites(), ExpectedSprites());
            ASSERT_EQ(world.HitTest({0, 0}), ExpectedHit());
            ASSERT_EQ(world.FindObjectOfType<Marker>(), ExpectedMarker());
        }
        // Destroy only queues, so the list of roots does not change under this loop; the next
        // frame removes them.
        for (auto& root : world.roots()) world.Destroy(*root);
        Frame();
        // The next seed finds its parents by index. With the emptied handles still in front,
        // objects_[0] would give null and its three children would become roots.
        objects_.clear();
        EXPECT_EQ(world.HitTest({0, 0}), nullptr);
        EXPECT_TRUE(DrawnSprites().empty());
    }
}

// Found by type: a final type by its exact type, a base by what derives from it, the first of
// two in the order they were added.
TEST_F(EngineTest, ComponentsAreFoundByTheirTypeOrABaseInTheOrderAdded) {
    Object& o = world.CreateObject("o");
    Object& child = world.CreateObject("child", &o);
    Image& first = o.AddComponent<Image>();
    Label& label = o.AddComponent<Label>();
    Marker& marker = o.AddComponent<Marker>();
    Image& second = o.AddComponent<Image>();
    Image& below = child.AddComponent<Image>();
    EXPECT_EQ(o.GetComponent<Image>(), &first);
    EXPECT_EQ(o.GetComponent<const Image>(), &first);
    // A base type matches whichever derived component was added first, here the image and not the
    // label after it.
    EXPECT_EQ(o.GetComponent<Graphic>(), &first);
    EXPECT_EQ(o.GetComponent<Label>(), &label);
    EXPECT_EQ(o.GetComponent<Marker>(), &marker);
    // The image and the label were added earlier but are passed over, so they do not count as
    // behaviours; the marker does.
    EXPECT_EQ(o.GetComponent<Behaviour>(), &marker);
    EXPECT_EQ(o.GetComponent<Button>(), nullptr);
    // GetComponent looks at the object alone: neither the parent's label is found from the child,
    // nor the other way round.
    EXPECT_EQ(child.GetComponent<Label>(), nullptr);
    EXPECT_EQ(o.GetComponentInChildren<Label>(), &label);
    std::vector<Image*> images;
    o.GetComponentsInChildren(images);
    // The object's own components come before those of its children.
    EXPECT_EQ(images, (std::vector<Image*>{&first, &second, &below}));
    EXPECT_EQ(world.FindObjectOfType<Marker>(), &marker);
    EXPECT_EQ(world.FindObjectOfType<Behaviour>(), &marker);
}

// ------------------------------------------------------------------ changes during a phase

// Four roots in order; "actor" does something to the scene in its update, once. "resting" was
// shown and started, then hidden.
class SceneFixture : public EngineTest {
  protected:
    void SetUp() override {
        for (const char* name : {"first", "actor", "later", "resting"})
            Make(name).recordUpdates = true;
        world.RegisterScene("elsewhere", [this](World& w) {
            w.CreateObject("fresh").AddComponent<Recorder>(log).recordUpdates = true;
        });
        // Gets the first runs over with, so the cases see updates alone. "resting" is hidden only
        // afterwards, so showing it again later needs no new first run.
        Frame();
        Find("resting").SetActive(false);
        log.clear();
    }

  public:
    // Public, as is events(), because the functions in kChanges are not members. The name must
    // exist, since the result is dereferenced; a test that expects an object to be gone asks the
    // world directly.
    Object& Find(const char* name) { return *world.FindByName(name); }
    EventLog& events() { return log; }
};

struct ChangeCase {
    // Becomes the test's name, so it may hold only letters and digits.
    const char* what;
    // Called once from inside the actor's Update, when "first" has already updated and "later" has
    // not.
    std::function<void(World&, SceneFixture&)> act;
    EventLog thisFrame;
    EventLog nextFrame;
};

const ChangeCase kChanges[] = {
    {"DestroysOneBeforeAndOneAfterItselfAtTheEndOfTheFrame",
     [](World& w, SceneFixture& t) {
         // Both still update in this frame, since a destroy waits for its end; the next frame has
         // the actor alone.
         w.Destroy(t.Find("first"));
         w.Destroy(t.Find("later"));
     },
     {"first:Update", "actor:Update", "later:Update"},
     {"actor:Update"}},
    {"HidesTheOneAfterIt",
     [](World&, SceneFixture& t) { t.Find("later").SetActive(false); },
     {"first:Update", "actor:Update"},
     {"first:Update", "actor:Update"}},
    {"HidesTheOneAfterItAndShowsItAgain",
     [](World&, SceneFixture& t) {
         // What counts is the state when its turn comes: hidden and shown again before that,
         // "later" keeps its place in the running phase.
         t.Find("later").SetActive(false);
         t.Find("later").SetActive(true);
     },
     {"first:Update", "actor:Update", "later:Update"},
     {"first:Update", "actor:Update", "later:Update"}},
    {"ShowsOneThatRestedWhichUpdatesFromTheNextFrame",
     [](World&, SceneFixture& t) { t.Find("resting").SetActive(true); },
     {"first:Update", "actor:Update", "later:Update"},
     {"first:Update", "actor:Update", "later:Update", "resting:Update"}},
    {"HidesItself",
     [](World&, SceneFixture& t) { t.Find("actor").SetActive(false); },
     {"first:Update", "actor:Update", "later:Update"},
     {"first:Update", "later:Update"}},
    {"MovesTheOneAfterItUnderTheOneBefore",
     [](World&, SceneFixture& t) { t.Find("later").SetParent(&t.Find("first")); },
     {"first:Update", "actor:Update", "later:Update"},
     {"first:Update", "later:Update", "actor:Update"}},
    {"AddsABehaviourToTheOneBefore",
     [](World&, SceneFixture& t) {
         // The new recorder writes under the same object name, so from the next frame
         // "first:Update" appears twice, ahead of the actor.
         t.Find("first").AddComponent<Recorder>(t.events()).recordUpdates = true;
     },
     {"first:Update", "actor:Update", "later:Update"},
     {"first:Update", "first:Update", "actor:Update", "later:Update"}},
    {"LoadsASceneAtOnceAndWhatThatDestroysIsNotUpdated",
     [](World& w, SceneFixture& t) {
         // The load destroys what is not kept, and the actor's own hook is still running at this
         // point, so the actor has to stay. Among the roots it then comes before "fresh".
         t.Find("actor").dontDestroyOnLoad = true;
         w.LoadSceneNow("elsewhere");
     },
     {"first:Update", "actor:Update"},
     {"actor:Update", "fresh:Update"}},
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.what; }

class ChangeDuringUpdate : public SceneFixture, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeDuringUpdate, PhaseSeesWhoWasShownAtItsStartAndSkipsWhoLeftSince) {
    const ChangeCase& c = GetParam();
    bool done = false;
    Find("actor").GetComponent<Recorder>()->hook = [&](Recorder&, std::string_view event) {
        if (event != "Update" || done) return;
        // The second frame calls the hook again, and a repeated change would spoil it: in the
        // first case "later" is gone by then and Find would have nothing to return.
        done = true;
        c.act(world, *this);
    };
    Frame();
    // The recorder writes its line before it calls the hook, so the actor appears here even in the
    // case where it hides itself.
    EXPECT_EQ(Only("Update"), c.thisFrame);
    log.clear();
    Frame();
    EXPECT_EQ(Only("Update"), c.nextFrame);
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangeDuringUpdate, ::testing::ValuesIn(kChanges),
                         [](const auto& param) { return std::string(param.param.what); });

using ChangeDuringAnimation = SceneFixture;

TEST_F(ChangeDuringAnimation, AnEventThatLoadsASceneStopsTheRestOfTheAnimators) {
    AnimationClip clip;
    clip.name = "pop";
    clip.length = 1;
    // At time 0, so the event is due in the first frame that runs the animator.
    clip.events.push_back({0, "pop"});
    for (const char* name : {"first", "later"})
        Find(name).AddComponent<Animator>().states.push_back({clip, ""});
    // Its hook starts the load, so it must outlive the scene being replaced.
    Find("first").dontDestroyOnLoad = true;
    Find("first").GetComponent<Recorder>()->hook = [&](Recorder&, std::string_view event) {
        if (event == "AnimationEvent:pop") world.LoadSceneNow("elsewhere");
    };
    Frame();
    // "later" had the same event due in this frame; the load destroyed it before its animator's
    // turn.
    EXPECT_EQ(Only("AnimationEvent:pop"), (EventLog{"first:AnimationEvent:pop"}));
    EXPECT_EQ(world.FindByName("later"), nullptr);
    ASSERT_NE(world.FindByName("fresh"), nullptr);
}

}  // namespace
}  // namespace engine::testing
