#include "shell/loading_screen.h"

#include <cmath>

#include "engine/world.h"
#include "kit/canvas.h"
#include "kit/ui_kit.h"

namespace shell {

using engine::Object;
using engine::World;
namespace pal = kit::palette;

void IconRotate::Update() {
    // Kept within one turn so a long load does not lose precision.
    object().rotation =
        std::fmod(object().rotation + kDegreesPerSecond * world().deltaTime(), 360.f);
}

SceneLoader& BuildLoadingScreen(World& world) {
    for (auto& root : world.roots())
        if (!root->destroyed())
            if (auto* loader = root->GetComponent<SceneLoader>()) return *loader;

    World::BuildScope scope(world);
    Object& root = world.CreateObject("LoadingScreen");
    // Also marked here, so a load asked for before its first frame does not take it away.
    root.dontDestroyOnLoad = true;
    auto& loader = root.AddComponent<SceneLoader>();

    Object& screen =
        kit::Panel(world, &root, "Screen", {kit::kCanvasWidth / 2, kit::kCanvasHeight / 2},
                   {kit::kCanvasWidth, kit::kCanvasHeight}, world.backgroundBottom, "bar");
    auto& group = screen.AddComponent<engine::CanvasGroup>();
    group.alpha = 0;
    kit::Text(world, &screen, "LoadingTitle", {0, -260}, {900, 220}, u"كلمات", 170, pal::kGold,
              true, true);
    Object& star = kit::Panel(world, &screen, "Spinner", {0, 60}, {200, 200}, pal::kGold, "star");
    star.AddComponent<IconRotate>();
    kit::Text(world, &screen, "LoadingText", {0, 260}, {900, 100}, u"جارٍ التحميل", 60, pal::kText);
    screen.SetActive(false);

    loader.loadingScreen = &screen;
    loader.canvasGroup = &group;
    return loader;
}

void LoadBehindScreen(World& world, std::string_view scene) {
    SceneLoader& loader = BuildLoadingScreen(world);
    if (loader.loading()) {
        loader.StartGame();  // logs and ignores the press
        return;
    }
    loader.sceneToLoad = scene;
    loader.StartGame();
}

}  // namespace shell
