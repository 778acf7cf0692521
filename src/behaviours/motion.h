#pragma once
// Small behaviours that move their object: a car, an object that falls when the phone is shaken,
// and a character walked by the horizontal axis.
#include <string_view>

#include "behaviours/behaviours_state.h"
#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/ui.h"

namespace behaviours {

// Drives to `limit` when started and starts over from where it began.
class car final : public engine::Cloneable<car, engine::Behaviour> {
  public:
    engine::ObjectRef limit;
    engine::Vec2 oldpos;
    static inline bool& go = Shared().cars.go;  // shared by every car: gogo() starts them all

    static constexpr float kStep = 2;  // units per frame, along its own x axis

    void FirstRun() override;
    void Update() override;
    void gogo();
    void AnimationEvent(std::string_view name) override;
    void RemapReferences(const engine::CloneMap& map) override { map.Remap(limit); }

  private:
    bool warned_ = false;
};

// Held in place until the phone is shaken, then left to fall.
class downByShake final : public engine::Cloneable<downByShake, engine::Behaviour> {
  public:
    static constexpr float kShakeSquared = 5;  // |a|^2 in g^2

    void FirstRun() override;
    void Update() override;
    engine::Rigidbody2D* body() const { return rb.get(); }
    void RemapReferences(const engine::CloneMap& map) override { map.Remap(rb); }

  private:
    engine::Ref<engine::Rigidbody2D> rb;
};

// Walks by the horizontal input axis and tells its animation which way.
class testotin final : public engine::Cloneable<testotin, engine::Behaviour> {
  public:
    float speed = 0;

    void FirstRun() override;
    void Update() override;
    void RemapReferences(const engine::CloneMap& map) override {
        map.Remap(body);
        map.Remap(anim);
    }

  private:
    engine::Ref<engine::Rigidbody2D> body;
    engine::Ref<engine::Animator> anim;
};

}  // namespace behaviours
