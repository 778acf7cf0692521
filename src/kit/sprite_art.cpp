#include "kit/sprite_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <utility>

namespace kit {

using engine::kSliceCorner;
using engine::kSliceSize;
using engine::Pixmap;

uint8_t ChannelByte(float v) {
    // std::lround(x) for x = v * 255 in floats, without the library call the painters made for
    // every channel of every pixel: x + 0.5 is exact in a double for every float x from 0.25
    // up, and below that it cannot reach 1, so cutting it is rounding half away from zero.
    // Clamped without branches; not a number gives 0, as lround's answer for it cut to a byte.
    float c = v > 0.f ? v : 0.f;
    c = c < 1.f ? c : 1.f;
    return static_cast<uint8_t>(static_cast<int>(static_cast<double>(c * 255) + 0.5));
}

namespace {

constexpr float kPi = 3.14159265358979f;

struct Rgba {
    float r = 1, g = 1, b = 1, a = 0;
};

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

// Pixel coverage of a shape from its signed distance in texels (negative inside).
float Coverage(float d) { return Clamp01(0.5f - d); }

float SmoothStep(float e0, float e1, float x) {
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

float Mix(float a, float b, float t) { return a + (b - a) * t; }

float RoundedBox(float px, float py, float cx, float cy, float hx, float hy, float radius) {
    float qx = std::abs(px - cx) - (hx - radius);
    float qy = std::abs(py - cy) - (hy - radius);
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - radius;
}

float Circle(float px, float py, float cx, float cy, float radius) {
    return std::hypot(px - cx, py - cy) - radius;
}

// Signed distance to a closed polygon (negative inside), after Inigo Quilez's sdPolygon.
template <size_t N>
float Polygon(float px, float py, const std::array<std::array<float, 2>, N>& v) {
    float dx = px - v[0][0], dy = py - v[0][1];
    float d = dx * dx + dy * dy;
    float s = 1;
    for (size_t i = 0, j = N - 1; i < N; j = i, ++i) {
        float ex = v[j][0] - v[i][0], ey = v[j][1] - v[i][1];
        float wx = px - v[i][0], wy = py - v[i][1];
        float t = Clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
        float bx = wx - ex * t, by = wy - ey * t;
        d = std::min(d, bx * bx + by * by);
        bool c1 = py >= v[i][1], c2 = py<v[j][1], c3 = ex * wy> ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// A polygon's pixel coverage, Coverage(Polygon(...)) to the bit, with the distance worked out
// only where it can matter. Along a row, each edge is near only over a short stretch (where the
// row passes within a pixel and a half of it); everywhere else the point is wholly in or wholly
// out, which the edges the row crosses tell by which side of their stretch it lies: the same
// crossings Polygon counts. Rows are asked in order, each told first.
template <size_t N>
class PolygonCover {
  public:
    explicit PolygonCover(const std::array<std::array<float, 2>, N>& v) : v_(v) {
        for (size_t i = 0, j = N - 1; i < N; j = i, ++i) {
            Edge& e = edges_[i];
            e.ex = v[j][0] - v[i][0];
            e.ey = v[j][1] - v[i][1];
            e.reach = kNear * std::sqrt(e.ex * e.ex + e.ey * e.ey);
            e.x0 = std::min(v[i][0], v[j][0]) - kNear;
            e.x1 = std::max(v[i][0], v[j][0]) + kNear;
            e.y0 = std::min(v[i][1], v[j][1]) - kNear;
            e.y1 = std::max(v[i][1], v[j][1]) + kNear;
            x0_ = std::min(x0_, e.x0);
            x1_ = std::max(x1_, e.x1);
            y0_ = std::min(y0_, e.y0);
            y1_ = std::max(y1_, e.y1);
        }
    }
    void Row(float py) {
        py_ = py;
        spanCount_ = 0;
        for (size_t i = 0, j = N - 1; i < N; j = i, ++i) {
            const Edge& e = edges_[i];
            if (py < e.y0 || py > e.y1) continue;
            // As Polygon's crossing test: does the row cross this edge?
            const bool c1 = py >= v_[i][1], c2 = py < v_[j][1];
            const bool crosses = c1 == c2;
            // Where the row is within `reach` of the edge's line, inside its box.
            float lo = e.x0, hi = e.x1;
            const float along = e.ex * (py - v_[i][1]);
            if (std::fabs(e.ey) > 1e-6f * e.reach) {
                const float t0 = (along - e.reach) / e.ey, t1 = (along + e.reach) / e.ey;
                lo = std::max(lo, v_[i][0] + std::min(t0, t1));
                hi = std::min(hi, v_[i][0] + std::max(t0, t1));
            } else if (std::fabs(along) >= e.reach) {
                lo = hi + 1;  // level and a pixel and more away: near nowhere
            }
            if (lo > hi) {
                if (!crosses) continue;
                lo = e.x0;  // cannot be (the crossing is near); work it out over the box
                hi = e.x1;
            }
            spans_[spanCount_++] = {lo, hi, crosses};
        }
    }
    // True where the polygon is a pixel and a half or more away: its coverage is 0.
    bool Far(float px) const { return px < x0_ || px > x1_ || py_ < y0_ || py_ > y1_; }
    float At(float px) const {
        if (Far(px)) return 0;
        bool inside = false;
        for (size_t k = 0; k < spanCount_; ++k) {
            const Span& n = spans_[k];
            if (px >= n.lo && px <= n.hi) return Coverage(Polygon(px, py_, v_));
            // Polygon's crossing test flips the side for an edge crossed to the right.
            if (n.crosses && px < n.lo) inside = !inside;
        }
        return inside ? 1.f : 0.f;
    }

  private:
    static constexpr float kNear = 1.5f;  // texels: past it the distance is well over half a pixel
    struct Edge {
        float ex = 0, ey = 0, reach = 0, x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    };
    struct Span {
        float lo = 0, hi = 0;
        bool crosses = false;
    };
    const std::array<std::array<float, 2>, N>& v_;
    std::array<Edge, N> edges_{};
    std::array<Span, N> spans_{};
    size_t spanCount_ = 0;
    float py_ = 0;
    float x0_ = 1e30f, x1_ = -1e30f, y0_ = 1e30f, y1_ = -1e30f;
};

// Straight-alpha "over".
Rgba Over(Rgba dst, Rgba src) {
    float a = src.a + dst.a * (1 - src.a);
    if (a <= 0) return {src.r, src.g, src.b, 0};
    auto channel = [&](float s, float d) { return (s * src.a + d * dst.a * (1 - src.a)) / a; };
    return {channel(src.r, dst.r), channel(src.g, dst.g), channel(src.b, dst.b), a};
}

void Store(const Rgba& c, uint8_t* out) {
    out[0] = ChannelByte(c.r);
    out[1] = ChannelByte(c.g);
    out[2] = ChannelByte(c.b);
    out[3] = ChannelByte(c.a);
}

template <typename Shade>
Pixmap Paint(int width, int height, Shade shade) {
    Pixmap p{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) Store(shade(x + 0.5f, y + 0.5f), p.at(x, y));
    return p;
}

// The same, told each row's centre before its pixels are shaded.
template <typename StartRow, typename Shade>
Pixmap PaintByRows(int width, int height, StartRow startRow, Shade shade) {
    Pixmap p{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
    for (int y = 0; y < height; ++y) {
        startRow(y + 0.5f);
        for (int x = 0; x < width; ++x) Store(shade(x + 0.5f, y + 0.5f), p.at(x, y));
    }
    return p;
}

Rgba Grey(float v, float a) { return {v, v, v, a}; }

// Five outer and five inner points, the first pointing up, fitted and centred in a box.
std::array<std::array<float, 2>, 10> StarPoints(float size, float innerRatio) {
    float outer = (size - 2) / (2 * std::cos(18 * kPi / 180));
    float top = outer, bottom = outer * std::sin(54 * kPi / 180);
    float cx = size / 2, cy = size / 2 + (top - bottom) / 2;
    std::array<std::array<float, 2>, 10> v{};
    for (int i = 0; i < 10; ++i) {
        float angle = (-90 + 36 * i) * kPi / 180;
        float r = i % 2 == 0 ? outer : outer * innerRatio;
        v[i] = {cx + r * std::cos(angle), cy + r * std::sin(angle)};
    }
    return v;
}

}  // namespace

namespace {

// The nine-slice art's colour at texel (x, y) of its kSliceSize square; the outline is smoothed
// over one pixel of `pixelsPerTexel`.
Rgba SliceShade(SliceLook look, float x, float y, float pixelsPerTexel = 1) {
    constexpr float c = kSliceSize / 2.f, r = kSliceCorner;
    constexpr float lip = 14;  // texels of lower lip or inner shadow, out of a corner of 64
    float d = RoundedBox(x, y, c, c, c, c, r);
    float a = Coverage(d * pixelsPerTexel);
    switch (look) {
        case SliceLook::Plain:
            return Grey(1, a);
        case SliceLook::Raised: {
            float above = Coverage(RoundedBox(x, y + lip, c, c, c, c, r) * 0.5f);
            return Grey(Mix(0.84f, 1.f, above), a);
        }
        case SliceLook::Slot: {
            float below = Coverage(RoundedBox(x, y - lip, c, c, c, c, r) * 0.4f);
            float rim = SmoothStep(-4.f, -2.f, d);
            return Grey(Mix(Mix(0.7f, 0.96f, below), 0.78f, rim), a);
        }
        case SliceLook::Shadow: {
            // A rounded rect of corner radius 48 texels, blurred 16 texels either side of its
            // edge, which lies a quarter of the way into the corner.
            float edge = RoundedBox(x, y, c, c, c - 16, c - 16, 48);
            return {0, 0, 0, 1 - SmoothStep(-16, 16, edge)};
        }
    }
    return Grey(1, a);
}

// Where a point `p` pixels into a span of `length` pixels with corners `corner` pixels across
// falls in the art, as the nine-slice draw maps it: corners scaled, the middle stretched.
float SliceTexel(float p, float length, float corner) {
    if (corner <= 0) return kSliceSize / 2.f;
    if (p < corner) return std::max(p, 0.f) * kSliceCorner / corner;
    if (p > length - corner) return kSliceSize - std::max(length - p, 0.f) * kSliceCorner / corner;
    return kSliceSize / 2.f;
}

// One axis of the art stretched over a box: whether a pixel centre `p` falls in the span from
// `p0`, `length` long, and where in the art. Two pixels with the same cut on both axes are the
// same colour.
struct SliceCut {
    bool inside = false;
    float texel = 0;
    bool operator==(const SliceCut&) const = default;
};

SliceCut CutAt(float p, float p0, float length, float corner) {
    if (p < p0 || p > p0 + length) return {};
    return {true, SliceTexel(p - p0, length, corner)};
}

float CornerFor(float corner, float w, float h) {
    return std::clamp(corner, 0.f, std::min(w, h) / 2);
}

Rgba SliceFrom(SliceLook look, SliceCut x, SliceCut y, float corner) {
    if (!x.inside || !y.inside) return {0, 0, 0, 0};
    return SliceShade(look, x.texel, y.texel, corner > 0 ? corner / kSliceCorner : 1);
}

// The art stretched over a `w` x `h` box with its corner at (x0, y0): colour at pixel centre (x,
// y).
Rgba SliceAt(SliceLook look, float x, float y, float x0, float y0, float w, float h, float corner) {
    const float c = CornerFor(corner, w, h);
    return SliceFrom(look, CutAt(x, x0, w, c), CutAt(y, y0, h, c), c);
}

}  // namespace

Pixmap MakeSlice(SliceLook look) {
    return Paint(kSliceSize, kSliceSize, [&](float x, float y) { return SliceShade(look, x, y); });
}

namespace {

// Where a rounded sprite's picture lies around its body, and the body's corner in it.
struct RoundedFrame {
    int originX = 0, originY = 0, width = 0, height = 0;
};

RoundedFrame FrameOf(const engine::RoundedSize& sprite) {
    const float w = static_cast<float>(sprite.width), h = static_cast<float>(sprite.height);
    float left = 0, top = 0, right = w, bottom = h;
    const engine::SpriteShadow& sh = sprite.shadow;
    if (sh.alpha > 0) {
        left = std::min(left, -sh.spread);
        top = std::min(top, sh.drop - sh.spread);
        right = std::max(right, w + sh.spread);
        bottom = std::max(bottom, h + sh.spread + sh.drop);
    }
    RoundedFrame f;
    f.originX = static_cast<int>(std::ceil(-left));
    f.originY = static_cast<int>(std::ceil(-top));
    f.width = f.originX + static_cast<int>(std::ceil(right));
    f.height = f.originY + static_cast<int>(std::ceil(bottom));
    return f;
}

// A pixel's place on one axis: in the shadow's stretched art and in the body's.
struct RoundedCut {
    SliceCut shadow, body;
    bool operator==(const RoundedCut&) const = default;
};

}  // namespace

void PaintRoundedSprite(SliceLook look, const engine::RoundedSize& sprite,
                        const engine::PixelPart* part, Pixmap* into, int* originX, int* originY) {
    // Between its corners the art is stretched from one texel, so a large sprite is mostly
    // repeats: a pixel whose cuts match its left neighbour's, or a row whose cuts match the row
    // above, is copied rather than shaded again. The colours are those painting each pixel gives.
    const RoundedFrame f = FrameOf(sprite);
    if (originX) *originX = f.originX;
    if (originY) *originY = f.originY;
    const engine::PixelPart area = part ? *part : engine::PixelPart{0, 0, f.width, f.height};
    const int width = std::max(area.width, 0), height = std::max(area.height, 0);
    into->width = width;
    into->height = height;
    // Every byte is written below: no need to clear what the buffer held.
    into->rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (width <= 0 || height <= 0) return;
    const float w = static_cast<float>(sprite.width), h = static_cast<float>(sprite.height);
    const engine::SpriteShadow& sh = sprite.shadow;
    const bool shadow = sh.alpha > 0;
    const float shadowWidth = w + 2 * sh.spread, shadowHeight = h + 2 * sh.spread;
    const float shadowCorner = CornerFor(4 * sh.spread, shadowWidth, shadowHeight);
    const float bodyCorner = CornerFor(sprite.corner, w, h);
    std::vector<RoundedCut> columns(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        const float bx = (area.x + x + 0.5f) - f.originX;
        if (shadow) columns[x].shadow = CutAt(bx, -sh.spread, shadowWidth, shadowCorner);
        columns[x].body = CutAt(bx, 0, w, bodyCorner);
    }
    auto colour = [&](const RoundedCut& cx, const RoundedCut& cy) {
        Rgba body;
        if (sprite.body) {
            body = SliceFrom(look, cx.body, cy.body, bodyCorner);
            // An opaque body over anything is itself, to the bit: the shadow under it is not
            // worth shading.
            if (body.a >= 1) return Over({0, 0, 0, 0}, body);
        }
        Rgba out{0, 0, 0, 0};
        if (shadow) {
            out = SliceFrom(SliceLook::Shadow, cx.shadow, cy.shadow, shadowCorner);
            out.a *= sh.alpha;
        }
        if (!sprite.body) return out;
        if (body.a <= 0) return out.a > 0 ? out : Rgba{body.r, body.g, body.b, 0};
        return Over(out, body);
    };
    RoundedCut above;
    for (int y = 0; y < height; ++y) {
        const float by = (area.y + y + 0.5f) - f.originY;
        RoundedCut row;
        if (shadow) row.shadow = CutAt(by, sh.drop - sh.spread, shadowHeight, shadowCorner);
        row.body = CutAt(by, 0, h, bodyCorner);
        if (y > 0 && row == above) {
            std::copy_n(into->at(0, y - 1), static_cast<size_t>(width) * 4, into->at(0, y));
            continue;
        }
        above = row;
        for (int x = 0; x < width; ++x) {
            if (x > 0 && columns[x] == columns[x - 1])
                std::copy_n(into->at(x - 1, y), 4, into->at(x, y));
            else
                Store(colour(columns[x], row), into->at(x, y));
        }
    }
}

Pixmap MakeRoundedSprite(SliceLook look, const engine::RoundedSize& sprite, int* originX,
                         int* originY) {
    Pixmap p;
    PaintRoundedSprite(look, sprite, nullptr, &p, originX, originY);
    return p;
}

Pixmap PaintRoundedSpriteEachPixel(SliceLook look, const engine::RoundedSize& sprite, int* originX,
                                   int* originY) {
    const RoundedFrame f = FrameOf(sprite);
    if (originX) *originX = f.originX;
    if (originY) *originY = f.originY;
    const float w = static_cast<float>(sprite.width), h = static_cast<float>(sprite.height);
    const engine::SpriteShadow& sh = sprite.shadow;
    return Paint(f.width, f.height, [&](float x, float y) {
        float bx = x - f.originX, by = y - f.originY;  // relative to the body's corner
        Rgba out{0, 0, 0, 0};
        if (sh.alpha > 0) {
            out = SliceAt(SliceLook::Shadow, bx, by, -sh.spread, sh.drop - sh.spread,
                          w + 2 * sh.spread, h + 2 * sh.spread, 4 * sh.spread);
            out.a *= sh.alpha;
        }
        if (!sprite.body) return out;
        Rgba body = SliceAt(look, bx, by, 0, 0, w, h, sprite.corner);
        if (body.a <= 0) return out.a > 0 ? out : Rgba{body.r, body.g, body.b, 0};
        return Over(out, body);
    });
}

Pixmap MakeDisc(int size) {
    float c = size / 2.f;
    return Paint(size, size,
                 [&](float x, float y) { return Grey(1, Coverage(Circle(x, y, c, c, c - 1))); });
}

Pixmap MakeRing(int size, float thickness) {
    float c = size / 2.f, outer = c - 1, inner = outer * (1 - thickness);
    return Paint(size, size, [&](float x, float y) {
        float dist = std::hypot(x - c, y - c);
        return Grey(1, Coverage(std::max(dist - outer, inner - dist)));
    });
}

Pixmap MakeStar(int size) {
    auto points = StarPoints(static_cast<float>(size), 0.45f);
    PolygonCover cover(points);
    return PaintByRows(
        size, size, [&](float y) { cover.Row(y); },
        [&](float x, float) { return Grey(1, cover.At(x)); });
}

Pixmap MakeStarEachPixel(int size) {
    auto points = StarPoints(static_cast<float>(size), 0.45f);
    return Paint(size, size,
                 [&](float x, float y) { return Grey(1, Coverage(Polygon(x, y, points))); });
}

namespace {

template <bool kEachPixel>
Pixmap PaintCoin(int size) {
    const Rgba rimDark{0.70f, 0.47f, 0.08f, 1}, rimLight{0.93f, 0.68f, 0.18f, 1};
    const Rgba faceLight{1.0f, 0.90f, 0.45f, 1}, faceDark{0.96f, 0.73f, 0.16f, 1};
    const Rgba engrave{0.80f, 0.55f, 0.10f, 1};
    float c = size / 2.f, outer = c - 1, face = outer * 0.8f, groove = outer * 0.68f;
    auto star = StarPoints(size * 0.5f, 0.45f);
    for (auto& p : star) p = {p[0] + size * 0.25f, p[1] + size * 0.25f};
    PolygonCover cover(star);
    return PaintByRows(
        size, size,
        [&](float y) {
            if (!kEachPixel) cover.Row(y);
        },
        [&](float x, float y) {
            float dist = std::hypot(x - c, y - c);
            // Past the rim by half a pixel, and the groove and the star too, every layer's
            // coverage is 0, and so is the pixel: what the layers come to there.
            if (!kEachPixel && dist - outer >= 0.5f && dist - groove - size / 128.f >= 0.5f &&
                cover.Far(x))
                return Rgba{rimDark.r, rimDark.g, rimDark.b, 0};
            // Light from the top left.
            float light = Clamp01(0.5f + ((c - x) + (c - y)) / (4 * outer));
            Rgba rim{Mix(rimDark.r, rimLight.r, light), Mix(rimDark.g, rimLight.g, light),
                     Mix(rimDark.b, rimLight.b, light), Coverage(dist - outer)};
            Rgba faceColour{Mix(faceDark.r, faceLight.r, light),
                            Mix(faceDark.g, faceLight.g, light),
                            Mix(faceDark.b, faceLight.b, light), Coverage(dist - face)};
            Rgba out = Over(rim, faceColour);
            float line = Coverage(std::abs(dist - groove) - size / 128.f);
            out = Over(out, {engrave.r, engrave.g, engrave.b, line * 0.8f});
            const float engraved = kEachPixel ? Coverage(Polygon(x, y, star)) : cover.At(x);
            out = Over(out, {engrave.r, engrave.g, engrave.b, engraved * 0.9f});
            if (out.a <= 0) out = {rimDark.r, rimDark.g, rimDark.b, 0};
            return out;
        });
}

}  // namespace

Pixmap MakeCoin(int size) { return PaintCoin<false>(size); }
Pixmap MakeCoinEachPixel(int size) { return PaintCoin<true>(size); }

Pixmap MakeSwitch(bool on, int width, int height) {
    const Rgba track = on ? Rgba{0.95f, 0.71f, 0.19f, 1} : Rgba{0.62f, 0.62f, 0.62f, 1};
    const float knobShade = on ? 1.f : 0.94f;
    float cx = width / 2.f, cy = height / 2.f, radius = height / 2.f - 1;
    float knobRadius = height / 2.f - height * 0.08f;
    float knobX = on ? width - height / 2.f : height / 2.f;
    return Paint(width, height, [&](float x, float y) {
        Rgba out = track;
        out.a = Coverage(RoundedBox(x, y, cx, cy, cx - 1, cy - 1, radius));
        float shadow = 1 - SmoothStep(-3, 5, Circle(x, y, knobX, cy + 3, knobRadius));
        out = Over(out, {0, 0, 0, shadow * 0.3f * out.a});
        out = Over(out, Grey(knobShade, Coverage(Circle(x, y, knobX, cy, knobRadius))));
        if (out.a <= 0) out = {track.r, track.g, track.b, 0};
        return out;
    });
}

namespace {

constexpr int kArtSize = 256;  // texels across a picture sprite

engine::SpriteArt Rounded(SliceLook look, float corner, engine::SpriteShadow shadow = {}) {
    std::function<Pixmap()> shadowSlice;
    if (shadow.alpha > 0) shadowSlice = [] { return MakeSlice(SliceLook::Shadow); };
    engine::SpriteArt art = engine::SpriteArt::RoundedBox(
        corner, shadow, [look] { return MakeSlice(look); }, std::move(shadowSlice),
        [look](const engine::RoundedSize& size, int* originX, int* originY) {
            return MakeRoundedSprite(look, size, originX, originY);
        });
    art.paintInto = [look](const engine::RoundedSize& size, const engine::PixelPart* part,
                           Pixmap* into, int* originX, int* originY) {
        PaintRoundedSprite(look, size, part, into, originX, originY);
    };
    return art;
}

engine::SpriteArt Picture(std::function<Pixmap(int, int)> paint, int height = kArtSize) {
    return engine::SpriteArt::Scaled(kArtSize, height, std::move(paint));
}

}  // namespace

engine::SpriteRegistry GameSprites() {
    engine::SpriteRegistry sprites;
    // Corners and shadows as parts of the sprite's shorter side.
    sprites.Add("panel", Rounded(SliceLook::Plain, 0.06f));
    sprites.Add("tile", Rounded(SliceLook::Raised, 0.16f, {0.16f / 3, 0.045f, 0.35f}));
    sprites.Add("button", Rounded(SliceLook::Raised, 0.5f, {1.f / 6, 0.06f, 0.3f}));
    sprites.Add("btnn", Rounded(SliceLook::Slot, 0.18f));
    sprites.Add("circle", Picture([](int w, int) { return MakeDisc(w); }));
    sprites.Add("ring", Picture([](int w, int) { return MakeRing(w, 0.16f); }));
    sprites.Add("star", Picture([](int w, int) { return MakeStar(w); }));
    sprites.Add("coin", Picture([](int w, int) { return MakeCoin(w); }));
    sprites.Add("on", Picture([](int w, int h) { return MakeSwitch(true, w, h); }, kArtSize / 2));
    sprites.Add("off", Picture([](int w, int h) { return MakeSwitch(false, w, h); }, kArtSize / 2));
    sprites.Add("bar", engine::SpriteArt::Plain());
    return sprites;
}

}  // namespace kit
