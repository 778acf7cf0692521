#pragma once
// A flying character of the grid puzzle: one per cell number. Launched for a cell of a right word,
// it flies in a straight line to the picture of the word found last.
#include "engine/behaviour.h"
#include "engine/ui.h"
#include "game2/game2_state.h"

namespace game2 {

class TranslateScripte final : public engine::Cloneable<TranslateScripte, engine::Behaviour> {
  public:
    static constexpr float kSpeed = 1000;  // canvas units per second
    static constexpr const char* kTag = "CharacterAnimator";

    // --- authored ---
    int Number = 0;  // the cell it stands for

    bool go = false;  // set at launch; nothing reads it
    float speed = 0;
    float step = 0;
    float stableDistance = 0;  // half the distance at launch; nothing reads it
    bool yes = false;          // set at launch; the next frame takes stableDistance

    // Where every flying character heads: the picture of the word found last.
    static inline engine::ObjectRef& target = Shared().flight.target;

    void FirstRun() override;
    void Update() override;
    void RemapReferences(const engine::CloneMap& map) override { map.Remap(source); }

  private:
    engine::Ref<engine::SoundPlayer> source;
};

}  // namespace game2
