#pragma once
// The settings panel as the game panels show it: sound and vibration switches, back, home, quit.
#include "engine/behaviour.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "shell/panel_setting.h"

namespace engine {
class World;
}  // namespace engine

namespace shell {

// A full-screen panel (hidden) under `parent`, centred on the canvas whatever the parent's origin.
// Build it after the panels it covers so it is drawn above them.
engine::Object& BuildSettingsPanel(engine::World& world, engine::Object& parent);

// A gear button under `parent` at `position` (relative to the parent) that opens `panel`; its
// viewerSetting hides the panel when it first runs.
engine::Button& AddSettingsButton(engine::World& world, engine::Object& parent,
                                  engine::Object& panel, engine::Vec2 position);

}  // namespace shell
