/*
 * Adds markers to the pinch zoom: once the scale reaches the threshold a clone of the marker is
 * placed at each live anchor, and below it the clones are destroyed. InstintiatNow is the latch
 * between the two states, so the work is done on a crossing and not on each update. FirstRun must
 * set the starting scale before Update compares it.
 */
#include "ui/pan_zoom.h"

#include <cstdio>

#include "engine/log.h"
#include "engine/world.h"

namespace ui {

void PanZoom::FirstRun() {
    InstintiatNow = true;
    StartZoom();
}

void PanZoom::Update() {
    // Factor 1 means zooming out is open only while the scale is above the reference itself.
    ZoomStep(1, kUpper);
    if (OldLocalScalX >= kMarkersAt && InstintiatNow)
        ShowMarkers();
    else if (OldLocalScalX < kMarkersAt && !InstintiatNow)
        RemoveMarkers();
#ifndef NDEBUG
    char line[32];
    std::snprintf(line, sizeof line, "%g", OldLocalScalX);
    engine::Log(line);
#endif
}

void PanZoom::ShowMarkers() {
    instintiatedObject.clear();
    // Cleared before the marker is checked, so a missing marker is logged once per crossing, not
    // on every update.
    InstintiatNow = false;
    engine::Object* marker = PrefabsToInstintiat.get();
    if (!marker) {
        engine::Log("PanZoom on " + object().name() + ": no marker to show at its anchors");
        return;
    }
    for (auto& anchorRef : TransformToInstintiat) {
        engine::Object* anchor = anchorRef.get();
        if (!anchor) continue;  // its anchor was removed from the scene
        const engine::Vec3 at = anchor->position();
        engine::Object& clone = world().Clone(*marker, anchor, &at);
        clone.rotation = 0;
        clone.SetActive(true);  // the template itself is kept hidden
        instintiatedObject.emplace_back(&clone);
    }
}

void PanZoom::RemoveMarkers() {
    for (auto& m : instintiatedObject)
        if (auto* o = m.get()) world().Destroy(*o);
    instintiatedObject.clear();
    InstintiatNow = true;
}

void PanZoom::RemapReferences(const engine::CloneMap& map) {
    PinchZoom::RemapReferences(map);
    map.Remap(PrefabsToInstintiat);
    map.Remap(TransformToInstintiat);
    map.Remap(instintiatedObject);
}

}  // namespace ui
