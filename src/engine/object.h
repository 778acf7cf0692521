#pragma once
// Scene objects, components and checked handles.
//
// An object is owned by its parent (or, for a root, by its world). Everything else refers to it
// through an ObjectRef or a Ref<T>, which read as empty once the object has been destroyed.
// Destroy is deferred to the end of the frame.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/math.h"

namespace engine {

class World;
class Object;
class Component;
class CloneMap;
class CanvasGroup;
class LayoutGroup;
class Outline;
class Shadow;

// Checked handle to a scene object.
class ObjectRef {
  public:
    ObjectRef() = default;
    ObjectRef(Object* object);  // NOLINT: implicit from a live object
    Object* get() const;
    Object* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ObjectRef& other) const { return get() == other.get(); }
    void reset() { ref_.reset(); }

  private:
    std::weak_ptr<Object> ref_;
};

// Checked handle to a component; empty once its object is destroyed.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(T* component);  // NOLINT: implicit from a live component
    T* get() const { return owner_.expired() ? nullptr : component_; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        owner_.reset();
        component_ = nullptr;
    }

  private:
    friend class CloneMap;
    std::weak_ptr<Object> owner_;
    T* component_ = nullptr;
};

class Component {
  public:
    Component() = default;
    // A copy belongs to no object until it is attached.
    Component(const Component& other) : enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    Object& object() const { return *object_; }
    World& world() const;
    bool enabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled) { enabled_ = enabled; }
    // The drawable side of a component, if it has one (no type test in the draw walk).
    virtual class Graphic* AsGraphic() { return nullptr; }

    // Cloning: copy this component; then point references into the cloned tree at the clones.
    virtual std::unique_ptr<Component> CloneComponent() const = 0;
    virtual void RemapReferences(const CloneMap&) {}

  private:
    friend class Object;
    friend class World;
    Object* object_ = nullptr;
    bool enabled_ = true;
    // Set by the world when attached: what the component is (so no frame asks by type) and
    // which of the world's lists it belongs in while its object is shown.
    std::uint16_t kinds_ = 0;
    std::uint16_t lists_ = 0;
    std::uint32_t slot_ = 0;  // its place among its object's components
};

// Gives a component its CloneComponent by copy construction.
template <class Derived, class Base = Component>
class Cloneable : public Base {
  public:
    using Base::Base;
    std::unique_ptr<Component> CloneComponent() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

// `c` as a T, or null. For a final T its exact type decides: one type comparison, where a
// dynamic_cast that fails walks all of the component's bases.
template <class T>
T* ComponentAs(Component* c) {
    if constexpr (std::is_final_v<T>) {
        if (typeid(*c) != typeid(T)) return nullptr;
    }
    return dynamic_cast<T*>(c);
}

class Object : public std::enable_shared_from_this<Object> {
  public:
    Object(World& world, std::string name);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    World& world() const { return world_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag);

    // Shown flag. Showing runs "created" (first time) and "shown" on the behaviours at once;
    // hiding runs "hidden" and stops their sequences.
    void SetActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    bool destroyed() const { return destroyPending_; }

    Object* parent() const { return parent_; }
    const std::vector<std::shared_ptr<Object>>& children() const { return children_; }
    Object* Child(std::size_t i) const {
        return i < children_.size() ? children_[i].get() : nullptr;
    }
    // Depth-first search below this object by name.
    Object* Find(std::string_view name) const;
    // Moves under `parent` (null: a root), keeping the local transform.
    void SetParent(Object* parent);
    std::size_t SiblingIndex() const;
    // Moves to the end of its siblings: drawn above them and hit first.
    void SetAsLastSibling();

    // Transform. Positions are in canvas units; a child's position is scaled by its parents'.
    Vec3 localPosition{};
    Vec3 localScale{1, 1, 1};
    float rotation = 0;  // degrees, around z; does not affect children
    Vec2 size{0, 0};     // rectangle for drawing and pointer hits, before scaling
    Vec3 position() const;
    void SetPosition(Vec3 world);
    Vec3 lossyScale() const;
    Rect WorldRect() const;

    bool dontDestroyOnLoad = false;

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = ComponentAs<T>(c.get())) return t;
        return nullptr;
    }
    // This object and its descendants, depth first; hidden ones only with includeHidden.
    template <class T>
    T* GetComponentInChildren(bool includeHidden = false) const {
        if (!includeHidden && !activeInHierarchy()) return nullptr;
        return FirstInSubtree<T>(includeHidden);
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeHidden = false) const {
        if (!includeHidden && !activeInHierarchy()) return;
        AllInSubtree(out, includeHidden);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    friend class World;
    // The walks below a shown object: its children are shown when they are active themselves,
    // so no step asks up the tree again.
    template <class T>
    T* FirstInSubtree(bool includeHidden) const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : children_)
            if (includeHidden || child->activeSelf_)
                if (auto* t = child->template FirstInSubtree<T>(includeHidden)) return t;
        return nullptr;
    }
    template <class T>
    void AllInSubtree(std::vector<T*>& out, bool includeHidden) const {
        for (auto& c : components_)
            if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
        for (auto& child : children_)
            if (includeHidden || child->activeSelf_) child->AllInSubtree(out, includeHidden);
    }
    void Attach(std::unique_ptr<Component> component);
    // For clones: no lifecycle until the copied tree is in place.
    void AttachSilently(std::unique_ptr<Component> component);

    World& world_;
    std::string name_;
    std::string tag_;
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    bool destroyQueued_ = false;  // asked for; its first-run steps no longer run
    Object* parent_ = nullptr;
    std::vector<std::shared_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;

    // Kept by the world. listed_: shown in the hierarchy, so its components are in the world's
    // lists; dying_: being destroyed, never listed again.
    bool listed_ = false;
    bool dying_ = false;
    std::uint32_t siblingIndex_ = 0;  // place in its parent's children (or the world's roots)
    // The first of each kind on this object, as GetComponent would find it.
    CanvasGroup* group_ = nullptr;
    Shadow* shadow_ = nullptr;
    Outline* outline_ = nullptr;
    LayoutGroup* layout_ = nullptr;
};

// Old-to-new mapping made while cloning a tree.
class CloneMap {
  public:
    void Add(const Object* from, Object* to) { objects_[from] = to; }
    void Add(const Component* from, Component* to) { components_[from] = to; }
    // Points a reference into the cloned tree at its clone; others stay as they are.
    void Remap(ObjectRef& ref) const {
        if (auto it = objects_.find(ref.get()); it != objects_.end()) ref = it->second;
    }
    template <class T>
    void Remap(Ref<T>& ref) const {
        if (auto it = components_.find(ref.get()); it != components_.end())
            ref = static_cast<T*>(it->second);
    }
    template <class T>
    void Remap(std::vector<T>& refs) const {
        for (auto& r : refs) Remap(r);
    }

  private:
    std::unordered_map<const Object*, Object*> objects_;
    std::unordered_map<const Component*, Component*> components_;
};

inline ObjectRef::ObjectRef(Object* object) {
    if (object) ref_ = object->weak_from_this();
}
inline Object* ObjectRef::get() const {
    auto locked = ref_.lock();
    return locked.get();
}
template <class T>
Ref<T>::Ref(T* component) : component_(component) {
    if (component) owner_ = component->object().weak_from_this();
}

}  // namespace engine
