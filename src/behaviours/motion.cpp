/*
 * Moves scene objects frame by frame: a car stepped along its own x axis until it passes a limit
 * and is put back, a body held kinematic until a strong enough shake, and a character given a
 * sideways velocity and matching animation flags. The first runs store the start position and
 * component references that the updates rely on. The car's go flag is one variable for all cars,
 * so one car passing its limit stops the others too.
 */
#include "behaviours/motion.h"

#include <cmath>
#include <numbers>

#include "engine/log.h"
#include "engine/world.h"

namespace behaviours {

// ---------------------------------------------------------------- car

void car::FirstRun() {
    engine::Vec3 p = object().position();
    oldpos = {p.x, p.y};
    go = false;
}

void car::Update() {
    engine::Object* end = limit.get();
    if (!end) {
        if (!warned_) engine::Log("car " + object().name() + ": no limit set; it stays put");
        warned_ = true;
        return;
    }
    engine::Object& self = object();
    const float x = self.position().x;
    const float limitX = end->position().x;
    if (x > limitX) {
        self.SetPosition({oldpos.x, oldpos.y, 0});
        go = false;
    } else if (x < limitX && go) {
        // Rotation is in degrees: at 0 the step is (2, 0), at 90 it is about (0, 2), so x hardly
        // grows and the limit is not reached.
        const float radians = self.rotation * std::numbers::pi_v<float> / 180;
        engine::Vec3 p = self.position();
        self.SetPosition({p.x + kStep * std::cos(radians), p.y + kStep * std::sin(radians), p.z});
    }
}

void car::gogo() { go = true; }

void car::AnimationEvent(std::string_view name) {
    if (name == "gogo") gogo();
}

// ---------------------------------------------------------------- downByShake

void downByShake::FirstRun() {
    rb = object().GetComponent<engine::Rigidbody2D>();
    if (auto* body = rb.get()) {
        body->isKinematic = true;
        body->velocity = {0, 0};  // held in place, not drifting
    } else
        engine::Log("downByShake on " + object().name() + ": no 2D body; it cannot fall");
}

void downByShake::Update() {
    const engine::Vec3 a = world().input().acceleration;
    // Compares squares, which saves a root: (1, 1, 1) gives 3 and holds, (2, 1, 0) gives 5 and
    // lets go.
    if (a.x * a.x + a.y * a.y + a.z * a.z >= kShakeSquared)
        if (auto* body = rb.get()) body->isKinematic = false;
}

// ---------------------------------------------------------------- testotin

void testotin::FirstRun() {
    body = object().GetComponent<engine::Rigidbody2D>();
    anim = object().GetComponent<engine::Animator>();
    if (!body) engine::Log("testotin on " + object().name() + ": no 2D body; it cannot walk");
}

void testotin::Update() {
    const float h = world().input().horizontalAxis * speed;
    // Only x is replaced, so a fall or jump in progress keeps its vertical speed.
    if (auto* b = body.get()) b->velocity = {h, b->velocity.y};
    auto* a = anim.get();
    if (!a) return;
    if (h == 0) {
        a->SetBool("idle", true);
        a->SetBool("rung", false);
        a->SetBool("rund", false);
    } else if (h > 0) {
        a->SetBool("idle", false);
        a->SetBool("rung", false);
        a->SetBool("rund", true);
    } else if (h < 0) {
        a->SetBool("idle", false);
        a->SetBool("rung", true);
        a->SetBool("rund", false);
    }
}

}  // namespace behaviours
