/*
 * A clip's few numbers become mono 16-bit samples: each pass of the loop takes a wave value from
 * the running phase, shapes it with a decaying envelope and scales it. Unusable input gives an
 * empty vector, which MixerAudio reports as a clip without sound.
 */
#include "engine/sdl/synth.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {
namespace {

constexpr double kTau = 6.283185307179586;
constexpr double kAttackSeconds = 0.004;
constexpr double kReleaseSeconds = 0.004;
constexpr double kMaxSeconds = 10;

bool Usable(float v) { return std::isfinite(v) && v > 0; }

}  // namespace

std::vector<int16_t> SynthesizeClip(const SoundClip& clip, int sampleRate) {
    if (sampleRate <= 0 || !Usable(clip.seconds) || !Usable(clip.frequency) || !Usable(clip.volume))
        return {};
    double seconds = std::min<double>(clip.seconds, kMaxSeconds);
    double f0 = clip.frequency;
    // Without a usable end frequency the pitch stays level.
    double f1 = Usable(clip.endFrequency) ? clip.endFrequency : f0;
    double volume = std::min(clip.volume, 1.f);
    size_t count = static_cast<size_t>(seconds * sampleRate);
    std::vector<int16_t> samples(count);

    // Decay to -40 dB over the clip, then a short linear release to exact silence.
    double decay = std::log(100.0) / seconds;
    uint32_t noise = 0x9E3779B9u;  // fixed seed: the same clip always sounds the same
    double phase = 0;              // in cycles
    for (size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / sampleRate;
        double freq = f0 + (f1 - f0) * (t / seconds);
        double value = 0;
        double frac = phase - std::floor(phase);
        switch (clip.wave) {
            case SoundClip::Wave::Sine:
                value = std::sin(kTau * frac);
                break;
            case SoundClip::Wave::Triangle:
                // Runs from -1 at frac 0 up to 1 at 0.5 and back down, passing 0 at 0.75.
                value = 1 - 4 * std::abs(frac - 0.5);
                break;
            case SoundClip::Wave::Square:
                value = frac < 0.5 ? 0.7 : -0.7;
                break;
            case SoundClip::Wave::Noise:
                noise ^= noise << 13;
                noise ^= noise >> 17;
                noise ^= noise << 5;
                value = static_cast<double>(noise) / 2147483648.0 - 1;
                break;
        }
        // Summing the steps keeps the wave continuous while the frequency glides; from 440 to 880
        // Hz it advances at 660 halfway through.
        phase += freq / sampleRate;
        double envelope = std::exp(-decay * t);
        // Rising from zero avoids a click at the start.
        envelope *= std::min(1.0, t / kAttackSeconds);
        // With 2 ms left the factor is 0.5.
        envelope *= std::clamp((seconds - t) / kReleaseSeconds, 0.0, 1.0);
        // Wave, envelope and volume stay within 1 in size, so the result stays within 32000 and
        // fits 16 bits.
        samples[i] = static_cast<int16_t>(std::lround(value * envelope * volume * 32000));
    }
    return samples;
}

}  // namespace engine::sdl
