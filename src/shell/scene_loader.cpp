#include "shell/scene_loader.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/world.h"

namespace shell {

void SceneLoader::FirstRun() { object().dontDestroyOnLoad = true; }

void SceneLoader::StartGame() {
    if (loading_) {
        // A second press during the fade would start a second load and fight over the opacity.
        engine::Log("SceneLoader: already loading \"" + sceneToLoad + "\"; press ignored");
        return;
    }
    StartSequence(StartLoad());
}

SceneLoader::Fade SceneLoader::BeginFade() {
    Fade fade;
    if (auto* group = canvasGroup.get()) fade.start = group->alpha;
    return fade;
}

bool SceneLoader::FadeFrame(Fade& fade, float targetValue, float duration) {
    if (!(fade.t < duration)) return false;
    if (auto* group = canvasGroup.get())
        group->alpha = fade.start +
                       std::min(std::max(fade.t / duration, 0.f), 1.f) * (targetValue - fade.start);
    fade.t += world().deltaTime();
    return true;
}

void SceneLoader::EndFade(float targetValue) {
    if (auto* group = canvasGroup.get()) group->alpha = targetValue;
}

engine::Sequence SceneLoader::FadeLoadingScreen(float targetValue, float duration) {
    Fade fade = BeginFade();
    while (FadeFrame(fade, targetValue, duration)) co_await engine::NextFrame();
    EndFade(targetValue);
}

engine::Sequence SceneLoader::StartLoad() {
    if (!world().HasScene(sceneToLoad)) {
        engine::Log("SceneLoader: no scene named \"" + sceneToLoad + "\"; staying on this one");
        co_return;
    }
    loading_ = true;
    if (!canvasGroup) engine::Log("SceneLoader: no opacity control; the screen shows unfaded");
    object().SetAsLastSibling();  // drawn above the scene it covers
    if (auto* screen = loadingScreen.get()) screen->SetActive(true);

    // The fades run inline so the load starts in the frame the fade in ends.
    Fade in = BeginFade();
    while (FadeFrame(in, 1, 1)) co_await engine::NextFrame();
    EndFade(1);

    load_ = world().LoadSceneAsync(sceneToLoad);
    while (!load_->done) co_await engine::NextFrame();
    object().SetAsLastSibling();  // the new scene's roots came after this one

    Fade out = BeginFade();
    while (FadeFrame(out, 0, 1)) co_await engine::NextFrame();
    EndFade(0);

    if (auto* screen = loadingScreen.get()) screen->SetActive(false);
    loading_ = false;
}

}  // namespace shell
