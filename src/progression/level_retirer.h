#pragma once
// What the success panel asks of a game's level manager. Each game's level manager implements it;
// a game panel without one (a game not built yet) is only shown and hidden.
#include "engine/behaviour.h"

namespace progression {

class LevelRetirer : public engine::Behaviour {
  public:
    LevelRetirer() = default;
    LevelRetirer(const LevelRetirer& other) : engine::Behaviour(other) {}

    // Hides the finished level `index` of this game (its level object and what goes with it).
    virtual void RetireLevel(int index) = 0;
    // Sets up this game's current level; the continue button calls it after showing the panel.
    virtual void SetUpLevel() = 0;
};

}  // namespace progression
