#pragma once
// The built-in player: plays general levels through the real pointer routing, as a finger would.
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/gesture.h"
#include "engine/render.h"

namespace engine {
class World;
}  // namespace engine

namespace scenes {

class AutoPlayer {
  public:
    // With `hints`, it asks for one hint in every level before solving it, earning coins from the
    // reward-coins panel when they run short.
    explicit AutoPlayer(int levels, bool hints = false) : levels_(levels), hints_(hints) {}
    // Pointer events for the coming frame.
    std::vector<engine::InputEvent> NextFrame(engine::World& world);
    bool finished() const { return finished_; }
    bool failed() const { return failed_; }
    const std::string& message() const { return message_; }
    int levelsDone() const { return done_; }
    // Hints whose price left the balance.
    int hintsBought() const { return hintsBought_; }

  private:
    void Fail(std::string why);
    void TapObject(engine::Object& object);
    bool PlayShownLevel(engine::World& world);
    // The coin panels and advert overlays; true when this frame's action was taken.
    bool HandleEconomy(engine::World& world);
    // Asks for this level's hint once; true while doing so.
    bool AskForHint(engine::World& world, engine::Object& panel);

    int levels_;
    int done_ = 0;
    bool finished_ = false;
    bool failed_ = false;
    bool finishAfterGestures_ = false;
    std::string message_;
    engine::Gestures gestures_;
    long levelStartFrame_ = -1;
    int levelInProgress_ = -1;
    bool inSuccess_ = false;
    int successLevel_ = -1;
    long successStartFrame_ = 0;
    bool hints_ = false;
    int hintedLevel_ = -1;
    int overlayFrames_ = 0;
    int rewardPanelFrames_ = 0;
    bool advertAsked_ = false;
    bool hintTapped_ = false;
    int hintTries_ = 0;
    int coinsBeforeHint_ = 0;
    int hintsBought_ = 0;
};

}  // namespace scenes
