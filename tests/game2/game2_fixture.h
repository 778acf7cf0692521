#pragma once
// A headless world with the controller, the word swipe and grid puzzle panels, a stand-in game 3
// panel and the success panel, built from small inline levels and driven by real pointer drags.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ads/ad_manager.h"
#include "content/game1_content.h"
#include "content/game2_content.h"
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
#include "game2/game2_panel.h"
#include "game2/game_manager2.h"
#include "game2/level_manager2.h"
#include "game2/onmouve2.h"
#include "game2/sound_on_animation.h"
#include "game2/translate_scripte.h"
#include "kinds/kinds.h"
#include "progression/admob_native.h"
#include "progression/success_panel.h"
#include "shell/controller.h"

namespace game2_test {

// Cell numbers are 10 x (row + 1) + (column + 1); column 0 is the rightmost.
inline content::Game2Level Grid(std::string id, int rows, int cols,
                                std::vector<std::u16string> cells,
                                std::vector<content::Game2Answer> answers) {
    content::Game2Level level;
    level.id = std::move(id);
    level.rows = rows;
    level.cols = cols;
    level.cellSize = 160;
    level.cells = std::move(cells);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) level.numbers.push_back(10 * (r + 1) + c + 1);
    level.allAnswersNumber = static_cast<int>(answers.size());
    level.answers = std::move(answers);
    return level;
}

//   11 ق  12 ط  13 ة  14 م      words: قطة 11 12 13 (cat), كلب 21 22 23 (dog),
//   21 ك  22 ل  23 ب  24 -             نور 31 32 33 (light); 24 is blank
//   31 ن  32 و  33 ر  34 س
inline content::Game2Level ThreeWordLevel() {
    return Grid(
        "three", 3, 4, {u"ق", u"ط", u"ة", u"م", u"ك", u"ل", u"ب", u"", u"ن", u"و", u"ر", u"س"},
        {{u"قطة", {11, 12, 13}, "🐱"}, {u"كلب", {21, 22, 23}, "🐶"}, {u"نور", {31, 32, 33}, "💡"}});
}

//   11 ي  12 د  13 ع      words: يد 11 12 (hand), فم 21 22 (mouth)
//   21 ف  22 م  23 ن
inline content::Game2Level TwoWordLevel() {
    return Grid("two", 2, 3, {u"ي", u"د", u"ع", u"ف", u"م", u"ن"},
                {{u"يد", {11, 12}, "✋"}, {u"فم", {21, 22}, "👄"}});
}

inline content::Game2Content DefaultContent() {
    content::Game2Content c;
    c.levels = {ThreeWordLevel(), TwoWordLevel()};
    return c;
}

// Word swipe: four two-letter words on eight tiles.
inline content::Game1Content WordSwipeContent() {
    content::Game1Level level;
    level.id = "swipe";
    level.tileSize = 160;
    level.tiles = {{100, -300, u"ي"}, {-100, -300, u"د"}, {100, -100, u"ف"}, {-100, -100, u"م"},
                   {100, 100, u"أ"},  {-100, 100, u"ب"},  {100, 300, u"خ"},  {-100, 300, u"ل"}};
    level.words = {{u"يد", {0, 1}}, {u"فم", {2, 3}}, {u"أب", {4, 5}}, {u"خل", {6, 7}}};
    content::Game1Content c;
    c.levels = {level};
    return c;
}

inline void ResetAllStatics() { engine::ResetSharedState(); }

// The general level that is the first grid puzzle level of the schedule.
inline constexpr int kFirstGridLevel = 1;

class Game2Fixture : public ::testing::Test {
  protected:
    void SetUp() override { ResetAllStatics(); }
    void TearDown() override { ResetAllStatics(); }

    // Builds the scene; `stored` goes into the store before the controller loads it. By default
    // the progress stands at the first grid puzzle level.
    void Build(content::Game2Content c = DefaultContent(),
               std::map<std::string, int> stored = {{"ARABARA", kFirstGridLevel}},
               int generalLevels = 6) {
        content_ = std::move(c);
        swipeContent_ = WordSwipeContent();
        for (auto& [key, value] : stored) world.store().SetInt(key, value);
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
            engine::Object* panels[3];
            for (int i = 0; i < 3; ++i) {
                panels[i] = &world.CreateObject("Game" + std::to_string(i + 1), &all);
                panels[i]->size = {1080, 1920};
            }
            game1::BuildGame1Panel(world, *panels[0], swipeContent_);
            game2::BuildGame2Panel(world, *panels[1], content_);
            game2Panel = panels[1];
            engine::Object& host = world.CreateObject("SuccessHost", &root);
            progression::BuildSuccessPanel(world, host, panels[0], panels[1], panels[2]);
            success = host.GetComponent<progression::AdmobNative>();
            manager = panels[1]->GetComponent<game2::LevelManager2>();
            controller->AllPanel = &all;
            controller->Game1 = panels[0];
            controller->Game2 = panels[1];
            controller->Game3 = panels[2];
        }
        world.StepFrames(1);  // the controller loads the progress and builds the schedule
    }

    // Shows the current level's panel as the menu's play button does.
    void Show() { controller->Play(); }
    // ... and lets the deal-in end.
    void Play() {
        Show();
        world.StepSeconds(1);
        game2::GameManager2* level = manager->CurrentLevel();
        ASSERT_NE(level, nullptr) << "no level shown";
        ASSERT_TRUE(level->dealtIn()) << "the deal-in did not end";
    }

    // Played level k sits at position 2k of the level arrays.
    engine::Object& LevelObject(int k = 0) { return *manager->levels.at(2 * k).get(); }
    game2::GameManager2& Holder(int k = 0) {
        return *LevelObject(k).GetComponent<game2::GameManager2>();
    }
    engine::Object& CellObject(int number, int k = 0) {
        engine::Object* o = LevelObject(k).Find("Cell" + std::to_string(number));
        EXPECT_NE(o, nullptr) << "no cell " << number;
        return *o;
    }
    game2::onmouve2& Cell(int number, int k = 0) {
        return *CellObject(number, k).GetComponent<game2::onmouve2>();
    }
    engine::Vec2 Centre(int number, int k = 0) { return CellObject(number, k).position().xy(); }
    // Whether the cell shows the marked look, and in which colour.
    bool Marked(int number, int k = 0) {
        auto& o = CellObject(number, k);
        return o.GetComponent<engine::Outline>()->enabled() &&
               !o.GetComponent<engine::Shadow>()->enabled();
    }
    engine::Color OutlineColour(int number, int k = 0) {
        return CellObject(number, k).GetComponent<engine::Outline>()->effectColor;
    }

    // Picture of answer slot 1..6 of played level k.
    engine::Object& PictureObject(int slot, int k = 0) {
        return *manager->ImageToFind.at(2 * k)->Find("Picture" + std::to_string(slot));
    }
    game2::SoundOnAnimation& Picture(int slot, int k = 0) {
        return *PictureObject(slot, k).GetComponent<game2::SoundOnAnimation>();
    }
    engine::Object& Character(int number) {
        for (auto& ref : manager->CharacterAnimator)
            if (ref->GetComponent<game2::TranslateScripte>()->Number == number) return *ref.get();
        ADD_FAILURE() << "no character " << number;
        return *manager->CharacterAnimator.front().get();
    }
    engine::Object* Line(const std::string& name) {
        for (auto& ref : manager->Lines)
            if (ref->name() == name) return ref.get();
        return nullptr;
    }
    std::vector<std::string> ShownLines() {
        std::vector<std::string> names;
        for (auto& ref : manager->Lines)
            if (ref->activeSelf()) names.push_back(ref->name());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Press on the first cell, slide through the others, release on the last.
    void Drag(const std::vector<int>& cells, int k = 0) {
        std::vector<engine::Vec2> points;
        for (int c : cells) points.push_back(Centre(c, k));
        gestures.Swipe(points);
        gestures.Run(world);
    }
    // The same, but stop with the finger still down on the last cell.
    void DragAndHold(const std::vector<int>& cells, int k = 0) {
        engine::Vec2 at = Centre(cells.front(), k);
        gestures.Press(at);
        for (std::size_t i = 1; i < cells.size(); ++i) {
            const engine::Vec2 to = Centre(cells[i], k);
            for (int s = 1; s <= 10; ++s) gestures.MoveTo(at + (to - at) * (s / 10.f));
            at = to;
        }
        gestures.Run(world);
        held_ = at;
    }
    // The held finger slides on through these cells.
    void MoveHeldTo(const std::vector<int>& cells, int k = 0) {
        engine::Vec2 at = held_;
        for (int c : cells) {
            const engine::Vec2 to = Centre(c, k);
            for (int s = 1; s <= 10; ++s) gestures.MoveTo(at + (to - at) * (s / 10.f));
            at = to;
        }
        gestures.Run(world);
        held_ = at;
    }
    // The finger goes straight from cell to cell, entering nothing in between.
    void JumpAndHold(const std::vector<int>& cells, int k = 0) {
        gestures.Press(Centre(cells.front(), k));
        for (std::size_t i = 1; i < cells.size(); ++i) gestures.MoveTo(Centre(cells[i], k));
        gestures.Run(world);
        held_ = Centre(cells.back(), k);
    }
    void Release() {
        gestures.Release(held_);
        gestures.Run(world);
    }

    // Steps until no character is on its way; false if some never land.
    bool LandAll(int maxFrames = 600) {
        for (int i = 0; i < maxFrames && manager->CharactersInFlight(); ++i) world.StepFrames(1);
        return !manager->CharactersInFlight();
    }
    void FindAndLand(const std::vector<int>& cells, int k = 0) {
        Drag(cells, k);
        ASSERT_TRUE(LandAll());
    }

    bool SuccessShown() { return success->PanelNextLevel->activeInHierarchy(); }
    bool ContinueUsable() { return success->CloseButton->interactable; }
    // Steps until the success panel is open and has stored the progress.
    bool WaitForContinue(int maxFrames = 1200) {
        auto done = [&] { return SuccessShown() && ContinueUsable() && !success->counting(); };
        for (int i = 0; i < maxFrames && !done(); ++i) world.StepFrames(1);
        return done();
    }
    void TapContinue() {
        gestures.Tap(success->CloseButton->object().WorldRect().Center());
        gestures.Run(world);
    }
    int Played(const std::string& clip) {
        auto& played = world.recordingAudio().played;
        return static_cast<int>(std::count(played.begin(), played.end(), clip));
    }

    engine::World world;
    engine::Gestures gestures;
    shell::Controller* controller = nullptr;
    engine::Object* game2Panel = nullptr;
    game2::LevelManager2* manager = nullptr;
    progression::AdmobNative* success = nullptr;
    content::Game2Content content_;
    content::Game1Content swipeContent_;
    engine::Vec2 held_{};
};

// Cells of the fixture's words.
inline const std::vector<int> kQitta{11, 12, 13}, kKalb{21, 22, 23}, kNur{31, 32, 33};
inline const std::vector<int> kYad{11, 12}, kFam{21, 22};

}  // namespace game2_test
