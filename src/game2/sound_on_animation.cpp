/*
 * Answers each flying character that touches the targeted picture with a sound, a brief swell and
 * a point, then puts the character away. Each arrival starts its own short sequence, which takes
 * the swell back and compares the arrivals so far with the cell count in the shared swipe state.
 * On a match it enables the animator, which FirstRun had switched off.
 */
#include "game2/sound_on_animation.h"

#include "engine/world.h"
#include "game2/onmouve2.h"
#include "game2/translate_scripte.h"
#include "shell/controller.h"

namespace game2 {

void SoundOnAnimation::FirstRun() {
    anim = object().GetComponent<engine::Animator>();
    if (auto* a = anim.get()) a->SetEnabled(false);
    source = object().GetComponent<engine::SoundPlayer>();
}

void SoundOnAnimation::Play(const engine::SoundClip& clip) {
    if (!shell::Controller::sound) return;
    if (auto* player = source.get()) player->PlayOneShot(clip);
}

void SoundOnAnimation::TriggerEnter(engine::Object& other) {
    if (other.tag() != TranslateScripte::kTag) return;
    if (TranslateScripte::target.get() != &object()) return;  // bound for another picture
    Play(Kat3ammar);
    ++indeTrigger;
    object().localScale.x += kSwell;
    object().localScale.y += kSwell;
    shell::Controller::GainPoint(world().store());
    other.SetActive(false);
    StartSequence(Wait(u"", 0));
}

engine::Sequence SoundOnAnimation::Wait([[maybe_unused]] std::u16string sceneName,
                                        [[maybe_unused]] float seconds) {
    co_await engine::WaitRealSeconds(kSwellSeconds);
    // Subtracting the same amount, not restoring a fixed size, lets arrivals overlap: two at once
    // add 0.6 and each sequence takes 0.3 back.
    object().localScale.x -= kSwell;
    object().localScale.y -= kSwell;
    // For a word of three cells, counts 1 and 2 fall short and the third arrival starts the
    // animation.
    if (indeTrigger == onmouve2::indexEnter) {
        if (auto* a = anim.get()) {
            a->SetEnabled(true);
            a->SetBool(kAnimationParameter, true);
        }
    }
}

void SoundOnAnimation::SoundMchat() {
    Play(Mchat);
    engine::Vec3& scale = object().localScale;
    if (scale.x != 0 || scale.y != 0) scale = {0, 0, 0};
}

void SoundOnAnimation::AnimationEvent(std::string_view name) {
    if (name == "SoundMchat") SoundMchat();
}

void SoundOnAnimation::RemapReferences(const engine::CloneMap& map) {
    map.Remap(source);
    map.Remap(anim);
}

}  // namespace game2
