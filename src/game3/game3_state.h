#pragma once
// Word building's shared state, read and written through the static names of its behaviours.
#include <string>

#include "engine/shared_state.h"

namespace game3 {

struct Game3State {
    // The drag in progress (onmouve4).
    struct Swipe {
        bool ismouved = false;
        int indexEnter = 0;
        std::u16string SelectionedCharacter;
        std::u16string AllSelectionedCharacter;
    } swipe;
    // The level being played (LevelsController).
    struct Levels {
        bool AnswerIsTrue = false;
    } levels;
    // The letter being uncovered (SoundOnAnimation4).
    struct Reveal {
        int indeTrigger = 0;
    } reveal;
};

inline Game3State& Shared() { return engine::SharedState<Game3State>(); }

}  // namespace game3
