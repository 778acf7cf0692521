/*
 * Turns a back press into one step, trying the choices in a fixed order: an open advert, the
 * topmost closable panel, leaving the stages, leaving a game, and last the quit dialog. The first
 * that applies uses up the press, even when it refuses to close. It also builds the quit dialog.
 */
#include "shell/back_key.h"

#include "engine/log.h"
#include "kit/canvas.h"
#include "kit/ui_kit.h"
#include "shell/controller.h"
#include "shell/loading_screen.h"

namespace shell {

namespace {
// Several scenes' keys may be alive at once (the controller's object outlives scene loads): one
// press is one step.
long handledFrame = -1;

// An object switched on under a hidden parent counts as not shown, and so does null.
bool IsShown(const engine::Object* o) { return o && o->activeInHierarchy(); }

// Runs on a copy of the list, because a handler may change the button's handlers or destroy the
// button during the loop.
void Press(engine::Button& button) {
    auto handlers = button.onClick;
    for (auto& handler : handlers)
        if (handler) handler();
}
}  // namespace

void BackKey::Update() {
    for (int i = 0; i < world().input().backPresses; ++i) Back();
}

void BackKey::Back() {
    // The frame is shared by all BackKeys: if one handles a press in frame 120, another finds 120
    // here and returns. Several presses counted in one frame also make one step.
    if (handledFrame == world().frameCount()) return;
    handledFrame = world().frameCount();

    // An advert on screen closes first, as the advert's own close control would.
    if (engine::Object* ad = world().FindByName("AdvertClose"); IsShown(ad)) {
        if (auto* button = ad->GetComponent<engine::Button>()) Press(*button);
        return;
    }
    for (auto it = closers.rbegin(); it != closers.rend(); ++it) {
        engine::Button* button = it->get();
        // References to destroyed buttons and panels not on screen are passed over, so the list
        // needs no tidying.
        if (!button || !IsShown(&button->object())) continue;
        if (button->interactable)
            Press(*button);
        else
            engine::Log("back: " + button->object().name() + " cannot close yet");
        return;
    }
    // Checked before the controller, which may still be alive from an earlier visit to "All".
    if (world().sceneName() == "Stages") {
        LoadBehindScreen(world(), "Menu");
        return;
    }
    // With AllPanel hidden the controller is showing its menu, so the press falls through to the
    // quit dialog.
    if (auto* controller = Controller::Instance.get();
        controller && world().sceneName() == "All" && IsShown(controller->AllPanel.get())) {
        if (engine::Object* success = world().FindByName("PanelNextLevel"); IsShown(success)) {
            engine::Log("back: the level's success panel stays until its continue");
            return;
        }
        controller->ReturnToMenu();
        return;
    }
    // On a menu.
    if (engine::Object* ask = quitConfirm.get()) {
        ask->SetActive(true);
        ask->SetAsLastSibling();
    } else {
        world().platform().Quit();
    }
}

engine::Object& BuildQuitConfirm(engine::World& world, engine::Object& parent) {
    namespace pal = kit::palette;
    engine::World::BuildScope scope(world);
    engine::Object& panel = kit::Panel(world, &parent, "QuitConfirm", {0, 0},
                                       {kit::kCanvasWidth, kit::kCanvasHeight}, pal::kShade, "bar");
    // Replaces the zero position above with the centre as seen from a corner origin; a caller with
    // a centred parent must move it back.
    panel.SetPosition({kit::kCanvasWidth / 2, kit::kCanvasHeight / 2, 0});
    engine::Object& card = kit::Panel(world, &panel, "QuitCard", {0, 0}, {820, 560}, pal::kCard);
    card.AddComponent<engine::Shadow>().offset = {0, 14};
    kit::Text(world, &card, "QuitQuestion", {0, -140}, {740, 130}, u"هل تريد الخروج من اللعبة؟", 64,
              pal::kInk, true);
    engine::ObjectRef self(&panel);
    kit::MakeButton(
        world, &card, "QuitYes", {190, 120}, {320, 150}, u"نعم", pal::kGold,
        [&world] { world.platform().Quit(); }, 60);
    kit::MakeButton(
        world, &card, "QuitNo", {-190, 120}, {320, 150}, u"لا", pal::kTealLight,
        [self] {
            if (auto* p = self.get()) p->SetActive(false);
        },
        60);
    panel.SetActive(false);
    return panel;
}

}  // namespace shell
