#pragma once
// The grid's shared state, read and written through the static names of its behaviours.
#include <string>

#include "engine/object.h"
#include "engine/shared_state.h"

namespace game2 {

struct Game2State {
    // The drag in progress (onmouve2).
    struct Swipe {
        bool ismouved = false;
        int indexEnter = 0;
        std::u16string SelectionedCharacter;
        std::u16string AllSelectionedCharacter;
    } swipe;
    // The level being played (LevelManager2).
    struct Levels {
        bool AnswerIsTrue = false;
        int indexCorrectAnswer = 0;  // words found in the current level
    } levels;
    // The picture the found word's letters fly to (TranslateScripte).
    struct Flight {
        engine::ObjectRef target;
    } flight;
};

inline Game2State& Shared() { return engine::SharedState<Game2State>(); }

}  // namespace game2
