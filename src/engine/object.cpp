/*
 * Implements the object tree: activation, parenting, sibling order, transforms and attaching
 * components. Each object stores only its local transform, and world values are worked out by
 * walking up the parents. Changes to the tree or to the shown flag also tell the world, which
 * keeps its own lists of shown objects in step.
 */
#include "engine/object.h"

#include <algorithm>

#include "engine/behaviour.h"
#include "engine/world.h"

namespace engine {

World& Component::world() const { return object_->world(); }

Object::Object(World& world, std::string name) : world_(world), name_(std::move(name)) {}
Object::~Object() = default;

void Object::SetTag(std::string tag) {
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    // The old tag goes along because the object already carries the new one by now.
    world_.IndexTag(*this, old);
}

bool Object::activeInHierarchy() const {
    for (const Object* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // The flag is set before both calls, so the world sees the new state when it updates its lists
    // and then the activation.
    world_.UpdateListing(*this);
    world_.RefreshActivation(*this);
}

// Each child is tested before its own subtree, and that subtree before the next sibling. Hidden
// objects are found too.
Object* Object::Find(std::string_view name) const {
    for (auto& child : children_) {
        if (child->name_ == name) return child.get();
        if (auto* found = child->Find(name)) return found;
    }
    return nullptr;
}

void Object::SetParent(Object* parent) {
    if (parent == parent_) return;
    for (Object* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Out of the lists while the tree moves; back in at its new place if shown there.
    if (listed_) world_.Unlist(*this);
    // Holds ownership while the object is in neither parent's list, so it stays alive during the
    // move.
    std::shared_ptr<Object> self;
    world_.DetachFromParent(*this, self);
    parent_ = parent;
    auto& list = parent ? parent->children_ : world_.roots_;
    // The size before the push is the index the object is about to take.
    siblingIndex_ = static_cast<std::uint32_t>(list.size());
    list.push_back(std::move(self));
    world_.UpdateListing(*this);
    world_.RefreshActivation(*this);
}

std::size_t Object::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_.roots_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

void Object::SetAsLastSibling() {
    auto& list = parent_ ? parent_->children_ : world_.roots_;
    if (list.empty() || list.back().get() == this) return;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() != this) continue;
        const bool wasListed = listed_;
        if (wasListed) world_.Unlist(*this);
        auto self = std::move(list[i]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        list.push_back(std::move(self));
        // Only entries from the old place onward have shifted. Moving B in A, B, C, D starts at 1:
        // C becomes 1, D 2 and B 3, while A keeps 0.
        for (std::size_t j = i; j < list.size(); ++j)
            list[j]->siblingIndex_ = static_cast<std::uint32_t>(j);
        if (wasListed) world_.List(*this);
        return;
    }
}

Vec3 Object::lossyScale() const {
    Vec3 s = localScale;
    for (const Object* p = parent_; p; p = p->parent_)
        s = {s.x * p->localScale.x, s.y * p->localScale.y, s.z * p->localScale.z};
    return s;
}

// A parent at x 100 with scale 2 puts a child with local x 10 at 120. Rotation plays no part.
Vec3 Object::position() const {
    if (!parent_) return localPosition;
    Vec3 base = parent_->position();
    Vec3 s = parent_->lossyScale();
    return {base.x + localPosition.x * s.x, base.y + localPosition.y * s.y,
            base.z + localPosition.z * s.z};
}

void Object::SetPosition(Vec3 world) {
    if (!parent_) {
        localPosition = world;
        return;
    }
    Vec3 base = parent_->position();
    Vec3 s = parent_->lossyScale();
    // Undoes position(): world x 120 under a parent at 100 with scale 2 gives local 10. An axis
    // with zero scale cannot be inverted, so its local value becomes 0 and the object sits at the
    // parent's coordinate there.
    auto div = [](float a, float b) { return b == 0 ? 0 : a / b; };
    localPosition = {div(world.x - base.x, s.x), div(world.y - base.y, s.y),
                     div(world.z - base.z, s.z)};
}

Rect Object::WorldRect() const {
    Vec3 p = position();
    Vec3 s = lossyScale();
    // A mirrored object has a negative scale; the absolute value keeps the width and height from
    // turning negative with it.
    float w = size.x * std::abs(s.x), h = size.y * std::abs(s.y);
    return {p.x - w / 2, p.y - h / 2, w, h};
}

void Object::Attach(std::unique_ptr<Component> component) {
    component->object_ = this;
    component->slot_ = static_cast<std::uint32_t>(components_.size());
    // Taken before the move, which leaves the pointer empty. Owner and slot are also set by the
    // time the world hears of the component.
    Component& ref = *component;
    components_.push_back(std::move(component));
    world_.OnComponentAdded(*this, ref);
}

// Differs from Attach only in the last call: the world classifies the component instead of being
// told it was added.
void Object::AttachSilently(std::unique_ptr<Component> component) {
    component->object_ = this;
    component->slot_ = static_cast<std::uint32_t>(components_.size());
    Component& ref = *component;
    components_.push_back(std::move(component));
    world_.Classify(*this, ref);
}

}  // namespace engine
