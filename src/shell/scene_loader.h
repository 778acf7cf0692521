#pragma once
// Loads a scene behind a loading screen: fade in, load asynchronously, fade out. Its object
// survives scene loads, so the sequence carries on while the old scene is replaced.
#include <memory>
#include <string>

#include "engine/behaviour.h"
#include "engine/render.h"
#include "engine/ui.h"

namespace engine {
class World;
struct AsyncLoad;
}  // namespace engine

namespace shell {

class SceneLoader final : public engine::Cloneable<SceneLoader, engine::Behaviour> {
  public:
    engine::ObjectRef loadingScreen;
    std::string sceneToLoad;
    engine::Ref<engine::CanvasGroup> canvasGroup;

    void FirstRun() override;
    void Hidden() override { loading_ = false; }  // its sequences stop here

    // Button handler.
    void StartGame();
    engine::Sequence StartLoad();
    engine::Sequence FadeLoadingScreen(float targetValue, float duration);

    bool loading() const { return loading_; }
    // The load in progress (or the last one), for a progress bar.
    const std::shared_ptr<engine::AsyncLoad>& currentLoad() const { return load_; }

    void RemapReferences(const engine::CloneMap& map) override {
        map.Remap(loadingScreen);
        map.Remap(canvasGroup);
    }

  private:
    // One linear fade of canvasGroup, stepped once per frame.
    struct Fade {
        float start = 0;
        float t = 0;
    };
    Fade BeginFade();
    // Sets the opacity for the elapsed time; false once the time is up.
    bool FadeFrame(Fade& fade, float targetValue, float duration);
    void EndFade(float targetValue);

    bool loading_ = false;
    std::shared_ptr<engine::AsyncLoad> load_;
};

}  // namespace shell
