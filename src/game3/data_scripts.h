#pragma once
// Data-only behaviours of the word-building scene: a slot's letter index, a row's labels and a
// tile position's number.
#include <vector>

#include "engine/behaviour.h"
#include "engine/ui.h"

namespace game3 {

// On the slot template and so on every slot: the slot's letter index within its word.
class ObjecttScripte final : public engine::Cloneable<ObjecttScripte, engine::Behaviour> {
  public:
    int Number = 0;
    bool correct = false;  // nothing reads it
};

// Kept for the scene: nothing reads it.
class HorScripte final : public engine::Cloneable<HorScripte, engine::Behaviour> {
  public:
    std::vector<engine::Ref<engine::Label>> textInHor;
    int number = 0;

    void RemapReferences(const engine::CloneMap& map) override { map.Remap(textInHor); }
};

// On each tile position: its number, which a tile takes when it lands there.
class TranslateScripte4 final : public engine::Cloneable<TranslateScripte4, engine::Behaviour> {
  public:
    int Number = 0;
};

}  // namespace game3
