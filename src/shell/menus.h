#pragma once
// The small behaviours that load scenes: the start menu, the "Stages" scene and the loader of
// "All".
#include <string>
#include <string_view>

#include "engine/behaviour.h"
#include "engine/render.h"
#include "engine/ui.h"

namespace engine {
class World;
}  // namespace engine

namespace shell {

class Controller;

// The round button in a game panel's corner that goes back to the menu.
engine::Button& BackToMenuButton(engine::World& world, engine::Object& panel,
                                 engine::Vec2 position);

// Buttons of the start menu.
class Begin final : public engine::Cloneable<Begin, engine::Behaviour> {
  public:
    void FirstRun() override;
    void playing();  // straight into play: "All" with its level on screen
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

// Loads "All", straight into play, each time its object is shown.
class Persistent final : public engine::Cloneable<Persistent, engine::Behaviour> {
  public:
    void Shown() override;
};

// The menu's line with the level number and the score.
// The player's line for a store that cannot be written (`problem` as the store gives it), or
// empty when there is none.
std::u16string ProgressWarning(std::string_view problem);

class MenuStatus final : public engine::Cloneable<MenuStatus, engine::Behaviour> {
  public:
    engine::Ref<engine::Label> label;
    // Says when progress cannot be saved; the store keeps retrying meanwhile.
    engine::Ref<engine::Label> warning;
    void Update() override;
    void RemapReferences(const engine::CloneMap& map) override {
        map.Remap(label);
        map.Remap(warning);
    }

  private:
    std::string shownProblem_ = "-";  // never a real problem: the first frame sets the text
    // What the status line was last set to (empty: not yet), and from what.
    int shownLevel_ = 0;
    int shownScore_ = 0;
    std::u16string shownStatus_;
};

}  // namespace shell
