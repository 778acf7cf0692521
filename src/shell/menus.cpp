#include "shell/menus.h"

#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "kit/ui_kit.h"
#include "shell/controller.h"
#include "shell/links.h"
#include "shell/loading_screen.h"
#include "text/display_form.h"
#include "text/utf.h"

namespace shell {

engine::Button& BackToMenuButton(engine::World& world, engine::Object& panel,
                                 engine::Vec2 position) {
    auto& back = kit::MakeButton(
        world, &panel, "BackToMenu", position, {140, 140}, u"رجوع", kit::palette::kTealLight,
        [] {
            if (auto* c = Controller::Instance.get())
                c->ReturnToMenu();
            else
                engine::Log("back to menu: there is no controller");
        },
        40);
    back.object().GetComponent<engine::Image>()->sprite = "circle";
    return back;
}

void Begin::FirstRun() { controller = world().FindObjectOfType<Controller>(); }

void Begin::playing() { LoadBehindScreen(world(), "Stages"); }

void Begin::Rate() { OpenLink(world().platform(), Links::Current().storePage); }

void Begin::Privacy() { OpenLink(world().platform(), Links::Current().privacy); }

void StagesMenu::toMenu() { LoadBehindScreen(world(), "Menu"); }

void StagesMenu::Quit() { world().platform().Quit(); }

void Persistent::Shown() { LoadBehindScreen(world(), "All"); }

}  // namespace shell

namespace shell {

void MenuStatus::Update() {
    if (auto* l = label.get())
        l->SetText(text::DisplayForm(
            u"المستوى " + text::U16(std::to_string(Controller::IndexLevelGenerale)) +
            u"   •   النقاط " + text::U16(std::to_string(Controller::score))));
}

}  // namespace shell
