#pragma once
// A headless world with the controller, two stand-in game panels, the word-building panel and the
// success panel, built from small inline levels and driven by real pointer gestures.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ads/ad_manager.h"
#include "content/game3_content.h"
#include "engine/gesture.h"
#include "engine/log.h"
#include "engine/shared_state.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game3/dmas.h"
#include "game3/game3_panel.h"
#include "game3/game_manager4.h"
#include "game3/levels_controller.h"
#include "game3/onmouve4.h"
#include "game3/sound_on_animation4.h"
#include "kinds/kinds.h"
#include "progression/admob_native.h"
#include "progression/success_panel.h"
#include "shell/controller.h"

namespace game3_test {

// Keeps every write in order.
class RecordingStore final : public engine::KeyValueStore {
  public:
    int32_t GetInt(std::string_view key) override { return memory_.GetInt(key); }
    void SetInt(std::string_view key, int32_t value) override {
        writes.emplace_back(std::string(key), value);
        memory_.SetInt(key, value);
    }
    bool HasKey(std::string_view key) override { return memory_.HasKey(key); }
    void SetInts(std::span<const engine::KeyValue> batch) override {
        for (const auto& write : batch) SetInt(write.key, write.value);
    }
    std::vector<int32_t> ValuesOf(const std::string& key) const {
        std::vector<int32_t> out;
        for (auto& [k, v] : writes)
            if (k == key) out.push_back(v);
        return out;
    }
    std::vector<std::pair<std::string, int32_t>> writes;

  private:
    engine::MemoryStore memory_;
};

inline content::Game3Level Level(std::string id, std::vector<std::u16string> letters,
                                 std::vector<std::u16string> words) {
    return {std::move(id), std::move(letters), std::move(words)};
}

// Four tiles ك ت ا ب; words of 3, 4 and 3 letters.
inline content::Game3Level Kitab3() {
    return Level("kitab3", {u"ك", u"ت", u"ا", u"ب"}, {u"كتب", u"كتاب", u"بات"});
}
// The same tiles with a fourth word.
inline content::Game3Level Kitab4() {
    return Level("kitab4", {u"ك", u"ت", u"ا", u"ب"}, {u"كتب", u"كتاب", u"بات", u"تاب"});
}
// Three tiles ح ل م.
inline content::Game3Level Hilm() {
    return Level("hilm", {u"ح", u"ل", u"م"}, {u"حلم", u"لحم", u"ملح"});
}

// The schedule runs 1, 2, 3, ...: general level 2 is the first word-building level.
inline constexpr int kFirstGame3General = 2;

inline void ResetAllStatics() { engine::ResetSharedState(); }

class Game3Fixture : public ::testing::Test {
  protected:
    void SetUp() override { ResetAllStatics(); }
    void TearDown() override { ResetAllStatics(); }

    // Builds the scene; `stored` goes into the store before the controller loads it.
    void Build(std::vector<content::Game3Level> levelList, std::map<std::string, int> stored = {},
               int generalLevels = 9) {
        content_.levels = std::move(levelList);
        auto recording = std::make_unique<RecordingStore>();
        for (auto& [key, value] : stored) recording->SetInt(key, value);
        recording->writes.clear();
        store = recording.get();
        world.SetStore(std::move(recording));
        {
            engine::World::BuildScope scope(world);
            engine::Object& root = world.CreateObject("Controller");
            root.localPosition = {540, 960, 0};
            root.size = {1080, 1920};
            controller = &root.AddComponent<shell::Controller>();
            controller->Games.assign(generalLevels, 0);
            controller->kinds = kinds::All();
            engine::Object& all = world.CreateObject("AllPanel", &root);
            all.size = {1080, 1920};
            game1Panel = &world.CreateObject("Game1", &all);
            game1Panel->size = {1080, 1920};
            game2Panel = &world.CreateObject("Game2", &all);
            game2Panel->size = {1080, 1920};
            game3Panel = &world.CreateObject("Game3", &all);
            game3Panel->size = {1080, 1920};
            game3::BuildGame3Panel(world, *game3Panel, content_);
            engine::Object& host = world.CreateObject("SuccessHost", &root);
            progression::BuildSuccessPanel(world, host, game1Panel, game2Panel, game3Panel);
            success = host.GetComponent<progression::AdmobNative>();
            levels = game3Panel->GetComponent<game3::LevelsController>();
            controller->AllPanel = &all;
            controller->Game1 = game1Panel;
            controller->Game2 = game2Panel;
            controller->Game3 = game3Panel;
        }
        world.StepFrames(1);  // the controller loads the progress and builds the schedule
    }

    // Starts on word-building level `index` (general level 2), as the menu's play button does.
    void BuildAt(std::vector<content::Game3Level> levelList, int index,
                 std::map<std::string, int> stored = {}) {
        stored["ARABARA"] = kFirstGame3General;
        Build(std::move(levelList), std::move(stored));
        // Set after loading: the stored index would be brought in line with the general level.
        shell::Controller::IndexLevelInGame3 = index;
        Play();
    }

    // Shows the current level's panel and lets the tiles appear.
    void Play() {
        controller->Play();
        world.StepSeconds(0.5f);
    }

    game3::Dmas& Distributor() { return *levels->dmas.get(); }
    game3::GameManager4* Current() { return levels->CurrentLevel(); }
    std::vector<engine::Object*> Tiles() {
        std::vector<engine::Object*> out;
        for (auto& ref : Current()->OgjectToMouve) out.push_back(ref.get());
        return out;
    }
    game3::onmouve4& Tile(int i) { return *Tiles().at(i)->GetComponent<game3::onmouve4>(); }
    std::u16string TileLetter(int i) { return Tile(i).Letter(); }
    engine::Vec2 Centre(int i) { return Tiles().at(i)->position().xy(); }

    // The shown tile standing on tile position `place`.
    int TileOn(int place) {
        const engine::Vec2 at = levels->CharacterAnimator.at(place)->position().xy();
        auto tiles = Tiles();
        for (int i = 0; i < static_cast<int>(tiles.size()); ++i)
            if (tiles[i]->activeInHierarchy() && (tiles[i]->position().xy() - at).Length() < 1)
                return i;
        ADD_FAILURE() << "no tile on position " << place;
        return 0;
    }

    // Tiles spelling `word` by their letters as they stand now, each tile once.
    std::vector<int> TilesFor(std::u16string_view word) {
        std::vector<int> picked;
        auto tiles = Tiles();
        for (char16_t c : word) {
            int found = -1;
            for (int i = 0; i < static_cast<int>(tiles.size()); ++i)
                if (tiles[i]->activeInHierarchy() && TileLetter(i) == std::u16string(1, c) &&
                    std::find(picked.begin(), picked.end(), i) == picked.end()) {
                    found = i;
                    break;
                }
            if (found < 0) ADD_FAILURE() << "no free tile for a letter of the word";
            picked.push_back(std::max(found, 0));
        }
        return picked;
    }

    // Press on the first tile, slide through the others, release on the last.
    void SwipeTiles(const std::vector<int>& tiles) {
        std::vector<engine::Vec2> points;
        for (int t : tiles) points.push_back(Centre(t));
        gestures.Swipe(points);
        gestures.Run(world);
    }
    void Select(std::u16string_view word) { SwipeTiles(TilesFor(word)); }
    // Selects `word` and waits for its reveal to end.
    void Find(std::u16string_view word) {
        Select(word);
        WaitForReveals();
    }
    // The same as SwipeTiles, but the finger stays down on the last tile.
    void HoldTiles(const std::vector<int>& tiles) {
        held_ = Centre(tiles.front());
        gestures.Press(held_);
        for (std::size_t i = 1; i < tiles.size(); ++i) MoveTo(Centre(tiles[i]));
        gestures.Run(world);
    }
    void MoveHeldTo(int tile) {
        MoveTo(Centre(tile));
        gestures.Run(world);
    }
    void ReleaseHeld() {
        gestures.Release(held_);
        gestures.Run(world);
    }
    void WaitForReveals(int maxFrames = 60 * 30) {
        for (int i = 0; i < maxFrames && levels->revealsRunning() > 0; ++i) world.StepFrames(1);
        ASSERT_EQ(levels->revealsRunning(), 0);
    }

    std::vector<engine::ObjectRef>& Row(int k) { return *levels->WordRow(k); }
    engine::Label* SlotLabel(int k, int j) {
        return Row(k).at(j)->GetComponentInChildren<engine::Label>(true);
    }
    std::vector<std::string> ShownLines() {
        std::vector<std::string> out;
        for (auto& ref : levels->Lines)
            if (ref && ref->activeSelf()) out.push_back(ref->name());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::size_t Played(const std::string& clip) {
        auto& played = world.recordingAudio().played;
        return static_cast<std::size_t>(std::count(played.begin(), played.end(), clip));
    }

    bool SuccessShown() { return success->PanelNextLevel->activeInHierarchy(); }
    bool WaitForContinue(int maxFrames = 1200) {
        for (int i = 0; i < maxFrames && !success->CloseButton->interactable; ++i)
            world.StepFrames(1);
        return success->CloseButton->interactable;
    }
    void TapContinue() {
        gestures.Tap(success->CloseButton->object().WorldRect().Center());
        gestures.Run(world);
    }

    engine::World world;
    engine::Gestures gestures;
    RecordingStore* store = nullptr;
    shell::Controller* controller = nullptr;
    engine::Object* game1Panel = nullptr;
    engine::Object* game2Panel = nullptr;
    engine::Object* game3Panel = nullptr;
    game3::LevelsController* levels = nullptr;
    progression::AdmobNative* success = nullptr;
    content::Game3Content content_;

  private:
    void MoveTo(engine::Vec2 to) {
        for (int s = 1; s <= 8; ++s) gestures.MoveTo(held_ + (to - held_) * (s / 8.f));
        held_ = to;
    }
    engine::Vec2 held_{};
};

}  // namespace game3_test
