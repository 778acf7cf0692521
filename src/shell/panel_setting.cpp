/*
 * Runs the settings panel. The switch handlers only flip static flags on Controller, and Update
 * copies those flags into the switch images each frame. The ways out differ: Back just hides the
 * panel, HideSettingPanel may also ask for a banner, Home goes through the controller, and Quit
 * removes the banner before the platform quits.
 */
#include "shell/panel_setting.h"

#include "ads/ad_manager.h"
#include "engine/log.h"
#include "engine/world.h"
#include "kit/puzzle_kind.h"
#include "shell/controller.h"

namespace shell {

void PanelSettingScripte::FirstRun() {
    if (auto* cam = camera.get()) camerasource = cam->GetComponent<engine::SoundPlayer>();
    controller = world().FindObjectOfType<Controller>();
    if (!soundImage || !vibrationImage)
        engine::Log("settings panel " + object().name() +
                    ": a switch image is missing; that switch shows no state");
}

void PanelSettingScripte::Update() {
    // Looked up by name every frame, so the image follows the switch whoever changed it.
    if (auto* image = soundImage.get()) image->sprite = Controller::sound ? kOn : kOff;
    if (auto* image = vibrationImage.get()) image->sprite = Controller::vibration ? kOn : kOff;
}

void PanelSettingScripte::SoundManager() { Controller::sound = !Controller::sound; }

void PanelSettingScripte::VibrationManager() { Controller::vibration = !Controller::vibration; }

void PanelSettingScripte::Back() { object().SetActive(false); }

Controller* PanelSettingScripte::FoundController() const {
    // The reference taken in FirstRun is preferred; Controller::Instance covers the case where it
    // is empty, for example when FirstRun found no controller.
    if (auto* c = controller.get()) return c;
    return Controller::Instance.get();
}

void PanelSettingScripte::HideSettingPanel() {
    // Hidden before the checks, so the panel closes even when one of the early returns below skips
    // the banner.
    object().SetActive(false);
    Controller* c = FoundController();
    if (!c) {
        engine::Log("settings panel: no controller, so no banner is asked for");
        return;
    }
    // No kind past the end of the schedule: no banner then.
    const kit::PuzzleKind* kind = c->KindOf(Controller::IndexLevelGenerale);
    if (!kind || !kind->bannerAfterSettings) return;
    if (auto* ads = ads::AdManager::instance.get())
        ads->RequestBannerAd();
    else
        engine::Log("settings panel: no ad manager to ask for a banner");
}

void PanelSettingScripte::Home() {
    if (Controller* c = FoundController())
        c->ReturnToMenu();
    else
        engine::Log("settings panel: no controller to return to the menu with");
    // Outside the branch, so the panel closes whether or not a controller was there to take the
    // player to the menu.
    object().SetActive(false);
}

void PanelSettingScripte::Quit() {
    if (auto* ads = ads::AdManager::instance.get()) ads->DestroyBannerAd();
    world().platform().Quit();
}

void PanelSettingScripte::RemapReferences(const engine::CloneMap& map) {
    map.Remap(MusicImage);
    map.Remap(soundImage);
    map.Remap(vibrationImage);
    map.Remap(parentBackground);
    map.Remap(dropdown);
    map.Remap(camera);
    map.Remap(camerasource);
}

}  // namespace shell
