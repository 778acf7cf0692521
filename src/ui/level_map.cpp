/*
 * Lays out one page of numbered level nodes on a winding path and makes it zoomable. The stored
 * general level selects the page and colours its nodes as passed, current or locked. Nodes and
 * path hang under a content panel that carries the PanZoom, while the frame around it stays
 * unscaled and serves as the zoom's reference. The nodes double as the anchors where PanZoom puts
 * its markers, so they are created before it is wired up.
 */
#include "ui/level_map.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/store.h"
#include "engine/world.h"
#include "kit/ui_kit.h"
#include "shell/controller.h"
#include "text/display_form.h"
#include "text/utf.h"

namespace ui {

using engine::Object;
using engine::Vec2;
using engine::World;
namespace pal = kit::palette;

namespace {
constexpr int kPerRow = 4;
constexpr float kColumn = 210;
constexpr float kRow = 180;
constexpr float kNode = 124;

// `o` must carry an Image, since the pointer is dereferenced unchecked.
engine::Image& Plain(Object& o) {
    auto& image = *o.GetComponent<engine::Image>();
    image.raycastTarget = false;
    return image;
}
}  // namespace

LevelMap BuildLevelMap(World& world, Object& parent, Vec2 centre, int levels) {
    if (levels < 1) {
        engine::Log("level map: " + std::to_string(levels) + " levels asked for; showing 1");
        levels = 1;
    }
    World::BuildScope scope(world);
    LevelMap map;
    // Rounds up, so a part-filled row counts: 16 levels give 4 rows, 17 give 5.
    const int rows = (levels + kPerRow - 1) / kPerRow;
    const Vec2 size{kPerRow * kColumn + 60, rows * kRow + 60};

    map.frame = &kit::Node(world, &parent, "LevelMap", {0, 0}, size);
    map.frame->SetPosition({centre.x, centre.y, 0});
    map.content = &kit::Panel(world, map.frame, "LevelMapContent", {0, 0}, size, {1, 1, 1, 0.12f});
    Plain(*map.content);

    const int current =
        std::max(0, world.store().GetInt(shell::Controller::IndexLevelGenerale_Playerbref_Name));
    // Integer division finds the start of the page: level 37 with 16 to a page gives 32, so nodes
    // 32 to 47 are shown. Levels count from 0.
    map.firstLevel = current / levels * levels;

    // Node centres, right to left on the first row and winding down.
    auto at = [&](int i) {
        // Odd rows run the other way, so each row starts below the end of the last. With 16
        // levels, node 0 is at (315, -270), node 3 at (-315, -270) and node 4 at (-315, -90).
        const int row = i / kPerRow, col = i % kPerRow;
        const int fromRight = row % 2 == 0 ? col : kPerRow - 1 - col;
        return Vec2{(kPerRow - 1) / 2.f * kColumn - fromRight * kColumn,
                    (row - (rows - 1) / 2.f) * kRow};
    };
    const engine::Color path = engine::Color::Bytes(255, 255, 255, 90);
    for (int i = 0; i + 1 < levels; ++i) {
        // Neighbours share a row or a column, so the link is a straight bar filling the gap
        // between their edges: 210 - 124 = 86 long across, 180 - 124 = 56 down.
        Vec2 a = at(i), b = at(i + 1);
        Vec2 mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
        Vec2 extent = a.y == b.y ? Vec2{kColumn - kNode, 12} : Vec2{12, kRow - kNode};
        Plain(kit::Panel(world, map.content, "Path" + std::to_string(i), mid, extent, path, "bar"));
    }
    for (int i = 0; i < levels; ++i) {
        const int level = map.firstLevel + i;
        // Locked levels are dark and dim rather than a pale grey light text cannot be read on.
        engine::Color fill = level < current    ? pal::kTealLight
                             : level == current ? pal::kGold
                                                : engine::Color::Bytes(6, 20, 30, 150);
        Object& node = kit::Panel(world, map.content, "Level" + std::to_string(level), at(i),
                                  {kNode, kNode}, fill, "circle");
        Plain(node);
        kit::Text(world, &node, "Number", {0, 4}, {kNode, kNode}, kit::Number(level), 56,
                  level <= current ? pal::kInk : pal::kText, true);
        map.nodes.push_back(&node);
    }

    // The marker: a small star near the top of a node, shown only when zoomed in far.
    Object& marker = kit::Node(world, map.frame, "MarkerTemplate", {0, 0}, {0, 0});
    Plain(kit::Panel(world, &marker, "Star", {0, -42}, {24, 24}, pal::kGold, "star"));
    // Only a template: PanZoom clones it and activates the clones.
    marker.SetActive(false);

    auto& zoom = map.content->AddComponent<PanZoom>();
    // The reference must be an object the zoom doesn't scale, or the lower limit would move with
    // the content.
    zoom.ParentLocalScale = map.frame;
    zoom.PrefabsToInstintiat = &marker;
    for (Object* node : map.nodes) zoom.TransformToInstintiat.emplace_back(node);
    map.zoom = &zoom;
    return map;
}

}  // namespace ui
