#include "shell/controller.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "ads/ad_manager.h"
#include "engine/log.h"
#include "engine/store.h"
#include "engine/world.h"
#include "kit/puzzle_kind.h"
#include "shell/links.h"

namespace shell {

const std::string Controller::IndexLevelGenerale_Playerbref_Name = "ARABARA";
const std::string Controller::IndexLevelInGame1_Playerbref_Name = "ARABA1";
const std::string Controller::IndexLevelInGame2_Playerbref_Name = "ARABA2";
const std::string Controller::IndexLevelInGame3_Playerbref_Name = "ARABA4";
const std::string Controller::Score_Playerbref_Name = "SCORA";
const std::string Controller::First_Time_in_begen_Playerbref_Name = "ONETIME";
const std::string Controller::First_Score_Playerbref_Name = "FORSA";

void Controller::Created() {
    if (!Instance) {
        Instance = this;
    } else {
        // A second controller (the scene that holds it loaded again) removes itself; the one that
        // stays greets the player with its menu, as a fresh start would.
        world().Destroy(object());
        if (auto* first = Instance.get(); first && first != this) {
            if (std::exchange(playOnArrival, false))
                first->Play();
            else
                first->ShowMenuOnly();
        }
    }
    object().dontDestroyOnLoad = true;
    // Coming to play, the menu is not shown even for a frame.
    if (auto* menu = MenuPanel.get()) menu->SetActive(!playOnArrival);
    for (auto* panel : {AllPanel.get(), Game1.get(), Game2.get(), Game3.get()})
        if (panel) panel->SetActive(false);
}

void Controller::FirstRun() {
    // Only the one instance loads the progress; a second copy about to remove itself would reset
    // the switches and the progress the player has now.
    if (Instance.get() != this) return;
    LoadProgress(world().store());
    BuildSchedule();
    RepairProgress(world().store());
    if (std::exchange(playOnArrival, false)) Play();
}

void Controller::LoadProgress(engine::KeyValueStore& store) {
    IndexLevelGenerale = store.GetInt(IndexLevelGenerale_Playerbref_Name);
    for (const kit::PuzzleKind* kind : kinds)
        if (kind->levelIndex && kind->levelIndexKey)
            kind->levelIndex() = store.GetInt(*kind->levelIndexKey);
    firstTime = store.GetInt(First_Time_in_begen_Playerbref_Name);
    score = store.GetInt(Score_Playerbref_Name);
    First_Score = store.GetInt(First_Score_Playerbref_Name);
    music = true;
    GameNumber = 0;
    sound = true;
    vibration = true;
}

int Controller::ExpectedIndexAfter(std::span<const kit::PuzzleKind* const> rotation,
                                   const kit::PuzzleKind& kind, int completed) {
    const auto at = std::find(rotation.begin(), rotation.end(), &kind);
    if (at == rotation.end() || completed <= 0) return 0;
    // Level g is of the kind at g mod n in the rotation; count those before `completed`.
    const int64_t position = at - rotation.begin();
    const int64_t n = static_cast<int64_t>(rotation.size());
    const int64_t done = completed > position ? (completed - 1 - position) / n + 1 : 0;
    return static_cast<int>(done * kind.levelStep);
}

void Controller::RepairProgress(engine::KeyValueStore& store) {
    const int levels = static_cast<int>(Games.size());
    std::vector<engine::KeyValue> writes;
    auto repair = [&](const std::string& key, int& field, int value, const std::string& why) {
        engine::Log("progress: " + key + " " + std::to_string(field) + " " + why + "; set to " +
                    std::to_string(value));
        field = value;
        writes.push_back({key, value});
    };

    int general = IndexLevelGenerale;
    if (general < 0) {
        repair(IndexLevelGenerale_Playerbref_Name, IndexLevelGenerale, 0, "is negative");
    } else if (!endless && levels > 0 && general > levels) {
        // Past the end of what can be played: the last level stays playable.
        repair(IndexLevelGenerale_Playerbref_Name, IndexLevelGenerale, levels - 1,
               "is past the " + std::to_string(levels) + " levels of the schedule");
    }
    general = IndexLevelGenerale;

    // The kinds whose index is kept, and whether every one of them follows from `completed`.
    std::vector<const kit::PuzzleKind*> counted;
    for (const kit::PuzzleKind* kind : kinds)
        if (kind->levelIndex && kind->levelIndexKey) counted.push_back(kind);
    auto follows = [&](int completed) {
        for (const kit::PuzzleKind* kind : counted)
            if (kind->levelIndex() != ExpectedIndexAfter(kinds, *kind, completed)) return false;
        return true;
    };
    if (!follows(general)) {
        // A completion cut short by an older build stored its kind's index but not the general
        // one: finish it rather than play that level twice.
        const int next = general < std::numeric_limits<int>::max() ? general + 1 : general;
        if ((endless || levels == 0 || general < levels) && next != general && follows(next)) {
            repair(IndexLevelGenerale_Playerbref_Name, IndexLevelGenerale, general + 1,
                   "is one behind its kind's index (a completion cut short)");
        } else {
            const std::string why = "does not follow from " + IndexLevelGenerale_Playerbref_Name +
                                    " " + std::to_string(general);
            for (const kit::PuzzleKind* kind : counted)
                if (const int expected = ExpectedIndexAfter(kinds, *kind, general);
                    kind->levelIndex() != expected)
                    repair(*kind->levelIndexKey, kind->levelIndex(), expected, why);
        }
    }

    if (score < 0) repair(Score_Playerbref_Name, score, 0, "is negative");
    if (First_Score > score) {
        repair(First_Score_Playerbref_Name, First_Score, score,
               "is above " + Score_Playerbref_Name + " " + std::to_string(score));
    } else if (const int lowest = std::max(0, score - kMaxCountUp); First_Score < lowest) {
        // The count-up shows every value in between; keep it short.
        repair(First_Score_Playerbref_Name, First_Score, lowest,
               "is negative or more than " + std::to_string(kMaxCountUp) + " below " +
                   Score_Playerbref_Name + " " + std::to_string(score));
    }
    if (!writes.empty()) store.SetInts(writes);
}

void Controller::RecordShown(const kit::PuzzleKind& kind) {
    GameActive = kind.activeGame;
    KindShown = &kind;
}

void Controller::BuildSchedule() {
    if (kinds.empty()) {
        engine::Log("schedule: no puzzle kinds to rotate through; no level can be played");
        zz = 0;
        return;
    }
    // The kinds take turns, in their order.
    for (std::size_t i = 0; i < Games.size(); ++i) Games[i] = kinds[i % kinds.size()]->number;
    zz = kinds[Games.size() % kinds.size()]->number;
}

const kit::PuzzleKind* Controller::KindOf(int index) const {
    if (index < 0 || kinds.empty()) return nullptr;
    if (index >= static_cast<int>(Games.size()))
        return endless ? kinds[static_cast<std::size_t>(index) % kinds.size()] : nullptr;
    for (const kit::PuzzleKind* kind : kinds)
        if (kind->number == Games[index]) return kind;
    return nullptr;
}

int Controller::KindAt(int index) const {
    const kit::PuzzleKind* kind = KindOf(index);
    return kind ? kind->number : 0;
}

int Controller::HowMatchInGames(const kit::PuzzleKind& kind) const {
    return static_cast<int>(std::count(Games.begin(), Games.end(), kind.number));
}

engine::Object* Controller::PanelOf(const kit::PuzzleKind& kind,
                                    std::initializer_list<engine::Object*> panels) {
    for (engine::Object* panel : panels)
        if (panel && panel->name() == kind.panelName) return panel;
    return nullptr;
}

void Controller::ShowMenuOnly() {
    if (auto* menu = MenuPanel.get()) menu->SetActive(true);
    for (auto* panel : {AllPanel.get(), Game1.get(), Game2.get(), Game3.get()})
        if (panel) panel->SetActive(false);
}

void Controller::Update() {
    ActiveGame = GameActive;
    // The controller and its panels survive scene loads; outside "All" they must not cover the
    // scene on screen.
    if (!world().sceneName().empty() && world().sceneName() != "All") {
        for (auto* panel : {MenuPanel.get(), AllPanel.get()})
            if (panel && panel->activeSelf()) panel->SetActive(false);
    }
}

void Controller::Play() {
    const kit::PuzzleKind* kind = KindOf(IndexLevelGenerale);
    if (!kind) {
        // Past the last general level (or a damaged index): stay on the menu.
        engine::Log("Play: no level " + std::to_string(IndexLevelGenerale) + " in a schedule of " +
                    std::to_string(Games.size()) + " levels; staying on the menu");
        return;
    }
    if (auto* menu = MenuPanel.get()) menu->SetActive(false);
    if (auto* all = AllPanel.get()) all->SetActive(true);
    const std::initializer_list<engine::Object*> panels{Game1.get(), Game2.get(), Game3.get()};
    engine::Object* shown = PanelOf(*kind, panels);
    for (engine::Object* panel : panels)
        if (panel && panel != shown) panel->SetActive(false);
    if (shown)
        shown->SetActive(true);
    else
        engine::Log("Play: no panel named " + kind->panelName + " for game kind " +
                    std::to_string(kind->number));
    if (auto* ads = ads::AdManager::instance.get()) ads->RequestBannerAd();
}

void Controller::ReturnToMenu() {
    for (auto* panel : {Game1.get(), Game2.get(), Game3.get(), AllPanel.get()})
        if (panel) panel->SetActive(false);
    if (auto* menu = MenuPanel.get()) menu->SetActive(true);
    if (auto* ads = ads::AdManager::instance.get()) {
        ads->RequestBannerAd();
        ads->ShowAdvertNow();
    }
}

void Controller::Rate() { OpenLink(world().platform(), Links::Current().rate); }

void Controller::More() { OpenLink(world().platform(), Links::Current().more); }

void Controller::Quitt() { world().platform().Quit(); }

void Controller::GainPoint(engine::KeyValueStore& store) {
    if (score == std::numeric_limits<int>::max()) return;  // saturates
    ++score;
    store.SetInt(Score_Playerbref_Name, score);
}

void Controller::RemapReferences(const engine::CloneMap& map) {
    map.Remap(MenuPanel);
    map.Remap(AllPanel);
    map.Remap(Game1);
    map.Remap(Game2);
    map.Remap(Game3);
    map.Remap(Levels);
    map.Remap(Levs);
}

}  // namespace shell
