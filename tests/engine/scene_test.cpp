// Scene loading by name, survivors across loads, and cloning with remapped references.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/sequence.h"
#include "engine/ui.h"
#include "engine_fixture.h"

namespace engine::testing {
namespace {

// The loop has no exit, so the sequence lasts until the engine drops it. The coroutine frame owns
// its copy of the note, but the log is a reference and must outlive the sequence.
Sequence Ticker(EventLog& log, std::string note) {
    while (true) {
        co_await NextFrame();
        log.push_back(note);
    }
}

// The name is read after the wait, so the entry shows which scene is in place when EndOfFrame
// resumes.
Sequence NoteSceneAtEndOfFrame(World& world, EventLog& log) {
    co_await EndOfFrame();
    log.push_back("end of frame in " + world.sceneName());
}

class SceneTest : public EngineTest {
  protected:
    // Leaves the world in Menu with an empty log. The extra Frame lets menu's FirstRun pass before
    // the log is cleared. The flag sits on a child, which lets the tests show that
    // dontDestroyOnLoad counts on roots only.
    void SetUp() override {
        world.RegisterScene("Menu", [this](World& w) {
            Recorder& menu = w.CreateObject("menu").AddComponent<Recorder>(log);
            w.CreateObject("flagged", &menu.object()).dontDestroyOnLoad = true;
        });
        world.RegisterScene(
            "Stages", [this](World& w) { w.CreateObject("stages").AddComponent<Recorder>(log); });
        world.LoadSceneNow("Menu");
        Frame();
        log.clear();
    }
};

TEST_F(SceneTest, LoadSceneIsAppliedAtTheEndOfTheFrame) {
    Recorder& menu = *world.FindObjectOfType<Recorder>();
    bool asked = false;
    // The hook hears Update although no menu:Update entry is logged. It asks for the load in
    // mid-frame and starts a sequence beside it, so the log can show which of the two takes effect
    // first.
    menu.hook = [&](Recorder& self, std::string_view event) {
        if (event != "Update" || asked) return;
        asked = true;
        self.world().LoadScene("Stages");
        self.StartSequence(NoteSceneAtEndOfFrame(self.world(), log));
    };
    Frame();
    // One frame holds the whole switch: the end-of-frame sequence still sees Menu, then the old
    // scene is hidden and destroyed, then the new one is created. FirstRun waits for the next
    // frame.
    EXPECT_EQ(log, (EventLog{"end of frame in Menu", "menu:Hidden", "menu:Destroyed",
                             "stages:Created", "stages:Shown"}));
    EXPECT_EQ(world.sceneName(), "Stages");
    EXPECT_EQ(world.FindByName("menu"), nullptr);
    EXPECT_EQ(world.FindByName("flagged"), nullptr) << "only roots survive a load";
    log.clear();
    Frame();
    EXPECT_EQ(log, EventLog{"stages:FirstRun"});
}

TEST_F(SceneTest, ObjectsMarkedToSurviveCarryOverUntouched) {
    Recorder& music = Make("music");
    Recorder& note = Make("note", &music.object());
    // Only the root is marked. Its child note is carried over with it, without a mark of its own.
    music.object().dontDestroyOnLoad = true;
    music.StartSequence(Ticker(log, "tick"));
    music.Invoke("later", 0.5f, [&] { log.push_back("later"); });
    Ref<Recorder> noteRef(&note);
    Frame();
    log.clear();

    world.LoadScene("Stages");
    Frame();
    // No entry from music or note belongs here: survivors are not hidden or created again. The
    // tick comes first because sequences resume before the load is applied.
    EXPECT_EQ(
        log, (EventLog{"tick", "menu:Hidden", "menu:Destroyed", "stages:Created", "stages:Shown"}));
    EXPECT_TRUE(noteRef);
    EXPECT_EQ(world.roots().size(), 2u);
    EXPECT_EQ(world.FindByName("music"), &music.object());
    log.clear();
    // Two of the timed call's 30 frames (0.5 s at 1/60 s each) have already passed, so it falls
    // due about 28 frames into this stretch. Timers or sequences lost in the load would show as
    // missing entries.
    world.StepSeconds(0.5f);
    EXPECT_EQ(Only("Hidden"), EventLog{});
    EXPECT_EQ(std::count(log.begin(), log.end(), "later"), 1);
    EXPECT_GT(std::count(log.begin(), log.end(), "tick"), 20);
}

TEST_F(SceneTest, AsyncLoadSetsDoneWhenTheSceneIsInPlace) {
    auto load = world.LoadSceneAsync("Stages");
    ASSERT_TRUE(load);
    EXPECT_FALSE(load->done);
    EXPECT_EQ(load->scene, "Stages");
    int frames = 0;
    float progress = load->progress;
    // The old scene must stay whole until done turns true, so it is checked before each frame. The
    // limit of 10 frames ends the loop if the load never finishes.
    while (!load->done && frames < 10) {
        EXPECT_EQ(world.sceneName(), "Menu");
        EXPECT_NE(world.FindByName("menu"), nullptr);
        Frame();
        ++frames;
        EXPECT_GE(load->progress, progress);
        progress = load->progress;
    }
    EXPECT_TRUE(load->done);
    EXPECT_GT(frames, 1) << "an async load takes more than the frame it was asked in";
    EXPECT_EQ(load->progress, 1);
    EXPECT_EQ(world.sceneName(), "Stages");
    EXPECT_EQ(world.FindByName("menu"), nullptr);
    EXPECT_NE(world.FindByName("stages"), nullptr);
}

TEST_F(SceneTest, UnknownSceneNameIsLoggedAndChangesNothing) {
    RecordingLog recording;
    // Each of the three ways to load logs one line at the moment of asking, which makes 3. The ten
    // frames below show that nothing was queued. The async call still returns a handle, but its
    // done flag stays false.
    world.LoadScene("Nowhere");
    EXPECT_TRUE(recording.Contains("Nowhere")) << "logged when asked";
    auto load = world.LoadSceneAsync("Nowhere");
    world.LoadSceneNow("Nowhere");
    EXPECT_EQ(recording.lines().size(), 3u);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(recording.lines().size(), 3u);
    EXPECT_FALSE(load->done);
    EXPECT_EQ(world.sceneName(), "Menu");
    EXPECT_NE(world.FindByName("menu"), nullptr);
    EXPECT_EQ(Only("Hidden"), EventLog{});
}

// ---------------------------------------------------------------- clone

class Linker : public Cloneable<Linker, Behaviour> {
  public:
    ObjectRef target;
    Ref<Linker> peer;
    Ref<Image> image;
    std::vector<ObjectRef> list;
    int authored = 0;
    // Swaps each reference whose target lies in the cloned tree for the matching clone and leaves
    // the others alone. A new reference field has to be added here too, or a copy would go on
    // pointing into the original. The authored number is plain data and needs no remapping.
    void RemapReferences(const CloneMap& map) override {
        map.Remap(target);
        map.Remap(peer);
        map.Remap(image);
        map.Remap(list);
    }
};

class CloneTest : public EngineTest {
  protected:
    // Sets up references in both directions: from card down to its child, from the child back up,
    // and out of the tree to the board. Remapping therefore can't rely on targets being cloned
    // before their users.
    void SetUp() override {
        board = &world.CreateObject("board");
        boardImage = &board->AddComponent<Image>();
        card = &world.CreateObject("card");
        card->SetTag("Card");
        card->size = {120, 160};
        card->localScale = {2, 2, 1};
        card->rotation = 15;
        auto& image = card->AddComponent<Image>();
        image.sprite = "tile";
        image.color = Color::Bytes(200, 10, 10);
        card->AddComponent<Label>().text = u"hi";
        cardLinker = &card->AddComponent<Linker>();
        face = &world.CreateObject("face", card);
        face->localPosition = {0, -30, 0};
        faceImage = &face->AddComponent<Image>();
        faceLinker = &face->AddComponent<Linker>();
        back = &world.CreateObject("back", card);
        back->SetActive(false);

        cardLinker->target = face;
        cardLinker->peer = faceLinker;
        cardLinker->image = boardImage;  // outside the cloned tree
        cardLinker->list = {face, board, card};
        cardLinker->authored = 7;
        faceLinker->target = card;
        faceLinker->peer = cardLinker;
        faceLinker->image = faceImage;
    }
    Object* board;
    Image* boardImage;
    Object* card;
    Linker* cardLinker;
    Object* face;
    Image* faceImage;
    Linker* faceLinker;
    Object* back;
};

TEST_F(CloneTest, CopiesTheTreeAndItsComponents) {
    const Vec3 at{300, 400, 0};
    Object& copy = world.Clone(*card, board, &at);
    ASSERT_NE(&copy, card);
    EXPECT_EQ(copy.name(), "card");
    EXPECT_EQ(copy.tag(), "Card");
    EXPECT_EQ(copy.parent(), board);
    EXPECT_EQ(copy.position(), at);
    EXPECT_EQ(copy.localScale, (Vec3{2, 2, 1}));
    EXPECT_EQ(copy.rotation, 15);
    EXPECT_EQ(copy.size, (Vec2{120, 160}));
    ASSERT_EQ(copy.children().size(), 2u);
    EXPECT_EQ(copy.Child(0)->name(), "face");
    EXPECT_EQ(copy.Child(0)->localPosition, (Vec3{0, -30, 0}));
    EXPECT_FALSE(copy.Child(1)->activeSelf()) << "a hidden child stays hidden";
    EXPECT_EQ(copy.GetComponent<Image>()->sprite, "tile");
    EXPECT_EQ(copy.GetComponent<Image>()->color, Color::Bytes(200, 10, 10));
    EXPECT_EQ(copy.GetComponent<Label>()->text, u"hi");
    EXPECT_EQ(copy.GetComponent<Linker>()->authored, 7);
    EXPECT_NE(copy.GetComponent<Image>(), card->GetComponent<Image>());
    EXPECT_EQ(&copy.GetComponent<Image>()->object(), &copy);
    EXPECT_EQ(world.FindAllWithTag("Card").size(), 2u);
}

TEST_F(CloneTest, ReferencesInsideTheTreePointToTheClonesAndOthersStay) {
    Object& copy = world.Clone(*card, nullptr);
    Object* copyFace = copy.Child(0);
    auto* copyLinker = copy.GetComponent<Linker>();
    auto* copyFaceLinker = copyFace->GetComponent<Linker>();

    EXPECT_EQ(copyLinker->target.get(), copyFace);
    EXPECT_EQ(copyLinker->peer.get(), copyFaceLinker);
    EXPECT_EQ(copyLinker->image.get(), boardImage);
    // The list {face, board, card} becomes {copyFace, board, copy}: the order is kept and each
    // entry is remapped on its own.
    ASSERT_EQ(copyLinker->list.size(), 3u);
    EXPECT_EQ(copyLinker->list[0].get(), copyFace);
    EXPECT_EQ(copyLinker->list[1].get(), board);
    EXPECT_EQ(copyLinker->list[2].get(), &copy);
    EXPECT_EQ(copyFaceLinker->target.get(), &copy);
    EXPECT_EQ(copyFaceLinker->peer.get(), copyLinker);
    EXPECT_EQ(copyFaceLinker->image.get(), copyFace->GetComponent<Image>());

    // The original keeps its own references.
    EXPECT_EQ(cardLinker->target.get(), face);
    EXPECT_EQ(faceLinker->peer.get(), cardLinker);

    // The copy's references are its own: they outlive the original.
    world.Destroy(*card);
    // Destroy is applied at the end of a frame, so the original is gone only after this step.
    Frame();
    EXPECT_EQ(copyLinker->target.get(), copyFace);
    EXPECT_EQ(copyFaceLinker->image.get(), copyFace->GetComponent<Image>());
    EXPECT_EQ(copyLinker->image.get(), boardImage);
}

TEST_F(CloneTest, CloneRunsCreatedAtOnceAndFirstRunNextFrame) {
    card->AddComponent<Recorder>(log);
    face->AddComponent<Recorder>(log);
    back->AddComponent<Recorder>(log);
    Frame();
    log.clear();

    Object& copy = world.Clone(*card, nullptr);
    // The new name comes after Clone has returned, so Created and Shown were logged as card, and
    // FirstRun a frame later as copy.
    copy.SetName("copy");
    EXPECT_EQ(log, (EventLog{"card:Created", "card:Shown", "face:Created", "face:Shown"}))
        << "the hidden child wakes only when shown";
    log.clear();
    Frame();
    EXPECT_EQ(log, (EventLog{"copy:FirstRun", "face:FirstRun"}));
}

TEST_F(CloneTest, CloneInsideABuildScopeWaitsForTheScope) {
    card->AddComponent<Recorder>(log);
    log.clear();
    {
        // Created and Shown are held back while the scope is open and delivered when it closes,
        // hence the second check outside the braces.
        World::BuildScope scope(world);
        world.Clone(*card, nullptr);
        EXPECT_TRUE(log.empty());
    }
    EXPECT_EQ(log, (EventLog{"card:Created", "card:Shown"}));
}

TEST_F(CloneTest, CloneOfAHiddenObjectWakesWhenShown) {
    // Hiding the card before it gets its Recorder keeps the original silent, so the entries below
    // can come only from the copy.
    card->SetActive(false);
    card->AddComponent<Recorder>(log);
    Object& copy = world.Clone(*card, nullptr);
    EXPECT_TRUE(log.empty());
    copy.SetActive(true);
    EXPECT_EQ(log, (EventLog{"card:Created", "card:Shown"}));
}

}  // namespace
}  // namespace engine::testing
