#pragma once
// The world: the live scene, its services and the frame loop.
//
// One frame, in order:
//   1. input events and pointer routing
//   2. fixed physics steps (0.02 s of game time each) with trigger enter/leave
//   3. pending first runs, in hierarchy order (parents before children)
//   4. per-frame steps (Update)
//   5. due timed sequences
//   6. due timed calls
//   7. animation advance and its events
//   8. layout and draw
//   9. end-of-frame resumptions
//  10. deferred destroys
//  11. a requested scene load
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/platform.h"
#include "engine/render.h"

namespace engine {

class KeyValueStore;

struct DrawCommand;

// The progress of an asynchronous scene load.
struct AsyncLoad {
    std::string scene;
    bool done = false;
    float progress = 0;
};

class World {
  public:
    // Services default to in-memory, recording versions; the app replaces them.
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- services ---
    KeyValueStore& store() { return *store_; }
    void SetStore(std::unique_ptr<KeyValueStore> store);
    AudioSink& audio() { return *audio_; }
    void SetAudio(AudioSink* audio) { audio_ = audio ? audio : &recordingAudio_; }
    RecordingAudio& recordingAudio() { return recordingAudio_; }
    Platform& platform() { return *platform_; }
    void SetPlatform(Platform* platform) { platform_ = platform ? platform : &recordingPlatform_; }
    RecordingPlatform& recordingPlatform() { return recordingPlatform_; }
    TextMeasurer& measurer() { return measurer_; }
    void SetMeasurer(TextMeasurer* m) { measurer_.SetInner(m ? m : &approximateMeasurer_); }
    const InputState& input() const { return input_; }
    InputState& mutableInput() { return input_; }

    // --- time ---
    float timeScale = 1;
    float deltaTime() const { return deltaTime_; }          // game seconds of this frame
    float realDeltaTime() const { return realDeltaTime_; }  // real seconds of this frame
    double time() const { return gameTime_; }
    double realTime() const { return realTime_; }
    long frameCount() const { return frame_; }

    // --- objects ---
    // A new shown object under `parent` (null: a root of the scene).
    Object& CreateObject(std::string name, Object* parent = nullptr);
    // Copies `original`, its children and their components under `parent`, at `position` (world)
    // when given; references inside the copied tree point to the copies. Created/Shown run at once.
    Object& Clone(const Object& original, Object* parent, const Vec3* position = nullptr);
    // Deferred to the end of the frame.
    void Destroy(Object& object);
    const std::vector<std::shared_ptr<Object>>& roots() const { return roots_; }

    // First shown object with this tag, or null.
    Object* FindWithTag(std::string_view tag) const;
    std::vector<Object*> FindAllWithTag(std::string_view tag) const;
    // First shown object with a component of type T (in hierarchy order).
    template <class T>
    T* FindObjectOfType() const {
        if constexpr (std::is_base_of_v<Behaviour, T>) {
            // The behaviours of shown objects in hierarchy order are one list: no tree walk. The
            // answer is kept until a list changes: every tile of a level asks for its manager
            // in its first run, and one dynamic_cast per shown behaviour each time added up.
            FirstOfType& kept = firstOfType_[&typeid(T)];
            if (kept.version != listsVersion_) {
                kept.found = nullptr;
                for (Component* c : lists_[kUpdates])
                    if (auto* t = ComponentAs<T>(c)) {
                        kept.found = t;
                        break;
                    }
                kept.version = listsVersion_;
            }
            return static_cast<T*>(kept.found);
        } else {
            for (auto& root : roots_)
                if (auto* t = root->GetComponentInChildren<T>()) return t;
            return nullptr;
        }
    }
    Object* FindByName(std::string_view name) const;

    // While a build scope is open, showing objects and adding components run no lifecycle
    // handlers; closing the scope runs Created/Shown for everything shown, in hierarchy order.
    // Scene builders use it so authored fields are set before the behaviours wake.
    class BuildScope {
      public:
        explicit BuildScope(World& world);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

      private:
        World& world_;
    };

    // --- scenes ---
    using SceneBuilder = std::function<void(World&)>;
    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(std::string_view name) const;
    // Replaces the scene at the end of this frame; objects marked dontDestroyOnLoad stay.
    void LoadScene(std::string_view name);
    // Like LoadScene, but over a few frames; the handle's done flag is set once it is applied.
    std::shared_ptr<AsyncLoad> LoadSceneAsync(std::string_view name);
    // Builds a scene at once (start-up and tests).
    void LoadSceneNow(std::string_view name);
    const std::string& sceneName() const { return sceneName_; }

    // --- frames ---
    // Runs one frame of `realSeconds` real time with the given pointer events.
    void Step(float realSeconds, const std::vector<InputEvent>& events = {});
    // Steps `count` frames of 1/60 s.
    void StepFrames(int count);
    // Steps 1/60 s frames until `seconds` of game time have passed (at time scale 0, until
    // `seconds` of real time have).
    void StepSeconds(float seconds);
    // Draws the current scene into `canvas`, or keeps the last picture when nothing changed.
    // Returns false when the frame was identical to the previous one and nothing was drawn.
    bool Draw(Canvas& canvas);
    // Set by the app: the frame's draw phase draws into it.
    Canvas* canvas = nullptr;
    bool drewThisFrame() const { return drewThisFrame_; }
    void ForceRedraw() { forceRedraw_ = true; }
    // Real seconds from the last frame until the world next needs one if no input comes: 0
    // while anything moves, is due at once or changed in the last few frames; kNeverDue when
    // only input can change what is shown. The desktop loop sleeps that long.
    double SecondsUntilNextFrame() const;
    // Quiet frames (nothing drawn, no input) after a change before the world counts as still:
    // an Update that follows another's change acts a frame or two after it.
    static constexpr int kSettleFrames = 3;
    // Like ForceRedraw, and the canvas's picture of the still bottom of the screen is drawn again
    // too: the next frame is drawn from nothing (a cold frame).
    void ForceRedrawFromScratch() {
        forceRedraw_ = true;
        baseStale_ = true;
    }
    // Off: every command is drawn even where a later opaque one hides it (what frames drawn
    // with it left out are compared against).
    void SetLeavesOutHidden(bool leaves) { leavesOutHidden_ = leaves; }
    // The backdrop under everything, a vertical gradient; the game sets its own.
    Color backgroundTop = Color::Bytes(0, 0, 0);
    Color backgroundBottom = Color::Bytes(0, 0, 0);

    // The object a press began on (for tests and the built-in player).
    Object* pressedObject() const { return pressed_.get(); }
    // The topmost shown object under `point` that takes pointer hits, or null.
    Object* HitTest(Vec2 point) const;

    static constexpr float kFixedStep = 0.02f;
    Vec2 gravity{0, 2000};  // canvas units per second squared, downwards

  private:
    friend class Object;
    friend class Behaviour;
    friend class BuildScope;

    struct RunningSequence {
        Behaviour* owner;
        Sequence::Handle handle;
        WaitKind kind = WaitKind::None;
        double due = 0;
        long frame = 0;
        bool running = false;
        bool cancelled = false;
    };
    struct TimedCall {
        Behaviour* owner;
        std::string name;
        double due;
        std::function<void()> method;
        bool cancelled = false;
    };

    // lifecycle
    void RefreshActivation(Object& object);
    void RunHidden(Behaviour& b);
    void OnComponentAdded(Object& object, Component& component);
    void StartSequence(Behaviour& owner, Sequence sequence);
    void ResumeSequence(RunningSequence& seq);
    void StopSequences(Behaviour& owner);
    void CancelTimedCalls(Behaviour& owner);
    void Invoke(Behaviour& owner, std::string name, float delay, std::function<void()> method);
    bool IsInvoking(const Behaviour& owner, std::string_view name) const;
    void CancelInvoke(const Behaviour& owner, std::string_view name);

    // frame phases
    void RoutePointer(const std::vector<InputEvent>& events);
    // The pressed object gets its release; a button clicks only when `lifted` over it.
    void EndGesture(Vec2 at, bool lifted);
    void PhysicsSteps();
    void RunFirstRuns();
    bool FirstRunWalk(Object& object);
    void RunUpdates();
    void RunDueSequences(bool endOfFrame);
    void RunDueTimedCalls();
    void AdvanceAnimations();
    void FlushDestroys();
    void ApplySceneLoad();

    // Per-world lists of the components on shown objects, in hierarchy order (an object's
    // components in the order added, then its children's), kept current as components are added
    // and objects are shown, hidden, moved or destroyed, so no frame walks every object.
    enum ListId : int {
        kUpdates,    // behaviours
        kAnimators,  // animators
        kBodies,     // rigid bodies
        kTriggers,   // trigger boxes
        kLayouts,    // the first layout group of each object
        kGraphics,   // graphics
        kPointer,    // what may take pointer hits: graphics, buttons, behaviours
        kListCount
    };
    // What a component's type is, asked by dynamic_cast once per type.
    struct TypeClass {
        std::uint16_t kinds = 0;
        std::uint16_t lists = 0;  // all but the layouts list, which only an object's first takes
        bool layout = false, group = false, shadow = false, outline = false;
    };
    static TypeClass ClassOf(Component& component);
    void Classify(Object& object, Component& component);
    void UpdateListing(Object& object);
    void List(Object& root);
    void Unlist(Object& root);
    void InsertEntry(Component& component);
    // Hierarchy order: parents before children, siblings in order.
    static bool Precedes(const Object* a, const Object* b);
    template <class F>
    static void ForEachBehaviour(Object& object, F&& f);
    // The fade of the groups on and above `o`; 0 once one of them fades it out.
    static float FadeOf(const Object& o);
    static bool TakesHits(const Object& o);
    static bool HandlesEvents(const Object& o);
    static Object* HandlerFor(Object* hit);
    // The enabled components of a list as they stand now, for a phase that runs game code (which
    // may change the lists); Freed says whether one has gone since.
    template <class T>
    std::vector<T*> Snapshot(ListId list) const;
    bool Freed(const Component* c) const { return !freed_.empty() && freed_.count(c) > 0; }
    // While one is open, what is destroyed at once (a scene loaded inside an update) is noted in
    // freed_ so the snapshots skip it.
    class IterationScope {
      public:
        explicit IterationScope(World& world) : world_(world) { ++world_.iterating_; }
        ~IterationScope() {
            if (--world_.iterating_ == 0) world_.freed_.clear();
        }
        IterationScope(const IterationScope&) = delete;
        IterationScope& operator=(const IterationScope&) = delete;

      private:
        World& world_;
    };

    void IndexTag(Object& object, const std::string& oldTag);
    void DetachFromParent(Object& object, std::shared_ptr<Object>& holder);
    void DestroyNow(Object& object);
    std::shared_ptr<Object> CloneTree(const Object& original, CloneMap& map);
    void SendPointer(Object* target, void (Behaviour::*event)());

    std::vector<std::shared_ptr<Object>> roots_;
    std::array<std::vector<Component*>, kListCount> lists_;
    std::array<std::vector<Component*>, kListCount> listBlocks_;  // scratch for List
    std::unordered_map<const std::type_info*, TypeClass> classes_;
    // FindObjectOfType's answers for behaviour types, each good while listsVersion_ is the one
    // it was found at; any change to the lists moves listsVersion_ on.
    struct FirstOfType {
        void* found = nullptr;  // the T* found, or null
        std::uint64_t version = 0;
    };
    mutable std::unordered_map<const std::type_info*, FirstOfType> firstOfType_;
    std::uint64_t listsVersion_ = 1;
    int iterating_ = 0;
    std::unordered_set<const Component*> freed_;
    std::unordered_map<std::string, std::vector<Object*>> tags_;
    std::vector<ObjectRef> destroyQueue_;
    std::vector<std::unique_ptr<RunningSequence>> sequences_;
    std::vector<TimedCall> timedCalls_;
    std::vector<long> invokeFrames_;  // frame each timed call was made in, parallel to timedCalls_
    std::map<std::string, SceneBuilder, std::less<>> scenes_;
    std::string sceneName_;
    std::string pendingScene_;
    std::shared_ptr<AsyncLoad> pendingAsync_;
    int asyncFramesLeft_ = 0;
    int buildDepth_ = 0;
    int pendingFirstRuns_ = 0;  // behaviours shown since the last first-run pass, not yet started

    double gameTime_ = 0, realTime_ = 0, physicsTime_ = 0;
    float deltaTime_ = 0, realDeltaTime_ = 0;
    long frame_ = 0;

    InputState input_;
    ObjectRef pressed_;
    ObjectRef hovered_;
    std::map<int, Vec2> touches_;
    std::map<int, Vec2> lastTouch_;
    int primaryTouch_ = -1;
    Vec2 pointer_{};
    bool pointerDown_ = false;
    bool drewThisFrame_ = false;
    bool forceRedraw_ = false;
    bool leavesOutHidden_ = true;
    int quietFrames_ = 0;  // frames in a row with nothing drawn and no input
    // Game code ran this frame after the Updates (a sequence step, a timed call, an animation
    // event): what it set may show only through an Update on the next frame.
    bool ranTimedCode_ = false;

    std::unique_ptr<KeyValueStore> store_;
    RecordingAudio recordingAudio_;
    AudioSink* audio_;
    RecordingPlatform recordingPlatform_;
    Platform* platform_;
    ApproximateMeasurer approximateMeasurer_;
    CachedMeasurer measurer_;
    std::vector<std::pair<ObjectRef, ObjectRef>> triggerPairs_;
    std::unique_ptr<std::vector<DrawCommand>> lastDraw_;
    const Canvas* lastCanvas_ = nullptr;  // null until the first frame is drawn
    Color lastTop_, lastBottom_;
    // Where the canvas keeps a picture of the bottom of the draw list: that bottom as last drawn
    // there, and for the last frames how many commands at the bottom had stayed the same.
    std::unique_ptr<std::vector<DrawCommand>> baseDraw_;
    static constexpr std::size_t kSteadyFrames = 120;
    static constexpr std::size_t kRecentFrames = 8;
    std::array<std::size_t, kSteadyFrames> steadyHeads_{};
    std::size_t steadyAt_ = 0;
    bool baseStale_ = true;
    std::size_t baseSplit_ = 0;  // how many of the base's commands are the frame's bottom ones
    // For each command drawn last frame (by its hash), how many frames in a row it has been.
    std::unordered_map<std::uint64_t, std::size_t> stillFor_;
};

}  // namespace engine
