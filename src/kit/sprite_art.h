#pragma once
// The game's sprites as plain RGBA pixels (straight alpha), drawn from distance fields so their
// edges are smooth, and the registry the backend draws them from. No SDL here: the backend
// uploads these once as textures.
#include "engine/sprites.h"

namespace kit {

// The nine-slice looks, each engine::kSliceSize square.
enum class SliceLook {
    Plain,   // panel: flat white rounded rect
    Raised,  // tile, button: white with a slightly darker lower lip
    Slot,    // btnn: a recessed square with an inner shadow along the top
    Shadow,  // a soft black rounded rect: drawn with corners 4x the blur, its radius is 3x the blur
};

// A channel from 0 to 1 as the painters store it: std::lround(v * 255) of v clamped, in floats.
uint8_t ChannelByte(float v);

engine::Pixmap MakeSlice(SliceLook look);
// A nine-slice look painted straight at one size over its shadow: what drawing the shadow and
// then the sprite gives, in one picture drawn unscaled.
engine::Pixmap MakeRoundedSprite(SliceLook look, const engine::RoundedSize& size, int* originX,
                                 int* originY);
// The same picture painted into `into` (its buffer reused), only `part` of it when given: the
// bytes cutting that part from the whole gives; pixels of a part past the picture's edge are
// shaded as if it went on.
void PaintRoundedSprite(SliceLook look, const engine::RoundedSize& size,
                        const engine::PixelPart* part, engine::Pixmap* into, int* originX,
                        int* originY);
// The same picture with every pixel shaded on its own: slow, the plain form the one above is
// checked against.
engine::Pixmap PaintRoundedSpriteEachPixel(SliceLook look, const engine::RoundedSize& size,
                                           int* originX, int* originY);

engine::Pixmap MakeDisc(int size);
engine::Pixmap MakeRing(int size, float thickness);  // thickness as a fraction of the radius
engine::Pixmap MakeStar(int size);                   // five points, one pointing up
engine::Pixmap MakeCoin(int size);                   // gold, coloured in: tint white keeps it gold
engine::Pixmap MakeSwitch(bool on, int width, int height);
// The star and the coin with the star's distance worked out at every pixel: slow, the plain
// forms the two above are checked against.
engine::Pixmap MakeStarEachPixel(int size);
engine::Pixmap MakeCoinEachPixel(int size);

// Every sprite the game draws: "panel", "tile", "button", "btnn" (rounded), "circle", "ring",
// "star", "coin", "on", "off" (pictures) and "bar" (a flat rect).
engine::SpriteRegistry GameSprites();

}  // namespace kit
