#pragma once
// Turns a SoundClip into samples. No SDL here, so the sound itself can be tested.
#include <cstdint>
#include <vector>

#include "engine/audio.h"

namespace engine::sdl {

// Mono signed 16-bit samples at `sampleRate`: the clip's wave with its glide, a short attack and an
// exponential decay that ends at silence, so clips start and stop without a click. Clips with a
// non-positive or non-finite length, frequency or volume give no samples.
std::vector<int16_t> SynthesizeClip(const SoundClip& clip, int sampleRate);

}  // namespace engine::sdl
