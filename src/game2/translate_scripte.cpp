/*
 * Moves a character at constant speed towards the one target all characters share. The direction
 * is worked out anew each frame, so a picture that moves is still followed. The character puts
 * itself away only when the target is missing or hidden; on arrival SoundOnAnimation's trigger
 * does it.
 */
#include "game2/translate_scripte.h"

#include "engine/log.h"
#include "engine/world.h"
#include "shell/controller.h"

namespace game2 {

void TranslateScripte::FirstRun() {
    speed = kSpeed;
    source = object().GetComponent<engine::SoundPlayer>();
    if (auto* player = source.get()) player->SetEnabled(false);
}

void TranslateScripte::Update() {
    step = speed * world().deltaTime();
    engine::Object* goal = target.get();
    if (!goal || !goal->activeInHierarchy()) {
        // Nowhere to land: a character left flying would hold the level's end back for good.
        engine::Log("game 2: character " + std::to_string(Number) +
                    " has no shown picture to fly to; put away");
        object().SetActive(false);
        return;
    }
    const engine::Vec3 to = goal->position();
    const engine::Vec3 from = object().position();
    if (yes) {
        stableDistance = 0.5f * engine::Distance(from, to);
        yes = false;
    }
    const float left = engine::Distance(from, to);
    // Landing exactly avoids overshooting: a 0.02 s frame gives a step of 20, so a gap of 15
    // closes at once while 50 shrinks to 30. It also keeps a zero distance out of the division.
    if (left <= step || left == 0)
        object().SetPosition(to);
    else
        object().SetPosition(from + (to - from) * (step / left));
    if (auto* player = source.get()) player->SetEnabled(shell::Controller::sound);
}

}  // namespace game2
