/*
 * Synthesised clips are played through SDL_mixer. Once Open has found a device, Prepare and Play
 * both go through Ready, which looks the clip up by name in sounds_ and, when it is new or
 * changed, synthesises it at the device's rate, converts it to the device's format and wraps the
 * bytes in a chunk. Close empties that map, so a later Open builds every sound again for the
 * format the device then reports.
 */
#include "engine/sdl/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstring>

#include "engine/log.h"
#include "engine/sdl/synth.h"

namespace engine::sdl {
namespace {

constexpr int kChannels = 16;

// NaN never equals itself: without the second test a clip with a NaN field would look changed, and
// be synthesised again, at every Play.
bool Same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool SameSound(const SoundClip& a, const SoundClip& b) {
    return Same(a.frequency, b.frequency) && Same(a.endFrequency, b.endFrequency) &&
           Same(a.seconds, b.seconds) && Same(a.volume, b.volume) && a.wave == b.wave;
}

}  // namespace

MixerAudio::~MixerAudio() { Close(); }

bool MixerAudio::TryOpen() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 512) != 0) {
        // SDL counts subsystem starts, so a failed try gives its own back; Open's second try then
        // starts audio afresh and picks up the other driver.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    ownsSubsystem_ = true;
    // The device may run at another rate, format or channel count than asked for, so Ready
    // converts to what is read here.
    if (Mix_QuerySpec(&frequency_, &format_, &channels_) == 0) {
        Log(std::string("audio: cannot read the device format: ") + SDL_GetError());
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSubsystem_ = false;
        return false;
    }
    Mix_AllocateChannels(kChannels);
    open_ = true;
    return true;
}

bool MixerAudio::Open() {
    if (open_) return true;
    if (TryOpen()) return true;
    Log(std::string("audio: ") + SDL_GetError() + "; falling back to the dummy driver");
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (TryOpen()) return true;
    Log(std::string("audio: the dummy driver failed too (") + SDL_GetError() + "); sounds are off");
    return false;
}

void MixerAudio::Close() {
    if (!open_) return;
    // Channels read straight from the chunks and their bytes, so playing stops before either is
    // freed.
    Mix_HaltChannel(-1);
    for (auto& [name, sound] : sounds_)
        if (sound.chunk) Mix_FreeChunk(sound.chunk);
    sounds_.clear();
    Mix_CloseAudio();
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSubsystem_ = false;
    open_ = false;
}

// A clip that fails keeps its entry with a null chunk, so asking for the same one again returns
// null without synthesising or logging it twice.
MixerAudio::Sound* MixerAudio::Ready(const SoundClip& clip) {
    auto found = sounds_.find(clip.name);
    if (found != sounds_.end()) {
        if (SameSound(found->second.clip, clip))
            return found->second.chunk ? &found->second : nullptr;
        // Same name, new sound: stop the old one before its samples go.
        for (int channel = 0; channel < kChannels; ++channel)
            if (found->second.chunk && Mix_GetChunk(channel) == found->second.chunk)
                Mix_HaltChannel(channel);
        // The chunk does not own its samples: this frees the chunk alone, and the bytes go with
        // the erase.
        if (found->second.chunk) Mix_FreeChunk(found->second.chunk);
        sounds_.erase(found);
    }
    Sound& sound = sounds_[clip.name];
    sound.clip = clip;
    std::vector<int16_t> mono = SynthesizeClip(clip, frequency_);
    if (mono.empty()) {
        Log("audio: clip \"" + clip.name +
            "\" has no sound (length, frequency or volume not positive)");
        return nullptr;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, frequency_, format_, static_cast<Uint8>(channels_),
                          frequency_) < 0) {
        Log(std::string("audio: cannot convert clip \"") + clip.name + "\": " + SDL_GetError());
        return nullptr;
    }
    size_t bytes = mono.size() * sizeof(int16_t);
    // The conversion runs in place and can need more room than its input: 1000 mono samples are
    // 2000 bytes, and a len_mult of 4 makes the buffer 8000.
    sound.bytes.resize(bytes * static_cast<size_t>(cvt.len_mult));
    std::memcpy(sound.bytes.data(), mono.data(), bytes);
    cvt.buf = sound.bytes.data();
    cvt.len = static_cast<int>(bytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        Log(std::string("audio: cannot convert clip \"") + clip.name + "\": " + SDL_GetError());
        return nullptr;
    }
    // Cut to the final length before the chunk is made, since the chunk keeps a pointer into these
    // bytes; resizing them later could leave it dangling.
    sound.bytes.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
    sound.chunk = Mix_QuickLoad_RAW(sound.bytes.data(), static_cast<Uint32>(sound.bytes.size()));
    if (!sound.chunk) {
        Log(std::string("audio: cannot load clip \"") + clip.name + "\": " + Mix_GetError());
        return nullptr;
    }
    return &sound;
}

void MixerAudio::Prepare(const SoundClip& clip) {
    if (open_) Ready(clip);
}

const std::vector<uint8_t>* MixerAudio::SamplesOf(const std::string& name) const {
    auto found = sounds_.find(name);
    return found != sounds_.end() && found->second.chunk ? &found->second.bytes : nullptr;
}

void MixerAudio::Play(const SoundClip& clip) {
    // At 1999 names the oldest 1000 go and the push brings the count back to 1000, so the room
    // reserved in the constructor is never outgrown.
    if (played_.size() + 1 >= 2 * kPlayedKept)
        played_.erase(played_.begin(), played_.begin() + kPlayedKept);
    played_.push_back(clip.name);
    if (!open_) return;
    Sound* sound = Ready(clip);
    if (!sound) return;
    if (Mix_PlayChannel(-1, sound->chunk, 0) >= 0) return;
    // Every channel busy (a burst of taps): the oldest sound gives way to the newest.
    int oldest = Mix_GroupOldest(-1);
    if (oldest >= 0) {
        Mix_HaltChannel(oldest);
        if (Mix_PlayChannel(oldest, sound->chunk, 0) >= 0) return;
    }
    Log("audio: cannot play \"" + clip.name + "\": " + Mix_GetError());
}

}  // namespace engine::sdl
