#pragma once
// The compositor's inner loops as the compose module picks them for this machine: only for
// compose.cpp and the files that build the loops for one instruction set.
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(__AVX2__)
#include <immintrin.h>
#endif

#include "engine/sdl/compose.h"

namespace engine::sdl::compose {

struct Kernels {
    // Source over, no modulation, for pixels whose alpha is neither 0 nor 255.
    void (*blendPlain)(const uint32_t* src, uint32_t* dst, int n);
    // Source over with colour and alpha modulation, any alpha.
    void (*blendModulated)(const uint32_t* src, uint32_t* dst, int n, Modulation m);
    // Every channel multiplied, alpha too, written over the target.
    void (*modulate)(const uint32_t* src, uint32_t* dst, int n, Modulation m);
    // The target under a colour of alpha `a` (premultiplied r, g, b).
    void (*fillBlended)(uint32_t* row, int n, uint32_t a, uint32_t r, uint32_t g, uint32_t b);
    // Opaque pixels under an alpha modulation below 255, and any colour modulation.
    void (*blendFaded)(const uint32_t* src, uint32_t* dst, int n, Modulation m);
    // Source over for modulated, premultiplied pixels, any alpha (a clear one is all zeros).
    void (*blendPremultiplied)(const uint32_t* src, uint32_t* dst, int n);
};

// Built with AVX2 (compose_avx2.cpp); call only where the processor has it.
Kernels Avx2Kernels();

}  // namespace engine::sdl::compose
