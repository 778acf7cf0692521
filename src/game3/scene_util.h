#pragma once
// Small helpers shared by the word-building behaviours.
#include <string>

#include "engine/object.h"
#include "engine/ui.h"
#include "kit/ui_kit.h"

namespace game3 {

// The first text label on the object or below it, hidden ones included: the level set-up writes
// letters onto tiles before they appear.
inline engine::Label* FirstChildLabel(engine::Object* object) {
    return object ? object->GetComponentInChildren<engine::Label>(true) : nullptr;
}

inline std::string DecimalText(int value) { return std::to_string(value); }

inline std::u16string Decimal16(long long value) { return kit::Number(value); }

// Keeps a count of running sequences: made when one starts, destroyed with its frame, also when
// the sequence is stopped by hiding its object.
class RunningCount {
  public:
    explicit RunningCount(int& count) : count_(count) { ++count_; }
    ~RunningCount() { --count_; }
    RunningCount(const RunningCount&) = delete;
    RunningCount& operator=(const RunningCount&) = delete;

  private:
    int& count_;
};

}  // namespace game3
