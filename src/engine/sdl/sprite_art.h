#pragma once
// The built-in sprites as plain RGBA pixels (straight alpha), drawn from distance fields so their
// edges are smooth. No SDL here: the backend uploads these once as textures.
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine::sdl {

struct Pixmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, rows top to bottom

    uint8_t* at(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }
};

// How a nine-slice sprite is cut: `corner` texels at each edge keep their shape, the middle
// stretches. Drawn with a corner of the destination's own size.
enum class SliceLook {
    Plain,   // panel: flat white rounded rect
    Raised,  // tile, button: white with a slightly darker lower lip
    Slot,    // btnn: a recessed square with an inner shadow along the top
    Shadow,  // a soft black rounded rect: drawn with corners 4x the blur, its radius is 3x the blur
};

inline constexpr int kSliceCorner = 64;                  // texels per corner
inline constexpr int kSliceSize = 2 * kSliceCorner + 2;  // corner, 2 texels of middle, corner

Pixmap MakeSlice(SliceLook look);

// A soft shadow under a rounded sprite: `spread` pixels of blur either side of the body's edge,
// moved `drop` pixels down, at `alpha`. No shadow at alpha 0.
struct SliceShadow {
    float spread = 0, drop = 0, alpha = 0;
};
// A nine-slice look painted straight at `width` x `height` pixels with corners `corner` pixels
// across, over its shadow: what drawing the shadow and then the sprite gives, in one picture
// drawn unscaled. `origin` gets where the body's corner lies in it.
struct RoundedSprite {
    SliceLook look = SliceLook::Plain;
    int width = 0, height = 0;
    float corner = 0;
    SliceShadow shadow;
    bool body = true;  // false: the shadow alone, placed as it would be under the body
};
Pixmap MakeRoundedSprite(const RoundedSprite& sprite, int* originX, int* originY);

Pixmap MakeDisc(int size);
Pixmap MakeRing(int size, float thickness);  // thickness as a fraction of the radius
Pixmap MakeStar(int size);                   // five points, one pointing up
Pixmap MakeCoin(int size);                   // gold, coloured in: tint white keeps it gold
Pixmap MakeSwitch(bool on, int width, int height);
Pixmap MakeSolid(int size);  // plain white

}  // namespace engine::sdl
