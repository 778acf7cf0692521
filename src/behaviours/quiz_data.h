#pragma once
// Quiz data holders. Nothing in the game reads them yet; they are kept for a quiz mode.
#include <string>
#include <vector>

#include "engine/behaviour.h"

namespace behaviours {

struct AnswerData {
    std::u16string answerText;
};

struct QuestionData {
    std::u16string questionText;
    std::vector<AnswerData> answers;
};

struct RoundData {
    std::u16string name;
    int timeLimitInSeconds = 0;
    std::vector<QuestionData> questions;
};

class DataController final : public engine::Cloneable<DataController, engine::Behaviour> {
  public:
    std::vector<RoundData> allRoundData;
    void FirstRun() override { object().dontDestroyOnLoad = true; }
    // The first round; null (with a log line) when there is none.
    const RoundData* GetCurrentRoundData() const;
};

class AnswerButton final : public engine::Cloneable<AnswerButton, engine::Behaviour> {
  public:
    void Setup(const AnswerData& data) { answerData = data; }
    const AnswerData& answer() const { return answerData; }

  private:
    AnswerData answerData;
};

}  // namespace behaviours
