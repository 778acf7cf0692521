/*
 * Runs the panel shown after a finished level, from the score count-up to the start of the next
 * level. RequestNative opens it and starts Wait2, which counts, retires the finished level, moves
 * the indexes on and stores them. Update then polls until the store and the next level are ready
 * and enables CloseButton; NextGame switches the game panels. The stage is kept in counting_,
 * awaitingDisk_ and preparing_, and the first two make RequestNative and NextGame refuse. Retired
 * objects wait in retired_ until NextGame moves them to leftovers_, which Update destroys one per
 * frame.
 */
#include "progression/admob_native.h"

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "ads/ad_manager.h"
#include "engine/log.h"
#include "engine/world.h"
#include "kit/puzzle_kind.h"
#include "kit/ui_kit.h"
#include "shell/controller.h"

namespace progression {

using shell::Controller;

namespace {
std::u16string Decimal(long long value) { return kit::Number(value); }

// Meant for steps of zero or more: a negative one would overflow the subtraction. At the largest
// int the value stays put, which PrepareDuringCountUp uses to see that no level follows.
int SaturatingAdd(int value, int step) {
    return value > std::numeric_limits<int>::max() - step ? std::numeric_limits<int>::max()
                                                          : value + step;
}

void DestroyBanner() {
    if (auto* ads = ads::AdManager::instance.get()) ads->DestroyBannerAd();
}
}  // namespace

void AdmobNative::Created() {
    source = object().GetComponent<engine::SoundPlayer>();
    controller = world().FindObjectOfType<Controller>();
    for (auto& star : Najmat)
        if (auto* s = star.get()) s->SetActive(false);
}

void AdmobNative::Update() {
    if (counting_) PrepareDuringCountUp();
    DropALeftover();
    EnableContinueWhenReady(true);
    auto* button = CloseButton.get();
    if (!button) return;
    // Comes after EnableContinueWhenReady, so a button enabled in this update also gets its ready
    // look in it.
    if (auto* image = button->object().GetComponent<engine::Image>()) {
        const Sprite& look =
            button->interactable ? spriteWhenTrueInteracteble : spriteWhenFalseInteracteble;
        image->sprite = look.name;
        image->color = look.tint;
    }
}

void AdmobNative::RequestNative() {
    if (counting_ || awaitingDisk_) {
        // A second report while counting would advance the progress twice.
        engine::Log("RequestNative: the count-up is already running; ignored");
        return;
    }
    if (auto* panel = PanelNextLevel.get()) panel->SetActive(true);
    if (auto* button = CloseButton.get()) button->interactable = false;
    madeDuringCountUp_ = false;
    DestroyBanner();
    if (auto* label = LevelNumberInSucces.get()) {
        // Still the level just finished: Wait2 moves the index on only after the count.
        label->SetText(Decimal(Controller::IndexLevelGenerale));
        label->object().localScale = {1.2f, 1.2f, 0};
    }
    if (auto* label = ScoreGeneraleInSucces.get()) label->SetText(Decimal(Controller::First_Score));
    for (auto& star : Najmat)
        if (auto* s = star.get()) s->SetActive(true);
    counting_ = true;
    StartSequence(Wait2(u"", 0));
    // Left true, counting_ would make later calls of RequestNative and NextGame be ignored.
    if (!isActiveAndEnabled()) counting_ = false;  // the sequence could not start
}

// Wait2 suspends only inside its counting loop, before it changes any progress, so a cut-off run
// can start over: it counts from the same First_Score and the level is still retired once.
void AdmobNative::Shown() {
    if (!countUpCut_) return;
    countUpCut_ = false;
    engine::Log("success panel: the count-up was cut off; it starts again");
    counting_ = true;
    StartSequence(Wait2(u"", 0));
    if (!isActiveAndEnabled()) counting_ = false;
}

// Counts both ends: from 120 to 123 takes four steps, each waiting 0.005 seconds or more. With
// equal scores there is one step, and with a lower live score none, but the progress below is
// still written.
engine::Sequence AdmobNative::Wait2([[maybe_unused]] std::u16string sceneName,
                                    [[maybe_unused]] float seconds) {
    // Compared with the live score at every step: a point gained meanwhile is counted too.
    for (long long i = Controller::First_Score; i <= Controller::score; ++i) {
        if (auto* label = ScoreGeneraleInSucces.get()) {
            label->SetText(Decimal(i));
            label->object().localScale = {1.2f, 1.2f, 0};
        }
        if (Controller::sound) Play(ScoreSound);
        co_await engine::WaitRealSeconds(0.005f);
        // Looked up again, as the label may have gone during the wait.
        if (auto* label = ScoreGeneraleInSucces.get()) label->object().localScale = {1, 1, 0};
    }
    if (auto* label = LevelNumberInSucces.get()) label->object().localScale = {1, 1, 0};

    // One transaction: a kill between these writes would skip a level of one kind for good.
    Controller::First_Score = Controller::score;
    // Has to come before the general index moves, because it finds the finished kind through that
    // index: at 7 it retires the level of entry 7, and only then does the index become 8.
    std::optional<engine::KeyValue> kindWrite = RetireFinishedLevel();
    Controller::IndexLevelGenerale = SaturatingAdd(Controller::IndexLevelGenerale, 1);
    std::vector<engine::KeyValue> writes;
    writes.push_back({Controller::First_Score_Playerbref_Name, Controller::First_Score});
    if (kindWrite) writes.push_back(*kindWrite);
    writes.push_back(
        {Controller::IndexLevelGenerale_Playerbref_Name, Controller::IndexLevelGenerale});
    world().store().SetInts(writes);
    // No wait separates these flags, so there is no moment between counting and waiting for the
    // store when NextGame would be let through.
    counting_ = false;
    awaitingDisk_ = true;
    preparing_ = true;
    // With preparing_ just set and no preparation asked for, this can only clear awaitingDisk_;
    // making the level is left to a later Update.
    EnableContinueWhenReady(false);
}

void AdmobNative::EnableContinueWhenReady(bool prepare) {
    // Without this early return the button would be enabled at every update, even while
    // RequestNative's count-up is running.
    if (!awaitingDisk_ && !preparing_) return;
    if (awaitingDisk_) {
        auto& store = world().store();
        // A store that cannot be written keeps the progress in memory and says so on the menu;
        // holding the player here would not save it any sooner.
        if (store.Durable() || !store.Problem().empty()) awaitingDisk_ = false;
    }
    // Goes on while the store is still being waited for, one call per update until the kind
    // reports that it is done.
    if (preparing_ && prepare) preparing_ = !PrepareNextLevel();
    if (awaitingDisk_ || preparing_) return;
    if (auto* button = CloseButton.get()) button->interactable = true;
}

// True means nothing is left to make, which covers a missing kind, hook or panel too; false in
// those cases would keep the button disabled for good.
bool AdmobNative::PrepareNextLevel() {
    const kit::PuzzleKind* kind = KindOf(Controller::IndexLevelGenerale);
    if (!kind || !kind->prepareLevel) return true;
    engine::Object* panel = PanelOf(*kind);
    return !panel || kind->prepareLevel(*panel);
}

void AdmobNative::DropALeftover() {
    // Not before continue, nor in its frame: both have work enough. One a frame after it.
    if (leftovers_.empty() || world().frameCount() == continuedAt_) return;
    engine::ObjectRef next = leftovers_.front();
    leftovers_.erase(leftovers_.begin());
    if (auto* o = next.get()) world().Destroy(*o);
}

// Uses the time of the count-up to make the level after the current one. The general index has not
// moved yet, so the next entry is current + 1, whereas PrepareNextLevel reads the index after it
// has moved.
void AdmobNative::PrepareDuringCountUp() {
    if (madeDuringCountUp_) return;
    const int current = Controller::IndexLevelGenerale;
    const int following = SaturatingAdd(current, 1);
    if (following == current) return;
    const kit::PuzzleKind* finished = KindOf(current);
    const kit::PuzzleKind* next = KindOf(following);
    if (!finished || !next || !next->prepareLevel) return;
    // The store step moves the finished kind's index on; a level of that kind made now would be
    // the one just played.
    if (next == finished || (next->levelIndex && finished->levelIndex &&
                             &next->levelIndex() == &finished->levelIndex()))
        return;
    engine::Object* panel = PanelOf(*next);
    // A shared panel still holds the finished level, which RetireFinishedLevel has yet to hide and
    // retire.
    if (!panel || panel == PanelOf(*finished)) return;
    // PrepareNextLevel calls the same hook again after the count-up, so prepareLevel must cope
    // with a level that is already made and return true for it.
    madeDuringCountUp_ = next->prepareLevel(*panel);
}

// Moves the kind's own index on in memory but only returns the store write, so that Wait2 can put
// it in one batch with the score and the general index.
std::optional<engine::KeyValue> AdmobNative::RetireFinishedLevel() {
    const kit::PuzzleKind* kind = KindOf(Controller::IndexLevelGenerale);
    if (!kind) {
        engine::Log("success panel: general level " +
                    std::to_string(Controller::IndexLevelGenerale) +
                    " has no kind in the schedule; no game level retired");
        return std::nullopt;
    }
    if (!kind->levelIndex || !kind->levelIndexKey) {
        engine::Log("success panel: game kind " + std::to_string(kind->number) +
                    " keeps no level index; no game level retired");
        return std::nullopt;
    }
    int& index = kind->levelIndex();
    if (engine::Object* panel = PanelOf(*kind)) {
        // Hidden first: what the kind then hides under it leaves no lists, as nothing under a
        // hidden panel is listed.
        panel->SetActive(false);
        // Gets the index before the step: with 12 and a levelStep of 2, level 12 is retired and 14
        // is stored. Without a panel the index still moves on.
        if (kind->retireLevel) kind->retireLevel(*panel, index, retired_);
    } else {
        engine::Log("success panel: no panel for game kind " + std::to_string(kind->number));
    }
    index = SaturatingAdd(index, kind->levelStep);
    return engine::KeyValue{*kind->levelIndexKey, index};
}

void AdmobNative::NextGame() {
    if (counting_ || awaitingDisk_) {
        // Leaving now would let the running count-up retire the level that comes next.
        engine::Log("NextGame: the count-up is still running; ignored");
        return;
    }
    // Whatever was not made ahead is made by the set-up.
    preparing_ = false;
    continuedAt_ = world().frameCount();
    // Appended, not assigned, as leftovers of an earlier level may still be waiting for their
    // frame.
    leftovers_.insert(leftovers_.end(), retired_.begin(), retired_.end());
    retired_.clear();
    DestroyBanner();
    if (auto* panel = PanelNextLevel.get()) panel->SetActive(false);
    if (const kit::PuzzleKind* kind = KindOf(Controller::IndexLevelGenerale)) {
        engine::Object* next = PanelOf(*kind);
        for (engine::Object* panel : {Game1.get(), Game2.get(), Game3.get()})
            if (panel && panel != next) panel->SetActive(false);
        if (next) {
            // Shown before the set-up, since nothing under a hidden panel is listed.
            next->SetActive(true);
            if (kind->setUpLevel) kind->setUpLevel(*next);
        } else {
            engine::Log("NextGame: no panel for game kind " + std::to_string(kind->number));
        }
    } else {
        // Every general level of the schedule is done.
        engine::Log("NextGame: general level " + std::to_string(Controller::IndexLevelGenerale) +
                    " is past the end of the schedule; back to the menu");
        if (auto* c = Controller::Instance.get()) c->ReturnToMenu();
    }
    if (Controller::sound) Play(LevelSound);
}

// Null means either no controller, which is logged here, or no kind for this index, which the
// callers handle themselves.
const kit::PuzzleKind* AdmobNative::KindOf(int index) const {
    const Controller* c = controller.get();
    if (!c) c = Controller::Instance.get();
    if (!c) {
        engine::Log("success panel: no controller, so no level schedule");
        return nullptr;
    }
    return c->KindOf(index);
}

engine::Object* AdmobNative::PanelOf(const kit::PuzzleKind& kind) const {
    return Controller::PanelOf(kind, {Game1.get(), Game2.get(), Game3.get()});
}

void AdmobNative::Play(const engine::SoundClip& clip) {
    if (auto* player = source.get()) player->PlayOneShot(clip);
}

// Points a clone's references at the cloned objects. A new reference field has to be added here
// too, or the clone keeps acting on the original's object; for leftovers_ that would mean
// destroying it.
void AdmobNative::RemapReferences(const engine::CloneMap& map) {
    map.Remap(PanelNextLevel);
    map.Remap(CloseButton);
    map.Remap(Game1);
    map.Remap(Game2);
    map.Remap(Game3);
    map.Remap(ScoreGeneraleInSucces);
    map.Remap(LevelNumberInSucces);
    map.Remap(Najmat);
    map.Remap(source);
    map.Remap(controller);
    map.Remap(retired_);
    map.Remap(leftovers_);
}

}  // namespace progression
