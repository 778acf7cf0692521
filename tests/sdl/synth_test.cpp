/*
 * Judges the samples SynthesizeClip returns by two measurements: the largest absolute sample in a
 * range stands for loudness, and the number of sign changes in a range for pitch. A parameterised
 * test runs the same envelope checks over four waveforms, and plain tests cover steady pitch,
 * glides, clamping and clips that cannot be played. The expected values come from the clip's own
 * length, volume and frequency with some tolerance, so small changes in the shape of a wave still
 * pass.
 */
#include "engine/sdl/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace engine::sdl {
namespace {

constexpr int kRate = 44100;

int Peak(const std::vector<int16_t>& s, size_t from, size_t to) {
    int peak = 0;
    // Samples are compared as int, where the absolute value of -32768 still fits. An empty range
    // gives 0.
    for (size_t i = from; i < to && i < s.size(); ++i) peak = std::max(peak, std::abs(int{s[i]}));
    return peak;
}

// Sign changes: twice the frequency for a periodic wave.
int Crossings(const std::vector<int16_t>& s, size_t from, size_t to) {
    int count = 0;
    // Zero counts as positive, so -5, 0, 5 is one change. A step that leaves an exact zero adds
    // nothing, so a silent first sample followed by a negative one is not taken for a crossing.
    for (size_t i = from + 1; i < to && i < s.size(); ++i)
        count += (s[i - 1] < 0) != (s[i] < 0) && s[i - 1] != 0;
    return count;
}

struct WaveCase {
    SoundClip::Wave wave;
    const char* name;
};

void PrintTo(const WaveCase& c, std::ostream* os) { *os << c.name; }

class WaveTest : public ::testing::TestWithParam<WaveCase> {};

TEST_P(WaveTest, StartsAndEndsSoftlyAtTheClipsLevel) {
    SoundClip clip{"c", 440, 0, 0.2f, 0.5f, GetParam().wave};
    std::vector<int16_t> s = SynthesizeClip(clip, kRate);
    ASSERT_EQ(s.size(), static_cast<size_t>(0.2 * kRate));
    EXPECT_EQ(s.front(), 0);
    // Half volume allows 16000, so the limit here is 1600.
    EXPECT_LE(Peak(s, 0, 20), 32000 * 0.5 * 0.1);  // the first half millisecond is an attack
    EXPECT_LE(Peak(s, s.size() - 20, s.size()), 400);
    int peak = Peak(s, 0, s.size());
    EXPECT_LE(peak, 32000 * 0.5 + 1);
    // Attack and decay may keep a wave from its full 16000, so half of that is enough.
    EXPECT_GE(peak, 32000 * 0.5 * 0.5);
    // It decays: the last tenth is far quieter than the first.
    EXPECT_LT(Peak(s, s.size() * 9 / 10, s.size()), Peak(s, 0, s.size() / 10) / 4);
    EXPECT_EQ(SynthesizeClip(clip, kRate), s);  // the same clip always sounds the same
}

INSTANTIATE_TEST_SUITE_P(Waves, WaveTest,
                         ::testing::Values(WaveCase{SoundClip::Wave::Sine, "Sine"},
                                           WaveCase{SoundClip::Wave::Triangle, "Triangle"},
                                           WaveCase{SoundClip::Wave::Square, "Square"},
                                           WaveCase{SoundClip::Wave::Noise, "Noise"}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(SynthTest, PlaysAtTheClipsFrequency) {
    for (float frequency : {220.f, 660.f, 1500.f}) {
        std::vector<int16_t> s = SynthesizeClip({"c", frequency, 0, 0.5f, 0.5f}, kRate);
        // Skip the attack; measure a tenth of a second.
        int crossings = Crossings(s, kRate / 100, kRate / 100 + kRate / 10);
        EXPECT_NEAR(crossings, 2 * frequency / 10, 3) << frequency;
    }
}

TEST(SynthTest, GlidesTowardsTheEndFrequency) {
    std::vector<int16_t> up = SynthesizeClip({"c", 400, 1200, 0.4f, 0.5f}, kRate);
    size_t tenth = up.size() / 10;
    // A tenth is 1764 samples, or 0.04 s. The second tenth is centred 15% of the way along the
    // glide, at 400 + 0.15 * 800 = 520 Hz, which gives about 42 changes; the ninth is centred at
    // 85%, at 1080 Hz, with about 86.
    int early = Crossings(up, tenth, 2 * tenth), late = Crossings(up, 8 * tenth, 9 * tenth);
    // 10% to 20% of the way: about 520 Hz; 80% to 90%: about 1080 Hz.
    EXPECT_NEAR(early, 2 * 520 * 0.04, 4);
    EXPECT_NEAR(late, 2 * 1080 * 0.04, 4);
    std::vector<int16_t> down = SynthesizeClip({"c", 1200, 400, 0.4f, 0.5f}, kRate);
    EXPECT_GT(Crossings(down, tenth, 2 * tenth), Crossings(down, 8 * tenth, 9 * tenth));
}

TEST(SynthTest, LoudClipsAreClampedToFullScale) {
    // Volume 7 asks for 224000, far outside int16_t. The lower bound shows that the wave is
    // clamped, not muted.
    std::vector<int16_t> s = SynthesizeClip({"c", 440, 0, 0.1f, 7.f}, kRate);
    EXPECT_LE(Peak(s, 0, s.size()), 32000);
    EXPECT_GE(Peak(s, 0, s.size()), 20000);
}

TEST(SynthTest, UnplayableClipsGiveSilenceNotGarbage) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const SoundClip clips[] = {
        {"zero length", 440, 0, 0},   {"negative length", 440, 0, -1},
        {"nan length", 440, 0, nan},  {"endless", 440, 0, inf},
        {"no frequency", 0, 0, 0.1f}, {"nan frequency", nan, 0, 0.1f},
        {"silent", 440, 0, 0.1f, 0},  {"negative volume", 440, 0, 0.1f, -1},
    };
    for (const SoundClip& clip : clips)
        EXPECT_TRUE(SynthesizeClip(clip, kRate).empty()) << clip.name;
    EXPECT_TRUE(SynthesizeClip({"c"}, 0).empty());
    // A nonsense glide target is ignored, not followed.
    EXPECT_EQ(SynthesizeClip({"c", 440, nan, 0.1f}, kRate),
              SynthesizeClip({"c", 440, 0, 0.1f}, kRate));
    // Very long clips are cut at ten seconds rather than filling memory.
    EXPECT_EQ(SynthesizeClip({"c", 440, 0, 1e6f}, 8000).size(), 80000u);
}

}  // namespace
}  // namespace engine::sdl
