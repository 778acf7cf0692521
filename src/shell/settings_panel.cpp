/*
 * Builds the settings panel and the gear button that opens it. BuildSettingsPanel lays a card over
 * a full-screen shade, then wires two switch rows and four buttons to one PanelSettingScripte on
 * the panel. AddSettingsButton needs the finished panel, which it links to a viewerSetting on the
 * button. Click handlers hold engine::Ref handles and test them at press time, so a press with an
 * empty handle does nothing.
 */
#include "shell/settings_panel.h"

#include "engine/world.h"
#include "kit/canvas.h"
#include "kit/ui_kit.h"
#include "shell/viewer_setting.h"

namespace shell {

using engine::Object;
using engine::Vec2;
using engine::World;
namespace pal = kit::palette;

namespace {

// One row, right to left: icon, name, switch. Returns the switch image.
engine::Image& SwitchRow(World& world, Object& card, std::string name, float y,
                         const std::u16string& title, const std::string& icon,
                         engine::Ref<PanelSettingScripte> panel,
                         void (PanelSettingScripte::*toggle)()) {
    // Child positions are centre offsets in a row 760 wide, from -380 to 380. The icon covers 252
    // to 348, the label -60 to 240 and the switch -370 to -130, so they do not overlap.
    Object& row = kit::Node(world, &card, name + "Row", {0, y}, {760, 150});
    kit::Panel(world, &row, name + "Icon", {300, 0}, {96, 96}, engine::kWhite, "emoji:" + icon);
    auto& label =
        kit::Text(world, &row, name + "Label", {90, 0}, {300, 110}, title, 64, pal::kInk, true);
    label.align = engine::TextAlign::Right;
    // The "on" sprite is only a starting value; PanelSettingScripte::Update replaces it with the
    // real state of the flag.
    Object& knob = kit::Panel(world, &row, name + "Switch", {-250, 0}, {240, 120}, engine::kWhite,
                              PanelSettingScripte::kOn);
    auto& button = knob.AddComponent<engine::Button>();
    // The member pointer chooses which flag the press flips, so one row builder serves both
    // switches.
    button.onClick.push_back([panel, toggle] {
        if (auto* p = panel.get()) (p->*toggle)();
    });
    return *knob.GetComponent<engine::Image>();
}

}  // namespace

Object& BuildSettingsPanel(World& world, Object& parent) {
    World::BuildScope scope(world);
    Object& panel = kit::Panel(world, &parent, "SettingsPanel", {0, 0},
                               {kit::kCanvasWidth, kit::kCanvasHeight}, pal::kShade, "bar");
    // Replaces the parent-relative position given above with the canvas centre, so an off-centre
    // parent does not shift the panel.
    panel.SetPosition({kit::kCanvasWidth / 2, kit::kCanvasHeight / 2, 0});
    auto& settings = panel.AddComponent<PanelSettingScripte>();
    // Made before the rows and buttons because each of their handlers copies it.
    engine::Ref<PanelSettingScripte> s(&settings);

    Object& card = kit::Panel(world, &panel, "SettingsCard", {0, -20}, {880, 1240}, pal::kCard);
    card.AddComponent<engine::Shadow>().offset = {0, 14};
    kit::Text(world, &card, "SettingsTitle", {0, -500}, {760, 150}, u"الإعدادات", 100, pal::kTeal,
              true, true);
    kit::Panel(world, &card, "SettingsRule", {0, -410}, {680, 6}, pal::kTealLight, "bar");

    // Update writes the switch state to these two images; left unset, a press would still flip its
    // flag but nothing on screen would change.
    settings.soundImage = &SwitchRow(world, card, "Sound", -290, u"الصوت", "🔊", s,
                                     &PanelSettingScripte::SoundManager);
    settings.vibrationImage = &SwitchRow(world, card, "Vibration", -120, u"الاهتزاز", "📳", s,
                                         &PanelSettingScripte::VibrationManager);

    // Uses HideSettingPanel, so returning to the game this way can also ask for a banner.
    kit::MakeButton(
        world, &card, "SettingsBack", {0, 80}, {600, 150}, u"رجوع إلى اللعب", pal::kGold,
        [s] {
            if (s) s->HideSettingPanel();
        },
        60);
    kit::MakeButton(
        world, &card, "SettingsHome", {0, 270}, {600, 150}, u"القائمة الرئيسية", pal::kTealLight,
        [s] {
            if (s) s->Home();
        },
        60);
    kit::MakeButton(
        world, &card, "SettingsQuit", {0, 460}, {600, 150}, u"الخروج من اللعبة", pal::kTealLight,
        [s] {
            if (s) s->Quit();
        },
        60);
    // The corner close only hides the panel.
    kit::MakeButton(
        world, &card, "SettingsClose", {-325, -505}, {130, 130}, u"×", pal::kTealLight,
        [s] {
            if (s) s->Back();
        },
        84);
    panel.SetActive(false);
    return panel;
}

engine::Button& AddSettingsButton(World& world, Object& parent, Object& panel, Vec2 position) {
    World::BuildScope scope(world);
    // Built without a handler, since the handler needs the viewerSetting, which can only be added
    // once the button's object exists.
    auto& button = kit::MakeButton(world, &parent, "SettingsButton", position, {140, 140}, u"",
                                   pal::kGold, nullptr);
    kit::Panel(world, &button.object(), "Gear", {0, 0}, {88, 88}, engine::kWhite, "emoji:⚙️");
    auto& viewer = button.object().AddComponent<viewerSetting>();
    // Must be set before viewerSetting::FirstRun reads it; otherwise that logs a missing panel and
    // hides nothing.
    viewer.panelSetting = &panel;
    engine::Ref<viewerSetting> v(&viewer);
    button.onClick.push_back([v] {
        if (v) v->ViewerSettingPanel();
    });
    return button;
}

}  // namespace shell
