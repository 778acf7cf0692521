/*
 * Plays or enables sounds in answer to animation events and star triggers. Each first run fetches
 * the sound player on the same object and keeps a reference, which later calls test before use, so
 * an object without a player logs once and stays silent. The two one-shot sounds read the global
 * sound switch at every event, while the player in dead is set from it once.
 */
#include "behaviours/sounds.h"

#include "engine/log.h"
#include "engine/world.h"
#include "shell/controller.h"

namespace behaviours {

namespace {
// Returns null after logging, with `who` naming the behaviour in the message.
engine::SoundPlayer* OwnPlayer(engine::Behaviour& b, const char* who) {
    auto* player = b.object().GetComponent<engine::SoundPlayer>();
    if (!player) engine::Log(std::string(who) + " on " + b.object().name() + ": no sound player");
    return player;
}
}  // namespace

// ---------------------------------------------------------------- dead

void dead::FirstRun() {
    source = OwnPlayer(*this, "dead");
    if (auto* player = source.get()) player->SetEnabled(shell::Controller::sound);
}

void dead::destroyme() { world().Destroy(object()); }

void dead::AnimationEvent(std::string_view name) {
    if (name == "destroyme") destroyme();
}

// ---------------------------------------------------------------- JustSound

void JustSound::FirstRun() { source = OwnPlayer(*this, "JustSound"); }

void JustSound::SoundOnWheenAnimationOn() {
    if (!shell::Controller::sound) return;
    if (auto* player = source.get()) player->PlayOneShot(clip);
}

void JustSound::AnimationEvent(std::string_view name) {
    if (name == "SoundOnWheenAnimationOn") SoundOnWheenAnimationOn();
}

// ---------------------------------------------------------------- StarSounds

void StarSounds::FirstRun() { source = OwnPlayer(*this, "StarSounds"); }

void StarSounds::StarsSound() {
    if (!shell::Controller::sound) return;
    if (auto* player = source.get()) player->PlayOneShot(StarsSounds);
}

void StarSounds::AnimationEvent(std::string_view name) {
    if (name == "StarsSound") StarsSound();
}

// ---------------------------------------------------------------- triggerSound

void triggerSound::FirstRun() {
    source = OwnPlayer(*this, "triggerSound");
    // Off until a star arrives, so that switching it on in TriggerEnter can start a clip set to
    // play on enable.
    if (auto* player = source.get()) player->SetEnabled(false);
}

void triggerSound::TriggerEnter(engine::Object& other) {
    if (other.tag() != kStarTag) return;
    if (auto* player = source.get()) player->SetEnabled(true);
    object().localScale = {kSwell, kSwell, 0};
    // The delay is counted from the touch: the object stays at 1.5 times its size for 1.5 seconds.
    Invoke("descale", kSwellSeconds, &triggerSound::descale);
}

// Sets a fixed scale of 1, not the one held before the swell, so an object authored at another
// size ends at 1.
void triggerSound::descale() { object().localScale = {1, 1, 0}; }

}  // namespace behaviours
