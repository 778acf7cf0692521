#include "scenes/autoplay.h"

#include "economy/aide_displayer.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "kinds/kinds.h"
#include "progression/admob_native.h"
#include "shell/controller.h"

namespace scenes {

using engine::Object;
using shell::Controller;

namespace {
constexpr long kFramesPerLevel = 60 * 240;  // four minutes of game time is a stuck level

Object* Shown(engine::World& world, std::string_view name) {
    Object* o = world.FindByName(name);
    return o && o->activeInHierarchy() ? o : nullptr;
}
}  // namespace

void AutoPlayer::Fail(std::string why) {
    finished_ = true;
    failed_ = true;
    message_ = std::move(why);
}

void AutoPlayer::TapObject(Object& object) {
    engine::Rect r = object.WorldRect();
    gestures_.Tap(r.Center());
    gestures_.Wait(6);
}

std::vector<engine::InputEvent> AutoPlayer::NextFrame(engine::World& world) {
    if (finished_) return {};
    if (!gestures_.idle()) return gestures_.NextFrame();

    if (levelInProgress_ >= 0 && world.frameCount() - levelStartFrame_ > kFramesPerLevel) {
        Fail("could not finish general level " + std::to_string(levelInProgress_));
        return {};
    }
    const std::string& scene = world.sceneName();
    // Scene changes fade through the loading screen: wait for it after each tap.
    if (scene == "Menu") {
        if (Object* play = Shown(world, "PlayButton")) TapObject(*play);
        gestures_.Wait(120);
        return {};
    }
    if (scene == "Stages") {
        if (Object* enter = Shown(world, "EnterButton")) TapObject(*enter);
        gestures_.Wait(120);
        return {};
    }
    if (HandleEconomy(world)) return {};
    if (auto* success = world.FindObjectOfType<progression::AdmobNative>()) {
        Object* panel = success->PanelNextLevel.get();
        if (panel && panel->activeInHierarchy()) {
            // The level is done; the wait for its progress to reach the disk is not its time.
            if (!inSuccess_) {
                inSuccess_ = true;
                successLevel_ = Controller::IndexLevelGenerale;
                successStartFrame_ = world.frameCount();
                levelInProgress_ = -1;
            }
            if (world.frameCount() - successStartFrame_ > kFramesPerLevel) {
                Fail("the success panel of general level " + std::to_string(successLevel_) +
                     " never let the player go on");
                return {};
            }
            auto* next = success->CloseButton.get();
            // Continue waits for the disk, which game frames do not measure: on a busy machine
            // thousands of frames can pass during one fsync. The built-in player waits for the
            // disk itself, so its frame limits stay about the game.
            if (next && !next->interactable && !success->counting()) world.store().Flush();
            if (next && next->interactable && !success->counting()) {
                ++done_;
                levelInProgress_ = -1;
                inSuccess_ = false;
                TapObject(next->object());
                if (done_ >= levels_) {
                    gestures_.Wait(30);  // let the next level's panel appear
                    finishAfterGestures_ = true;
                }
            }
            return {};
        }
    }
    if (finishAfterGestures_) {
        finished_ = true;
        message_ = "played " + std::to_string(done_) + " levels; now at general level " +
                   std::to_string(Controller::IndexLevelGenerale) + ", score " +
                   std::to_string(Controller::score);
        if (hints_) message_ += ", hints bought " + std::to_string(hintsBought_);
        return {};
    }
    if (Shown(world, "MenuPanel")) {
        if (Object* play = Shown(world, "Play")) TapObject(*play);
        return {};
    }
    if (!PlayShownLevel(world)) gestures_.Wait(1);
    return {};
}

bool AutoPlayer::HandleEconomy(engine::World& world) {
    // A how-to-play card met for the first time is read and closed.
    for (const char* name : {"HowToPlay1", "HowToPlay2", "HowToPlay3"})
        if (Object* help = Shown(world, name)) {
            if (Object* close = help->Find("HowToPlayClose")) TapObject(*close);
            return true;
        }
    // Adverts are watched to their end (the reward needs a few seconds), then closed.
    if (Object* close = Shown(world, "AdvertClose")) {
        if (++overlayFrames_ > 60 * 5) {
            overlayFrames_ = 0;
            TapObject(*close);
        }
        return true;
    }
    overlayFrames_ = 0;
    if (Object* reward = Shown(world, "PanelRewardCoins")) {
        ++rewardPanelFrames_;
        if (!advertAsked_) {
            if (Object* watch = reward->Find("WatchAdvert")) TapObject(*watch);
            advertAsked_ = true;
            gestures_.Wait(30);
            return true;
        }
        // Close once the coins have landed (the close button is usable again), or give up when no
        // advert came.
        Object* close = reward->Find("CloseRewardCoins");
        auto* button = close ? close->GetComponent<engine::Button>() : nullptr;
        if (button && button->interactable && rewardPanelFrames_ > 60 * 3) {
            if (rewardPanelFrames_ > 60 * 20) message_ = "no advert paid for coins";
            TapObject(*close);
            advertAsked_ = false;
            rewardPanelFrames_ = 0;
        }
        return true;
    }
    rewardPanelFrames_ = 0;
    if (Object* offer = Shown(world, "PanelBuyCoins")) {
        Object* earn = offer->Find("EarnCoins");
        if (earn) TapObject(*earn);
        return true;
    }
    return false;
}

bool AutoPlayer::AskForHint(engine::World& world, Object& panel) {
    const int level = Controller::IndexLevelGenerale;
    auto* aide = world.FindObjectOfType<economy::AideDisplayer>();
    if (hintTapped_) {
        // The tap was made; the balance tells whether it bought the hint.
        hintTapped_ = false;
        if (aide && aide->Coins == coinsBeforeHint_ - economy::AideDisplayer::kHintPrice) {
            ++hintsBought_;
            hintedLevel_ = level;
            return false;
        }
        // Short of coins (the offer opened and an advert was asked for) or not sold: try again,
        // a few times at most.
        if (++hintTries_ >= 4) {
            hintedLevel_ = level;
            return false;
        }
        gestures_.Wait(30);
        return true;
    }
    Object* hint = panel.Find("HintButton");
    auto* button = hint ? hint->GetComponent<engine::Button>() : nullptr;
    if (!button || !hint->activeInHierarchy() || !aide) {
        hintedLevel_ = level;
        return false;
    }
    if (!button->interactable) {
        // No rewarded advert is loaded; wait a little for one, then play on without the hint.
        if (world.frameCount() - levelStartFrame_ < 60 * 3) {
            gestures_.Wait(10);
            return true;
        }
        hintedLevel_ = level;
        return false;
    }
    coinsBeforeHint_ = aide->Coins;
    TapObject(*hint);
    gestures_.Wait(20);
    hintTapped_ = true;
    return true;
}

bool AutoPlayer::PlayShownLevel(engine::World& world) {
    int level = Controller::IndexLevelGenerale;
    if (levelInProgress_ != level) {
        levelInProgress_ = level;
        levelStartFrame_ = world.frameCount();
        hintTries_ = 0;
        hintTapped_ = false;
    }
    // The hint is asked once the level can be played: during its deal-in there is no word to sell.
    auto hintFirst = [&](const char* name) {
        Object* panel = Shown(world, name);
        return panel && hints_ && hintedLevel_ != level && AskForHint(world, *panel);
    };
    for (const kit::PuzzleKind* kind : kinds::All()) {
        if (!Shown(world, kind->panelName)) continue;
        auto strokes = kind->plan(world);
        if (strokes.empty()) return false;  // dealing in, something moving, or done
        if (hintFirst(kind->panelName.c_str())) return true;
        if (!kind->playsWholePlan) {
            // One word at a time: it must settle (a reveal, characters landing) before the next.
            gestures_.Swipe(strokes.front(), 20);
            gestures_.Wait(10);
            return true;
        }
        for (auto& points : strokes) {
            gestures_.Swipe(points, 20);
            gestures_.Wait(3);
        }
        gestures_.Wait(30);
        return true;
    }
    return false;
}

}  // namespace scenes
