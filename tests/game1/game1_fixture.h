#pragma once
// A headless world with the controller, the word swipe panel, two stand-in game panels and the
// success panel, built from small inline levels and driven by real pointer gestures.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "content/game1_content.h"
#include "engine/gesture.h"
#include "engine/log.h"
#include "engine/shared_state.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game1/game1_panel.h"
#include "game1/game_manager.h"
#include "game1/levels_manager.h"
#include "game1/onmouve.h"
#include "kinds/kinds.h"
#include "progression/admob_native.h"
#include "progression/success_panel.h"
#include "shell/controller.h"
#include "text/display_form.h"

namespace game1_test {

// Keeps every write in order, with a look at the continue button at the time of the write and
// the number of the transaction it was part of.
class RecordingStore final : public engine::KeyValueStore {
  public:
    struct Write {
        std::string key;
        int32_t value;
        bool continueUsable;
        int transaction;
    };
    int32_t GetInt(std::string_view key) override { return memory_.GetInt(key); }
    void SetInt(std::string_view key, int32_t value) override {
        const engine::KeyValue write{key, value};
        SetInts(std::span(&write, 1));
    }
    bool HasKey(std::string_view key) override { return memory_.HasKey(key); }
    void SetInts(std::span<const engine::KeyValue> batch) override {
        ++transactions;
        for (const auto& write : batch) {
            writes.push_back(
                {std::string(write.key), write.value, probe ? probe() : false, transactions});
            memory_.SetInt(write.key, write.value);
        }
    }

    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        for (auto& w : writes) keys.push_back(w.key);
        return keys;
    }
    std::vector<Write> WritesOf(const std::string& key) const {
        std::vector<Write> out;
        for (auto& w : writes)
            if (w.key == key) out.push_back(w);
        return out;
    }

    bool Durable() override { return durable; }
    std::string Problem() override { return problem; }

    std::vector<Write> writes;
    int transactions = 0;
    bool durable = true;  // as a disk that has or has not caught up yet
    std::string problem;
    std::function<bool()> probe;

  private:
    engine::MemoryStore memory_;
};

inline content::Tile T(float x, float y, const char16_t* letter) { return {x, y, letter}; }

inline content::Game1Level Level(std::string id, std::vector<content::Tile> tiles,
                                 std::vector<std::u16string> words) {
    content::Game1Level level;
    level.id = std::move(id);
    level.tileSize = 160;
    level.tiles = std::move(tiles);
    for (auto& w : words) level.words.push_back({w, {}});
    return level;
}

// A 4 x 4 board, 200 between centres, tiles 160 wide.
//   row 0: ق ل م س      words: قلم (0 1 2), باب (4 5 6, again on 8 9 10), بيت (12 13 14),
//   row 1: ب ا ب ر             سر (3 7); tiles 11 and 15 are blank
//   row 2: ب ا ب .
//   row 3: ب ي ت .
inline content::Game1Level FourWordLevel() {
    return Level("four",
                 {T(-300, -300, u"ق"), T(-100, -300, u"ل"), T(100, -300, u"م"), T(300, -300, u"س"),
                  T(-300, -100, u"ب"), T(-100, -100, u"ا"), T(100, -100, u"ب"), T(300, -100, u"ر"),
                  T(-300, 100, u"ب"), T(-100, 100, u"ا"), T(100, 100, u"ب"), T(300, 100, u""),
                  T(-300, 300, u"ب"), T(-100, 300, u"ي"), T(100, 300, u"ت"), T(300, 300, u"")},
                 {u"قلم", u"باب", u"بيت", u"سر"});
}

// Five words: نور (0 1 2), شمس (4 5 6), بحر (8 9 10), قمر (12 13 14), يد (3 7, again on 11 15).
inline content::Game1Level FiveWordLevel() {
    return Level("five",
                 {T(-300, -300, u"ن"), T(-100, -300, u"و"), T(100, -300, u"ر"), T(300, -300, u"ي"),
                  T(-300, -100, u"ش"), T(-100, -100, u"م"), T(100, -100, u"س"), T(300, -100, u"د"),
                  T(-300, 100, u"ب"), T(-100, 100, u"ح"), T(100, 100, u"ر"), T(300, 100, u"ي"),
                  T(-300, 300, u"ق"), T(-100, 300, u"م"), T(100, 300, u"ر"), T(300, 300, u"د")},
                 {u"نور", u"شمس", u"بحر", u"قمر", u"يد"});
}

// Twelve tiles, four words: قلم (0 1 2), باب (4 5 6), بيت (8 9 10), سر (3 7); tile 11 blank.
inline content::Game1Level TwelveTileLevel() {
    return Level("twelve",
                 {T(-300, -200, u"ق"), T(-100, -200, u"ل"), T(100, -200, u"م"), T(300, -200, u"س"),
                  T(-300, 0, u"ب"), T(-100, 0, u"ا"), T(100, 0, u"ب"), T(300, 0, u"ر"),
                  T(-300, 200, u"ب"), T(-100, 200, u"ي"), T(100, 200, u"ت"), T(300, 200, u"")},
                 {u"قلم", u"باب", u"بيت", u"سر"});
}

inline content::Game1Content DefaultContent() {
    content::Game1Content c;
    c.levels = {FourWordLevel(), FiveWordLevel(), TwelveTileLevel()};
    return c;
}

inline void ResetAllStatics() { engine::ResetSharedState(); }

class Game1Fixture : public ::testing::Test {
  protected:
    void SetUp() override { ResetAllStatics(); }
    void TearDown() override { ResetAllStatics(); }

    // Builds the scene; `stored` goes into the store before the controller loads it.
    void Build(content::Game1Content c = DefaultContent(), std::map<std::string, int> stored = {},
               int generalLevels = 9) {
        content_ = std::move(c);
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
            game1::BuildGame1Panel(world, *game1Panel, content_);
            game2Panel = &world.CreateObject("Game2", &all);
            game2Panel->size = {1080, 1920};
            game3Panel = &world.CreateObject("Game3", &all);
            game3Panel->size = {1080, 1920};
            engine::Object& host = world.CreateObject("SuccessHost", &root);
            progression::BuildSuccessPanel(world, host, game1Panel, game2Panel, game3Panel);
            success = host.GetComponent<progression::AdmobNative>();
            levels = game1Panel->GetComponent<game1::LevelsManager>();
            controller->AllPanel = &all;
            controller->Game1 = game1Panel;
            controller->Game2 = game2Panel;
            controller->Game3 = game3Panel;
        }
        store->probe = [this] {
            auto* button = success->CloseButton.get();
            return button && button->interactable;
        };
        world.StepFrames(1);  // the controller loads the progress and builds the schedule
    }

    // Shows the current level's panel as the menu's play button does, and lets the deal-in end.
    void Play() {
        controller->Play();
        world.StepSeconds(1.5f);
    }

    engine::Object& LevelObject(int level) { return *levels->Levels.at(level).get(); }
    game1::GameManager& Holder(int level) {
        return *LevelObject(level).GetComponent<game1::GameManager>();
    }
    engine::Object& TileObject(int level, int tile) {
        return *Holder(level).OgjectToMouve.at(tile).get();
    }
    game1::onmouve& Tile(int level, int tile) {
        return *TileObject(level, tile).GetComponent<game1::onmouve>();
    }
    engine::Color TileColour(int level, int tile) {
        return TileObject(level, tile).GetComponent<engine::Image>()->color;
    }
    engine::Vec2 Centre(int level, int tile) { return TileObject(level, tile).position().xy(); }

    // Press on the first tile, slide through the others, release on the last.
    void Swipe(int level, const std::vector<int>& tiles) {
        std::vector<engine::Vec2> points;
        for (int t : tiles) points.push_back(Centre(level, t));
        gestures.Swipe(points);
        gestures.Run(world);
    }
    // The same, but stop with the finger still down on the last tile.
    void SwipeAndHold(int level, const std::vector<int>& tiles) {
        engine::Vec2 at = Centre(level, tiles.front());
        gestures.Press(at);
        for (std::size_t i = 1; i < tiles.size(); ++i) {
            const engine::Vec2 to = Centre(level, tiles[i]);
            for (int s = 1; s <= 10; ++s) gestures.MoveTo(at + (to - at) * (s / 10.f));
            at = to;
        }
        gestures.Run(world);
        held_ = at;
    }
    void ReleaseHeld() {
        gestures.Release(held_);
        gestures.Run(world);
    }

    // Swipes the words of `level` with these indexes (into the content's words) in this order.
    void FindWords(int level, const std::vector<std::vector<int>>& paths) {
        for (auto& p : paths) Swipe(level, p);
    }

    bool SuccessShown() { return success->PanelNextLevel->activeInHierarchy(); }
    bool ContinueUsable() { return success->CloseButton->interactable; }
    // Steps until the count-up has stored the progress; false if it never does.
    bool WaitForContinue(int maxFrames = 600) {
        for (int i = 0; i < maxFrames && !ContinueUsable(); ++i) world.StepFrames(1);
        return ContinueUsable();
    }
    void TapContinue() {
        gestures.Tap(success->CloseButton->object().WorldRect().Center());
        gestures.Run(world);
    }
    // Stands in for game 2 or game 3 finishing its level: report it, count up, continue.
    void FinishStandInLevel() {
        success->RequestNative();
        ASSERT_TRUE(WaitForContinue());
        TapContinue();
    }

    std::u16string Shaped(std::u16string_view word) { return text::DisplayForm(word); }

    engine::World world;
    engine::Gestures gestures;
    RecordingStore* store = nullptr;
    shell::Controller* controller = nullptr;
    engine::Object* game1Panel = nullptr;
    engine::Object* game2Panel = nullptr;
    engine::Object* game3Panel = nullptr;
    game1::LevelsManager* levels = nullptr;
    progression::AdmobNative* success = nullptr;
    content::Game1Content content_;
    engine::Vec2 held_{};
};

// Tile paths of the fixture's words.
namespace four {
inline const std::vector<int> kQalam{0, 1, 2}, kBab{4, 5, 6}, kBabAgain{8, 9, 10},
    kBayt{12, 13, 14}, kSir{3, 7};
}
namespace five {
inline const std::vector<int> kNur{0, 1, 2}, kShams{4, 5, 6}, kBahr{8, 9, 10}, kQamar{12, 13, 14},
    kYad{3, 7}, kYadAgain{11, 15};
}

}  // namespace game1_test
