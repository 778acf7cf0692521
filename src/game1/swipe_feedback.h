#pragma once
// What the player sees and hears while swiping: the word being spelled above the board, a trail
// from tile to tile in the order the finger crossed them, a pop of that word when it is one of
// the level's, and the panel's wrong-word shake when it is not.
#include <vector>

#include "engine/behaviour.h"
#include "engine/ui.h"

namespace game1 {

class LevelsManager;

class SwipeFeedback final : public engine::Cloneable<SwipeFeedback, engine::Behaviour> {
  public:
    static constexpr float kTrailWidth = 30;

    // --- authored ---
    engine::Ref<engine::Label> spelled;  // on `plate`
    engine::ObjectRef plate;             // above the board, over everything while a swipe lasts
    engine::ObjectRef trail;             // holds the trail's bars, drawn under the tiles' letters

    void FirstRun() override;
    void Update() override;
    void Hidden() override;

    bool shaking() const;

    void RemapReferences(const engine::CloneMap& map) override {
        map.Remap(spelled);
        map.Remap(plate);
        map.Remap(trail);
        map.Remap(levels_);
    }

  private:
    void Released();
    void DrawTrail();
    void ClearTrail();
    engine::Sequence Pop();

    engine::Ref<LevelsManager> levels_;
    std::vector<engine::ObjectRef> path_;  // the tiles crossed, in order
    std::vector<engine::ObjectRef> bars_;
    bool moving_ = false;
};

}  // namespace game1
