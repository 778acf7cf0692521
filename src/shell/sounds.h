#pragma once
// The game's clips, synthesised: short and soft.
#include "engine/audio.h"

namespace shell::sounds {

using engine::SoundClip;
using Wave = engine::SoundClip::Wave;

inline const SoundClip kTileClick{"click", 880, 660, 0.05f, 0.25f, Wave::Triangle};
inline const SoundClip kWordChime{"chime", 1046, 1568, 0.25f, 0.3f, Wave::Sine};
inline const SoundClip kScoreTick{"score", 1318, 0, 0.04f, 0.2f, Wave::Sine};
inline const SoundClip kLevelStart{"level", 523, 784, 0.35f, 0.3f, Wave::Triangle};
inline const SoundClip kStar{"star", 1568, 2093, 0.2f, 0.25f, Wave::Sine};
inline const SoundClip kCoin{"coin", 1976, 2637, 0.12f, 0.25f, Wave::Square};
inline const SoundClip kButton{"button", 660, 0, 0.04f, 0.2f, Wave::Triangle};
inline const SoundClip kDeal{"deal", 740, 0, 0.03f, 0.15f, Wave::Triangle};
// A low falling buzz: the swipe spelled no word of the level.
inline const SoundClip kWrongWord{"wrong", 220, 150, 0.18f, 0.25f, Wave::Square};
// A rising run of notes: the level is done.
inline const SoundClip kCelebration{"celebration", 784, 1568, 0.5f, 0.3f, Wave::Sine};

// Every clip above: synthesised at start-up, so no frame of play pays for a first sound.
inline const SoundClip* const kAll[] = {&kTileClick, &kWordChime,  &kScoreTick, &kLevelStart,
                                        &kStar,      &kCoin,       &kButton,    &kDeal,
                                        &kWrongWord, &kCelebration};

}  // namespace shell::sounds
