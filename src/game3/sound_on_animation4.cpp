/*
 * Finds its components once in FirstRun, where it also turns the animator off, then Update writes
 * the look again each frame, undoing whatever changed it in between.
 */
#include "game3/sound_on_animation4.h"

#include "engine/world.h"
#include "game3/scene_util.h"
#include "shell/controller.h"

namespace game3 {

void SoundOnAnimation4::FirstRun() {
    controller = world().FindObjectOfType<shell::Controller>();
    label = FirstChildLabel(&object());
    animator = object().GetComponent<engine::Animator>();
    if (auto* a = animator.get()) a->SetEnabled(false);
    source = object().GetComponent<engine::SoundPlayer>();
}

void SoundOnAnimation4::Update() {
    if (auto* l = label.get()) {
        l->color = kInk;
        l->style.bold = false;
    }
    // Looked up anew each frame, unlike the label, so an image added after FirstRun is covered
    // too.
    if (auto* image = object().GetComponent<engine::Image>())
        image->type = engine::Image::Type::Simple;
}

void SoundOnAnimation4::RemapReferences(const engine::CloneMap& map) {
    map.Remap(tr);
    map.Remap(controller);
    map.Remap(label);
    map.Remap(animator);
    map.Remap(source);
}

}  // namespace game3
