#pragma once
// The loading screen: a full-screen overlay that fades in, loads a scene asynchronously and fades
// out, with a spinning star on it. It survives scene loads.
#include <string_view>

#include "engine/behaviour.h"
#include "engine/render.h"
#include "shell/scene_loader.h"

namespace engine {
class World;
}  // namespace engine

namespace shell {

// The loading screen's star: spins while shown.
class IconRotate final : public engine::Cloneable<IconRotate, engine::Behaviour> {
  public:
    static constexpr float kDegreesPerSecond = -800;
    void Update() override;
};

// Builds the screen as a root of the world, hidden; a second call (from the next scene's builder)
// returns the one that survived instead of making another.
SceneLoader& BuildLoadingScreen(engine::World& world);

// Loads `scene` behind the screen (building it if the scene has none).
void LoadBehindScreen(engine::World& world, std::string_view scene);

}  // namespace shell
