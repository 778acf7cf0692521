/*
 * Switches the linked panel on and off; with no panel linked, the first run logs it and later
 * presses do nothing.
 */
#include "shell/viewer_setting.h"

#include "engine/log.h"

namespace shell {

void viewerSetting::FirstRun() {
    if (auto* panel = panelSetting.get())
        panel->SetActive(false);
    else
        engine::Log("viewerSetting on " + object().name() + ": no settings panel set");
}

void viewerSetting::ViewerSettingPanel() {
    if (auto* panel = panelSetting.get()) panel->SetActive(true);
}

}  // namespace shell
