#pragma once
// Per-picture values the scenes keep on the grid puzzle's pictures.
#include "engine/behaviour.h"

namespace game2 {

class ImagesVManager final : public engine::Cloneable<ImagesVManager, engine::Behaviour> {
  public:
    // --- authored ---
    int wawa = 0;  // nothing reads it
    int barNumder = 0;
    int orderToDestroy = 0;
    bool CorrectTouhe = false;
    engine::ObjectRef effect;

    void FirstRun() override;
    void Update() override;

    void RemapReferences(const engine::CloneMap& map) override { map.Remap(effect); }
};

class ImageCloned final : public engine::Cloneable<ImageCloned, engine::Behaviour> {
  public:
    int Number = 0;  // authored; nothing reads it
};

}  // namespace game2
