#pragma once
// A frame's drawing as plain data, so an unchanged frame can be recognised and skipped.
#include <string>
#include <vector>

#include "engine/render.h"

namespace engine {

struct DrawCommand {
    enum class Kind { Sprite, Text, Line } kind = Kind::Sprite;
    std::string sprite;
    std::u16string text;
    FontStyle style;
    TextAlign align = TextAlign::Center;
    Color color;
    Rect rect;
    float rotation = 0;
    Vec2 from, to;
    float width = 0;

    bool operator==(const DrawCommand& o) const {
        return kind == o.kind && sprite == o.sprite && text == o.text &&
               style.size == o.style.size && style.bold == o.style.bold &&
               style.display == o.style.display && align == o.align && color == o.color &&
               rect.x == o.rect.x && rect.y == o.rect.y && rect.w == o.rect.w &&
               rect.h == o.rect.h && rotation == o.rotation && from == o.from && to == o.to &&
               width == o.width;
    }
};

// Draws a recorded frame.
void Replay(const std::vector<DrawCommand>& commands, Canvas& canvas, Color top, Color bottom);

// All that a command can touch, generously: shadows below sprites, glyphs wider or taller than
// their line's rect, the corners of a turned rect. Canvas units.
Rect Reach(const DrawCommand& command, TextMeasurer& measurer);

// Where two frames' drawing differs, as a few rects: outside them every pixel is drawn by the same
// commands in the same order. Empty when the frames are the same. Only what lies on a canvas of
// `canvas` units counts.
std::vector<Rect> ChangedRegions(const std::vector<DrawCommand>& before,
                                 const std::vector<DrawCommand>& after, TextMeasurer& measurer,
                                 Vec2 canvas);

}  // namespace engine
