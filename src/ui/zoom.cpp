/*
 * Scales an object by a two-finger pinch, starting from the scale of a separate reference object.
 * StartZoom must run first: it binds the object and loads the running scale that ZoomStep then
 * changes and writes back. The reference is looked up afresh at each use, with a scale of 1
 * standing in when there is none.
 */
#include "ui/zoom.h"

#include "engine/log.h"
#include "engine/world.h"

namespace ui {

engine::Vec3 PinchZoom::ReferenceScale() {
    if (auto* reference = ParentLocalScale.get()) return reference->localScale;
    // The flag limits this message to once per zoom, as the lookup is repeated during pinches.
    if (!warned_) engine::Log("zoom on " + object().name() + ": no reference scale set; using 1");
    warned_ = true;
    return {1, 1, 1};
}

void PinchZoom::StartZoom() {
    rt = &object();
    engine::Vec3 reference = ReferenceScale();
    rt->localScale = {reference.x, reference.y, 0};
    OldLocalScalX = rt->localScale.x;
    OldLocalScalY = rt->localScale.y;
}

void PinchZoom::ZoomStep(float lowerFactor, float upper) {
    const auto& touches = world().input().touches;
    engine::Object* rect = rt.get();
    // Any other number of fingers leaves the scale alone, as does a call before StartZoom.
    if (touches.size() != 2 || !rect) return;
    const engine::Touch& t1 = touches[0];
    const engine::Touch& t2 = touches[1];
    firstTouchPrevPos = t1.position - t1.delta;
    secondTouchPrevPos = t2.position - t2.delta;
    touchesPrevPosDiffirence = (firstTouchPrevPos - secondTouchPrevPos).Length();
    touchesCurPosDifference = (t1.position - t2.position).Length();
    // A length is never negative, so the direction comes from comparing the two distances. Fingers
    // moving 10 apart on each side have deltas 10 and -10, giving 20 times the speed.
    zoomModifier = (t1.delta - t2.delta).Length() * zoomModifierSpeed;
    if (touchesPrevPosDiffirence > touchesCurPosDifference) {
        // Read at each test, so a change of the reference moves the limit.
        if (OldLocalScalX > ReferenceScale().x * lowerFactor) {
            OldLocalScalX -= zoomModifier;
            OldLocalScalY -= zoomModifier;
        }
        rect->localScale = {OldLocalScalX, OldLocalScalY, 0};
    }
    if (touchesPrevPosDiffirence < touchesCurPosDifference) {
        if (OldLocalScalX < upper) {
            OldLocalScalX += zoomModifier;
            OldLocalScalY += zoomModifier;
        }
        rect->localScale = {OldLocalScalX, OldLocalScalY, 0};
    }
}

// The panel's own scale changes while zooming, so its starting scale is kept on a new object under
// the same parent, which serves as the reference.
Zoom& AttachZoom(engine::Object& panel) {
    engine::World& world = panel.world();
    engine::Object& reference = world.CreateObject(panel.name() + "ZoomReference", panel.parent());
    reference.localScale = panel.localScale;
    reference.localPosition = panel.localPosition;
    auto& zoom = panel.AddComponent<Zoom>();
    zoom.ParentLocalScale = &reference;
    return zoom;
}

}  // namespace ui
