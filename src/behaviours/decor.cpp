#include "behaviours/decor.h"

#include <algorithm>
#include <cmath>

#include "behaviours/motion.h"
#include "behaviours/scene_objects.h"
#include "behaviours/sounds.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "kit/canvas.h"
#include "kit/ui_kit.h"
#include "shell/sounds.h"

namespace behaviours {

using engine::Object;
using engine::Vec2;
using engine::World;

namespace {

constexpr float kMargin = 48;
constexpr float kLaneY = 1660;  // above the banner's 160 units

// Removes a fallen object once it is below the canvas, so the screen goes idle again.
class RemoveBelowCanvas final : public engine::Cloneable<RemoveBelowCanvas, engine::Behaviour> {
  public:
    void Update() override {
        if (object().WorldRect().y <= kit::kCanvasHeight) return;
        if (auto* d = object().GetComponent<destroyme>()) d->destroymee();
    }
};

// Keeps a walker's rectangle inside the side margins.
class KeepOnCanvas final : public engine::Cloneable<KeepOnCanvas, engine::Behaviour> {
  public:
    void Update() override {
        Object& o = object();
        const float half = o.WorldRect().w / 2;
        engine::Vec3 p = o.position();
        const float x = std::clamp(p.x, kMargin + half, kit::kCanvasWidth - kMargin - half);
        if (x != p.x) o.SetPosition({x, p.y, p.z});
    }
};

// A picture that takes no touches.
Object& Picture(World& world, Object& parent, std::string name, Vec2 at, Vec2 size,
                std::string sprite, engine::Color tint = engine::kWhite) {
    Object& o = kit::Panel(world, &parent, std::move(name), {0, 0}, size, tint, std::move(sprite));
    o.SetPosition({at.x, at.y, 0});
    o.GetComponent<engine::Image>()->raycastTarget = false;
    return o;
}

engine::AnimationClip Pulse(std::string name, float length, float peak, bool loop) {
    engine::AnimationClip clip;
    clip.name = std::move(name);
    clip.length = length;
    clip.loop = loop;
    clip.keys = {{0, engine::Vec3{1, 1, 1}, {}},
                 {length / 2, engine::Vec3{peak, peak, 1}, {}},
                 {length, engine::Vec3{1, 1, 1}, {}}};
    return clip;
}

}  // namespace

MenuDecor BuildMenuDecor(World& world, Object& parent) {
    World::BuildScope scope(world);
    MenuDecor d;

    // The lane: the car starts off the left edge and is put back once past the right one.
    Picture(world, parent, "Road", {kit::kCanvasWidth / 2, kLaneY + 62}, {kit::kCanvasWidth, 10},
            "bar", engine::Color::Bytes(255, 255, 255, 40));
    // An odd number of units from the start: a car landing exactly on its limit would stay there.
    Object& limit = kit::Node(world, &parent, "CarLimit", {0, 0}, {0, 0});
    limit.SetPosition({kit::kCanvasWidth + 111, kLaneY, 0});
    d.car = &Picture(world, parent, "Car", {-110, kLaneY}, {180, 140}, "emoji:🚗");
    d.car->GetComponent<engine::Image>()->raycastTarget = true;
    auto& drive = d.car->AddComponent<car>();
    drive.limit = &limit;
    engine::Ref<car> carRef(&drive);
    d.car->AddComponent<engine::Button>().onClick.push_back([carRef] {
        if (carRef) carRef->gogo();
    });
    // Sets off a second after the menu opens, and again every 16 seconds.
    engine::AnimationClip trip;
    trip.name = "trip";
    trip.length = 16;
    trip.loop = true;
    trip.events = {{1, "gogo"}};
    d.car->AddComponent<engine::Animator>().states = {{trip, ""}};

    // A palm on the left with a coconut that a shake brings down.
    Picture(world, parent, "Palm", {140, 1090}, {220, 220}, "emoji:🌴");
    d.coconut = &Picture(world, parent, "Coconut", {170, 1010}, {64, 64}, "emoji:🥥");
    // Held from the start: the physics step of the first frame comes before its first run.
    d.coconut->AddComponent<engine::Rigidbody2D>().isKinematic = true;
    d.coconut->AddComponent<downByShake>();
    d.coconut->AddComponent<destroyme>();
    d.coconut->AddComponent<RemoveBelowCanvas>();

    // A moon behind a cloud, shown once the cloud is rubbed enough.
    d.moon = &Picture(world, parent, "Moon", {860, 150}, {120, 120}, "emoji:🌙");
    auto& moonSound = d.moon->AddComponent<JustSound>();
    moonSound.clip = shell::sounds::kStar;
    d.moon->AddComponent<engine::SoundPlayer>();
    d.moon->AddComponent<DesableAnimation>();
    engine::AnimationClip rise = Pulse("rise", 0.5f, 1.3f, false);
    rise.events = {{0, "SoundOnWheenAnimationOn"}, {0.5f, "DesableAnimator"}};
    d.moon->AddComponent<engine::Animator>().states = {{rise, ""}};

    d.cloud = &Picture(world, parent, "Cloud", {920, 190}, {220, 160}, "emoji:☁️");
    auto& rub = d.cloud->AddComponent<Hakk>();
    rub.hakkanObject = d.moon;
    return d;
}

StagesDecor BuildStagesDecor(World& world, Object& parent) {
    World::BuildScope scope(world);
    StagesDecor d;

    d.walker =
        &Picture(world, parent, "Walker", {kit::kCanvasWidth / 2, kLaneY}, {150, 150}, "emoji:🚶");
    auto& body = d.walker->AddComponent<engine::Rigidbody2D>();
    body.isKinematic = true;  // walks on the lane; gravity does not pull it off
    d.walker->AddComponent<testotin>().speed = 420;
    d.walker->AddComponent<engine::Animator>().states = {
        {Pulse("walk left", 0.4f, 1.08f, true), "rung"},
        {Pulse("walk right", 0.4f, 1.08f, true), "rund"},
        {Pulse("idle", 2, 1.03f, true), "idle"},
    };
    d.walker->AddComponent<KeepOnCanvas>();
    // The catcher is a basket held overhead: its own object, so the walk does not undo its swell.
    d.basket = &Picture(world, *d.walker, "Basket", {kit::kCanvasWidth / 2, kLaneY - 110}, {96, 80},
                        "emoji:🧺");
    d.basket->AddComponent<engine::TriggerBox>();
    auto& catcherSound = d.basket->AddComponent<engine::SoundPlayer>();
    catcherSound.playOnEnable = shell::sounds::kStar;
    d.basket->AddComponent<triggerSound>();

    // Stars fall slowly from above the title, one over the walker.
    const float xs[] = {250, kit::kCanvasWidth / 2, 830};
    const float ys[] = {-60, -200, -120};
    for (int i = 0; i < 3; ++i) {
        Object& star = Picture(world, parent, "Star" + std::to_string(i), {xs[i], ys[i]}, {72, 72},
                               "star", kit::palette::kGold);
        star.SetTag(triggerSound::kStarTag);
        star.AddComponent<engine::Rigidbody2D>().gravityScale = 0.06f;
        star.AddComponent<engine::TriggerBox>();
        star.AddComponent<engine::SoundPlayer>();
        star.AddComponent<StarSounds>().StarsSounds = shell::sounds::kStar;
        // Twinkles, and chimes as it comes into view (falling at 0.06 g from ys[i]).
        engine::AnimationClip twinkle = Pulse("twinkle", 1.2f, 1.15f, true);
        const float inView = std::sqrt(2 * -ys[i] / (0.06f * world.gravity.y));
        twinkle.length = std::max(1.2f, inView + 0.1f);
        twinkle.loop = false;
        twinkle.events = {{inView, "StarsSound"}};
        star.AddComponent<engine::Animator>().states = {{twinkle, ""}};
        star.AddComponent<destroyme>();
        star.AddComponent<RemoveBelowCanvas>();
        d.stars.push_back(&star);
    }
    return d;
}

}  // namespace behaviours
