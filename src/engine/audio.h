#pragma once
// Sound clips are synthesised from a few parameters so the game ships no audio files.
#include <string>
#include <vector>

namespace engine {

struct SoundClip {
    std::string name;        // for logs and test assertions
    float frequency = 660;   // Hz of the fundamental
    float endFrequency = 0;  // glide target; 0 keeps `frequency`
    float seconds = 0.08f;
    float volume = 0.4f;  // 0..1
    enum class Wave { Sine, Triangle, Square, Noise } wave = Wave::Sine;
};

class AudioSink {
  public:
    virtual ~AudioSink() = default;
    virtual void Play(const SoundClip& clip) = 0;
    // Gets `clip` ready ahead (off the frames that play it), so its first play only starts it.
    // Plays nothing and records nothing; sinks with nothing to get ready ignore it.
    virtual void Prepare(const SoundClip& /*clip*/) {}
};

// Headless: records what was played.
class RecordingAudio final : public AudioSink {
  public:
    void Play(const SoundClip& clip) override { played.push_back(clip.name); }
    std::vector<std::string> played;
};

}  // namespace engine
