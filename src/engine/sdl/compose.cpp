#include "engine/sdl/compose.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::sdl::compose {
namespace {

// SDL's own division: the exact quotient, which Div255 gives for every product of two bytes.
constexpr uint32_t Mul255(uint32_t a, uint32_t b) { return Div255(a * b); }

constexpr uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

// The clip as SDL keeps it on a surface: inside the target, or empty.
bool ClipIn(const Target& target, const SDL_Rect& clip, SDL_Rect* out) {
    if (target.empty()) return false;
    const SDL_Rect bounds{0, 0, target.width, target.height};
    return SDL_IntersectRect(&clip, &bounds, out) == SDL_TRUE;
}

// Four pixels at a time as sixteen-bit lanes, one a channel (B, G, R, A in memory on a
// little-endian machine): every product of two bytes fits, and x / 255 is Div255 there too, since
// x + 1 + (x >> 8) stays under 65536. GCC's and Clang's vector types, so any target compiles it.
constexpr bool kVectors = std::endian::native == std::endian::little;
using Bytes16 = uint8_t __attribute__((vector_size(16)));
using Bytes8 = uint8_t __attribute__((vector_size(8)));
using Lanes = uint16_t __attribute__((vector_size(16)));
struct Quad {
    Lanes lo, hi;  // pixels 0 and 1, 2 and 3
};

inline Quad Load(const uint32_t* p) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                  zero = _mm_setzero_si128();
    return {reinterpret_cast<Lanes>(_mm_unpacklo_epi8(v, zero)),
            reinterpret_cast<Lanes>(_mm_unpackhi_epi8(v, zero))};
#else
    Bytes16 v;
    std::memcpy(&v, p, sizeof v);
    return {__builtin_convertvector(__builtin_shufflevector(v, v, 0, 1, 2, 3, 4, 5, 6, 7), Lanes),
            __builtin_convertvector(__builtin_shufflevector(v, v, 8, 9, 10, 11, 12, 13, 14, 15),
                                    Lanes)};
#endif
}
// Every lane holds a byte's value by then.
inline void Store(uint32_t* p, const Quad& q) {
#if defined(__SSE2__)
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(p),
        _mm_packus_epi16(reinterpret_cast<__m128i>(q.lo), reinterpret_cast<__m128i>(q.hi)));
#else
    const Bytes8 lo = __builtin_convertvector(q.lo, Bytes8),
                 hi = __builtin_convertvector(q.hi, Bytes8);
    const Bytes16 v =
        __builtin_shufflevector(lo, hi, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    std::memcpy(p, &v, sizeof v);
#endif
}
inline Lanes Div255(Lanes x) {
#if defined(__SSE2__)
    // The high half of x * 0x8081, shifted 7 more: x / 255 for every sixteen-bit x.
    return reinterpret_cast<Lanes>(
        _mm_srli_epi16(_mm_mulhi_epu16(reinterpret_cast<__m128i>(x), _mm_set1_epi16(-0x7F7F)), 7));
#else
    return (x + 1 + (x >> 8)) >> 8;
#endif
}
// Each pixel's alpha in all four of its lanes.
inline Lanes Alphas(Lanes v) { return __builtin_shufflevector(v, v, 3, 3, 3, 3, 7, 7, 7, 7); }
// Each pixel's alpha in its colour lanes, 255 in its alpha lane (a byte or 255 is 255).
inline Lanes AlphasOver255(Lanes v) {
    const Lanes alphaLanes = {0, 0, 0, 255, 0, 0, 0, 255};
    return Alphas(v) | alphaLanes;
}
inline Lanes Spread(uint16_t b, uint16_t g, uint16_t r, uint16_t a) {
    return Lanes{b, g, r, a, b, g, r, a};
}

// Source over, no modulation, for pixels whose alpha is neither 0 nor 255: SDL's per-pixel
// alpha blitter for same-format 32-bit pixels, which scales by alpha / 256 and keeps the two
// halves' remainders apart.
void BlendPlain(const uint32_t* __restrict src, uint32_t* __restrict dst, int n) {
    int i = 0;
    if constexpr (kVectors) {
        const Lanes full = Spread(255, 255, 255, 255);
        for (; i + 4 <= n; i += 4) {
            const Quad s = Load(src + i), d = Load(dst + i);
            auto blend = [&](Lanes sv, Lanes dv) {
                return ((sv * AlphasOver255(sv)) >> 8) + ((dv * (full - Alphas(sv))) >> 8);
            };
            Store(dst + i, {blend(s.lo, d.lo), blend(s.hi, d.hi)});
        }
    }
    for (; i < n; ++i) {
        const uint32_t s = src[i], d = dst[i];
        const uint32_t a = s >> 24, ia = 255 - a;
        const uint32_t r = ((((s >> 16) & 255) * a) >> 8) + ((((d >> 16) & 255) * ia) >> 8);
        const uint32_t g = ((((s >> 8) & 255) * a) >> 8) + ((((d >> 8) & 255) * ia) >> 8);
        const uint32_t b = (((s & 255) * a) >> 8) + (((d & 255) * ia) >> 8);
        const uint32_t alpha = ((a * 255) >> 8) + (((d >> 24) * ia) >> 8);
        dst[i] = Pack(alpha, r, g, b);
    }
}

// Source over with colour and alpha modulation: SDL's generic blitter. Exact for alpha 0 and 255
// too (a transparent pixel leaves the target as it was).
void BlendModulated(const uint32_t* __restrict src, uint32_t* __restrict dst, int n, Modulation m) {
    int i = 0;
    if constexpr (kVectors) {
        const Lanes mod = Spread(m.b, m.g, m.r, m.a), full = Spread(255, 255, 255, 255);
        for (; i + 4 <= n; i += 4) {
            const Quad s = Load(src + i), d = Load(dst + i);
            auto blend = [&](Lanes sv, Lanes dv) {
                const Lanes modulated = Div255(sv * mod);
                // Premultiplied by the modulated alpha, which itself stays.
                const Lanes over = Div255(modulated * AlphasOver255(modulated));
                return over + Div255((full - Alphas(modulated)) * dv);
            };
            Store(dst + i, {blend(s.lo, d.lo), blend(s.hi, d.hi)});
        }
    }
    const uint32_t mr = m.r, mg = m.g, mb = m.b, ma = m.a;
    for (; i < n; ++i) {
        const uint32_t s = src[i], d = dst[i];
        const uint32_t a = Mul255(s >> 24, ma), ia = 255 - a;
        // Premultiplied by the modulated alpha (a no-op at 255, as SDL skips it there).
        const uint32_t r = Mul255(Mul255((s >> 16) & 255, mr), a);
        const uint32_t g = Mul255(Mul255((s >> 8) & 255, mg), a);
        const uint32_t b = Mul255(Mul255(s & 255, mb), a);
        dst[i] = Pack(a + Mul255(ia, d >> 24), r + Mul255(ia, (d >> 16) & 255),
                      g + Mul255(ia, (d >> 8) & 255), b + Mul255(ia, d & 255));
    }
}

// Every channel, alpha too, multiplied: for opaque pixels under a colour modulation alone (they
// stay opaque and replace the target), and for copies that do not blend.
void Modulate(const uint32_t* __restrict src, uint32_t* __restrict dst, int n, Modulation m) {
    int i = 0;
    if constexpr (kVectors) {
        const Lanes mod = Spread(m.b, m.g, m.r, m.a);
        for (; i + 4 <= n; i += 4) {
            const Quad s = Load(src + i);
            Store(dst + i, {Div255(s.lo * mod), Div255(s.hi * mod)});
        }
    }
    const uint32_t mr = m.r, mg = m.g, mb = m.b, ma = m.a;
    for (; i < n; ++i) {
        const uint32_t s = src[i];
        dst[i] = Pack(Mul255(s >> 24, ma), Mul255((s >> 16) & 255, mr), Mul255((s >> 8) & 255, mg),
                      Mul255(s & 255, mb));
    }
}

// SDL's blended fill: the target scaled by 1 - alpha, plus the premultiplied colour.
void FillBlended(uint32_t* __restrict row, int n, uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    const uint32_t ia = 255 - a;
    int i = 0;
    if constexpr (kVectors) {
        const Lanes add = Spread(static_cast<uint16_t>(b), static_cast<uint16_t>(g),
                                 static_cast<uint16_t>(r), static_cast<uint16_t>(a));
        const Lanes keep = Spread(static_cast<uint16_t>(ia), static_cast<uint16_t>(ia),
                                  static_cast<uint16_t>(ia), static_cast<uint16_t>(ia));
        for (; i + 4 <= n; i += 4) {
            const Quad d = Load(row + i);
            Store(row + i, {Div255(d.lo * keep) + add, Div255(d.hi * keep) + add});
        }
    }
    for (; i < n; ++i) {
        const uint32_t d = row[i];
        row[i] = Pack(Mul255(ia, d >> 24) + a, Mul255(ia, (d >> 16) & 255) + r,
                      Mul255(ia, (d >> 8) & 255) + g, Mul255(ia, d & 255) + b);
    }
}

}  // namespace

Target Target::Of(SDL_Surface* surface) {
    if (!surface || !surface->pixels || !surface->format ||
        surface->format->format != SDL_PIXELFORMAT_ARGB8888)
        return {};
    return {static_cast<uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch};
}

Picture::Picture(int width, int height, std::vector<uint32_t> argb) {
    if (width <= 0 || height <= 0 ||
        argb.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return;
    width_ = width;
    height_ = height;
    pixels_ = std::move(argb);
    FindRuns();
}

Picture Picture::FromRgba(const uint8_t* rgba, int width, int height, int pitch) {
    if (!rgba || width <= 0 || height <= 0 || pitch < width * 4) return {};
    std::vector<uint32_t> argb(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = rgba + static_cast<ptrdiff_t>(y) * pitch;
        uint32_t* out = argb.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x, in += 4) out[x] = Pack(in[3], in[0], in[1], in[2]);
    }
    return Picture(width, height, std::move(argb));
}

Picture Picture::FromSurface(SDL_Surface* surface) {
    if (!surface || surface->w <= 0 || surface->h <= 0) return {};
    SDL_Surface* converted = nullptr;
    SDL_Surface* from = surface;
    if (!surface->format || surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!converted) return {};
        from = converted;
    }
    Picture out;
    if (SDL_LockSurface(from) == 0) {
        std::vector<uint32_t> argb(static_cast<size_t>(from->w) * from->h);
        for (int y = 0; y < from->h; ++y)
            std::memcpy(
                argb.data() + static_cast<size_t>(y) * from->w,
                static_cast<const uint8_t*>(from->pixels) + static_cast<ptrdiff_t>(y) * from->pitch,
                static_cast<size_t>(from->w) * 4);
        SDL_UnlockSurface(from);
        out = Picture(from->w, from->h, std::move(argb));
    }
    if (converted) SDL_FreeSurface(converted);
    return out;
}

void Picture::FindRuns() {
    runs_.clear();
    rowRuns_.assign(1, 0);
    rowRuns_.reserve(static_cast<size_t>(height_) + 1);
    for (int y = 0; y < height_; ++y) {
        const uint32_t* row = Row(y);
        int x = 0;
        while (x < width_) {
            const uint32_t a = row[x] >> 24;
            int end = x + 1;
            if (a == 0) {
                while (end < width_ && (row[end] >> 24) == 0) ++end;
            } else if (a == 255) {
                while (end < width_ && (row[end] >> 24) == 255) ++end;
                runs_.push_back({x, end, Coverage::Opaque});
            } else {
                while (end < width_ && (row[end] >> 24) != 0 && (row[end] >> 24) != 255) ++end;
                runs_.push_back({x, end, Coverage::Mixed});
            }
            x = end;
        }
        rowRuns_.push_back(static_cast<uint32_t>(runs_.size()));
    }
    runs_.shrink_to_fit();
}

void Fill(const Target& target, const SDL_Rect& clip, const SDL_Rect& rect, SDL_Color colour,
          Blend blend) {
    SDL_Rect inside, area;
    if (!ClipIn(target, clip, &inside) || !SDL_IntersectRect(&rect, &inside, &area)) return;
    const uint32_t a = colour.a;
    if (blend == Blend::None || a == 255) {
        // A blended fill at full alpha leaves nothing of what was under it.
        const uint32_t word = Pack(a, colour.r, colour.g, colour.b);
        for (int y = area.y; y < area.y + area.h; ++y)
            std::fill_n(target.Row(y) + area.x, area.w, word);
        return;
    }
    if (a == 0) return;  // adds nothing, as SDL's formula gives
    const uint32_t r = Mul255(colour.r, a), g = Mul255(colour.g, a), b = Mul255(colour.b, a);
    for (int y = area.y; y < area.y + area.h; ++y)
        FillBlended(target.Row(y) + area.x, area.w, a, r, g, b);
}

void Copy(const Target& target, const SDL_Rect& clip, const Picture& picture, const SDL_Rect* part,
          int x, int y, Modulation modulation, Blend blend) {
    SDL_Rect inside;
    if (picture.empty() || !ClipIn(target, clip, &inside)) return;
    // The part cut to the picture, then the target cut to the clip, as SDL_BlitSurface does.
    int sx = 0, sy = 0, w = picture.width(), h = picture.height();
    if (part) {
        sx = part->x;
        sy = part->y;
        w = part->w;
        h = part->h;
        if (sx < 0) {
            w += sx;
            x -= sx;
            sx = 0;
        }
        if (sy < 0) {
            h += sy;
            y -= sy;
            sy = 0;
        }
        w = std::min(w, picture.width() - sx);
        h = std::min(h, picture.height() - sy);
    }
    if (const int cut = inside.x - x; cut > 0) {
        w -= cut;
        x += cut;
        sx += cut;
    }
    if (const int cut = inside.y - y; cut > 0) {
        h -= cut;
        y += cut;
        sy += cut;
    }
    w = std::min(w, inside.x + inside.w - x);
    h = std::min(h, inside.y + inside.h - y);
    if (w <= 0 || h <= 0) return;

    const int x0 = sx, x1 = sx + w;  // the picture's columns that show
    const bool plain = modulation.none();
    for (int row = 0; row < h; ++row) {
        const uint32_t* src = picture.Row(sy + row);
        // Indexed by the picture's column.
        uint32_t* dst = target.Row(y + row) + (x - sx);
        if (blend == Blend::None) {
            if (plain)
                std::memcpy(dst + x0, src + x0, static_cast<size_t>(w) * 4);
            else
                Modulate(src + x0, dst + x0, w, modulation);
            continue;
        }
        for (const Picture::Run& run : picture.Runs(sy + row)) {
            const int b = std::max(run.begin, x0), e = std::min(run.end, x1);
            if (b >= e) {
                if (run.begin >= x1) break;
                continue;
            }
            const int n = e - b;
            if (run.coverage == Picture::Coverage::Opaque) {
                if (plain)
                    std::memcpy(dst + b, src + b, static_cast<size_t>(n) * 4);
                else if (modulation.a == 255)
                    Modulate(src + b, dst + b, n, modulation);  // they stay opaque
                else
                    BlendModulated(src + b, dst + b, n, modulation);
            } else if (plain) {
                BlendPlain(src + b, dst + b, n);
            } else {
                BlendModulated(src + b, dst + b, n, modulation);
            }
        }
    }
}

void CopyRect(const Target& to, const Target& from, const SDL_Rect& rect) {
    if (to.empty() || from.empty()) return;
    const SDL_Rect bounds{0, 0, std::min(to.width, from.width), std::min(to.height, from.height)};
    SDL_Rect area;
    if (!SDL_IntersectRect(&rect, &bounds, &area)) return;
    for (int y = area.y; y < area.y + area.h; ++y)
        std::memcpy(to.Row(y) + area.x, from.Row(y) + area.x, static_cast<size_t>(area.w) * 4);
}

}  // namespace engine::sdl::compose
