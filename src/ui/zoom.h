#pragma once
// Two-finger pinch zoom of a rectangle: spreading the fingers enlarges it, pinching shrinks it.
// Only while exactly two touches are down. The amount follows the fingers' relative motion, the
// direction the change of their distance; both axes change by the same amount.
#include "engine/behaviour.h"
#include "engine/math.h"

namespace ui {

// The fields and the touch step that Zoom and PanZoom share.
class PinchZoom : public engine::Behaviour {
  public:
    engine::ObjectRef rt;
    float touchesPrevPosDiffirence = 0;
    float touchesCurPosDifference = 0;
    float zoomModifier = 0;
    engine::Vec2 firstTouchPrevPos;
    engine::Vec2 secondTouchPrevPos;
    float zoomModifierSpeed = 0.001f;
    float OldLocalScalX = 0;
    float OldLocalScalY = 0;
    engine::ObjectRef ParentLocalScale;  // its scale starts the zoom and sets the lower limit

    void RemapReferences(const engine::CloneMap& map) override {
        map.Remap(rt);
        map.Remap(ParentLocalScale);
    }

  protected:
    PinchZoom() = default;
    PinchZoom(const PinchZoom&) = default;
    // Takes the own rectangle and starts it at the reference scale.
    void StartZoom();
    // One frame of touches, between `lower(reference x scale)` and `upper`.
    void ZoomStep(float lowerFactor, float upper);

  private:
    engine::Vec3 ReferenceScale();
    bool warned_ = false;
};

class Zoom final : public engine::Cloneable<Zoom, PinchZoom> {
  public:
    static constexpr float kLowerFactor = 1.f / 3;  // of the reference's x scale
    static constexpr float kUpper = 1.5f;
    void FirstRun() override { StartZoom(); }
    void Update() override { ZoomStep(kLowerFactor, kUpper); }
};

// Puts a Zoom on `panel`, with a reference at the panel's present scale beside it (under the same
// parent), so the panel shrinks to a third of that and grows to 1.5.
Zoom& AttachZoom(engine::Object& panel);

}  // namespace ui
