#pragma once
// The small behaviours that load scenes: the start menu, the "Stages" scene and the loader of
// "All".
#include "engine/behaviour.h"
#include "engine/ui.h"

namespace shell {

class Controller;

// Buttons of the start menu.
class Begin final : public engine::Cloneable<Begin, engine::Behaviour> {
  public:
    void FirstRun() override;
    void playing();  // to "Stages"
    void Rate();     // the game's store page
    void Privacy();

  private:
    engine::Ref<Controller> controller;
};

// Buttons of the "Stages" scene.
class StagesMenu final : public engine::Cloneable<StagesMenu, engine::Behaviour> {
  public:
    void toMenu();  // to "Menu"
    void Quit();
};

// Loads "All" each time its object is shown.
class Persistent final : public engine::Cloneable<Persistent, engine::Behaviour> {
  public:
    void Shown() override;
};

// Stands in for a game whose level manager is not built yet: records the active game and shows the
// kind and the level number.
class PlaceholderGame final : public engine::Cloneable<PlaceholderGame, engine::Behaviour> {
  public:
    int kind = 2;
    engine::Ref<engine::Label> levelLabel;
    void Shown() override;
    void Update() override;
    void RemapReferences(const engine::CloneMap& map) override { map.Remap(levelLabel); }
};

// The menu's line with the level number and the score.
class MenuStatus final : public engine::Cloneable<MenuStatus, engine::Behaviour> {
  public:
    engine::Ref<engine::Label> label;
    void Update() override;
    void RemapReferences(const engine::CloneMap& map) override { map.Remap(label); }
};

}  // namespace shell
