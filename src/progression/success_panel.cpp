/*
 * Assembles the success screen as a tree of objects and hands AdmobNative the references it
 * drives, from the panel and its stars to the sounds and game panels. The behaviour sits on the
 * host, not on the panel, so hiding the panel does not hide the behaviour. Building leaves the
 * panel inactive and the button unusable; opening the one and enabling the other is left to
 * AdmobNative.
 */
#include "progression/success_panel.h"

#include "engine/ui.h"
#include "kit/canvas.h"
#include "kit/ui_kit.h"
#include "progression/admob_native.h"
#include "shell/sounds.h"

namespace progression {

using engine::Object;
namespace pal = kit::palette;

namespace {
constexpr engine::Color kNotUsable = engine::Color::Bytes(150, 156, 160);

// Holds the star at zero size for `delay` seconds, pops it to 1.2 over the next 0.18 and settles
// it at 1 by 0.3. With a delay of 0.24 the peak comes at 0.42 and the end at 0.54. Without the key
// at `delay` the star would grow slowly through the wait.
engine::AnimationClip StarClip(float delay) {
    engine::AnimationClip clip;
    clip.name = "star";
    clip.length = delay + 0.3f;
    clip.keys = {{0, engine::Vec3{0, 0, 1}, {}},
                 {delay, engine::Vec3{0, 0, 1}, {}},
                 {delay + 0.18f, engine::Vec3{1.2f, 1.2f, 1}, {}},
                 {delay + 0.3f, engine::Vec3{1, 1, 1}, {}}};
    return clip;
}
}  // namespace

void BuildSuccessPanel(engine::World& world, Object& host, engine::ObjectRef game1,
                       engine::ObjectRef game2, engine::ObjectRef game3) {
    host.AddComponent<engine::SoundPlayer>();
    auto& success = host.AddComponent<AdmobNative>();
    success.Game1 = game1;
    success.Game2 = game2;
    success.Game3 = game3;
    success.ScoreSound = shell::sounds::kScoreTick;
    success.LevelSound = shell::sounds::kLevelStart;
    success.NajmaSound = shell::sounds::kStar;
    success.spriteWhenTrueInteracteble = {"button", pal::kGold};
    success.spriteWhenFalseInteracteble = {"button", kNotUsable};

    // The shade takes every touch, so the board below cannot be played meanwhile.
    Object& panel =
        kit::Node(world, &host, "PanelNextLevel", {0, 0}, {kit::kCanvasWidth, kit::kCanvasHeight});
    auto& shade = panel.AddComponent<engine::RawImage>();
    shade.texture = "bar";
    shade.color = pal::kShade;
    success.PanelNextLevel = &panel;

    Object& card = kit::Panel(world, &panel, "SuccessCard", {0, -40}, {880, 1000}, pal::kCard);
    card.AddComponent<engine::Shadow>().offset = {0, 10};
    kit::Text(world, &card, "SuccessTitle", {0, -390}, {800, 130}, u"أحسنت!", 110, pal::kGoldDark,
              true, true);

    // Right to left, as the Arabic text reads: star 0 at x = 200 pops first, and the others follow
    // 0.12 seconds apart. y grows downwards, so the extra -20 lifts the middle star.
    const float starX[] = {200, 0, -200};
    const float starSize[] = {150, 190, 150};
    for (int i = 0; i < 3; ++i) {
        Object& star = kit::Panel(world, &card, "Najma" + std::to_string(i),
                                  {starX[i], -225.f + (i == 1 ? -20.f : 0.f)},
                                  {starSize[i], starSize[i]}, pal::kGold, "star");
        star.GetComponent<engine::Image>()->raycastTarget = false;
        star.AddComponent<engine::Animator>().states.push_back({StarClip(0.12f * i), ""});
        success.Najmat.push_back(&star);
    }

    kit::Text(world, &card, "LevelCaption", {0, -70}, {800, 60}, u"المستوى", 48, pal::kInk);
    success.LevelNumberInSucces = &kit::Text(world, &card, "LevelNumberInSucces", {0, 10},
                                             {400, 100}, u"0", 80, pal::kTeal, true);
    kit::Text(world, &card, "ScoreCaption", {0, 110}, {800, 60}, u"النقاط", 48, pal::kInk);
    success.ScoreGeneraleInSucces = &kit::Text(world, &card, "ScoreGeneraleInSucces", {0, 200},
                                               {400, 120}, u"0", 96, pal::kGoldDark, true);

    Object& close =
        kit::Panel(world, &card, "CloseButton", {0, 370}, {520, 160}, kNotUsable, "button");
    close.AddComponent<engine::Shadow>().offset = {0, 8};
    auto& button = close.AddComponent<engine::Button>();
    button.interactable = false;
    // The callback keeps a Ref and tests it on each press, so a press does nothing once the Ref no
    // longer leads to the behaviour.
    engine::Ref<AdmobNative> successRef(&success);
    button.onClick.push_back([successRef] {
        if (auto* s = successRef.get()) s->NextGame();
    });
    kit::Text(world, &close, "CloseLabel", {0, 0}, {500, 140}, u"متابعة", 64, pal::kInk, true);
    success.CloseButton = &button;

    panel.SetActive(false);
}

}  // namespace progression
