/*
 * Builds the object trees of the three scenes and registers a builder for each under its name. The
 * menu and stages trees hang from a zero-sized root at the canvas corner, so positions there are
 * canvas coordinates; the "All" tree hangs from a root at the centre, so positions there are
 * offsets from the middle. Button handlers hold references to the components they call and test
 * them at the click. In "All" the order of building matters twice: it decides what is drawn on top
 * and which panel the back key closes first.
 */
#include "scenes/scenes.h"

#include "ads/ad_manager.h"
#include "behaviours/decor.h"
#include "economy/economy_scene.h"
#include "engine/world.h"
#include "kinds/kinds.h"
#include "kit/canvas.h"
#include "kit/ui_kit.h"
#include "progression/celebration.h"
#include "progression/success_panel.h"
#include "shell/back_key.h"
#include "shell/controller.h"
#include "shell/loading_screen.h"
#include "shell/menus.h"
#include "shell/settings_panel.h"
#include "ui/how_to_play.h"
#include "ui/level_map.h"
#include "ui/zoom.h"

namespace scenes {

using engine::Object;
using engine::Vec2;
using engine::World;
using kit::MakeButton;
using kit::Node;
using kit::Panel;
using kit::Text;
namespace pal = kit::palette;

namespace {
constexpr float kW = kit::kCanvasWidth;
constexpr float kH = kit::kCanvasHeight;

// The position suits a parent whose origin is the canvas corner, or no parent. Under a parent
// already at the centre the caller must set the position back to zero, as BuildAll does for the
// game panels.
Object& FullScreen(World& world, Object* parent, std::string name) {
    return Node(world, parent, std::move(name), {kW / 2, kH / 2}, {kW, kH});
}

void Title(World& world, Object* parent, Vec2 at) {
    Text(world, parent, "Title", at, {960, 220}, u"كلمات", 190, pal::kGold, true, true);
    Text(world, parent, "Subtitle", {at.x, at.y + 180}, {960, 90}, u"ألغاز الحروف العربية", 60,
         pal::kText);
}

// Three tiles with letters, as a picture of the game on the menu.
void TileRow(World& world, Object* parent, Vec2 at) {
    // Read right to left: the first letter sits on the right.
    const char16_t* letters[] = {u"ت", u"ي", u"ب"};
    for (int i = 0; i < 3; ++i) {
        // The offsets from the middle run -200, 0, 200 and the tilts -6, 0, 6. The array is
        // therefore in left-to-right order, and its last letter, at +200, is the first one read.
        Object& tile = Panel(world, parent, "MenuTile" + std::to_string(i),
                             {at.x + (i - 1) * 200.f, at.y}, {170, 170}, pal::kCard, "tile");
        tile.rotation = (i - 1) * 6.f;
        auto& label =
            Text(world, &tile, "Letter", {0, -6}, {170, 170}, letters[i], 110, pal::kInk, true);
        label.object().rotation = tile.rotation;
    }
}
}  // namespace

// Shared by the warning lines of the start menu and of the controller's menu.
constexpr engine::Color kWarningColour = engine::Color::Bytes(255, 196, 160);

void RegisterScenes(World& world, const GameContent& content) {
    kit::SetBackdrop(world);
    world.RegisterScene("Menu", [](World& w) { BuildMenu(w); });
    world.RegisterScene("Stages", [](World& w) { BuildStages(w); });
    // Only a reference to the content is captured, so each load of "All" reads the caller's
    // object, not a copy.
    world.RegisterScene("All", [&content](World& w) { BuildAll(w, content); });
}

void BuildMenu(World& world) {
    shell::BuildLoadingScreen(world);
    Object& root = Node(world, nullptr, "StartMenu", {0, 0}, {0, 0});
    auto& begin = root.AddComponent<shell::Begin>();
    behaviours::BuildMenuDecor(world, root);  // under the buttons
    Title(world, &root, {kW / 2, 420});
    TileRow(world, &root, {kW / 2, 900});
    // The handlers below capture this reference by value and test it, so a click does nothing once
    // the component is gone.
    engine::Ref<shell::Begin> b(&begin);
    MakeButton(
        world, &root, "PlayButton", {kW / 2, 1260}, {560, 170}, u"ابدأ اللعب", pal::kGold,
        [b] {
            if (b) b->playing();
        },
        72);
    MakeButton(
        world, &root, "RateButton", {kW / 2 + 150, 1480}, {260, 130}, u"قيّمنا", pal::kTealLight,
        [b] {
            if (b) b->Rate();
        },
        52);
    MakeButton(
        world, &root, "PrivacyButton", {kW / 2 - 150, 1480}, {260, 130}, u"الخصوصية",
        pal::kTealLight,
        [b] {
            if (b) b->Privacy();
        },
        48);
    // Above the ground line, where nothing else is.
    root.AddComponent<shell::MenuStatus>().warning =
        &Text(world, &root, "MenuWarning", {kW / 2, 1620}, {1040, 70}, u"", 36, kWarningColour);
    // The dialog places itself at half the canvas size, which is the middle here because this root
    // sits at the corner.
    root.AddComponent<shell::BackKey>().quitConfirm = &shell::BuildQuitConfirm(world, root);
}

void BuildStages(World& world) {
    shell::BuildLoadingScreen(world);
    Object& root = Node(world, nullptr, "StagesScreen", {0, 0}, {0, 0});
    auto& stages = root.AddComponent<shell::StagesMenu>();
    // No closers and no quit dialog are set: in "Stages" the key's step is to load "Menu", taken
    // before the dialog is looked at.
    root.AddComponent<shell::BackKey>();
    engine::Ref<shell::StagesMenu> s(&stages);
    behaviours::BuildStagesDecor(world, root);
    Text(world, &root, "StagesTitle", {kW / 2, 240}, {960, 160}, u"المراحل", 120, pal::kGold, true,
         true);
    ui::BuildLevelMap(world, root, {kW / 2, 780});
    // The way on into play: showing this object loads "All".
    Object& loader = Node(world, &root, "ToGames", {0, 0}, {0, 0});
    loader.AddComponent<shell::Persistent>();
    // Must start hidden, since showing it is what leaves for "All"; the enter button below
    // switches it on.
    loader.SetActive(false);
    engine::ObjectRef loaderRef(&loader);
    MakeButton(
        world, &root, "EnterButton", {kW / 2, 1290}, {560, 170}, u"إلى اللعب", pal::kGold,
        [loaderRef] {
            if (auto* l = loaderRef.get()) l->SetActive(true);
        },
        72);
    MakeButton(
        world, &root, "BackButton", {kW / 2 + 170, 1480}, {300, 140}, u"رجوع", pal::kTealLight,
        [s] {
            if (s) s->toMenu();
        },
        56);
    MakeButton(
        world, &root, "QuitButton", {kW / 2 - 170, 1480}, {300, 140}, u"خروج", pal::kTealLight,
        [s] {
            if (s) s->Quit();
        },
        56);
}

// Each load builds the whole tree again. If a controller from an earlier load is still alive,
// Controller::Created keeps that one and destroys the new root.
void BuildAll(World& world, const GameContent& content) {
    Object& root = FullScreen(world, nullptr, "Controller");
    root.localPosition = {kW / 2, kH / 2, 0};
    auto& controller = root.AddComponent<shell::Controller>();
    // The zeros only give the schedule its length, which is the level count. BuildSchedule
    // overwrites them with kind numbers on the controller's first run.
    controller.Games.assign(kinds::GeneralLevels(content), 0);
    // This is a span, a view that owns nothing, so the table behind kinds::All() must live as long
    // as the controller.
    controller.kinds = kinds::All();
    // Past the schedule's end KindOf then takes the index modulo the number of kinds: with three
    // kinds, index 100 gives 100 % 3 = 1, the second kind. It also keeps RepairProgress from
    // pulling a high general index back to the last level.
    controller.endless = true;
    const content::LevelSupply& supply = content.supply();
    engine::Ref<shell::Controller> c(&controller);

    Object& menu = Node(world, &root, "MenuPanel", {0, 0}, {kW, kH});
    Title(world, &menu, {0, -560});
    TileRow(world, &menu, {0, -60});
    auto& levelLine = Text(world, &menu, "MenuLevel", {0, 170}, {900, 90}, u"", 56, pal::kText);
    auto& status = menu.AddComponent<shell::MenuStatus>();
    status.label = &levelLine;
    status.warning =
        &Text(world, &menu, "MenuWarning", {0, 760}, {1040, 70}, u"", 36, kWarningColour);
    MakeButton(
        world, &menu, "Play", {0, 330}, {560, 170}, u"العب", pal::kGold,
        [c] {
            if (c) c->Play();
        },
        80);
    MakeButton(
        world, &menu, "Rate", {330, 560}, {280, 130}, u"قيّمنا", pal::kTealLight,
        [c] {
            if (c) c->Rate();
        },
        50);
    MakeButton(
        world, &menu, "More", {0, 560}, {280, 130}, u"المزيد", pal::kTealLight,
        [c] {
            if (c) c->More();
        },
        50);
    MakeButton(
        world, &menu, "Quit", {-330, 560}, {280, 130}, u"خروج", pal::kTealLight,
        [c] {
            if (c) c->Quitt();
        },
        50);

    Object& all = Node(world, &root, "AllPanel", {0, 0}, {kW, kH});
    // One panel per kind, in schedule order; each builds only the level being played, from the
    // authored levels and then the generator.
    std::vector<Object*> panels;
    // The panels are collected in table order, so that panels[k] belongs to kinds::All()[k] in the
    // loops further down.
    for (const kit::PuzzleKind* kind : kinds::All()) {
        Object& panel = FullScreen(world, &all, kind->panelName);
        // FullScreen placed the panel for a corner origin; AllPanel is already centred, so without
        // this the panel would sit half a canvas too far right and down.
        panel.localPosition = {0, 0, 0};
        kind->buildPanel(world, panel, supply);
        panels.push_back(&panel);
    }
    // The table must hold at least three kinds, or these lines read past the end of the vector.
    // Play later picks among the three by panel name, not by position.
    Object& game1 = *panels[0];
    Object& game2 = *panels[1];
    Object& game3 = *panels[2];

    // Settings and how-to-play panels, drawn above the game panels.
    Object& settings = shell::BuildSettingsPanel(world, all);
    // Both features are optional per kind: the corner button depends on a flag, and the settings
    // hook may be empty.
    for (std::size_t k = 0; k < panels.size(); ++k) {
        const kit::PuzzleKind& kind = *kinds::All()[k];
        if (kind.cornerButtons)
            shell::AddSettingsButton(world, *panels[k], settings, {-80, kind.cornerButtonsY});
        if (kind.useSettingsPanel) kind.useSettingsPanel(*panels[k], settings);
    }
    auto& back = root.AddComponent<shell::BackKey>();
    // A missing object, or one without a Button, adds nothing. The order of the calls sets the
    // priority, because the back key walks the list from its end: "QuitNo", added last, is tried
    // first, then the reward and offer panels, then the help cards, and the settings panel last.
    auto closer = [&back](Object* button) {
        if (auto* b = button ? button->GetComponent<engine::Button>() : nullptr)
            back.closers.push_back(b);
    };
    closer(settings.Find("SettingsClose"));
    for (std::size_t k = 0; k < panels.size(); ++k) {
        const kit::PuzzleKind& kind = *kinds::All()[k];
        Object& help = ui::BuildHowToPlayPanel(world, all, kind);
        closer(help.Find("HowToPlayClose"));
        // Two fingers enlarge the explanation for those who need bigger text.
        if (Object* card = help.Find("HowToPlayCard")) ui::AttachZoom(*card);
        // Every game panel has its button, and its card opens by itself on the first meeting.
        ui::AddHowToPlayButton(
            world, *panels[k], help,
            kind.cornerButtons ? Vec2{80, kind.cornerButtonsY} : kind.helpButton);
        auto& meeting = panels[k]->AddComponent<ui::FirstMeeting>();
        meeting.panel = &help;
        meeting.kind = kind.number;
    }

    // Drawn above the game panels.
    Object& successHost = Node(world, &root, "SuccessHost", {0, 0}, {0, 0});
    progression::BuildSuccessPanel(world, successHost, &game1, &game2, &game3);
    progression::BuildCelebration(world, successHost);

    // Coins and hints: the balance, a hint button on each game panel, and the offer of coins with
    // the reward-coins panel, drawn above everything so a payment shows wherever the player is.
    auto& aide = economy::BuildAideDisplayer(world, all, &game1, &game2, &game3);
    economy::BuyCoins coins = economy::BuildBuyCoinsPanel(world, root, aide);
    for (std::size_t k = 0; k < panels.size(); ++k)
        economy::BuildHintButton(world, *panels[k], *kinds::All()[k], aide, *coins.offer);
    closer(coins.offer->Find("CloseBuyCoins"));
    closer(coins.reward->Find("CloseRewardCoins"));
    Object& quit = shell::BuildQuitConfirm(world, root);
    quit.SetPosition({0, 0, 0});  // the root is already at the canvas centre
    // On the controller's menu the back key shows this dialog; left null, the key would quit at
    // once.
    back.quitConfirm = &quit;
    closer(quit.Find("QuitNo"));

    // The controller shows and hides panels only through these references and skips a null one, so
    // a panel not assigned here would keep whatever state it was built in.
    controller.MenuPanel = &menu;
    controller.AllPanel = &all;
    controller.Game1 = &game1;
    controller.Game2 = &game2;
    controller.Game3 = &game3;

    // Created without a parent, so it stands apart from the controller's tree and is not hidden
    // with its panels.
    Object& adsObject = world.CreateObject("AdManager");
    auto& adManager = adsObject.AddComponent<ads::AdManager>();
    adManager.idApp = "sim-app";
    adManager.idBanner = "sim-banner";
    adManager.idInterstitial = "sim-interstitial";
    adManager.idReward = "sim-rewarded";
}

}  // namespace scenes
