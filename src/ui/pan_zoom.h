#pragma once
// Pinch zoom with wide limits that shows a marker at each anchor while zoomed in far (scale 5 or
// more) and removes them when zoomed out again.
#include <vector>

#include "ui/zoom.h"

namespace ui {

class PanZoom final : public engine::Cloneable<PanZoom, PinchZoom> {
  public:
    engine::ObjectRef PrefabsToInstintiat;                 // the marker, cloned per anchor
    std::vector<engine::ObjectRef> TransformToInstintiat;  // anchors
    std::vector<engine::ObjectRef> instintiatedObject;     // markers shown now
    bool InstintiatNow = true;                             // no markers are shown

    static constexpr float kUpper = 10;
    static constexpr float kMarkersAt = 5;

    void FirstRun() override;
    void Update() override;

    void RemapReferences(const engine::CloneMap& map) override;

  private:
    void ShowMarkers();
    void RemoveMarkers();
};

}  // namespace ui
