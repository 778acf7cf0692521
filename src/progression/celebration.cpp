/*
 * Plays a timed effect of a word and a ring of stars, and builds the objects it moves. Play raises
 * the overlay and starts Run as a sequence, which recomputes positions, sizes and opacity each
 * frame from the elapsed share of kSeconds, so nothing accumulates and a restart needs no reset.
 * Run finishes through End, and so does hiding the behaviour; both leave the overlay inactive and
 * playing_ false.
 */
#include "progression/celebration.h"

#include <cmath>
#include <numbers>

#include "engine/world.h"
#include "kit/canvas.h"
#include "kit/ui_kit.h"
#include "shell/controller.h"
#include "shell/sounds.h"

namespace progression {

void Celebration::Play() {
    // An earlier run must stop first: two would move the same stars, and the older one's End would
    // hide the overlay in the middle of the newer.
    StopAllSequences();
    if (auto* o = overlay.get()) {
        o->SetActive(true);
        o->SetAsLastSibling();
    }
    if (shell::Controller::sound)
        if (auto* player = object().GetComponent<engine::SoundPlayer>()) player->PlayOneShot(clip);
    playing_ = true;
    StartSequence(Run());
}

engine::Sequence Celebration::Run() {
    const std::size_t n = stars.size();
    for (float t = 0; t < kSeconds; t += world().deltaTime()) {
        // k runs from 0 to just under 1. The word's size goes from 0.4 to 1.1 at k = 0.2, then
        // eases to 1 at k = 0.4 and stays there.
        const float k = t / kSeconds;
        if (auto* w = word.get()) {
            // Grows past its size, settles, and fades in the last third.
            const float grow =
                k < 0.2f ? 0.4f + 3.5f * k : 1.1f - 0.1f * std::min(1.f, (k - 0.2f) * 5);
            w->object().localScale = {grow, grow, 1};
            w->color.a = k < 0.66f ? 1 : std::max(0.f, 1 - (k - 0.66f) * 3);
        }
        for (std::size_t i = 0; i < n; ++i) {
            engine::Object* star = stars[i].get();
            if (!star) continue;
            const float angle =
                2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
            // The square root makes the stars leave fast and slow down: a quarter of the way
            // through, r is already half of kStarTravel, 210.
            const float r = kStarTravel * std::sqrt(k);
            star->localPosition = {r * std::cos(angle), r * std::sin(angle), 0};
            star->rotation = 360 * k;
            if (auto* image = star->GetComponent<engine::Image>()) image->color.a = 1 - k;
        }
        co_await engine::NextFrame();
    }
    End();
}

void Celebration::End() {
    playing_ = false;
    if (auto* o = overlay.get()) o->SetActive(false);
}

void Celebration::Hidden() { End(); }

Celebration& BuildCelebration(engine::World& world, engine::Object& host) {
    namespace pal = kit::palette;
    engine::World::BuildScope scope(world);
    host.AddComponent<engine::SoundPlayer>();
    auto& celebration = host.AddComponent<Celebration>();
    celebration.clip = shell::sounds::kCelebration;
    engine::Object& overlay = kit::Node(world, &host, "Celebration", {0, 0}, {0, 0});
    overlay.SetPosition({kit::kCanvasWidth / 2, kit::kCanvasHeight / 2 - 80, 0});
    celebration.overlay = &overlay;
    for (int i = 0; i < 10; ++i) {
        engine::Object& star = kit::Panel(world, &overlay, "CelebrationStar" + std::to_string(i),
                                          {0, 0}, {90, 90}, pal::kGold, "star");
        star.GetComponent<engine::Image>()->raycastTarget = false;
        celebration.stars.push_back(&star);
    }
    // Light on a dark plate, so it reads over any board.
    engine::Object& plate =
        kit::Panel(world, &overlay, "CelebrationPlate", {0, 0}, {620, 220}, pal::kShade, "button");
    plate.GetComponent<engine::Image>()->raycastTarget = false;
    celebration.word = &kit::Text(world, &plate, "CelebrationWord", {0, 0}, {600, 200}, u"رائع!",
                                  150, pal::kGoldText, true, true);
    overlay.SetActive(false);
    return celebration;
}

}  // namespace progression
