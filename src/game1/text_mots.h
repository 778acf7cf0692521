#pragma once
// A found-word slot: shows the found word number `numberText` (1 to 5) once it is found.
#include "engine/behaviour.h"
#include "engine/ui.h"

namespace shell {
class Controller;
}

namespace game1 {

class LevelsManager;

class textMots final : public engine::Cloneable<textMots, engine::Behaviour> {
  public:
    // --- authored ---
    int numberText = 1;
    engine::Ref<LevelsManager> levelsManager;

    bool go = false;  // nothing reads it

    void FirstRun() override;
    void Update() override;

    void RemapReferences(const engine::CloneMap& map) override;

  private:
    engine::Ref<engine::Label> Texta;
    engine::Ref<shell::Controller> controller;
};

}  // namespace game1
