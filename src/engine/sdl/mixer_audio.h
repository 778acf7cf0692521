#pragma once
// Sound through SDL_mixer: clips are synthesised once per name and played on a free channel.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"

struct Mix_Chunk;

namespace engine::sdl {

class MixerAudio final : public AudioSink {
  public:
    // The record's room is taken at once: grown as it fills, it would be growth over a session.
    MixerAudio() { played_.reserve(2 * kPlayedKept); }
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    // Opens the device; when the default driver fails (ALSA on a server, say) retries once with
    // SDL's dummy driver. False when even that fails: Play then only records.
    bool Open();
    void Close();

    void Play(const SoundClip& clip) override;
    // Synthesises `clip` now; a later Play of the same sound uses these samples.
    void Prepare(const SoundClip& clip) override;
    // The samples kept for the clip named `name`, in the device's format; nullptr when none.
    const std::vector<uint8_t>* SamplesOf(const std::string& name) const;

    bool isOpen() const { return open_; }
    // The names of the clips played lately, oldest first: at least the last kPlayedKept (all of
    // them before that), fewer than twice that. A session plays thousands.
    const std::vector<std::string>& played() const { return played_; }
    static constexpr size_t kPlayedKept = 1000;

  private:
    struct Sound {
        SoundClip clip;
        std::vector<uint8_t> bytes;  // in the device's format; the chunk points into it
        Mix_Chunk* chunk = nullptr;
    };
    bool TryOpen();
    Sound* Ready(const SoundClip& clip);

    bool open_ = false;
    bool ownsSubsystem_ = false;
    int frequency_ = 0;
    uint16_t format_ = 0;
    int channels_ = 0;
    std::map<std::string, Sound> sounds_;
    std::vector<std::string> played_;
};

}  // namespace engine::sdl
