// The compositor's inner loops, compiled once for each instruction set it picks from when it
// starts: included only by compose.cpp (what every machine of its kind has) and compose_avx2.cpp
// (built with AVX2 on x86-64), each inside a namespace of its own.
//
// A step takes two vectors of sixteen-bit lanes, one a channel (B, G, R, A in memory on a
// little-endian machine): every product of two bytes fits, and x / 255 is exact there too.
// SSE2 handles 4 pixels a step, AVX2 8; elsewhere GCC's and Clang's generic vectors, 4.
// The headers it needs come with compose_kernels.h, included first, outside any namespace.
// BEXANI_COMPOSE_PORTABLE set: the generic vectors even where SSE2 or AVX2 are there (to test
// them on this machine too).
#if defined(__AVX2__) && !defined(BEXANI_COMPOSE_PORTABLE)
#define COMPOSE_AVX2 1
#else
#define COMPOSE_AVX2 0
#endif
#if defined(__SSE2__) && !defined(BEXANI_COMPOSE_PORTABLE)
#define COMPOSE_SSE2 1
#else
#define COMPOSE_SSE2 0
#endif

namespace {

// SDL's own division: the exact quotient, which Div255 gives for every product of two bytes.
constexpr uint32_t Mul255(uint32_t a, uint32_t b) { return Div255(a * b); }

constexpr uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

constexpr bool kVectors = std::endian::native == std::endian::little;
#if COMPOSE_AVX2
constexpr int kStep = 8;  // pixels
using Lanes = uint16_t __attribute__((vector_size(32)));
using Native = __m256i;
#else
constexpr int kStep = 4;
using Lanes = uint16_t __attribute__((vector_size(16)));
#if COMPOSE_SSE2
using Native = __m128i;
#endif
#endif
using Bytes16 = uint8_t __attribute__((vector_size(16)));
using Bytes8 = uint8_t __attribute__((vector_size(8)));
struct Quad {
    Lanes lo, hi;  // the step's pixels, in the order the unpacking below gives
};

#if COMPOSE_SSE2 || COMPOSE_AVX2
inline Native Raw(Lanes v) { return reinterpret_cast<Native>(v); }
inline Lanes Cooked(Native v) { return reinterpret_cast<Lanes>(v); }
#endif

inline Quad Load(const uint32_t* p) {
#if COMPOSE_AVX2
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)),
                  zero = _mm256_setzero_si256();
    // Each 128-bit half unpacked on its own; the pack in Store undoes it half by half.
    return {Cooked(_mm256_unpacklo_epi8(v, zero)), Cooked(_mm256_unpackhi_epi8(v, zero))};
#elif COMPOSE_SSE2
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                  zero = _mm_setzero_si128();
    return {Cooked(_mm_unpacklo_epi8(v, zero)), Cooked(_mm_unpackhi_epi8(v, zero))};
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
#if COMPOSE_AVX2
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_packus_epi16(Raw(q.lo), Raw(q.hi)));
#elif COMPOSE_SSE2
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(Raw(q.lo), Raw(q.hi)));
#else
    const Bytes8 lo = __builtin_convertvector(q.lo, Bytes8),
                 hi = __builtin_convertvector(q.hi, Bytes8);
    const Bytes16 v =
        __builtin_shufflevector(lo, hi, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    std::memcpy(p, &v, sizeof v);
#endif
}
inline Lanes Div255(Lanes x) {
    // The high half of x * 0x8081, shifted 7 more: x / 255 for every sixteen-bit x.
#if COMPOSE_AVX2
    return Cooked(_mm256_srli_epi16(_mm256_mulhi_epu16(Raw(x), _mm256_set1_epi16(-0x7F7F)), 7));
#elif COMPOSE_SSE2
    return Cooked(_mm_srli_epi16(_mm_mulhi_epu16(Raw(x), _mm_set1_epi16(-0x7F7F)), 7));
#else
    return (x + 1 + (x >> 8)) >> 8;
#endif
}
// Each pixel's alpha in all four of its lanes.
inline Lanes Alphas(Lanes v) {
#if COMPOSE_AVX2
    return __builtin_shufflevector(v, v, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
#else
    return __builtin_shufflevector(v, v, 3, 3, 3, 3, 7, 7, 7, 7);
#endif
}
inline Lanes Spread(uint16_t b, uint16_t g, uint16_t r, uint16_t a) {
    Lanes v{};
    for (int i = 0; i < static_cast<int>(sizeof(Lanes) / sizeof(uint16_t)); i += 4) {
        v[i] = b;
        v[i + 1] = g;
        v[i + 2] = r;
        v[i + 3] = a;
    }
    return v;
}
// Each pixel's alpha in its colour lanes, 255 in its alpha lane (a byte or 255 is 255).
inline Lanes AlphasOver255(Lanes v) { return Alphas(v) | Spread(0, 0, 0, 255); }

// Source over, no modulation, for pixels whose alpha is neither 0 nor 255: SDL's per-pixel
// alpha blitter for same-format 32-bit pixels, which scales by alpha / 256 and keeps the two
// halves' remainders apart.
void BlendPlain(const uint32_t* __restrict src, uint32_t* __restrict dst, int n) {
    int i = 0;
    if constexpr (kVectors) {
        const Lanes full = Spread(255, 255, 255, 255);
        for (; i + kStep <= n; i += kStep) {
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
        for (; i + kStep <= n; i += kStep) {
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

// Opaque pixels under an alpha modulation below 255 (and any colour one): SDL's generic blitter
// as it comes out when every source alpha is 255, so the modulated alpha is the same for every
// pixel and needs no spreading from lane to lane.
template <bool kTinted>
void BlendFadedAs(const uint32_t* __restrict src, uint32_t* __restrict dst, int n, Modulation m) {
    const uint32_t ma = m.a, ia = 255 - ma;
    int i = 0;
    if constexpr (kVectors) {
        // The alpha lane's 255 keeps its 255 through the tint, and becomes the fade below.
        const Lanes tint = Spread(m.b, m.g, m.r, 255);
        const Lanes fade = Spread(static_cast<uint16_t>(ma), static_cast<uint16_t>(ma),
                                  static_cast<uint16_t>(ma), static_cast<uint16_t>(ma));
        const Lanes keep = Spread(static_cast<uint16_t>(ia), static_cast<uint16_t>(ia),
                                  static_cast<uint16_t>(ia), static_cast<uint16_t>(ia));
        for (; i + kStep <= n; i += kStep) {
            const Quad s = Load(src + i), d = Load(dst + i);
            auto blend = [&](Lanes sv, Lanes dv) {
                if constexpr (kTinted) sv = Div255(sv * tint);
                return Div255(sv * fade) + Div255(dv * keep);
            };
            Store(dst + i, {blend(s.lo, d.lo), blend(s.hi, d.hi)});
        }
    }
    const uint32_t mr = m.r, mg = m.g, mb = m.b;
    for (; i < n; ++i) {
        const uint32_t s = src[i], d = dst[i];
        const uint32_t r = Mul255(Mul255((s >> 16) & 255, mr), ma);
        const uint32_t g = Mul255(Mul255((s >> 8) & 255, mg), ma);
        const uint32_t b = Mul255(Mul255(s & 255, mb), ma);
        dst[i] = Pack(ma + Mul255(ia, d >> 24), r + Mul255(ia, (d >> 16) & 255),
                      g + Mul255(ia, (d >> 8) & 255), b + Mul255(ia, d & 255));
    }
}
void BlendFaded(const uint32_t* src, uint32_t* dst, int n, Modulation m) {
    if ((m.r & m.g & m.b) == 255)
        BlendFadedAs<false>(src, dst, n, m);
    else
        BlendFadedAs<true>(src, dst, n, m);
}

// Source over for pixels already modulated and premultiplied (alpha neither 0 nor 255): the last
// step of SDL's generic blitter, the target scaled by 1 - alpha under them.
void BlendPremultiplied(const uint32_t* __restrict src, uint32_t* __restrict dst, int n) {
    int i = 0;
    if constexpr (kVectors) {
        const Lanes full = Spread(255, 255, 255, 255);
        for (; i + kStep <= n; i += kStep) {
            const Quad s = Load(src + i), d = Load(dst + i);
            auto blend = [&](Lanes sv, Lanes dv) { return sv + Div255((full - Alphas(sv)) * dv); };
            Store(dst + i, {blend(s.lo, d.lo), blend(s.hi, d.hi)});
        }
    }
    for (; i < n; ++i) {
        const uint32_t s = src[i], d = dst[i];
        const uint32_t ia = 255 - (s >> 24);
        dst[i] =
            Pack((s >> 24) + Mul255(ia, d >> 24), ((s >> 16) & 255) + Mul255(ia, (d >> 16) & 255),
                 ((s >> 8) & 255) + Mul255(ia, (d >> 8) & 255), (s & 255) + Mul255(ia, d & 255));
    }
}

// Every channel, alpha too, multiplied: for opaque pixels under a colour modulation alone (they
// stay opaque and replace the target), and for copies that do not blend.
void Modulate(const uint32_t* __restrict src, uint32_t* __restrict dst, int n, Modulation m) {
    int i = 0;
    if constexpr (kVectors) {
        const Lanes mod = Spread(m.b, m.g, m.r, m.a);
        for (; i + kStep <= n; i += kStep) {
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
        for (; i + kStep <= n; i += kStep) {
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

Kernels TheseKernels() {
    return {BlendPlain, BlendModulated, Modulate, FillBlended, BlendFaded, BlendPremultiplied};
}

}  // namespace

#undef COMPOSE_AVX2
#undef COMPOSE_SSE2
