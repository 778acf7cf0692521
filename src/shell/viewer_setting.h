#pragma once
// Opens the settings panel; hides it when it first runs, so the panel starts hidden.
#include "engine/behaviour.h"

namespace shell {

class viewerSetting final : public engine::Cloneable<viewerSetting, engine::Behaviour> {
  public:
    engine::ObjectRef panelSetting;

    void FirstRun() override;
    void ViewerSettingPanel();

    void RemapReferences(const engine::CloneMap& map) override { map.Remap(panelSetting); }
};

}  // namespace shell
