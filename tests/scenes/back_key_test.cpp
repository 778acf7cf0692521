// The way in and the way back in the real scenes: the start menu leads straight into play, and
// the back key (Escape on a desktop) goes back one step at a time.
#include <gtest/gtest.h>

#include "ads/ad_manager.h"
#include "ads/simulated_client.h"
#include "engine/shared_state.h"
#include "engine/store.h"
#include "engine/world.h"
#include "kinds/kinds.h"
#include "scenes/scenes.h"
#include "scenes/shipped_content.h"
#include "shell/controller.h"
#include "shell/menus.h"

namespace {

using engine::Object;
using shell::Controller;

class WayBack : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::ResetSharedState();
        // No advert fills: the one shown on the way back to the menu would cover it.
        ASSERT_TRUE(scenes::StartShippedScenes(world, content, "fill=0", client));
        world.LoadSceneNow("Menu");
        world.StepFrames(2);
    }
    void TearDown() override {
        ads::AdManager::client = nullptr;
        engine::ResetSharedState();
    }
    void PressBack() {
        world.mutableInput().backPresses = 1;
        world.StepFrames(1);
        world.mutableInput().backPresses = 0;
        world.StepSeconds(1.5f);  // a scene change fades through the loading screen
    }
    bool Shown(std::string_view name) {
        Object* o = world.FindByName(name);
        return o && o->activeInHierarchy();
    }
    // From the start menu's play button into the level on screen.
    void EnterPlay() {
        world.FindObjectOfType<shell::Begin>()->playing();
        world.StepSeconds(2);
    }

    scenes::GameContent content;
    engine::World world;
    ads::SimulatedAdClient* client = nullptr;
};

TEST_F(WayBack, TheStartMenuLeadsStraightIntoPlay) {
    bool menuPanelSeen = false;
    world.FindObjectOfType<shell::Begin>()->playing();
    for (int frame = 0; frame < 120; ++frame) {
        world.StepFrames(1);
        menuPanelSeen |= Shown("MenuPanel");
    }
    EXPECT_EQ(world.sceneName(), "All");
    EXPECT_TRUE(Shown("Game1"));  // general level 0
    EXPECT_FALSE(menuPanelSeen) << "a second title screen came first";
}

TEST_F(WayBack, EachPressGoesBackOneStep) {
    EnterPlay();
    ASSERT_TRUE(Shown("Game1"));
    // The first meeting's how-to-play card is the first thing to close.
    ASSERT_TRUE(Shown("HowToPlay1"));
    PressBack();
    EXPECT_FALSE(Shown("HowToPlay1"));
    // A panel on top closes first and the game stays.
    world.FindByName("SettingsButton")->GetComponent<engine::Button>()->onClick.front()();
    world.StepFrames(1);
    ASSERT_TRUE(Shown("SettingsPanel"));
    PressBack();
    EXPECT_FALSE(Shown("SettingsPanel"));
    EXPECT_TRUE(Shown("Game1"));
    // Then the game is left for the menu.
    PressBack();
    EXPECT_FALSE(Shown("Game1"));
    EXPECT_TRUE(Shown("MenuPanel"));
    // On the menu it asks; no keeps the game, and asking again and yes quits.
    PressBack();
    ASSERT_TRUE(Shown("QuitConfirm"));
    EXPECT_FALSE(world.recordingPlatform().quitRequested);
    PressBack();  // the question is a panel too: back means no
    EXPECT_FALSE(Shown("QuitConfirm"));
    EXPECT_TRUE(Shown("MenuPanel"));
    PressBack();
    ASSERT_TRUE(Shown("QuitConfirm"));
    world.FindByName("QuitYes")->GetComponent<engine::Button>()->onClick.front()();
    EXPECT_TRUE(world.recordingPlatform().quitRequested);
}

// Each kind's panel reaches the one settings panel, by the corner button or by a button of its own.
TEST_F(WayBack, EveryKindsSettingsButtonOpensTheSettingsPanel) {
    EnterPlay();
    auto* controller = Controller::Instance.get();
    ASSERT_NE(controller, nullptr);
    for (const kit::PuzzleKind* kind : kinds::All()) {
        SCOPED_TRACE(kind->panelName);
        // The first general level of this kind.
        Controller::IndexLevelGenerale = 0;
        while (controller->KindOf(Controller::IndexLevelGenerale) != kind)
            ++Controller::IndexLevelGenerale;
        controller->Play();
        world.StepSeconds(1.5f);
        Object* panel = world.FindByName(kind->panelName);
        ASSERT_TRUE(panel && panel->activeInHierarchy());
        Object* button = panel->Find("SettingsButton");
        if (!button) button = panel->Find("VieweSettingPanel");
        ASSERT_NE(button, nullptr);
        button->GetComponent<engine::Button>()->onClick.front()();
        world.StepFrames(1);
        EXPECT_TRUE(Shown("SettingsPanel"));
        world.FindByName("SettingsClose")->GetComponent<engine::Button>()->onClick.front()();
        world.StepFrames(1);
        EXPECT_FALSE(Shown("SettingsPanel"));
    }
}

// Each kind's how-to-play card opens by itself the first time the player meets the kind, once:
// the store remembers it, also across a restart.
TEST_F(WayBack, TheHowToPlayCardOpensOnTheFirstMeetingOfEachKindOnly) {
    world.store().SetInt("HOWTO2", 1);  // met in an earlier run
    EnterPlay();
    EXPECT_TRUE(Shown("HowToPlay1"));
    EXPECT_EQ(world.store().GetInt("HOWTO1"), 1);
    world.FindByName("HowToPlay1")
        ->Find("HowToPlayClose")
        ->GetComponent<engine::Button>()
        ->onClick.front()();
    auto* controller = Controller::Instance.get();
    ASSERT_NE(controller, nullptr);
    controller->ReturnToMenu();
    controller->Play();
    world.StepFrames(2);
    EXPECT_TRUE(Shown("Game1"));
    EXPECT_FALSE(Shown("HowToPlay1"));  // met already
    // Game 2 was met before; game 3 is new.
    struct Case {
        int general;
        const char* panel;
        const char* card;
        bool opens;
    } cases[] = {{1, "Game2", "HowToPlay2", false}, {2, "Game3", "HowToPlay3", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        controller->ReturnToMenu();
        Controller::IndexLevelGenerale = c.general;
        Controller::IndexLevelInGame2 = 0;
        Controller::IndexLevelInGame3 = 0;
        controller->Play();
        world.StepFrames(2);
        ASSERT_TRUE(Shown(c.panel));
        EXPECT_EQ(Shown(c.card), c.opens);
        // And the button on the panel opens it at any time.
        Object* button = world.FindByName(c.panel)->Find("HowToPlayButton");
        ASSERT_NE(button, nullptr);
        button->GetComponent<engine::Button>()->onClick.front()();
        EXPECT_TRUE(Shown(c.card));
        world.FindByName(c.card)
            ->Find("HowToPlayClose")
            ->GetComponent<engine::Button>()
            ->onClick.front()();
    }
    EXPECT_EQ(world.store().GetInt("HOWTO3"), 1);
}

TEST_F(WayBack, OnTheStartMenuItAsksAndOnTheMapItGoesToTheStartMenu) {
    PressBack();
    EXPECT_TRUE(Shown("QuitConfirm"));
    EXPECT_FALSE(world.recordingPlatform().quitRequested);
    world.FindByName("QuitNo")->GetComponent<engine::Button>()->onClick.front()();
    world.LoadSceneNow("Stages");
    world.StepFrames(2);
    PressBack();
    EXPECT_EQ(world.sceneName(), "Menu");
}

}  // namespace
