#pragma once
// Sprites by name, as the game describes them: the engine knows none of its own. A backend draws
// each from its art (painted into plain pixels, here) and keeps the pictures it makes; a name
// nobody added is logged once and draws nothing. "emoji:<text>" is the backend's own, drawn with
// the emoji font, and cannot be added.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Straight-alpha RGBA pixels, rows top to bottom.
struct Pixmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4

    uint8_t* at(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }
    bool valid() const {
        return width > 0 && height > 0 && rgba.size() == static_cast<size_t>(width) * height * 4;
    }
};

// How a nine-slice picture is cut: `kSliceCorner` texels at each edge keep their shape, the two
// in the middle stretch. Drawn with a corner of the destination's own size.
inline constexpr int kSliceCorner = 64;
inline constexpr int kSliceSize = 2 * kSliceCorner + 2;

// A soft shadow under a rounded sprite: `spread` of blur either side of the body's edge, moved
// `drop` down, at `alpha`. In a sprite's art, spread and drop are fractions of the drawn rect's
// shorter side; handed to a painter, they are pixels. No shadow at alpha 0.
struct SpriteShadow {
    float spread = 0, drop = 0, alpha = 0;
};

// A rounded sprite to be painted at one pixel size: its body `width` x `height` with corners
// `corner` pixels across, over its shadow (pixels). `body` false: the shadow alone, placed as it
// would be under the body.
struct RoundedSize {
    int width = 0, height = 0;
    float corner = 0;
    SpriteShadow shadow;
    bool body = true;
};

// A part of a picture: `width` x `height` pixels from (x, y) of it.
struct PixelPart {
    int x = 0, y = 0, width = 0, height = 0;
};

struct SpriteArt {
    enum class Kind {
        Fill,     // a flat rect of the tint
        Picture,  // one picture, painted once at `width` x `height`, scaled into the rect
        Rounded,  // a nine-slice body whose corners keep their shape, with an optional shadow
    };
    Kind kind = Kind::Fill;

    // Picture.
    int width = 0, height = 0;
    std::function<Pixmap(int width, int height)> paint;

    // Rounded. `corner` is a fraction of the drawn rect's shorter side.
    float corner = 0;
    SpriteShadow shadow;
    std::function<Pixmap()> slice;        // the body, kSliceSize square, cut as above
    std::function<Pixmap()> shadowSlice;  // the shadow, kSliceSize square: drawn with corners 4x
                                          // the spread, so its radius is 3x the spread
    // The body over its shadow painted straight at one size (what drawing the shadow and then
    // the body gives, in one picture drawn unscaled); `originX`, `originY` get where the body's
    // corner lies in it.
    std::function<Pixmap(const RoundedSize& size, int* originX, int* originY)> paintAtSize;
    // Optional: the same picture painted into `into`, whose buffer is reused, and only `part` of
    // it when given (a large sprite keeps just its border): the very bytes cut from the whole.
    std::function<void(const RoundedSize& size, const PixelPart* part, Pixmap* into, int* originX,
                       int* originY)>
        paintInto;

    static SpriteArt Plain() { return {}; }
    static SpriteArt Scaled(int width, int height, std::function<Pixmap(int, int)> paint);
    static SpriteArt RoundedBox(float corner, SpriteShadow shadow, std::function<Pixmap()> slice,
                                std::function<Pixmap()> shadowSlice,
                                std::function<Pixmap(const RoundedSize&, int*, int*)> paintAtSize);
};

// A shadow reaches at most this part of a sprite's shorter side out from it (spread + drop): the
// partial redraw counts on it.
inline constexpr float kMostShadowReach = 0.25f;

// Filled by the game at start-up and handed to the backend, which owns its copy.
class SpriteRegistry {
  public:
    // Adds or replaces `name`. Refused with a log line: an empty name, one the backend keeps
    // ("emoji:..."), art missing what its kind needs, a shadow reaching past kMostShadowReach.
    bool Add(std::string name, SpriteArt art);
    const SpriteArt* Find(std::string_view name) const;
    std::vector<std::string> names() const;
    bool empty() const { return art_.empty(); }

  private:
    std::map<std::string, SpriteArt, std::less<>> art_;
};

}  // namespace engine
