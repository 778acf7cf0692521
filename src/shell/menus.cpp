#include "shell/menus.h"

#include "engine/ui.h"
#include "engine/world.h"
#include "shell/controller.h"
#include "shell/links.h"
#include "shell/loading_screen.h"
#include "text/display_form.h"
#include "text/utf.h"

namespace shell {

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
