/*
 * Builds the objects of the coin economy from kit parts and wires them together. The AideDisplayer
 * comes first, since the other builders take it by reference, and the offer panel must exist
 * before the hint buttons that open it. In play a hint button leads to the AideDisplayer or to the
 * offer, the offer leads to the reward panel, and that panel's coins fly to its counter, which
 * pays into the same balance. Button handlers hold engine references and test them at each press,
 * so a press without its object does nothing.
 */
#include "economy/economy_scene.h"

#include <string>

#include "economy/ads_manager.h"
#include "economy/aide_displayer.h"
#include "economy/coin_counter.h"
#include "economy/points_manager.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "kit/canvas.h"
#include "kit/puzzle_kind.h"
#include "kit/ui_kit.h"
#include "shell/sounds.h"

namespace economy {

using engine::Object;
using engine::Vec2;
using engine::World;
namespace pal = kit::palette;

namespace {

constexpr float kW = kit::kCanvasWidth;
constexpr float kH = kit::kCanvasHeight;
constexpr Vec2 kCardSize{900, 1040};
// Y grows downward, so the card spans from -580 to 460 around the panel's centre.
constexpr float kCardY = -60;  // its bottom stays far above the banner's 160 units
constexpr float kHintButtonSize = 120;
constexpr float kStripCounterWidth = 112;
constexpr float kFallbackStripY = -500;
constexpr float kCoinSize = 64;
constexpr float kCoinSpeed = 1200;  // every coin reaches the counter well inside the 2 s

const engine::SoundClip kHintClip{"hint", 784, 1175, 0.16f, 0.25f, engine::SoundClip::Wave::Sine};

void Decorative(Object& o) {
    // Otherwise the image would take touches meant for the button or shade under it.
    if (auto* image = o.GetComponent<engine::Image>()) image->raycastTarget = false;
}

// A hidden full-screen panel: a shade that takes every touch, with a card in the middle.
Object& Modal(World& world, Object& parent, std::string name, Object*& card) {
    Object& panel =
        kit::Panel(world, &parent, std::move(name), {0, 0}, {kW, kH}, pal::kShade, "bar");
    card = &kit::Panel(world, &panel, "Card", {0, kCardY}, kCardSize, pal::kCard);
    card->AddComponent<engine::Shadow>().offset = {0, 10};
    Decorative(*card);
    // Callers go on filling the hidden panel through the `card` pointer.
    panel.SetActive(false);
    return panel;
}

// Where the hint button and its counter go. The defaults serve a panel without a strip: the size
// stays 984 by 120, and the centre moves to the fallback height.
struct StripPlace {
    Object* parent = nullptr;
    Vec2 centre{0, 0};
    Vec2 size{984, 120};
};

}  // namespace

AideDisplayer& BuildAideDisplayer(World& world, Object& parent, Object* game1, Object* game2,
                                  Object* game3, int startCoins) {
    World::BuildScope scope(world);
    Object& o = kit::Node(world, &parent, "AideDisplayer", {0, 0}, {0, 0});
    o.AddComponent<engine::SoundPlayer>();
    auto& aide = o.AddComponent<AideDisplayer>();
    aide.Coins = startCoins;
    aide.Game1 = game1;
    aide.Game2 = game2;
    aide.Game3 = game3;
    aide.clip = kHintClip;
    return aide;
}

detedter& BuildCoinCounter(World& world, Object& parent, AideDisplayer& aide, Vec2 position,
                           float height, engine::Color colour) {
    World::BuildScope scope(world);
    Object& o = kit::Node(world, &parent, "CoinCounter", position, {height * 2, height});
    auto& label = o.AddComponent<engine::Label>();
    label.text = u"0";
    label.style = {height * 0.8f, true, false};
    label.color = colour;
    // The flying coins carry a box too; the counter's TriggerEnter depends on the two meeting.
    o.AddComponent<engine::TriggerBox>();
    o.AddComponent<engine::SoundPlayer>();
    // The coin above the number.
    const float icon = height * 0.8f;
    // At height 56 the icon is 44.8 wide and its centre lies at -46.4, so its lower edge at -24
    // overlaps the label's box, whose top is at -28, by 4 units.
    Decorative(kit::Panel(world, &o, "CoinIcon", {0, -(height + icon) / 2 + 4}, {icon, icon},
                          pal::kGold, "coin"));
    auto& counter = o.AddComponent<detedter>();
    counter.aideDisplayer = &aide;
    counter.sound = shell::sounds::kCoin;
    return counter;
}

Object& BuildLinkButtons(World& world, Object& parent, AideDisplayer& aide, Vec2 position) {
    World::BuildScope scope(world);
    Object& row = kit::Node(world, &parent, "StoreLinks", position, {820, 130});
    engine::Ref<AideDisplayer> ref(&aide);
    struct Link {
        const char* name;
        std::u16string label;
        void (AideDisplayer::*open)();
    };
    // Right to left, as Arabic reads: the game's own page first.
    const Link links[] = {{"UrlBexani", u"قيّمنا", &AideDisplayer::UrlBexani},
                          {"UrlQadrol", u"Qadrol", &AideDisplayer::UrlQadrol},
                          {"UrlFenwit3adia", u"Fenwit", &AideDisplayer::UrlFenwit3adia},
                          {"UrlFenwitPhotos", u"Fenwit Photos", &AideDisplayer::UrlFenwitPhotos}};
    constexpr Vec2 kSize{190, 130};
    constexpr float kPitch = 210;
    for (int i = 0; i < 4; ++i) {
        auto open = links[i].open;
        // The centres run 315, 105, -105, -315; with buttons 190 wide the outer edges fall at 410
        // and -410, exactly the row's 820. A fifth button needs a new 1.5 and a wider row.
        auto& button = kit::MakeButton(
            world, &row, links[i].name, {(1.5f - i) * kPitch, 0}, kSize, links[i].label,
            pal::kTealLight,
            [ref, open] {
                if (auto* a = ref.get()) (a->*open)();
            },
            40);
        if (auto* label = button.object().GetComponentInChildren<engine::Label>(true))
            label->wrap = true;
    }
    return row;
}

BuyCoins BuildBuyCoinsPanel(World& world, Object& parent, AideDisplayer& aide) {
    World::BuildScope scope(world);
    BuyCoins built;
    const float half = kCardSize.y / 2;

    // The reward-coins panel first, so the offer's button can open it.
    Object* rewardCard = nullptr;
    Object& reward = Modal(world, parent, "PanelRewardCoins", rewardCard);
    auto& points = reward.AddComponent<pointsManager>();
    points.aideDisplayer = &aide;
    engine::Ref<pointsManager> pointsRef(&points);
    kit::Text(world, rewardCard, "Title", {0, -half + 100}, {820, 110}, u"اربح 20 قطعة نقدية", 72,
              pal::kTeal, true, true);
    kit::Text(world, rewardCard, "Explain", {0, -half + 200}, {820, 70}, u"شاهد الإعلان حتى نهايته",
              44, pal::kInk);
    // Built before the coins because each flight takes this counter as its target.
    detedter& counter =
        BuildCoinCounter(world, *rewardCard, aide, {0, -half + 380}, 90, pal::kGoldDark);
    kit::MakeButton(
        world, rewardCard, "WatchAdvert", {0, 130}, {600, 150}, u"شاهد إعلانًا", pal::kGold,
        [pointsRef] {
            if (auto* p = pointsRef.get()) p->GetAdsRewardNow();
        },
        64);
    points.CloseButton = &kit::MakeButton(
        world, rewardCard, "CloseRewardCoins", {0, half - 110}, {300, 130}, u"إغلاق",
        pal::kTealLight,
        [pointsRef] {
            if (auto* p = pointsRef.get()) p->HidePointPanel();
        },
        52);
    // The flying coins start spread along the advert button and fly up to the counter.
    for (int i = 0; i < kCoinsPerAdvert; ++i) {
        // Twenty coins spread from -260 to 260 in steps of about 27.4. The division needs at least
        // two coins per advert.
        const float x = -260 + 520.f * i / (kCoinsPerAdvert - 1);
        // Even coins start at y 170 and odd ones at 90, 40 units below and above the button's
        // centre at 130.
        Object& start = kit::Node(world, rewardCard, "CoinStart" + std::to_string(i),
                                  {x, 130 - 40 * ((i % 2) ? 1.f : -1.f)}, {0, 0});
        Object& coin = kit::Panel(world, rewardCard, "FlyingCoin" + std::to_string(i), {x, 130},
                                  {kCoinSize, kCoinSize}, pal::kGold, "coin");
        Decorative(coin);
        // Without this tag the counter ignores the coin and nothing is paid.
        coin.SetTag(kCoinTag);
        coin.AddComponent<engine::TriggerBox>();
        auto& flight = coin.AddComponent<PointsToAddTranslater>();
        flight.target = &counter.object();
        flight.oldpos = &start;
        // The farthest start, the first at (-260, 170), is about 405 units from the counter at (0,
        // -140).
        flight.speed = kCoinSpeed;
        coin.SetActive(false);
        points.PointsToAdd.push_back(&coin);
    }

    // The offer of coins.
    Object* offerCard = nullptr;
    Object& offer = Modal(world, parent, "PanelBuyCoins", offerCard);
    engine::ObjectRef offerRef(&offer), rewardRef(&reward);
    kit::Text(world, offerCard, "Title", {0, -half + 100}, {820, 110}, u"النقود لا تكفي", 72,
              pal::kTeal, true, true);
    kit::Text(world, offerCard, "Price", {0, -half + 200}, {820, 70}, u"التلميح بـ 20 قطعة نقدية",
              44, pal::kInk);
    // This counter shows the balance beside the offer; the coins fly to the one on the reward
    // card, which is the counter returned in `built`.
    BuildCoinCounter(world, *offerCard, aide, {0, -half + 360}, 80, pal::kGoldDark);
    kit::MakeButton(
        world, offerCard, "EarnCoins", {0, -30}, {600, 150}, u"اربح نقودًا", pal::kGold,
        [offerRef, rewardRef] {
            // The offer closes as the reward panel opens, so the two shades don't lie over each
            // other.
            if (auto* o = offerRef.get()) o->SetActive(false);
            if (auto* r = rewardRef.get()) r->SetActive(true);
        },
        64);
    Object& packs = kit::Node(world, offerCard, "PacksPanel", {0, 200}, {860, 220});
    kit::Text(world, &packs, "OtherGames", {0, -80}, {820, 60}, u"ألعابنا الأخرى", 42, pal::kInk);
    BuildLinkButtons(world, packs, aide, {0, 30});
    // From here on the aide's Update decides whether the packs show, according to the kinds that
    // hide them.
    aide.PacksPanel = &packs;
    kit::MakeButton(
        world, offerCard, "CloseBuyCoins", {0, half - 110}, {300, 130}, u"إغلاق", pal::kTealLight,
        [offerRef] {
            if (auto* o = offerRef.get()) o->SetActive(false);
        },
        52);

    built.offer = &offer;
    built.reward = &reward;
    built.points = &points;
    built.counter = &counter;
    return built;
}

AdsManager& BuildHintButton(World& world, Object& gamePanel, const kit::PuzzleKind& kind,
                            AideDisplayer& aide, Object& panelBuyCoins) {
    World::BuildScope scope(world);
    StripPlace strip;
    strip.parent = kind.hintStrip(gamePanel);
    if (strip.parent) {
        // The button and the counter become children of the strip, so their centre stays at (0, 0)
        // in its own coordinates.
        strip.size = strip.parent->size;
    } else {
        strip.parent = &gamePanel;
        strip.centre = {0, kFallbackStripY};
    }

    // The strip reads right to left: the hint button at its start, the balance at its end.
    const float halfStrip = strip.size.x / 2;
    // On a strip 984 wide the button's centre is at 432, its right edge flush with the strip's at
    // 492. No handler is passed yet, since the AdsManager it calls is added to the finished button
    // below.
    engine::Button& button =
        kit::MakeButton(world, strip.parent, "HintButton",
                        {strip.centre.x + halfStrip - kHintButtonSize / 2, strip.centre.y},
                        {kHintButtonSize, kHintButtonSize}, u"", pal::kGold, nullptr);
    Object& o = button.object();
    o.GetComponent<engine::Image>()->sprite = "circle";
    Decorative(
        kit::Panel(world, &o, "HintIcon", {0, 0}, {68, 68}, engine::kWhite, "emoji:\U0001F4A1"));
    button.interactable = false;  // until a rewarded advert is loaded
    auto& hint = o.AddComponent<AdsManager>();
    hint.aideDisplayer = &aide;
    hint.PanelBuyCoins = &panelBuyCoins;
    engine::Ref<AdsManager> hintRef(&hint);
    button.onClick.push_back([hintRef] {
        if (auto* h = hintRef.get()) h->OnClickRequestAide();
    });

    // On the same strip the counter's centre is at -436. The 22 units down make room for the coin
    // icon: number and icon together reach from about -47 to 50, inside the strip's height of 120.
    BuildCoinCounter(world, *strip.parent, aide,
                     {strip.centre.x - halfStrip + kStripCounterWidth / 2, strip.centre.y + 22}, 56,
                     pal::kGold);
    return hint;
}

}  // namespace economy
