/*
 * Reacts to two named animation events by enlarging and shrinking the score display, and pays a
 * point at most once until Rearm. The size change is relative, so swollen_ pairs each addition
 * with one subtraction, whether that comes from sir or from Hidden. The paid_ flag is separate and
 * survives hiding.
 */
#include "progression/score_point.h"

#include "engine/log.h"
#include "engine/world.h"
#include "kit/puzzle_kind.h"
#include "shell/controller.h"

namespace progression {

using shell::Controller;

void test::FirstRun() { source = object().GetComponent<engine::SoundPlayer>(); }

void test::Update() {
    if (auto* player = source.get()) player->SetEnabled(Controller::sound);
    if (!scora) scora = world().FindWithTag(kScoreTag);
}

void test::AnimationEvent(std::string_view name) {
    if (name == "ara") ara();
    if (name == "sir") sir();
}

engine::Object* test::Display() {
    // The animation may fire before this behaviour's first frame has looked the display up.
    if (!scora) scora = world().FindWithTag(kScoreTag);
    return scora.get();
}

void test::Hidden() {
    if (!swollen_) return;
    swollen_ = false;
    if (auto* display = Display()) {
        display->localScale.x -= kSwell;
        display->localScale.y -= kSwell;
    }
}

void test::ara() {
    if (auto* display = Display()) {
        // A second add without a release between would leave the display 0.3 too large after sir.
        if (!swollen_) {
            display->localScale.x += kSwell;
            display->localScale.y += kSwell;
            swollen_ = true;
        }
    } else {
        engine::Log("score point: no object tagged HightScore to swell");
    }
    if (Controller::sound) {
        if (!source) source = object().GetComponent<engine::SoundPlayer>();
        if (auto* player = source.get()) player->PlayOneShot(clip);
    }
    // Checked after the swell and the sound, so a replay still swells and sounds but adds no
    // point. paid_ stays false when the shown kind does not pay per word.
    if (paid_) return;
    if (const kit::PuzzleKind* shown = Controller::KindShown; shown && shown->paysPerWord) {
        paid_ = true;
        Controller::GainPoint(world().store());
    }
}

void test::sir() {
    if (auto* display = Display(); display && swollen_) {
        swollen_ = false;
        display->localScale.x -= kSwell;
        display->localScale.y -= kSwell;
    }
    if (Controller::vibration) world().platform().Vibrate();
}

void test::RemapReferences(const engine::CloneMap& map) {
    map.Remap(scora);
    map.Remap(source);
}

}  // namespace progression
