/*
 * Follows a swipe through the state the letter tiles share and shows it as a spelled word and a
 * trail. While onmouve::ismouved is set, Update gathers the entered tiles into path_, refreshes
 * the label and redraws the bars. On the first frame after the flag drops, moving_ sends control
 * once to Released, which picks the pop or the shake. Hidden puts the same state back to rest.
 */
#include "game1/swipe_feedback.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/world.h"
#include "game1/game_manager.h"
#include "game1/levels_manager.h"
#include "game1/onmouve.h"
#include "shell/word_shake.h"
#include "text/display_form.h"

namespace game1 {

void SwipeFeedback::FirstRun() { levels_ = world().FindObjectOfType<LevelsManager>(); }

void SwipeFeedback::Update() {
    if (!levels_) levels_ = world().FindObjectOfType<LevelsManager>();
    GameManager* level = levels_ ? levels_->CurrentLevel() : nullptr;
    if (onmouve::ismouved && level) {
        moving_ = true;
        for (auto& ref : level->OgjectToMouve) {
            engine::Object* tile = ref.get();
            auto* swipe = tile ? tile->GetComponent<onmouve>() : nullptr;
            if (!swipe || !swipe->CurseurEntre) continue;
            // CurseurEntre stays set on an entered tile until the swipe ends, so this scan meets
            // the same tiles again each frame; the search keeps a tile in the path once.
            if (std::none_of(path_.begin(), path_.end(),
                             [tile](const engine::ObjectRef& p) { return p.get() == tile; }))
                path_.push_back(tile);
        }
        if (auto* label = spelled.get())
            label->SetText(text::DisplayForm(onmouve::AllSelectionedCharacter));
        if (auto* p = plate.get(); p && !p->activeSelf()) {
            p->SetActive(true);
            p->SetAsLastSibling();
        }
        DrawTrail();
        return;
    }
    if (moving_) {
        moving_ = false;
        Released();
    }
}

void SwipeFeedback::Released() {
    ClearTrail();
    std::vector<engine::ObjectRef> tiles = std::move(path_);
    path_.clear();
    // onmouve::Up sets this verdict in the same call that drops ismouved, so it already belongs to
    // the swipe just ended.
    if (LevelsManager::AnswerIsTrue) {
        StartSequence(Pop());
        return;
    }
    if (auto* p = plate.get()) p->SetActive(false);
    if (auto* shake = object().GetComponent<shell::WordShake>()) shake->Start(tiles);
}

bool SwipeFeedback::shaking() const {
    auto* shake = object().GetComponent<shell::WordShake>();
    return shake && shake->shaking();
}

engine::Sequence SwipeFeedback::Pop() {
    engine::Object* shown = plate.get();
    if (!shown) co_return;
    engine::Object& o = *shown;
    // Half a sine wave over 0.3 seconds: scale 1 at the start, 1.35 at 0.15 seconds, then back
    // towards 1. The exact 1 is set after the loop, as a frame need not land on the end.
    for (float t = 0; t < 0.3f; t += world().deltaTime()) {
        const float s = 1 + 0.35f * std::sin(t / 0.3f * std::numbers::pi_v<float>);
        o.localScale = {s, s, 1};
        co_await engine::NextFrame();
    }
    o.localScale = {1, 1, 1};
    o.SetActive(false);
}

void SwipeFeedback::DrawTrail() {
    engine::Object* holder = trail.get();
    if (!holder) return;
    // A bar joins two neighbours in the path: four tiles need three bars, a single tile none. Bars
    // are kept for later swipes, and those past this number are hidden below.
    const std::size_t wanted = path_.size() > 1 ? path_.size() - 1 : 0;
    while (bars_.size() < wanted) {
        engine::World::BuildScope scope(world());
        engine::Object& bar = world().CreateObject("TrailBar", holder);
        auto& image = bar.AddComponent<engine::Image>();
        image.sprite = "bar";
        image.color = engine::Color::Bytes(244, 183, 64, 235);
        image.raycastTarget = false;
        bars_.push_back(&bar);
    }
    for (std::size_t i = 0; i < bars_.size(); ++i) {
        engine::Object* bar = bars_[i].get();
        if (!bar) continue;
        engine::Object* a = i < wanted ? path_[i].get() : nullptr;
        engine::Object* b = i < wanted ? path_[i + 1].get() : nullptr;
        if (!a || !b) {
            bar->SetActive(false);
            continue;
        }
        const engine::Vec3 from = a->position(), to = b->position();
        const engine::Vec3 way = to - from;
        bar->SetActive(true);
        bar->SetPosition((from + to) * 0.5f);
        bar->size = {way.Length(), kTrailWidth};
        // Degrees, from the step between the tile centres: a step of (100, 100) gives a bar about
        // 141 long, turned by 45.
        bar->rotation = std::atan2(way.y, way.x) * 180 / std::numbers::pi_v<float>;
    }
}

void SwipeFeedback::ClearTrail() {
    for (auto& ref : bars_)
        if (engine::Object* bar = ref.get()) bar->SetActive(false);
}

void SwipeFeedback::Hidden() {
    // Cut off by leaving the panel: nothing of the swipe may be left over on return.
    ClearTrail();
    path_.clear();
    // Otherwise the first Update after returning would take the cut-off swipe for a release and
    // pop or shake.
    moving_ = false;
    if (auto* p = plate.get()) {
        p->localScale = {1, 1, 1};
        p->SetActive(false);
    }
}

}  // namespace game1
