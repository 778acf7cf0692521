/*
 * Handles flying coins where they end. The counter copies the balance to its label each frame;
 * when a tagged coin enters its trigger it hides the coin, pays one coin through AideDisplayer and
 * swells for a moment, and the Descale sequence then restores the size and stops the flight. The
 * catcher instead stops the flight at once and puts the coin back at PointA, with no change to the
 * balance.
 */
#include "economy/coin_counter.h"

#include <string>

#include "economy/aide_displayer.h"
#include "economy/points_manager.h"
#include "engine/log.h"
#include "engine/world.h"
#include "kit/ui_kit.h"
#include "shell/controller.h"

namespace economy {

namespace {
std::u16string Decimal(int value) { return kit::Number(value); }
void StopFlight(engine::Object& coin) {
    if (auto* flight = coin.GetComponent<PointsToAddTranslater>()) flight->go = false;
}
}  // namespace

void detedter::FirstRun() { source = object().GetComponent<engine::SoundPlayer>(); }

void detedter::Update() {
    auto* label = object().GetComponent<engine::Label>();
    if (auto* aide = aideDisplayer.get(); aide && label) label->SetText(Decimal(aide->Coins));
}

void detedter::TriggerEnter(engine::Object& other) {
    if (other.tag() != kCoinTag) return;
    // Descale needs the coin after its wait, when this call and its `other` are over.
    xx = &other;
    other.SetActive(false);
    if (auto* aide = aideDisplayer.get())
        aide->AddCoins(1);
    else
        engine::Log("coin counter " + object().name() +
                    ": a coin arrived, but there is no balance");
    object().localScale = {kPulseScale, kPulseScale, kPulseScale};
    // This sound ignores the sound switch.
    if (!source) source = object().GetComponent<engine::SoundPlayer>();
    if (auto* player = source.get()) player->PlayOneShot(sound);
    // The sequence outlives this call: its wait of 0.02 s holds the scale at 1.4 before it goes
    // back to 1.
    StartSequence(Descale());
}

engine::Sequence detedter::Descale() {
    co_await engine::WaitSeconds(kPulseSeconds);
    object().localScale = {1, 1, 1};
    if (auto* coin = xx.get()) StopFlight(*coin);
}

void detedter::RemapReferences(const engine::CloneMap& map) {
    map.Remap(aideDisplayer);
    map.Remap(xx);
    map.Remap(source);
}

void PointsAddedTrigger::FirstRun() {
    text = object().GetComponent<engine::Label>();
    source = object().GetComponent<engine::SoundPlayer>();
    anim = object().GetComponent<engine::Animator>();
    // The animator starts switched off, and nothing in this class turns it on.
    if (auto* a = anim.get()) a->SetEnabled(false);
}

void PointsAddedTrigger::Play(const engine::SoundClip& c) {
    if (!shell::Controller::sound) return;
    if (!source) source = object().GetComponent<engine::SoundPlayer>();
    if (auto* player = source.get()) player->PlayOneShot(c);
}

void PointsAddedTrigger::TriggerEnter(engine::Object& other) {
    if (other.tag() != kCoinTag) return;
    Play(clip);
    StopFlight(other);
    // Without a PointA the coin is hidden where it was caught.
    if (auto* a = PointA.get()) other.SetPosition(a->position());
    other.SetActive(false);
}

void PointsAddedTrigger::AnimationEvent(std::string_view name) {
    if (name == "sound") sound();
}

void PointsAddedTrigger::sound() { Play(Attention); }

void PointsAddedTrigger::RemapReferences(const engine::CloneMap& map) {
    map.Remap(PointA);
    map.Remap(source);
    map.Remap(text);
    map.Remap(anim);
}

}  // namespace economy
