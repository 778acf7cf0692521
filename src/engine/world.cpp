#include "engine/world.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/draw.h"
#include "engine/log.h"
#include "engine/sprites.h"
#include "engine/store.h"
#include "engine/ui.h"

namespace engine {

World::World()
    : store_(std::make_unique<MemoryStore>()),
      audio_(&recordingAudio_),
      platform_(&recordingPlatform_),
      measurer_(&approximateMeasurer_),
      lastDraw_(std::make_unique<std::vector<DrawCommand>>()),
      baseDraw_(std::make_unique<std::vector<DrawCommand>>()) {}

void World::SetStore(std::unique_ptr<KeyValueStore> store) { store_ = std::move(store); }

World::~World() {
    // Tear down without running game handlers: the world is going away.
    for (auto& seq : sequences_)
        if (seq->handle) seq->handle.destroy();
    sequences_.clear();
    timedCalls_.clear();
    for (auto& list : lists_) list.clear();
    ++listsVersion_;
    roots_.clear();
}

// ---------------------------------------------------------------- lifecycle

namespace {
// What a component is, found once when it is attached.
enum Kind : std::uint16_t {
    kBehaviourKind = 1 << 0,
    kGraphicKind = 1 << 1,
    kButtonKind = 1 << 2,
    kAnimatorKind = 1 << 3,
};
}  // namespace

template <class F>
void World::ForEachBehaviour(Object& object, F&& f) {
    // Index loop: a handler may add components.
    for (std::size_t i = 0; i < object.components_.size(); ++i)
        if (Component* c = object.components_[i].get(); c->kinds_ & kBehaviourKind)
            f(*static_cast<Behaviour*>(c));
}

void World::RefreshActivation(Object& object) {
    if (buildDepth_ > 0 || object.destroyPending_) return;
    // An animator that leaves the hierarchy starts its clip over when it comes back, even when
    // it is shown again before its next frame.
    // Asking whether the object is shown walks up the tree: only asked where the answer is used.
    const bool animated = std::any_of(object.components_.begin(), object.components_.end(),
                                      [](const auto& c) { return c->kinds_ & kAnimatorKind; });
    if (animated && !object.activeInHierarchy())
        for (auto& c : object.components_)
            if (c->kinds_ & kAnimatorKind) static_cast<Animator*>(c.get())->Restart();
    ForEachBehaviour(object, [&](Behaviour& b) {
        if (object.destroyPending_) return;
        bool shown = object.activeInHierarchy();
        if (!b.created_ && shown) {
            b.created_ = true;
            b.Created();
            shown = object.activeInHierarchy();  // Created may have hidden it
        }
        bool want = shown && b.enabled() && !object.destroyPending_;
        if (want && !b.shownCalled_) {
            b.shownCalled_ = true;
            if (!b.started_) ++pendingFirstRuns_;
            b.Shown();
        } else if (!want && b.shownCalled_) {
            RunHidden(b);
        }
    });
    // Hidden children too: one hidden inside a build scope still owes its Hidden.
    for (std::size_t i = 0; i < object.children_.size(); ++i)
        RefreshActivation(*object.children_[i]);
}

void World::RunHidden(Behaviour& b) {
    b.shownCalled_ = false;
    StopSequences(b);
    b.Hidden();
    StopSequences(b);  // in case Hidden tried to start one
}

void World::OnComponentAdded(Object& object, Component& component) {
    Classify(object, component);
    if (object.listed_) InsertEntry(component);
    if (buildDepth_ > 0 || !(component.kinds_ & kBehaviourKind)) return;
    RefreshActivation(object);
}

// ---------------------------------------------------------------- component lists

namespace {
constexpr std::uint16_t Bit(int list) { return static_cast<std::uint16_t>(1u << list); }
}  // namespace

World::TypeClass World::ClassOf(Component& component) {
    TypeClass found;
    Component* c = &component;
    if (dynamic_cast<Behaviour*>(c)) {
        found.kinds |= kBehaviourKind;
        found.lists |= Bit(kUpdates) | Bit(kPointer);
    }
    if (dynamic_cast<Graphic*>(c)) {
        found.kinds |= kGraphicKind;
        found.lists |= Bit(kGraphics) | Bit(kPointer);
    }
    if (dynamic_cast<Button*>(c)) {
        found.kinds |= kButtonKind;
        found.lists |= Bit(kPointer);
    }
    if (dynamic_cast<Animator*>(c)) {
        found.kinds |= kAnimatorKind;
        found.lists |= Bit(kAnimators);
    }
    if (dynamic_cast<Rigidbody2D*>(c)) found.lists |= Bit(kBodies);
    if (dynamic_cast<TriggerBox*>(c)) found.lists |= Bit(kTriggers);
    found.layout = dynamic_cast<LayoutGroup*>(c) != nullptr;
    found.group = dynamic_cast<CanvasGroup*>(c) != nullptr;
    found.shadow = dynamic_cast<Shadow*>(c) != nullptr;
    found.outline = dynamic_cast<Outline*>(c) != nullptr;
    return found;
}

void World::Classify(Object& object, Component& component) {
    // A type's answers never change, and asking them by dynamic_cast was a third of building
    // a level: ask once per type.
    const std::type_info* type = &typeid(component);
    auto it = classes_.find(type);
    if (it == classes_.end()) it = classes_.emplace(type, ClassOf(component)).first;
    const TypeClass& found = it->second;
    std::uint16_t lists = found.lists;
    Component* c = &component;
    // Only the first of these counts on an object, as GetComponent finds it.
    if (found.layout && !object.layout_) {
        object.layout_ = dynamic_cast<LayoutGroup*>(c);
        lists |= Bit(kLayouts);
    }
    if (found.group && !object.group_) object.group_ = dynamic_cast<CanvasGroup*>(c);
    if (found.shadow && !object.shadow_) object.shadow_ = dynamic_cast<Shadow*>(c);
    if (found.outline && !object.outline_) object.outline_ = dynamic_cast<Outline*>(c);
    component.kinds_ = found.kinds;
    component.lists_ = lists;
}

bool World::Precedes(const Object* a, const Object* b) {
    if (a == b) return false;
    int da = 0, db = 0;
    for (const Object* p = a->parent_; p; p = p->parent_) ++da;
    for (const Object* p = b->parent_; p; p = p->parent_) ++db;
    const Object* x = a;
    const Object* y = b;
    for (; da > db; --da) x = x->parent_;
    for (; db > da; --db) y = y->parent_;
    if (x == y) return x == a;  // one holds the other: the ancestor comes first
    while (x->parent_ != y->parent_) {
        x = x->parent_;
        y = y->parent_;
    }
    return x->siblingIndex_ < y->siblingIndex_;
}

void World::UpdateListing(Object& object) {
    const bool want =
        !object.dying_ && object.activeSelf_ && (object.parent_ ? object.parent_->listed_ : true);
    if (want && !object.listed_) List(object);
    if (!want && object.listed_) Unlist(object);
}

void World::InsertEntry(Component& component) {
    const Object* owner = component.object_;
    auto before = [&](const Component* e) {
        return e->object_ == owner ? e->slot_ < component.slot_ : Precedes(e->object_, owner);
    };
    if (component.lists_) ++listsVersion_;
    for (int l = 0; l < kListCount; ++l) {
        if (!(component.lists_ & Bit(l))) continue;
        auto& list = lists_[l];
        // Scenes are built in order: most new components go at the end.
        if (list.empty() || before(list.back())) {
            list.push_back(&component);
            continue;
        }
        list.insert(std::partition_point(list.begin(), list.end(), before), &component);
    }
}

void World::List(Object& root) {
    // The shown part of the tree, in hierarchy order: one block for each list, which goes in
    // whole where the root belongs (nothing of the tree is listed yet).
    for (auto& block : listBlocks_) block.clear();
    std::uint16_t touched = 0;
    auto walk = [&](auto& self, Object& o) -> void {
        o.listed_ = true;
        for (auto& c : o.components_) {
            touched |= c->lists_;
            // Most components are in one list or two, so only the lists they are in are visited.
            for (unsigned bits = c->lists_; bits != 0; bits &= bits - 1)
                listBlocks_[std::countr_zero(bits)].push_back(c.get());
        }
        for (auto& child : o.children_)
            if (child->activeSelf_ && !child->dying_) self(self, *child);
    };
    walk(walk, root);
    if (touched) ++listsVersion_;
    const Object* at = &root;
    for (int l = 0; l < kListCount; ++l) {
        if (!(touched & Bit(l))) continue;
        auto& list = lists_[l];
        auto& block = listBlocks_[l];
        auto pos = !list.empty() && Precedes(list.back()->object_, at)
                       ? list.end()
                       : std::partition_point(list.begin(), list.end(), [&](const Component* e) {
                             return Precedes(e->object_, at);
                         });
        list.insert(pos, block.begin(), block.end());
    }
}

void World::Unlist(Object& root) {
    std::uint16_t touched = 0;
    auto walk = [&](auto& self, Object& o) -> void {
        o.listed_ = false;
        for (auto& c : o.components_) touched |= c->lists_;
        for (auto& child : o.children_)
            if (child->listed_) self(self, *child);
    };
    walk(walk, root);
    if (touched) ++listsVersion_;
    // The tree's entries are one run, starting where the root belongs.
    const Object* at = &root;
    for (int l = 0; l < kListCount; ++l) {
        if (!(touched & Bit(l))) continue;
        auto& list = lists_[l];
        auto first = std::partition_point(
            list.begin(), list.end(), [&](const Component* e) { return Precedes(e->object_, at); });
        auto last =
            std::find_if(first, list.end(), [](const Component* e) { return e->object_->listed_; });
        list.erase(first, last);
    }
}

template <class T>
std::vector<T*> World::Snapshot(ListId id) const {
    const auto& list = lists_[id];
    std::vector<T*> out;
    out.reserve(list.size());
    for (Component* c : list)
        if (c->enabled()) out.push_back(static_cast<T*>(c));
    return out;
}

World::BuildScope::BuildScope(World& world) : world_(world) { ++world_.buildDepth_; }

World::BuildScope::~BuildScope() {
    if (--world_.buildDepth_ > 0) return;
    for (std::size_t i = 0; i < world_.roots_.size(); ++i)
        world_.RefreshActivation(*world_.roots_[i]);
}

// ---------------------------------------------------------------- sequences and timed calls

void World::StartSequence(Behaviour& owner, Sequence sequence) {
    if (!owner.isActiveAndEnabled() || owner.object().destroyPending_) {
        Log("sequence not started: " + owner.object().name() + " is not shown");
        return;
    }
    auto seq = std::make_unique<RunningSequence>();
    seq->owner = &owner;
    seq->handle = sequence.Release();
    if (!seq->handle) return;
    RunningSequence& ref = *seq;
    sequences_.push_back(std::move(seq));
    ResumeSequence(ref);
}

void World::ResumeSequence(RunningSequence& seq) {
    seq.running = true;
    seq.handle.promise().wait = {};
    seq.handle.resume();
    seq.running = false;
    auto& promise = seq.handle.promise();
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            Log(std::string("sequence on ") + seq.owner->object().name() + " failed: " + e.what());
        } catch (...) {
            Log("sequence on " + seq.owner->object().name() + " failed");
        }
        seq.cancelled = true;
    }
    if (seq.cancelled || seq.handle.done()) {
        seq.handle.destroy();
        seq.handle = {};
        seq.cancelled = true;
        return;
    }
    seq.kind = promise.wait.kind == WaitKind::None ? WaitKind::NextFrame : promise.wait.kind;
    seq.frame = frame_;
    if (seq.kind == WaitKind::GameSeconds) seq.due = gameTime_ + promise.wait.seconds;
    if (seq.kind == WaitKind::RealSeconds) seq.due = realTime_ + promise.wait.seconds;
}

void World::StopSequences(Behaviour& owner) {
    for (auto& seq : sequences_) {
        if (seq->owner != &owner || seq->cancelled) continue;
        seq->cancelled = true;
        if (!seq->running && seq->handle) {
            seq->handle.destroy();
            seq->handle = {};
        }
    }
}

void World::RunDueSequences(bool endOfFrame) {
    const std::size_t count = sequences_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RunningSequence& seq = *sequences_[i];
        if (seq.cancelled || seq.running) continue;
        bool due = false;
        if (endOfFrame) {
            due = seq.kind == WaitKind::EndOfFrame;
        } else if (seq.frame < frame_) {
            switch (seq.kind) {
                case WaitKind::GameSeconds:
                    due = gameTime_ >= seq.due - 1e-9;
                    break;
                case WaitKind::RealSeconds:
                    due = realTime_ >= seq.due - 1e-9;
                    break;
                case WaitKind::NextFrame:
                    due = true;
                    break;
                default:
                    break;
            }
        }
        if (!due) continue;
        if (!endOfFrame) ranTimedCode_ = true;
        ResumeSequence(seq);
    }
    std::erase_if(sequences_, [](const auto& s) { return s->cancelled && !s->running; });
}

void World::Invoke(Behaviour& owner, std::string name, float delay, std::function<void()> method) {
    timedCalls_.push_back(
        {&owner, std::move(name), gameTime_ + std::max(0.f, delay), std::move(method)});
    timedCalls_.back().cancelled = false;
    invokeFrames_.push_back(frame_);
}

bool World::IsInvoking(const Behaviour& owner, std::string_view name) const {
    return std::any_of(timedCalls_.begin(), timedCalls_.end(), [&](const TimedCall& c) {
        return !c.cancelled && c.owner == &owner && c.name == name;
    });
}

void World::CancelInvoke(const Behaviour& owner, std::string_view name) {
    for (auto& c : timedCalls_)
        if (c.owner == &owner && (name.empty() || c.name == name)) c.cancelled = true;
}

void World::CancelTimedCalls(Behaviour& owner) { CancelInvoke(owner, ""); }

void World::RunDueTimedCalls() {
    const std::size_t count = timedCalls_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (timedCalls_[i].cancelled || invokeFrames_[i] >= frame_) continue;
        if (gameTime_ < timedCalls_[i].due - 1e-9) continue;
        timedCalls_[i].cancelled = true;
        ranTimedCode_ = true;
        auto method = timedCalls_[i].method;  // the call may add timed calls
        method();
    }
    std::size_t out = 0;
    for (std::size_t i = 0; i < timedCalls_.size(); ++i) {
        if (timedCalls_[i].cancelled) continue;
        if (out != i) {
            timedCalls_[out] = std::move(timedCalls_[i]);
            invokeFrames_[out] = invokeFrames_[i];
        }
        ++out;
    }
    timedCalls_.resize(out);
    invokeFrames_.resize(out);
}

// ---------------------------------------------------------------- objects

Object& World::CreateObject(std::string name, Object* parent) {
    auto object = std::make_shared<Object>(*this, std::move(name));
    Object& ref = *object;
    ref.parent_ = parent;
    auto& list = parent ? parent->children_ : roots_;
    ref.siblingIndex_ = static_cast<std::uint32_t>(list.size());
    list.push_back(std::move(object));
    // Nothing on it yet: listed with its parent, its components go in as they are added.
    ref.listed_ = parent ? parent->listed_ : true;
    return ref;
}

std::shared_ptr<Object> World::CloneTree(const Object& original, CloneMap& map) {
    auto copy = std::make_shared<Object>(*this, original.name_);
    copy->activeSelf_ = original.activeSelf_;
    copy->localPosition = original.localPosition;
    copy->localScale = original.localScale;
    copy->rotation = original.rotation;
    copy->size = original.size;
    map.Add(&original, copy.get());
    for (auto& c : original.components_) {
        auto clone = c->CloneComponent();
        map.Add(c.get(), clone.get());
        copy->AttachSilently(std::move(clone));
    }
    for (auto& child : original.children_) {
        if (child->destroyPending_) continue;
        auto childCopy = CloneTree(*child, map);
        childCopy->parent_ = copy.get();
        childCopy->siblingIndex_ = static_cast<std::uint32_t>(copy->children_.size());
        copy->children_.push_back(std::move(childCopy));
    }
    if (!original.tag_.empty()) copy->SetTag(original.tag_);
    return copy;
}

namespace {
void RemapTree(Object& object, const CloneMap& map) {
    for (auto& c : object.components()) c->RemapReferences(map);
    for (auto& child : object.children()) RemapTree(*child, map);
}
}  // namespace

Object& World::Clone(const Object& original, Object* parent, const Vec3* position) {
    CloneMap map;
    auto copy = CloneTree(original, map);
    RemapTree(*copy, map);
    Object& ref = *copy;
    ref.parent_ = parent;
    auto& list = parent ? parent->children_ : roots_;
    ref.siblingIndex_ = static_cast<std::uint32_t>(list.size());
    list.push_back(std::move(copy));
    UpdateListing(ref);
    if (position) ref.SetPosition(*position);
    if (ref.activeSelf_) RefreshActivation(ref);
    return ref;
}

void World::Destroy(Object& object) {
    if (object.destroyPending_) return;
    object.destroyQueued_ = true;
    destroyQueue_.push_back(ObjectRef(&object));
}

void World::FlushDestroys() {
    // Hidden and Destroyed handlers may destroy more; those go at the end of this frame too.
    while (!destroyQueue_.empty()) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : queue)
            if (Object* o = ref.get(); o && !o->destroyPending_) DestroyNow(*o);
    }
}

void World::DestroyNow(Object& object) {
    // Hidden for the whole tree first (parents before children), then Destroyed.
    std::vector<Object*> tree;
    std::vector<Object*> stack{&object};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        tree.push_back(o);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
            stack.push_back(it->get());
    }
    // Out of the lists before any handler runs; nothing in the tree is listed again.
    for (Object* o : tree) o->dying_ = true;
    if (object.listed_) Unlist(object);
    for (Object* o : tree) {
        ForEachBehaviour(*o, [&](Behaviour& b) {
            if (b.shownCalled_) RunHidden(b);
        });
        o->destroyPending_ = true;
    }
    for (Object* o : tree) {
        ForEachBehaviour(*o, [&](Behaviour& b) {
            if (b.created_) b.Destroyed();
            StopSequences(b);
            CancelTimedCalls(b);
        });
        if (!o->tag_.empty()) {
            auto& list = tags_[o->tag_];
            std::erase(list, o);
        }
    }
    if (iterating_ > 0) {
        // A phase is going through a snapshot of the lists: it must skip what goes now.
        auto note = [&](auto& self, const Object& o) -> void {
            for (auto& c : o.components_) freed_.insert(c.get());
            for (auto& child : o.children_) self(self, *child);
        };
        note(note, object);
    }
    std::shared_ptr<Object> holder;
    DetachFromParent(object, holder);
    holder.reset();  // frees the tree; handles now read empty
}

void World::DetachFromParent(Object& object, std::shared_ptr<Object>& holder) {
    auto& list = object.parent_ ? object.parent_->children_ : roots_;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() != &object) continue;
        holder = std::move(list[i]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        for (std::size_t j = i; j < list.size(); ++j)
            list[j]->siblingIndex_ = static_cast<std::uint32_t>(j);
        break;
    }
    object.parent_ = nullptr;
}

void World::IndexTag(Object& object, const std::string& oldTag) {
    if (!oldTag.empty()) std::erase(tags_[oldTag], &object);
    if (!object.tag_.empty()) tags_[object.tag_].push_back(&object);
}

Object* World::FindWithTag(std::string_view tag) const {
    auto it = tags_.find(std::string(tag));
    if (it == tags_.end()) return nullptr;
    for (Object* o : it->second)
        if (!o->destroyPending_ && o->activeInHierarchy()) return o;
    return nullptr;
}

std::vector<Object*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    auto it = tags_.find(std::string(tag));
    if (it == tags_.end()) return out;
    for (Object* o : it->second)
        if (!o->destroyPending_ && o->activeInHierarchy()) out.push_back(o);
    return out;
}

Object* World::FindByName(std::string_view name) const {
    for (auto& root : roots_) {
        if (root->name_ == name) return root.get();
        if (auto* found = root->Find(name)) return found;
    }
    return nullptr;
}

// ---------------------------------------------------------------- scenes

void World::RegisterScene(std::string name, SceneBuilder builder) {
    scenes_[std::move(name)] = std::move(builder);
}

bool World::HasScene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }

void World::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        Log("no scene named \"" + std::string(name) + "\"");
        return;
    }
    pendingScene_ = name;
}

std::shared_ptr<AsyncLoad> World::LoadSceneAsync(std::string_view name) {
    auto load = std::make_shared<AsyncLoad>();
    load->scene = name;
    if (!HasScene(name)) {
        Log("no scene named \"" + std::string(name) + "\"");
        return load;  // never done
    }
    pendingAsync_ = load;
    asyncFramesLeft_ = 3;
    return load;
}

void World::LoadSceneNow(std::string_view name) {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) {
        Log("no scene named \"" + std::string(name) + "\"");
        return;
    }
    std::vector<Object*> leaving;
    for (auto& root : roots_)
        if (!root->dontDestroyOnLoad) leaving.push_back(root.get());
    for (Object* o : leaving) DestroyNow(*o);
    sceneName_ = it->first;
    BuildScope scope(*this);
    it->second(*this);
}

void World::ApplySceneLoad() {
    if (pendingAsync_) {
        if (--asyncFramesLeft_ > 0) {
            pendingAsync_->progress = 0.9f * (1.f - asyncFramesLeft_ / 3.f);
        } else {
            auto load = std::move(pendingAsync_);
            pendingAsync_.reset();
            LoadSceneNow(load->scene);
            load->progress = 1;
            load->done = true;
        }
    }
    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        LoadSceneNow(name);
    }
}

// ---------------------------------------------------------------- frames

void World::Step(float realSeconds, const std::vector<InputEvent>& events) {
    ++frame_;
    realDeltaTime_ = realSeconds;
    deltaTime_ = realSeconds * timeScale;
    realTime_ += realDeltaTime_;
    gameTime_ += deltaTime_;
    drewThisFrame_ = false;
    ranTimedCode_ = false;

    RoutePointer(events);
    PhysicsSteps();
    RunFirstRuns();
    RunUpdates();
    RunDueSequences(false);
    RunDueTimedCalls();
    AdvanceAnimations();
    if (canvas) drewThisFrame_ = Draw(*canvas);
    RunDueSequences(true);
    FlushDestroys();
    ApplySceneLoad();
    // Without a canvas no change can be seen, so no frame counts as quiet.
    const bool quiet =
        canvas && !drewThisFrame_ && !ranTimedCode_ && events.empty() && input_.backPresses == 0;
    quietFrames_ = quiet ? quietFrames_ + 1 : 0;
}

namespace {
double GameToReal(double gameSeconds, float timeScale) {
    if (gameSeconds <= 0) return 0;
    return timeScale > 0 ? gameSeconds / timeScale : kNeverDue;
}

}  // namespace

double World::SecondsUntilNextFrame() const {
    if (quietFrames_ < kSettleFrames || forceRedraw_ || pointerDown_ || !touches_.empty() ||
        input_.horizontalAxis != 0)
        return 0;
    if (pendingFirstRuns_ > 0 || !pendingScene_.empty() || pendingAsync_ || !destroyQueue_.empty())
        return 0;
    // A write on its way to the disk: whatever waits for it (a continue button) looks each frame.
    if (!store_->Durable()) return 0;
    double soonest = kNeverDue;
    for (const auto& seq : sequences_) {
        if (seq->cancelled) continue;
        switch (seq->kind) {
            case WaitKind::GameSeconds:
                soonest = std::min(soonest, GameToReal(seq->due - gameTime_, timeScale));
                break;
            case WaitKind::RealSeconds:
                soonest = std::min(soonest, std::max(0.0, seq->due - realTime_));
                break;
            default:
                return 0;
        }
    }
    for (const auto& call : timedCalls_)
        if (!call.cancelled)
            soonest = std::min(soonest, GameToReal(call.due - gameTime_, timeScale));
    // What is shown and acts on its own.
    for (const Component* c : lists_[kUpdates])
        if (c->enabled())
            soonest = std::min(soonest,
                               std::max(0.0, static_cast<const Behaviour*>(c)->SecondsUntilDue()));
    for (const Component* c : lists_[kAnimators])
        if (c->enabled())
            soonest = std::min(
                soonest,
                GameToReal(static_cast<const Animator*>(c)->SecondsUntilChange(frame_), timeScale));
    for (const Component* c : lists_[kBodies]) {
        const auto* body = static_cast<const Rigidbody2D*>(c);
        // Gravity pulls a body that is not kinematic even from rest.
        if (c->enabled() && (!body->isKinematic || body->velocity.x != 0 || body->velocity.y != 0))
            return 0;
    }
    return soonest;
}

void World::StepFrames(int count) {
    for (int i = 0; i < count; ++i) Step(1.f / 60.f);
}

void World::StepSeconds(float seconds) {
    const double end = gameTime_ + seconds - 1e-6;
    const double realEnd = realTime_ + seconds - 1e-6;
    // At time scale 0 game time stands still: real time bounds the run instead.
    while (gameTime_ < end && !(timeScale <= 0 && realTime_ >= realEnd)) Step(1.f / 60.f);
}

bool World::FirstRunWalk(Object& object) {
    if (!object.activeSelf_ || object.destroyPending_ || object.destroyQueued_) return false;
    bool any = false;
    // Index loops: a FirstRun may add components or show and create children, and those start
    // in this same walk, in their place in the hierarchy.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component* c = object.components_[i].get();
        if (!(c->kinds_ & kBehaviourKind)) continue;
        auto* b = static_cast<Behaviour*>(c);
        if (b->started_ || !b->shownCalled_ || !b->isActiveAndEnabled()) continue;
        b->started_ = true;
        any = true;
        b->FirstRun();
        if (!object.activeInHierarchy()) return any;
    }
    for (std::size_t i = 0; i < object.children_.size(); ++i)
        any = FirstRunWalk(*object.children_[i]) || any;
    return any;
}

void World::RunFirstRuns() {
    // Most frames show nothing new: skip the walks then.
    // Another walk catches what a FirstRun showed earlier in the order than itself; when no
    // FirstRun showed anything, the walk that ran them all is the last.
    bool any = true;
    while (any && pendingFirstRuns_ > 0) {
        pendingFirstRuns_ = 0;
        any = false;
        for (std::size_t i = 0; i < roots_.size(); ++i) any = FirstRunWalk(*roots_[i]) || any;
    }
    // Everything shown has run first now; what FirstRun showed was started by the walks too.
    pendingFirstRuns_ = 0;
}

void World::RunUpdates() {
    // Those enabled and shown as the phase starts; shown or hidden since, or gone, is asked again.
    const auto list = Snapshot<Behaviour>(kUpdates);
    IterationScope scope(*this);
    for (Behaviour* b : list)
        if (!Freed(b) && b->started_ && b->shownCalled_ && b->isActiveAndEnabled() &&
            !b->object().destroyPending_)
            b->Update();
}

// ---------------------------------------------------------------- pointer routing

bool World::TakesHits(const Object& o) {
    for (auto& c : o.components_) {
        if (!c->enabled()) continue;
        if (c->kinds_ & kGraphicKind && static_cast<const Graphic*>(c.get())->raycastTarget)
            return true;
        if (c->kinds_ & kButtonKind) return true;
        if (c->kinds_ & kBehaviourKind && static_cast<const Behaviour*>(c.get())->HandlesPointer())
            return true;
    }
    return false;
}

bool World::HandlesEvents(const Object& o) {
    for (auto& c : o.components_) {
        if (!c->enabled()) continue;
        if (c->kinds_ & kButtonKind) return true;
        if (c->kinds_ & kBehaviourKind && static_cast<const Behaviour*>(c.get())->HandlesPointer())
            return true;
    }
    return false;
}

Object* World::HandlerFor(Object* hit) {
    for (Object* o = hit; o; o = o->parent_)
        if (HandlesEvents(*o)) return o;
    return nullptr;
}

Object* World::HitTest(Vec2 point) const {
    // The topmost is the last in hierarchy order: look from the end. An object's entries lie
    // together, so each is asked once.
    const auto& list = lists_[kPointer];
    const Object* asked = nullptr;
    for (std::size_t i = list.size(); i-- > 0;) {
        Object* o = list[i]->object_;
        if (o == asked) continue;
        asked = o;
        if (o->size.x <= 0 || o->size.y <= 0 || !TakesHits(*o) || !o->WorldRect().Contains(point))
            continue;
        // A group on it or above that lets no hits through hides it from the pointer.
        bool blocked = false;
        for (const Object* p = o; p && !blocked; p = p->parent_)
            blocked = p->group_ && (!p->group_->blocksRaycasts || !p->group_->interactable);
        if (!blocked) return o;
    }
    return nullptr;
}

void World::SendPointer(Object* target, void (Behaviour::*event)()) {
    if (!target) return;
    ObjectRef guard(target);
    for (std::size_t i = 0; i < target->components_.size(); ++i) {
        if (!guard) return;
        Component* c = target->components_[i].get();
        if (!(c->kinds_ & kBehaviourKind)) continue;
        auto* b = static_cast<Behaviour*>(c);
        if (b->enabled() && b->HandlesPointer() && target->activeInHierarchy()) (b->*event)();
    }
}

void World::EndGesture(Vec2 at, bool lifted) {
    pointerDown_ = false;
    primaryTouch_ = -1;
    Object* pressed = pressed_.get();
    Object* under = lifted ? HandlerFor(HitTest(at)) : nullptr;
    pressed_.reset();
    hovered_.reset();
    if (!pressed) return;
    ObjectRef guard(pressed);
    // Sent even when the finger was lost, so no handler keeps a selection open.
    SendPointer(pressed, &Behaviour::PointerUp);
    if (!guard) return;
    if (auto* button = pressed->GetComponent<Button>()) {
        button->pressed = false;
        if (lifted && under == pressed && pressed->activeInHierarchy()) button->Click();
    }
}

void World::RoutePointer(const std::vector<InputEvent>& events) {
    for (const InputEvent& e : events) {
        if (e.kind == InputEvent::Kind::Cancel) {
            // Focus lost or sent to the background: no release will come for any finger.
            touches_.clear();
            if (primaryTouch_ >= 0 || pointerDown_) EndGesture(pointer_, false);
            continue;
        }
        if (e.kind == InputEvent::Kind::Press && pointerDown_) {
            // A new finger while another rests (or the same finger again, its release lost):
            // the newest press is the one the player means. The older gesture ends unclicked.
            if (e.touchId == primaryTouch_) touches_.erase(e.touchId);
            EndGesture(pointer_, false);
        }
        switch (e.kind) {
            case InputEvent::Kind::Press:
                touches_[e.touchId] = e.position;
                break;
            case InputEvent::Kind::Move:
                if (touches_.count(e.touchId)) touches_[e.touchId] = e.position;
                break;
            default:
                touches_.erase(e.touchId);
                break;
        }
        if (e.kind == InputEvent::Kind::Press) primaryTouch_ = e.touchId;
        if (e.touchId != primaryTouch_ && !(e.kind == InputEvent::Kind::Move && primaryTouch_ < 0))
            continue;

        pointer_ = e.position;
        if (e.kind == InputEvent::Kind::Press) {
            pointerDown_ = true;
            Object* handler = HandlerFor(HitTest(e.position));
            pressed_ = handler;
            hovered_ = handler;
            if (handler)
                if (auto* button = handler->GetComponent<Button>())
                    button->pressed = button->interactable && button->enabled();
            SendPointer(handler, &Behaviour::PointerDown);
        } else if (e.kind == InputEvent::Kind::Move) {
            if (!pointerDown_) continue;
            Object* handler = HandlerFor(HitTest(e.position));
            if (handler != hovered_.get()) {
                SendPointer(hovered_.get(), &Behaviour::PointerExit);
                hovered_ = handler;
                SendPointer(handler, &Behaviour::PointerEnter);
            }
        } else {
            EndGesture(e.position, true);
        }
    }
    // The world owns the pointer state; whatever the backend wrote is replaced.
    input_.pointer = pointer_;
    input_.pointerDown = pointerDown_;
    // Touches for gestures: position and movement since the previous frame.
    input_.touches.clear();
    for (auto& [id, pos] : touches_) {
        auto last = lastTouch_.find(id);
        Vec2 delta = last == lastTouch_.end() ? Vec2{0, 0} : pos - last->second;
        input_.touches.push_back({id, pos, delta});
    }
    lastTouch_ = touches_;
}

// ---------------------------------------------------------------- physics

namespace {
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
}  // namespace

void World::PhysicsSteps() {
    // At most what one frame steps: a longer span is time the world sat still, not motion owed.
    physicsTime_ = std::min(physicsTime_ + deltaTime_, 10.0 * kFixedStep);
    int steps = 0;
    while (physicsTime_ >= kFixedStep - 1e-7 && steps < 10) {
        physicsTime_ -= kFixedStep;
        ++steps;
        // Moving bodies and finding overlaps run no game code; the handlers come after.
        const auto bodies = Snapshot<Rigidbody2D>(kBodies);
        const auto boxes = Snapshot<TriggerBox>(kTriggers);
        for (Rigidbody2D* body : bodies) {
            if (!body->isKinematic)
                body->velocity = body->velocity + gravity * (body->gravityScale * kFixedStep);
            Object& o = body->object();
            Vec3 p = o.position();
            o.SetPosition(
                {p.x + body->velocity.x * kFixedStep, p.y + body->velocity.y * kFixedStep, p.z});
        }
        std::vector<std::pair<ObjectRef, ObjectRef>> now;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                Object* a = &boxes[i]->object();
                Object* b = &boxes[j]->object();
                if (a == b || !Overlap(boxes[i]->WorldBox(), boxes[j]->WorldBox())) continue;
                if (a > b) std::swap(a, b);
                bool dup = std::any_of(now.begin(), now.end(), [&](auto& p) {
                    return p.first.get() == a && p.second.get() == b;
                });
                if (!dup) now.emplace_back(a, b);
            }
        auto contains = [](const auto& list, Object* a, Object* b) {
            return std::any_of(list.begin(), list.end(),
                               [&](auto& p) { return p.first.get() == a && p.second.get() == b; });
        };
        auto previous = std::move(triggerPairs_);
        triggerPairs_ = now;
        // Named references, not structured bindings: older compilers cannot capture those.
        for (auto& pair : previous) {
            auto& ra = pair.first;
            auto& rb = pair.second;
            Object *a = ra.get(), *b = rb.get();
            if (!a || !b || contains(now, a, b)) continue;
            ForEachBehaviour(*a, [&](Behaviour& x) {
                if (rb) x.TriggerExit(*b);
            });
            ForEachBehaviour(*b, [&](Behaviour& x) {
                if (ra) x.TriggerExit(*a);
            });
        }
        for (auto& pair : now) {
            auto& ra = pair.first;
            auto& rb = pair.second;
            Object *a = ra.get(), *b = rb.get();
            if (!a || !b || contains(previous, a, b)) continue;
            ForEachBehaviour(*a, [&](Behaviour& x) {
                if (rb && x.isActiveAndEnabled()) x.TriggerEnter(*b);
            });
            ForEachBehaviour(*b, [&](Behaviour& x) {
                if (ra && x.isActiveAndEnabled()) x.TriggerEnter(*a);
            });
        }
    }
}

// ---------------------------------------------------------------- animation and drawing

void World::AdvanceAnimations() {
    // Animation events run game code.
    const auto animators = Snapshot<Animator>(kAnimators);
    IterationScope scope(*this);
    for (Animator* a : animators) {
        if (Freed(a)) continue;
        ObjectRef guard(&a->object());
        if (guard && a->object().activeInHierarchy() && a->Advance(deltaTime_, frame_))
            ranTimedCode_ = true;
    }
}

namespace {
constexpr float kFaded = 0.001f;  // at or below this a group and all below it are not drawn
}  // namespace

float World::FadeOf(const Object& o) {
    // The groups' fades multiplied from the top down, as far as the first one faded out.
    const Object* chain[64];
    std::vector<const Object*> deep;
    std::size_t n = 0;
    for (const Object* p = &o; p; p = p->parent_) {
        if (!p->group_) continue;
        if (n < std::size(chain))
            chain[n++] = p;
        else
            deep.push_back(p);
    }
    float alpha = 1;
    for (auto it = deep.rbegin(); it != deep.rend(); ++it)
        if ((alpha *= (*it)->group_->alpha) <= kFaded) return 0;
    while (n > 0)
        if ((alpha *= chain[--n]->group_->alpha) <= kFaded) return 0;
    return alpha;
}

namespace {

std::uint64_t HashOf(const DrawCommand& d);

void DrawOne(const DrawCommand& d, Canvas& canvas) {
    switch (d.kind) {
        case DrawCommand::Kind::Sprite:
            canvas.DrawSprite(d.sprite, d.rect, d.color, d.rotation);
            break;
        case DrawCommand::Kind::Text:
            canvas.DrawText(d.text, d.style, d.color, d.rect, d.align, d.rotation);
            break;
        case DrawCommand::Kind::Line:
            canvas.DrawLine(d.from, d.to, d.width, d.color);
            break;
    }
}

float AreaOf(const std::vector<Rect>& regions) {
    float area = 0;
    for (const Rect& r : regions) area += r.w * r.h;
    return area;
}

// Past half the screen, one pass over everything is cheaper than clipped passes.
bool MostOfTheScreen(const std::vector<Rect>& regions, Vec2 screen) {
    return AreaOf(regions) > 0.5f * screen.x * screen.y;
}

Rect Union(const Rect& a, const Rect& b);

bool Inside(const Rect& a, const Rect& b) {  // a within b
    return a.x >= b.x && a.y >= b.y && a.x + a.w <= b.x + b.w && a.y + a.h <= b.y + b.h;
}

// Grows each region over every command in `commands` that the canvas cannot draw cut by a clip
// and that the region cuts, until none is cut (a few rounds at most: what is left is then whole).
void HoldWhole(std::vector<Rect>& regions, const std::vector<DrawCommand>& commands, Canvas& canvas,
               TextMeasurer& measurer, Vec2 screen) {
    if (regions.empty()) return;
    std::vector<Rect> inexact;
    for (const DrawCommand& d : commands) {
        if (d.kind == DrawCommand::Kind::Text) continue;  // lines are copied unscaled
        if (d.kind == DrawCommand::Kind::Sprite &&
            canvas.ExactUnderClip(d.sprite, d.rect, d.color, d.rotation))
            continue;
        const Rect r = Reach(d, measurer);
        const float x0 = std::max(r.x, 0.f), y0 = std::max(r.y, 0.f);
        const float x1 = std::min(r.x + r.w, screen.x), y1 = std::min(r.y + r.h, screen.y);
        if (x1 > x0 && y1 > y0) inexact.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    for (int round = 0; round < 4; ++round) {
        bool grew = false;
        for (Rect& region : regions)
            for (const Rect& r : inexact)
                if (Overlap(r, region) && !Inside(r, region)) {
                    region = Union(region, r);
                    grew = true;
                }
        if (!grew) return;
    }
}

float OverlapArea(const Rect& a, const Rect& b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

// What of a list drawn in order later opaque commands hide: a command wholly inside one's
// opaque inside is left out, and a large one much of which lies inside is drawn around it. The
// opaque pixels of the later one replace whatever was under them, so the picture is the same.
struct Occlusion {
    std::vector<char> hidden;
    std::vector<int> cut;   // index into `holes`; -1: drawn whole
    std::vector<int> cut2;  // a second hole to draw round, apart from the first; -1: none
    std::vector<Rect> holes;
    std::vector<Rect> reach;  // of each command, once worked out (for regions too)
    Rect largest;             // the largest cover: the backdrop under it is left out too
    bool any = false;
};

// Only large opaque commands are worth asking about, and only a few of them: a list of hundreds
// is looked through once for them, and each command is then checked against those few.
constexpr float kLeastCover = 100 * 100;  // canvas units
constexpr std::size_t kMostCovers = 12;
// A cut costs a clipped pass or four; it pays where it leaves out this much.
constexpr float kLeastCut = 200 * 200;

// The commands [from, to) but for those `skip` marks, as one list drawn in order. Covers come
// from that list only: what is drawn apart (the kept base) is never hidden by what is not.
Occlusion Occluded(const std::vector<DrawCommand>& commands, std::size_t from, std::size_t to,
                   const std::vector<char>* skip, Canvas& canvas, TextMeasurer& measurer) {
    Occlusion o;
    struct Cover {
        Rect rect;
        std::size_t at;
    };
    std::vector<Cover> covers;
    for (std::size_t i = from; i < to; ++i) {
        const DrawCommand& d = commands[i];
        if ((skip && (*skip)[i]) || d.kind != DrawCommand::Kind::Sprite || d.rotation != 0 ||
            !(d.color.a > 0.99f) || !(d.rect.w * d.rect.h >= kLeastCover))
            continue;
        const Rect inside = canvas.OpaqueInside(d.sprite, d.rect, d.color, d.rotation);
        if (inside.w * inside.h >= kLeastCover) covers.push_back({inside, i});
    }
    if (covers.empty()) return o;
    if (covers.size() > kMostCovers) {
        std::partial_sort(covers.begin(), covers.begin() + kMostCovers, covers.end(),
                          [](const Cover& a, const Cover& b) {
                              return a.rect.w * a.rect.h > b.rect.w * b.rect.h;
                          });
        covers.resize(kMostCovers);
    }
    o.any = true;
    o.largest = covers.front().rect;
    for (const Cover& c : covers)
        if (c.rect.w * c.rect.h > o.largest.w * o.largest.h) o.largest = c.rect;
    o.hidden.assign(commands.size(), 0);
    o.cut.assign(commands.size(), -1);
    o.cut2.assign(commands.size(), -1);
    o.reach.resize(commands.size());
    std::size_t last = 0;
    for (const Cover& c : covers) last = std::max(last, c.at);
    for (std::size_t i = from; i < to; ++i) {
        if (skip && (*skip)[i]) continue;
        const Rect reach = o.reach[i] = Reach(commands[i], measurer);
        if (i >= last) continue;
        const Cover* best = nullptr;
        float most = 0;
        for (const Cover& c : covers) {
            if (c.at <= i) continue;
            if (Inside(reach, c.rect)) {
                o.hidden[i] = 1;
                break;
            }
            if (const float a = OverlapArea(reach, c.rect); a > most) most = a, best = &c;
        }
        const DrawCommand& d = commands[i];
        // Opaque pixels cost little more than a copy: what a cut saves of them is seldom worth
        // its passes.
        const float worth = d.color.a < 0.99f ? kLeastCut : 0.5f * reach.w * reach.h;
        // Never a scaled copy: cut by a clip it is sampled afresh and comes out different.
        if (o.hidden[i] || !best || most < std::max(worth, kLeastCut) ||
            d.kind != DrawCommand::Kind::Sprite ||
            !canvas.ExactUnderClip(d.sprite, d.rect, d.color, d.rotation))
            continue;
        o.cut[i] = static_cast<int>(o.holes.size());
        o.holes.push_back(best->rect);
        // A second cover apart from the first (a bar along the screen's edge under a card):
        // what lies inside it is left out too.
        const Cover* next = nullptr;
        float more = 0;
        for (const Cover& c : covers) {
            if (c.at <= i || &c == best || OverlapArea(c.rect, best->rect) > 0) continue;
            if (const float a = OverlapArea(reach, c.rect); a > more) more = a, next = &c;
        }
        if (next && more >= std::max(worth, kLeastCut)) {
            o.cut2[i] = static_cast<int>(o.holes.size());
            o.holes.push_back(next->rect);
        }
    }
    return o;
}

// Draws commands [from, to) that reach into the canvas's clip `region` (all of them without one),
// but for those `skip` marks and those `hidden` leaves out.
void DrawRange(const std::vector<DrawCommand>& commands, std::size_t from, std::size_t to,
               const Rect* region, Canvas& canvas, TextMeasurer& measurer,
               const std::vector<char>* skip = nullptr, const Occlusion* hidden = nullptr) {
    const bool occluded = hidden && hidden->any;
    for (std::size_t i = from; i < to; ++i) {
        if (skip && (*skip)[i]) continue;
        if (occluded && hidden->hidden[i]) continue;
        if (region && !Overlap(occluded ? hidden->reach[i] : Reach(commands[i], measurer), *region))
            continue;
        if (!occluded || hidden->cut[i] < 0) {
            DrawOne(commands[i], canvas);
            continue;
        }
        const Rect& hole = hidden->holes[static_cast<std::size_t>(hidden->cut[i])];
        if (const int second = hidden->cut2[i]; second >= 0) {
            const Rect& other = hidden->holes[static_cast<std::size_t>(second)];
            for (int piece = 0; piece < 16; ++piece)
                if (canvas.ClipAroundBoth(region, hole, other, piece)) DrawOne(commands[i], canvas);
        } else {
            for (int piece = 0; piece < 4; ++piece)
                if (canvas.ClipAround(region, hole, piece)) DrawOne(commands[i], canvas);
        }
        canvas.SetClip(region);
    }
}

// Draws `commands` in full over the backdrop, or only inside each of `regions`; with `occlusion`,
// what later opaque commands hide is left out.
void Redraw(const std::vector<DrawCommand>& commands, bool full, const std::vector<Rect>& regions,
            Canvas& canvas, TextMeasurer& measurer, Color top, Color bottom, bool occlusion) {
    Occlusion hidden;
    if (occlusion) hidden = Occluded(commands, 0, commands.size(), nullptr, canvas, measurer);
    auto clear = [&](const Rect* region) {
        if (hidden.any)
            canvas.ClearAround(top, bottom, region, hidden.largest);
        else
            canvas.Clear(top, bottom);
    };
    if (full) {
        clear(nullptr);
        DrawRange(commands, 0, commands.size(), nullptr, canvas, measurer, nullptr, &hidden);
        return;
    }
    for (const Rect& region : regions) {
        canvas.SetClip(&region);
        clear(&region);
        DrawRange(commands, 0, commands.size(), &region, canvas, measurer, nullptr, &hidden);
    }
    canvas.SetClip(nullptr);
}

// Which commands above the base's bottom `split` go into the base too: those drawn the same for
// `frames` frames that nothing left over the base before them reaches. Drawn into the base out of
// turn they still come out in order: what is drawn over the base before one of them does not
// reach it, and what reaches it later is drawn over it later. So decor moving under still
// buttons and titles costs only its own part of a frame drawn in full.
std::vector<char> Lifted(const std::vector<DrawCommand>& commands, std::size_t split,
                         const std::unordered_map<std::uint64_t, std::size_t>& stillFor,
                         std::size_t frames, TextMeasurer& measurer) {
    std::vector<char> lifted(commands.size(), 0);
    std::vector<Rect> over;
    for (std::size_t i = split; i < commands.size(); ++i) {
        const Rect reach = Reach(commands[i], measurer);
        const auto found = stillFor.find(HashOf(commands[i]));
        const bool still = found != stillFor.end() && found->second >= frames;
        if (still && std::none_of(over.begin(), over.end(),
                                  [&](const Rect& o) { return Overlap(o, reach); }))
            lifted[i] = 1;
        else
            over.push_back(reach);
    }
    return lifted;
}

}  // namespace

bool World::Draw(Canvas& target) {
    // Layout runs no game code: the live list is walked.
    for (Component* c : lists_[kLayouts])
        if (c->enabled()) static_cast<LayoutGroup*>(c)->Rebuild();
    std::vector<DrawCommand> commands;
    commands.reserve(lastDraw_->size() + 16);
    // An object's graphics lie together in the list and share one place.
    const Object* placed = nullptr;
    bool faded = false;
    DrawPlace place;
    for (Component* c : lists_[kGraphics]) {
        const Object& o = *c->object_;
        if (&o != placed) {
            placed = &o;
            const float alpha = FadeOf(o);
            faded = alpha <= kFaded;
            if (faded) continue;
            place.rect = o.WorldRect();
            place.rotation = o.rotation;
            place.alpha = alpha;
            place.scale = o.lossyScale();
            // Effects switched off are not drawn.
            place.shadow = o.shadow_ && o.shadow_->enabled() ? o.shadow_ : nullptr;
            place.outline = o.outline_ && o.outline_->enabled() ? o.outline_ : nullptr;
        }
        if (!faded && c->enabled()) static_cast<Graphic*>(c)->AddDrawing(place, commands);
    }
    // The first frame into a canvas is always drawn, even an empty one: it clears the screen.
    const bool sameCanvas =
        &target == lastCanvas_ && backgroundTop == lastTop_ && backgroundBottom == lastBottom_;
    const bool unchanged = sameCanvas && commands == *lastDraw_;
    const bool idle = unchanged && !forceRedraw_;
    const bool withBase = target.HasBase();
    if (idle && !withBase) return false;

    // How many commands at the bottom stayed as they were, over the last frames: those are kept
    // composited in the canvas's base picture, and a changed region is a copy of it with only the
    // commands above drawn over.
    std::size_t head = 0;
    if (sameCanvas)
        while (head < commands.size() && head < lastDraw_->size() &&
               commands[head] == (*lastDraw_)[head])
            ++head;
    steadyHeads_[steadyAt_] = head;
    steadyAt_ = (steadyAt_ + 1) % kSteadyFrames;
    const std::size_t steady = *std::min_element(steadyHeads_.begin(), steadyHeads_.end());

    bool full = forceRedraw_ || !sameCanvas || !target.KeepsPicture();
    std::vector<Rect> regions;
    const Vec2 screen = target.size();
    if (!idle && !full) {
        regions = ChangedRegions(*lastDraw_, commands, measurer_, screen);
        HoldWhole(regions, commands, target, measurer_, screen);
        full = MostOfTheScreen(regions, screen);
    }
    if (!withBase) {
        forceRedraw_ = false;
        Redraw(commands, full, regions, target, measurer_, backgroundTop, backgroundBottom,
               leavesOutHidden_);
    } else {
        // The base follows the steady bottom: up only on a still frame or when the whole screen is
        // drawn anyway, where adding to it costs little.
        const bool baseNew = baseStale_ || !sameCanvas || !target.KeepsBase();
        std::size_t split = std::min(baseSplit_, commands.size());
        // Down only once changes below it keep coming: taking commands out of it redraws where they
        // reach, too much for one change (which is then drawn into it instead).
        std::size_t recentBelow = 0, recentLowest = split;
        for (std::size_t i = 1; i <= kRecentFrames; ++i) {
            const std::size_t h = steadyHeads_[(steadyAt_ + kSteadyFrames - i) % kSteadyFrames];
            if (h < split) ++recentBelow;
            recentLowest = std::min(recentLowest, h);
        }
        if (baseNew)
            split = steady;
        else if (recentBelow >= 2)
            split = recentLowest;
        else if ((idle || full) && steady > split)
            split = steady;
        split = std::min(split, commands.size());
        // How long each command has been drawn the same, for what may go into the base.
        std::unordered_map<std::uint64_t, std::size_t> stillFor;
        stillFor.reserve(commands.size());
        for (const DrawCommand& d : commands) {
            const std::uint64_t hash = HashOf(d);
            const auto before = stillFor_.find(hash);
            stillFor[hash] = before == stillFor_.end() ? 1 : before->second + 1;
        }
        stillFor_ = std::move(stillFor);
        const std::vector<char> lifted =
            Lifted(commands, split, stillFor_, kSteadyFrames, measurer_);
        const std::size_t liftedCount =
            static_cast<std::size_t>(std::count(lifted.begin(), lifted.end(), 1));
        bool baseSame =
            !baseNew && baseSplit_ == split && baseDraw_->size() == split + liftedCount &&
            std::equal(baseDraw_->begin(), baseDraw_->begin() + static_cast<std::ptrdiff_t>(split),
                       commands.begin());
        for (std::size_t i = split, at = split; baseSame && i < commands.size(); ++i)
            if (lifted[i]) baseSame = (*baseDraw_)[at++] == commands[i];
        if (!baseSame) {
            std::vector<DrawCommand> bottom(commands.begin(),
                                            commands.begin() + static_cast<std::ptrdiff_t>(split));
            for (std::size_t i = split; i < commands.size(); ++i)
                if (lifted[i]) bottom.push_back(commands[i]);
            std::vector<Rect> baseRegions;
            bool baseFull = baseNew;
            if (!baseFull) {
                baseRegions = ChangedRegions(*baseDraw_, bottom, measurer_, screen);
                HoldWhole(baseRegions, bottom, target, measurer_, screen);
                baseFull = MostOfTheScreen(baseRegions, screen);
            }
            // Drawn whole, with nothing over it and the whole frame drawn next, the base may go
            // straight into the frame and be copied apart only where later frames draw over it.
            // (With something drawn over it, all of it would be copied now: the copy into the
            // frame round what covers it costs less.)
            if (baseFull && full && !idle && split + liftedCount == commands.size())
                target.BeginWholeBase();
            else
                target.BeginBase();
            const bool intoBase = target.HasBase();
            Redraw(bottom, baseFull, baseRegions, target, measurer_, backgroundTop,
                   backgroundBottom, leavesOutHidden_);
            target.EndBase();
            *baseDraw_ = std::move(bottom);
            baseSplit_ = split;
            baseStale_ = false;
            if (!intoBase) {
                // The canvas could not keep the base after all (logged there): what went into the
                // frame instead is painted over by a whole frame, drawn the plain way.
                baseStale_ = true;
                baseDraw_->clear();
                baseSplit_ = 0;
                Replay(commands, target, backgroundTop, backgroundBottom);
                forceRedraw_ = false;
                *lastDraw_ = std::move(commands);
                lastCanvas_ = &target;
                lastTop_ = backgroundTop;
                lastBottom_ = backgroundBottom;
                return true;
            }
        }
        if (idle) return false;
        forceRedraw_ = false;
        // Over the base, covers among the commands drawn over it hide only each other.
        Occlusion hidden;
        if (leavesOutHidden_)
            hidden = Occluded(commands, split, commands.size(), &lifted, target, measurer_);
        // The base is not copied where a cover drawn over it in this frame hides it, where that
        // saves more than the passes cost (not round a tile in a small region).
        auto restore = [&](const Rect* region) {
            if (hidden.any && OverlapArea(region ? *region : Rect{0, 0, screen.x, screen.y},
                                          hidden.largest) >= kLeastCut)
                target.RestoreBaseAround(region, hidden.largest);
            else
                target.RestoreBase();
        };
        if (full) {
            target.SetClip(nullptr);
            restore(nullptr);
            DrawRange(commands, split, commands.size(), nullptr, target, measurer_, &lifted,
                      &hidden);
        } else {
            for (const Rect& region : regions) {
                target.SetClip(&region);
                restore(&region);
                DrawRange(commands, split, commands.size(), &region, target, measurer_, &lifted,
                          &hidden);
            }
            target.SetClip(nullptr);
        }
    }
    *lastDraw_ = std::move(commands);
    lastCanvas_ = &target;
    lastTop_ = backgroundTop;
    lastBottom_ = backgroundBottom;
    return true;
}

namespace {

Rect Union(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// What a rect turned `degrees` about `pivot` covers: the box around its turned corners, taken for
// both senses of turning so it holds whichever way the renderer turns.
Rect Turned(const Rect& r, Vec2 pivot, float degrees) {
    if (degrees == 0) return r;
    const float radians = degrees * 3.14159265358979f / 180;
    const float c = std::cos(radians), s = std::sin(radians);
    float x0 = pivot.x, y0 = pivot.y, x1 = pivot.x, y1 = pivot.y;
    for (Vec2 corner :
         {Vec2{r.x, r.y}, Vec2{r.x + r.w, r.y}, Vec2{r.x, r.y + r.h}, Vec2{r.x + r.w, r.y + r.h}}) {
        const Vec2 d = corner - pivot;
        for (float sense : {1.f, -1.f}) {
            const float x = pivot.x + d.x * c - d.y * s * sense;
            const float y = pivot.y + d.x * s * sense + d.y * c;
            x0 = std::min(x0, x), x1 = std::max(x1, x);
            y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

constexpr float kReachMargin = 4;    // canvas units: smoothing and rounding to whole pixels
constexpr float kEverywhere = 1e9f;  // past any canvas: what is drawn nowhere, or everywhere

}  // namespace

float CachedMeasurer::Width(std::u16string_view text, const FontStyle& style) {
    if (!inner_) return 0;
    // The style rides at the end of the key.
    std::u16string key(text);
    std::uint32_t size = 0;
    static_assert(sizeof(size) == sizeof(style.size));
    std::memcpy(&size, &style.size, sizeof(size));
    key += static_cast<char16_t>(size & 0xffff);
    key += static_cast<char16_t>(size >> 16);
    key += static_cast<char16_t>((style.bold ? 1 : 0) | (style.display ? 2 : 0));
    if (auto found = widths_.find(key); found != widths_.end()) return found->second;
    const std::size_t cost = key.size() * sizeof(char16_t) + 64;
    // Asked again from the older half: it moves to the newer as it is, node and all.
    decltype(older_)::node_type again;
    if (auto found = older_.find(key); found != older_.end()) {
        again = older_.extract(found);
        olderBytes_ -= cost;
    }
    if (bytes_ + cost > capacity_ / 2) {
        older_ = std::move(widths_);
        widths_.clear();
        olderBytes_ = bytes_;
        bytes_ = 0;
    }
    bytes_ += cost;
    if (again) return widths_.insert(std::move(again)).position->second;
    ++measured_;
    const float width = inner_->Width(text, style);
    widths_.emplace(std::move(key), width);
    return width;
}

Rect Reach(const DrawCommand& d, TextMeasurer& measurer) {
    Rect r;
    switch (d.kind) {
        case DrawCommand::Kind::Sprite: {
            // A sprite's shadow reaches at most this far out (and down): the registry holds the
            // game's art to it. An emoji has none and is drawn inside its rect, so a moving one
            // redraws only its own small region.
            const bool emoji = std::string_view(d.sprite).starts_with("emoji:");
            const float grow =
                emoji ? 0 : kMostShadowReach * std::min(std::abs(d.rect.w), std::abs(d.rect.h));
            r = {d.rect.x - grow, d.rect.y - grow, d.rect.w + 2 * grow, d.rect.h + 2 * grow};
            r = Turned(r, d.rect.Center(), d.rotation);
            break;
        }
        case DrawCommand::Kind::Text: {
            const float size = std::abs(d.style.size);
            const float width = measurer.Width(d.text, d.style);
            float x = d.rect.x + (d.rect.w - width) / 2;
            if (d.align == TextAlign::Left) x = d.rect.x;
            if (d.align == TextAlign::Right) x = d.rect.x + d.rect.w - width;
            const float middle = d.rect.y + d.rect.h / 2;
            // Marks above and below, and a measure that is not the rendered width to the pixel.
            r = {x - size, middle - 1.5f * size, width + 2 * size, 3 * size};
            r = Turned(r, d.rect.Center(), d.rotation);
            break;
        }
        case DrawCommand::Kind::Line: {
            const float x0 = std::min(d.from.x, d.to.x), y0 = std::min(d.from.y, d.to.y);
            const float x1 = std::max(d.from.x, d.to.x), y1 = std::max(d.from.y, d.to.y);
            r = {x0 - d.width, y0 - d.width, x1 - x0 + 2 * d.width, y1 - y0 + 2 * d.width};
            break;
        }
    }
    r = {r.x - kReachMargin, r.y - kReachMargin, r.w + 2 * kReachMargin, r.h + 2 * kReachMargin};
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.w) || !std::isfinite(r.h))
        return {-kEverywhere, -kEverywhere, 2 * kEverywhere, 2 * kEverywhere};  // redraw all
    return r;
}

namespace {

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    return (h ^ v) * 0x100000001b3ull + (h >> 29);
}
std::uint64_t Bits(float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof(u));
    return u;
}

// Equal commands hash alike; the diff compares hashes before whole commands.
std::uint64_t HashOf(const DrawCommand& d) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    h = Mix(h, static_cast<std::uint64_t>(d.kind));
    h = Mix(h, std::hash<std::string>{}(d.sprite));
    h = Mix(h, std::hash<std::u16string>{}(d.text));
    for (float f :
         {d.rect.x, d.rect.y, d.rect.w, d.rect.h, d.rotation, d.color.r, d.color.g, d.color.b,
          d.color.a, d.from.x, d.from.y, d.to.x, d.to.y, d.width, d.style.size})
        h = Mix(h, Bits(f));
    return Mix(h, (d.style.bold ? 1u : 0u) | (d.style.display ? 2u : 0u) |
                      (static_cast<unsigned>(d.align) << 2));
}

// Marks the commands of a[0, n) and b[0, m) outside a longest run the two share in order (Myers'
// diff). False, with nothing marked, when more than `most` commands differ.
template <typename Same>
bool Diff(int n, int m, const Same& same, int most, std::vector<char>& gone,
          std::vector<char>& come) {
    const int limit = std::min(n + m, most);
    const int offset = limit + 1;
    std::vector<int> v(2 * static_cast<std::size_t>(limit) + 3, 0);
    std::vector<std::vector<int>> trace;
    for (int d = 0; d <= limit; ++d) {
        trace.push_back(v);
        for (int k = -d; k <= d; k += 2) {
            int x = (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1]))
                        ? v[offset + k + 1]
                        : v[offset + k - 1] + 1;
            int y = x - k;
            while (x < n && y < m && same(x, y)) ++x, ++y;
            v[offset + k] = x;
            if (x < n || y < m) continue;
            // Back from the end along the path that got here, marking its steps off the diagonal.
            for (int e = d; e > 0; --e) {
                const std::vector<int>& w = trace[static_cast<std::size_t>(e)];
                const int kk = x - y;
                const bool down = kk == -e || (kk != e && w[offset + kk - 1] < w[offset + kk + 1]);
                const int px = w[offset + (down ? kk + 1 : kk - 1)];
                const int py = px - (down ? kk + 1 : kk - 1);
                if (down)
                    come[static_cast<std::size_t>(py)] = 1;
                else
                    gone[static_cast<std::size_t>(px)] = 1;
                x = px, y = py;
            }
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<Rect> ChangedRegions(const std::vector<DrawCommand>& before,
                                 const std::vector<DrawCommand>& after, TextMeasurer& measurer,
                                 Vec2 canvas) {
    // Commands alike at both ends are left out at once.
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
    std::size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    const std::size_t oldEnd = before.size() - tail, newEnd = after.size() - tail;
    // Between them, the commands the two frames share in order are drawn the same: a pixel that
    // none of the others reaches is drawn by the same commands in the same order. (A trail bar
    // added under the tiles while the word over them changes touches only those two places.)
    const int n = static_cast<int>(oldEnd - head), m = static_cast<int>(newEnd - head);
    std::vector<char> gone(static_cast<std::size_t>(n), 0), come(static_cast<std::size_t>(m), 0);
    std::vector<std::uint64_t> oldHash, newHash;
    for (std::size_t i = head; i < oldEnd; ++i) oldHash.push_back(HashOf(before[i]));
    for (std::size_t i = head; i < newEnd; ++i) newHash.push_back(HashOf(after[i]));
    auto same = [&](int i, int j) {
        return oldHash[static_cast<std::size_t>(i)] == newHash[static_cast<std::size_t>(j)] &&
               before[head + static_cast<std::size_t>(i)] ==
                   after[head + static_cast<std::size_t>(j)];
    };
    // Past a few hundred differences it is a new screen: everything between counts as changed.
    constexpr int kMostDifferences = 256;
    if (!Diff(n, m, same, kMostDifferences, gone, come)) {
        std::fill(gone.begin(), gone.end(), 1);
        std::fill(come.begin(), come.end(), 1);
    }
    std::vector<Rect> regions;
    auto add = [&](const DrawCommand& d) { regions.push_back(Reach(d, measurer)); };
    for (int i = 0; i < n; ++i)
        if (gone[static_cast<std::size_t>(i)]) add(before[head + static_cast<std::size_t>(i)]);
    for (int j = 0; j < m; ++j)
        if (come[static_cast<std::size_t>(j)]) add(after[head + static_cast<std::size_t>(j)]);
    // On the canvas only.
    const Rect screen{0, 0, canvas.x, canvas.y};
    std::vector<Rect> merged;
    for (Rect r : regions) {
        const float x0 = std::max(r.x, 0.f), y0 = std::max(r.y, 0.f);
        const float x1 = std::min(r.x + r.w, screen.w), y1 = std::min(r.y + r.h, screen.h);
        if (x1 <= x0 || y1 <= y0) continue;
        merged.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    // Two regions become one where the rect around both costs no more than the two passes:
    // drawing a pixel twice gives the same picture, so overlapping ones may stay apart (a
    // slanted trail bar and the tile at its end would otherwise become one large square).
    auto area = [](const Rect& r) { return r.w * r.h; };
    constexpr float kPassCost = 64 * 64;  // canvas units: what one more clipped pass costs
    auto worth = [&](const Rect& a, const Rect& b) {
        return area(Union(a, b)) <= area(a) + area(b) + kPassCost;
    };
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < merged.size() && !joined; ++i)
            for (std::size_t j = i + 1; j < merged.size() && !joined; ++j)
                if (worth(merged[i], merged[j])) {
                    merged[i] = Union(merged[i], merged[j]);
                    merged.erase(merged.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                }
    }
    // Many small changes (tiles lighting up all over) are cheaper as fewer passes.
    constexpr std::size_t kMostRegions = 8;
    while (merged.size() > kMostRegions) {
        std::size_t bestI = 0, bestJ = 1;
        float cost = 1e30f;
        for (std::size_t i = 0; i < merged.size(); ++i)
            for (std::size_t j = i + 1; j < merged.size(); ++j) {
                const float extra =
                    area(Union(merged[i], merged[j])) - area(merged[i]) - area(merged[j]);
                if (extra < cost) cost = extra, bestI = i, bestJ = j;
            }
        merged[bestI] = Union(merged[bestI], merged[bestJ]);
        merged.erase(merged.begin() + static_cast<std::ptrdiff_t>(bestJ));
    }
    return merged;
}

void Replay(const std::vector<DrawCommand>& commands, Canvas& canvas, Color top, Color bottom) {
    canvas.Clear(top, bottom);
    for (const auto& d : commands) DrawOne(d, canvas);
}

}  // namespace engine
