/*
 * Shakes a set of tiles sideways along a sine that dies away. Start records where each tile rests,
 * Run moves the offset on each frame, and Stop puts the tiles back and empties the list.
 */
#include "shell/word_shake.h"

#include <cmath>
#include <numbers>

#include "engine/ui.h"
#include "engine/world.h"
#include "shell/controller.h"

namespace shell {

bool WordShake::Start(const std::vector<engine::ObjectRef>& tiles) {
    std::size_t live = 0;
    for (const auto& ref : tiles)
        if (ref.get()) ++live;
    // Checked before anything is stopped, so a refused call leaves a running shake alone.
    if (live < 2) return false;
    StopAllSequences();
    // Puts the tiles of an interrupted shake back first; otherwise their displaced x would be
    // recorded below as the rest position.
    Stop();
    for (const auto& ref : tiles)
        if (engine::Object* tile = ref.get()) shaken_.push_back({tile, tile->localPosition.x});
    if (Controller::sound)
        if (auto* player = object().GetComponent<engine::SoundPlayer>()) player->PlayOneShot(sound);
    StartSequence(Run());
    return true;
}

void WordShake::Place(float offset) {
    for (Shaken& s : shaken_) {
        engine::Object* tile = s.tile.get();
        if (!tile) continue;
        // Something else moved the tile meanwhile (a re-deal): shake about its new place.
        if (tile->localPosition.x != s.restX + offset_) s.restX = tile->localPosition.x - offset_;
        tile->localPosition.x = offset == 0 ? s.restX : s.restX + offset;
    }
    offset_ = offset;
}

engine::Sequence WordShake::Run() {
    float t = 0;
    while (t < kSeconds) {
        const float fade = 1 - t / kSeconds;
        // Twelve swings a second; halfway through, fade is 0.5, so the reach is half of
        // kAmplitude.
        Place(kAmplitude * fade * std::sin(t * 2 * std::numbers::pi_v<float> * 12));
        co_await engine::NextFrame();
        t += world().deltaTime();
    }
    Stop();
}

void WordShake::Stop() {
    Place(0);
    shaken_.clear();
}

}  // namespace shell
