#pragma once
// Word swipe's shared state, read and written through the static names of its behaviours.
#include <string>

#include "engine/shared_state.h"

namespace game1 {

struct Game1State {
    // The swipe in progress (onmouve).
    struct Swipe {
        int indexEnter = 0;
        bool ismouved = false;
        std::u16string SelectionedCharacter;
        std::u16string AllSelectionedCharacter;
        float timer = 10;
        bool yesTimer = false;
    } swipe;
    // The words found in the current level, one per slot (GameManager).
    struct Answers {
        std::u16string TrueAnswer11, TrueAnswer22, TrueAnswer33, TrueAnswer44, TrueAnswer55;
    } answers;
    // The level being played (LevelsManager).
    struct Levels {
        int firstTime = 0;
        std::u16string textToShare;
        int allAnswersNumberToPartage = 0;
        bool AnswerIsTrue = false;
        bool WordIsComplet = false;
        int indexCorrectAnswer = 0;
        int CorrectAnswerIs = 0;
        bool RequestForRemoveAnswers = false;
    } levels;
};

inline Game1State& Shared() { return engine::SharedState<Game1State>(); }

}  // namespace game1
