/*
 * Reacts to animation events, pointer events and triggers on single scene objects: removing the
 * object, switching its animator off, revealing a hidden object by rubbing, and keeping two shared
 * flags. Animation events arrive by name and must match the method's spelling exactly; other names
 * are ignored.
 */
#include "behaviours/scene_objects.h"

#include <limits>

#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace behaviours {

// ---------------------------------------------------------------- destroyme

void destroyme::destroymee() { world().Destroy(object()); }

void destroyme::AnimationEvent(std::string_view name) {
    if (name == "destroymee") destroymee();
}

// ---------------------------------------------------------------- DesableAnimation

void DesableAnimation::DesableAnimator() {
    if (auto* animator = object().GetComponent<engine::Animator>())
        animator->SetEnabled(false);
    else
        engine::Log("DesableAnimation on " + object().name() + ": no animation to switch off");
}

void DesableAnimation::AnimationEvent(std::string_view name) {
    if (name == "DesableAnimator") DesableAnimator();
}

// ---------------------------------------------------------------- Hakk

void Hakk::FirstRun() {
    if (auto* hidden = hakkanObject.get())
        hidden->SetActive(false);
    else
        engine::Log("Hakk on " + object().name() + ": nothing to reveal");
}

void Hakk::down() {
    hakkanCounter = 0;
    downed = true;
}

void Hakk::up() { downed = false; }

void Hakk::Enter() {
    Count();
    // When the press lands inside, exits make the count odd and entries even, so the fifth
    // re-entry reaches 10. When an entry comes first, entries count 1, 3, 5 and so on, and the
    // sixth shows the object at 11.
    if (hakkanCounter >= kReveal)
        if (auto* hidden = hakkanObject.get()) hidden->SetActive(true);
}

void Hakk::Exit() { Count(); }

void Hakk::Count() {
    // Stops at the largest int, because signed overflow is undefined.
    if (hakkanCounter < std::numeric_limits<int>::max()) ++hakkanCounter;
}

// ---------------------------------------------------------------- Adspanel

void Adspanel::FirstRun() { Ads1 = Ads2 = false; }

void Adspanel::TriggerEnter(engine::Object& other) {
    if (other.tag() == "chaine") Ads1 = true;
    if (other.tag() == "chaine2") Ads2 = true;
}

void Adspanel::TriggerExit(engine::Object& other) {
    if (other.tag() == "chaine")
        Ads1 = false;
    else if (other.tag() == "chaine2")
        Ads2 = false;
}

}  // namespace behaviours
