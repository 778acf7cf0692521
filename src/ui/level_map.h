#pragma once
// The map of levels for the "Stages" scene: a page of level nodes on a winding path, zoomed with
// two fingers (PanZoom); zoomed in to 5 or more, each node shows a star.
#include "engine/behaviour.h"
#include "engine/render.h"
#include "kit/canvas.h"
#include "ui/pan_zoom.h"

namespace engine {
class World;
}  // namespace engine

namespace ui {

struct LevelMap {
    engine::Object* frame = nullptr;    // fixed; its scale is the zoom's reference
    engine::Object* content = nullptr;  // carries the PanZoom and the nodes
    PanZoom* zoom = nullptr;
    std::vector<engine::Object*> nodes;  // in level order
    int firstLevel = 0;
};

// A page of `levels` nodes (4 a row), centred at `centre` (canvas units), holding the player's
// current general level (read from the store). Build it before the buttons that must stay on top:
// zoomed in, it covers them.
LevelMap BuildLevelMap(engine::World& world, engine::Object& parent,
                       engine::Vec2 centre = {kit::kCanvasWidth / 2, 880}, int levels = 16);

}  // namespace ui
