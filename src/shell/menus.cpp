/*
 * Turns menu presses into scene loads, opened links and quitting, and keeps the menu's status and
 * warning lines current. Going into play sets the static Controller::playOnArrival and then has
 * LoadBehindScreen fetch "All". The status part polls instead: each frame MenuStatus compares the
 * store's problem, the level and the score with what it last showed, and shapes text again only
 * when something differs.
 */
#include "shell/menus.h"

#include <algorithm>
#include <cctype>

#include "engine/log.h"
#include "engine/store.h"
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
            // Looked up at press time, not captured when the button is built, so the press goes to
            // whichever controller is current then.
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

void Begin::playing() {
    // Set before the load is asked for; being static, it does not go away with the old scene's
    // objects.
    Controller::playOnArrival = true;
    LoadBehindScreen(world(), "All");
}

void Begin::Rate() { OpenLink(world().platform(), Links::Current().storePage); }

void Begin::Privacy() { OpenLink(world().platform(), Links::Current().privacy); }

void StagesMenu::toMenu() { LoadBehindScreen(world(), "Menu"); }

void StagesMenu::Quit() { world().platform().Quit(); }

void Persistent::Shown() {
    Controller::playOnArrival = true;
    LoadBehindScreen(world(), "All");
}

}  // namespace shell

namespace shell {

std::u16string ProgressWarning(std::string_view problem) {
    if (problem.empty()) return {};
    // Substring search that ignores case. The unsigned char casts matter because std::tolower is
    // undefined for negative values, which non-ASCII bytes can have as plain char.
    auto has = [&](std::string_view word) {
        return std::search(problem.begin(), problem.end(), word.begin(), word.end(),
                           [](char a, char b) {
                               return std::tolower(static_cast<unsigned char>(a)) ==
                                      std::tolower(static_cast<unsigned char>(b));
                           }) != problem.end();
    };
    std::u16string why = u"خطأ في التخزين";
    // The first matching group wins: "Disk full, read-only" gives the no-space text. A problem
    // that matches neither group keeps the general storage error set above.
    if (has("full") || has("too large") || has("no space"))
        why = u"لا مساحة كافية";
    else if (has("readonly") || has("read-only") || has("permission") || has("directory") ||
             has("cannot create folder"))
        why = u"المجلد لا يقبل الكتابة";
    return u"لا يمكن حفظ التقدم: " + why + u"؛ نعيد المحاولة";
}

void MenuStatus::Update() {
    if (auto* w = warning.get()) {
        std::string problem = world().store().Problem();
        if (problem != shownProblem_) {
            w->SetText(text::DisplayForm(ProgressWarning(problem)));
            // Moved from only after the text has been made from it. An empty problem is remembered
            // too, so the warning is blanked once when the store recovers.
            shownProblem_ = std::move(problem);
        }
    }
    auto* l = label.get();
    if (!l) return;
    // Shaping runs every frame the menu is up: only a new level or score, or a label whose text
    // someone else replaced, needs it again.
    const int level = Controller::IndexLevelGenerale;
    const int score = Controller::score;
    // The emptiness test forces the first pass: level 0, score 0 and a blank label would otherwise
    // equal the initial fields and the line would stay blank.
    if (!shownStatus_.empty() && level == shownLevel_ && score == shownScore_ &&
        l->text == shownStatus_)
        return;
    shownStatus_ = text::DisplayForm(u"المستوى " + text::U16(std::to_string(level)) +
                                     u"   •   النقاط " + text::U16(std::to_string(score)));
    shownLevel_ = level;
    shownScore_ = score;
    l->SetText(shownStatus_);
}

}  // namespace shell
