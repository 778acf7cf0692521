#pragma once
// The built-in player: plays general levels through the real pointer routing, as a finger would.
#include <string>
#include <vector>

#include "engine/gesture.h"
#include "engine/world.h"

namespace scenes {

class AutoPlayer {
  public:
    explicit AutoPlayer(int levels) : levels_(levels) {}
    // Pointer events for the coming frame.
    std::vector<engine::InputEvent> NextFrame(engine::World& world);
    bool finished() const { return finished_; }
    bool failed() const { return failed_; }
    const std::string& message() const { return message_; }
    int levelsDone() const { return done_; }

  private:
    void Fail(std::string why);
    void TapObject(engine::Object& object);
    bool PlayShownLevel(engine::World& world);

    int levels_;
    int done_ = 0;
    bool finished_ = false;
    bool failed_ = false;
    bool finishAfterGestures_ = false;
    std::string message_;
    engine::Gestures gestures_;
    int waitFrames_ = 0;
    long levelStartFrame_ = -1;
    int levelInProgress_ = -1;
};

}  // namespace scenes
