// The compositor's loops for processors with AVX2: this file alone is built with it, and the
// compose module calls them only where the processor says it has it.
#if defined(__AVX2__)
#include "engine/sdl/compose_kernels.h"

namespace engine::sdl::compose {
namespace avx2 {
#include "engine/sdl/compose_loops.h"
}  // namespace avx2

Kernels Avx2Kernels() { return avx2::TheseKernels(); }

}  // namespace engine::sdl::compose
#endif
