#pragma once
// The settings panel: sound and vibration switches, back, home and quit.
#include <vector>

#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/ui.h"

namespace shell {

class Controller;

class PanelSettingScripte final : public engine::Cloneable<PanelSettingScripte, engine::Behaviour> {
  public:
    engine::Ref<engine::Image> MusicImage;  // kept for the scene; nothing reads it
    engine::Ref<engine::Image> soundImage;
    engine::Ref<engine::Image> vibrationImage;
    engine::ObjectRef parentBackground;
    engine::Ref<engine::Dropdown> dropdown;
    engine::ObjectRef camera;  // the object whose sound player is taken at first run
    std::vector<engine::SoundClip> CameraSounds;

    static constexpr const char* kOn = "on";
    static constexpr const char* kOff = "off";

    void FirstRun() override;
    void Update() override;

    // Button handlers.
    void SoundManager();
    void VibrationManager();
    void Back();
    void HideSettingPanel();
    void Home();
    void Quit();

    engine::SoundPlayer* cameraSource() const { return camerasource.get(); }
    void RemapReferences(const engine::CloneMap& map) override;

  private:
    Controller* FoundController() const;

    engine::Ref<engine::SoundPlayer> camerasource;
    engine::Ref<Controller> controller;
};

}  // namespace shell
