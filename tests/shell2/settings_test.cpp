// The settings panel: its switches and images, back, home and quit, and the button that opens it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/ad_manager.h"
#include "engine/gesture.h"
#include "engine/log.h"
#include "engine/shared_state.h"
#include "engine/world.h"
#include "kinds/kinds.h"
#include "progression/admob_native.h"
#include "shell/controller.h"
#include "shell/settings_panel.h"
#include "shell/sounds.h"
#include "shell/viewer_setting.h"

namespace {

using engine::Object;
using engine::World;
using shell::Controller;
using shell::PanelSettingScripte;

// Everything the adverts and the device were asked, in order.
using Calls = std::vector<std::string>;

// Banner and rewarded calls go into the list shared with the device. Interstitial calls leave no
// entry, so a test comparing the whole list never has to allow for them.
struct FakeAds final : ads::AdvertisingClient {
    struct Banner final : ads::BannerView {
        Calls* calls;
        explicit Banner(Calls* c) : calls(c) {}
        // This fake has no separate show step, so loading the banner is what the tests read as the
        // banner appearing.
        void LoadAd(const ads::AdRequest&) override { calls->push_back("banner shown"); }
        void Hide() override { calls->push_back("banner hidden"); }
        void Destroy() override { calls->push_back("banner destroyed"); }
    };
    struct Interstitial final : ads::InterstitialAd {
        void LoadAd(const ads::AdRequest&) override {}
        // The interstitial never reports itself loaded, so code that checks before showing it
        // finds nothing to show.
        bool IsLoaded() const override { return false; }
        void Show() override {}
        void Destroy() override {}
    };
    struct Rewarded final : ads::RewardedAd {
        Calls* calls;
        explicit Rewarded(Calls* c) : calls(c) {}
        void LoadAd(const ads::AdRequest&) override {}
        // Loading a rewarded advert reports nothing back. A test that needs one ready has to call
        // the manager's OnAdLoadedEvent itself.
        void Show() override { calls->push_back("rewarded shown"); }
    };
    explicit FakeAds(Calls* c) : calls(c) {}
    ads::AdSize AnchoredAdaptivePortraitSize(int width) override { return {width, 160}; }
    std::shared_ptr<ads::BannerView> CreateBanner(const std::string&, ads::AdSize,
                                                  ads::AdPosition) override {
        // Recorded at creation, before any load, so a new banner leaves "banner requested"
        // followed by "banner shown".
        calls->push_back("banner requested");
        return std::make_shared<Banner>(calls);
    }
    std::shared_ptr<ads::InterstitialAd> CreateInterstitial(const std::string&) override {
        return std::make_shared<Interstitial>();
    }
    std::shared_ptr<ads::RewardedAd> CreateRewarded(const std::string&) override {
        return std::make_shared<Rewarded>(calls);
    }
    Calls* calls;
};

// Writes to the same list as the adverts, which lets a test check the order between the two, such
// as the banner going before the quit.
struct FakeDevice final : engine::Platform {
    explicit FakeDevice(Calls* c) : calls(c) {}
    void OpenURL(const std::string& url) override { calls->push_back("open " + url); }
    void Vibrate() override { calls->push_back("vibrate"); }
    void Quit() override { calls->push_back("quit"); }
    Calls* calls;
};

// "All" in small: the controller, the menu, three game panels with a settings button each, the
// settings panel over them and an ad manager.
class SettingsTest : public ::testing::Test {
  protected:
    // The ad manager's instance and client are static and outlive a test, as does the controller's
    // state, so leftovers are cleared before anything is built. The client and platform are in
    // place before any scene exists.
    void SetUp() override {
        engine::ResetSharedState();
        ads::AdManager::instance.reset();
        ads::AdManager::client = &ads;
        world.SetPlatform(&device);
    }
    // The client points at a member of this fixture, which is about to be destroyed, so the static
    // pointer must not keep it.
    void TearDown() override { ads::AdManager::client = nullptr; }

    // generalLevels sets the length of the controller's Games list, so a test can shorten the
    // schedule and then point the level index past its end. The links between the objects are
    // filled in while the scope is open, before the first frame.
    void Build(int generalLevels = 9) {
        {
            World::BuildScope scope(world);
            Object& root = world.CreateObject("Controller");
            controller = &root.AddComponent<Controller>();
            controller->Games.assign(generalLevels, 0);
            controller->kinds = kinds::All();
            menu = &world.CreateObject("MenuPanel", &root);
            Object& all = world.CreateObject("AllPanel", &root);
            for (int i = 0; i < 3; ++i)
                games[i] = &world.CreateObject("Game" + std::to_string(i + 1), &all);
            controller->MenuPanel = menu;
            controller->AllPanel = &all;
            controller->Game1 = games[0];
            controller->Game2 = games[1];
            controller->Game3 = games[2];
            panel = &shell::BuildSettingsPanel(world, all);
            for (int i = 0; i < 3; ++i)
                openers[i] = &shell::AddSettingsButton(world, *games[i], *panel, {900, 120});
            world.CreateObject("AdManager").AddComponent<ads::AdManager>();
        }
        settings = panel->GetComponent<PanelSettingScripte>();
        // One frame lets the scene start. The list is cleared afterwards, so calls made during
        // start-up do not count against the test.
        world.StepFrames(1);
        calls.clear();
    }

    // Taps the middle of the object through the gesture system, so the press has to reach it as a
    // player's would. A fatal assertion leaves only this helper; the calling test carries on.
    void Tap(const Object& o) {
        ASSERT_TRUE(o.activeInHierarchy()) << o.name() << " is not on screen";
        engine::Gestures g;
        g.Tap(o.WorldRect().Center());
        g.Run(world);
    }
    Object& Find(const char* name) {
        Object* o = panel->Find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    // Plays the current level and opens the settings from its panel.
    void OpenSettingsInGame() {
        // The caller chooses the level by setting IndexLevelGenerale first. Kinds count from 1 and
        // the openers from 0, so kind 1 uses openers[0], the button on Game1.
        controller->Play();
        int kind = controller->KindAt(Controller::IndexLevelGenerale);
        ASSERT_GE(kind, 1);
        Tap(openers[kind - 1]->object());
        ASSERT_TRUE(panel->activeInHierarchy());
        // The frame gives the switch images time to update. Clearing the list removes what
        // starting the level recorded, leaving only what the test does next.
        world.StepFrames(1);
        calls.clear();
    }
    std::string SoundSprite() { return settings->soundImage->sprite; }
    std::string VibrationSprite() { return settings->vibrationImage->sprite; }

    // Order matters here: ads and device take the address of calls, and members are destroyed in
    // reverse, so the world goes first while the fakes and the list it may still use are alive.
    Calls calls;
    FakeAds ads{&calls};
    FakeDevice device{&calls};
    World world;
    Controller* controller = nullptr;
    Object* menu = nullptr;
    Object* games[3] = {};
    engine::Button* openers[3] = {};
    Object* panel = nullptr;
    PanelSettingScripte* settings = nullptr;
};

TEST_F(SettingsTest, PanelStartsHiddenAndEachGamesButtonOpensIt) {
    Build();
    EXPECT_FALSE(panel->activeSelf());
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Controller::IndexLevelGenerale = level;
        OpenSettingsInGame();
        // Called directly rather than tapped. The panel has to be hidden again before the next
        // round, or that round's opening would prove nothing.
        settings->Back();
        EXPECT_FALSE(panel->activeSelf());
    }
}

TEST_F(SettingsTest, SwitchImagesFollowTheSwitchesInTheNextFrame) {
    Build();
    OpenSettingsInGame();
    EXPECT_EQ(SoundSprite(), "on");
    EXPECT_EQ(VibrationSprite(), "on");

    Tap(Find("SoundSwitch"));
    EXPECT_FALSE(Controller::sound);
    EXPECT_TRUE(Controller::vibration);
    // The flag changes with the tap itself, but the image is only brought up to date by a frame,
    // so the sprite is read after stepping.
    world.StepFrames(1);
    EXPECT_EQ(SoundSprite(), "off");
    EXPECT_EQ(VibrationSprite(), "on");

    Tap(Find("VibrationSwitch"));
    world.StepFrames(1);
    EXPECT_FALSE(Controller::vibration);
    EXPECT_EQ(VibrationSprite(), "off");

    // Changed from elsewhere while the panel is open: the image still follows.
    Controller::sound = true;
    world.StepFrames(1);
    EXPECT_EQ(SoundSprite(), "on");
}

TEST_F(SettingsTest, SoundPressedTwiceIsOnAndANewLaunchStartsWithBothOn) {
    Build();
    OpenSettingsInGame();
    Tap(Find("SoundSwitch"));
    Tap(Find("SoundSwitch"));
    EXPECT_TRUE(Controller::sound);

    Tap(Find("SoundSwitch"));
    Tap(Find("VibrationSwitch"));
    ASSERT_FALSE(Controller::sound);
    // A relaunch: the controller loads the progress again, and the switches are not kept.
    controller->LoadProgress(world.store());
    EXPECT_TRUE(Controller::sound);
    EXPECT_TRUE(Controller::vibration);
}

TEST_F(SettingsTest, SoundOffSilencesTheScoreCountUp) {
    Build();
    // The success panel's count-up from 0 to 5 plays one tick per value while sound is on.
    progression::AdmobNative* success = nullptr;
    {
        World::BuildScope scope(world);
        Object& o = world.CreateObject("Success");
        o.AddComponent<engine::SoundPlayer>();
        success = &o.AddComponent<progression::AdmobNative>();
        success->ScoreSound = shell::sounds::kScoreTick;
    }
    world.StepFrames(1);
    // Counts by clip name, so other sounds played meanwhile do not disturb the number.
    auto ticks = [&] {
        auto& played = world.recordingAudio().played;
        return std::count(played.begin(), played.end(), shell::sounds::kScoreTick.name);
    };
    Controller::score = 5;
    success->RequestNative();
    world.StepSeconds(1);
    // Both ends of the count are heard: 0, 1, 2, 3, 4 and 5 make six ticks.
    ASSERT_EQ(ticks(), 6);

    OpenSettingsInGame();
    Tap(Find("SoundSwitch"));
    world.recordingAudio().played.clear();
    Controller::score = 10;
    success->RequestNative();
    world.StepSeconds(1);
    // Zero ticks would also result from a count that never started, so the test checks as well
    // that it has finished and reached the new score.
    EXPECT_FALSE(success->counting());
    EXPECT_EQ(ticks(), 0);
    EXPECT_EQ(Controller::First_Score, 10);  // the count-up ran, silently
}

TEST_F(SettingsTest, BackToPlayAsksForABannerOnlyDuringAWordSwipeLevel) {
    struct Case {
        int level;
        bool banner;
    } cases[] = {{0, true}, {1, false}, {2, false}, {3, true}};
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Controller::IndexLevelGenerale = c.level;
        OpenSettingsInGame();
        Tap(Find("SettingsBack"));
        EXPECT_FALSE(panel->activeSelf());
        // The whole list is compared, so the order counts too: the old banner is destroyed before
        // the new one is requested. OpenSettingsInGame empties the list on each round.
        EXPECT_EQ(calls, c.banner ? Calls({"banner destroyed", "banner requested", "banner shown"})
                                  : Calls{});
    }
}

TEST_F(SettingsTest, BackToPlayPastTheScheduleAsksForNoBanner) {
    // Three levels give valid indexes 0 to 2, so 7 lies outside the schedule. The panel is
    // switched on directly because no level is played here.
    Build(3);
    settings->object().SetActive(true);
    Controller::IndexLevelGenerale = 7;  // a damaged index
    settings->HideSettingPanel();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(calls, Calls{});
}

TEST_F(SettingsTest, CornerCloseOnlyHidesThePanel) {
    Build();
    OpenSettingsInGame();
    Tap(Find("SettingsClose"));
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(games[0]->activeInHierarchy());
    // Unlike SettingsBack, which can replace the banner, this button must leave the adverts alone,
    // and the game underneath stays active.
    EXPECT_EQ(calls, Calls{});
}

TEST_F(SettingsTest, HomeReturnsToTheMenuShowingALoadedAdvert) {
    Build();
    // The manager exists only after Build, and the advert has to be ready before home is pressed.
    ads::AdManager::instance->OnAdLoadedEvent();  // a rewarded advert is ready
    OpenSettingsInGame();
    Tap(Find("SettingsHome"));
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(menu->activeInHierarchy());
    for (Object* g : games) EXPECT_FALSE(g->activeInHierarchy());
    // Only the presence of the rewarded advert is checked, so other calls made on the way home do
    // not matter.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "rewarded shown"), calls.end());
}

TEST_F(SettingsTest, QuitRemovesTheBannerBeforeQuitting) {
    Build();
    OpenSettingsInGame();
    Tap(Find("SettingsQuit"));
    // Quit must come last, since nothing can be relied on to run after it.
    EXPECT_EQ(calls, (Calls{"banner hidden", "banner destroyed", "quit"}));
}

TEST_F(SettingsTest, WithoutControllerOrAdManagerTheButtonsStillWork) {
    {
        World::BuildScope scope(world);
        Object& root = world.CreateObject("Root");
        panel = &shell::BuildSettingsPanel(world, root);
    }
    settings = panel->GetComponent<PanelSettingScripte>();
    panel->SetActive(true);
    world.StepFrames(1);
    // Created after the start-up frame, so the count below covers only the button calls. Hiding
    // and going home add a line each; quitting adds none and still reaches the device.
    engine::RecordingLog log;
    settings->HideSettingPanel();
    EXPECT_FALSE(panel->activeSelf());
    panel->SetActive(true);
    settings->Home();
    EXPECT_FALSE(panel->activeSelf());
    settings->Quit();
    EXPECT_EQ(calls, Calls{"quit"});
    EXPECT_EQ(log.lines().size(), 2u);  // one line each for the missing controller
}

TEST_F(SettingsTest, OpenerWithNoPanelSaysSoAndDoesNothing) {
    Object* opener = nullptr;
    {
        World::BuildScope scope(world);
        opener = &world.CreateObject("Opener");
        opener->AddComponent<shell::viewerSetting>();
    }
    // In place before the first frame, so the single line is the total for start-up and the call
    // together.
    engine::RecordingLog log;
    world.StepFrames(1);
    opener->GetComponent<shell::viewerSetting>()->ViewerSettingPanel();
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
