// The game shell: progress loading, the schedule, switching panels and the advert-now rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <random>

#include "ads/ad_manager.h"
#include "ads/simulated_client.h"
#include "engine/log.h"
#include "engine/shared_state.h"
#include "engine/store.h"
#include "engine/world.h"
#include "kinds/kinds.h"
#include "shell/controller.h"
#include "shell/links.h"
#include "shell/menus.h"
#include "text/display_form.h"
#include "text/utf.h"

namespace {

using engine::Object;
using engine::World;
using shell::Controller;

// An advertising client that records what the ad manager asks of it.
struct FakeAds final : ads::AdvertisingClient {
    // Loading puts the banner on screen at once, unless it was destroyed before. Destroy counts
    // calls, not banners: destroying the same banner twice adds two to the owner's count, and a
    // test below relies on that.
    struct Banner final : ads::BannerView {
        FakeAds* owner;
        bool shown = false, destroyed = false;
        explicit Banner(FakeAds* o) : owner(o) {}
        void LoadAd(const ads::AdRequest&) override { shown = !destroyed; }
        void Hide() override { shown = false; }
        void Destroy() override {
            shown = false;
            destroyed = true;
            ++owner->bannersDestroyed;
        }
    };
    struct Interstitial final : ads::InterstitialAd {
        FakeAds* owner;
        explicit Interstitial(FakeAds* o) : owner(o) {}
        void LoadAd(const ads::AdRequest&) override {}
        // Readiness is read from the owner at the moment of asking, so a test can switch it after
        // the manager has already created its interstitial.
        bool IsLoaded() const override { return owner->interstitialReady; }
        void Show() override { owner->shown.push_back("interstitial"); }
        void Destroy() override {}
    };
    struct Rewarded final : ads::RewardedAd {
        FakeAds* owner;
        explicit Rewarded(FakeAds* o) : owner(o) {}
        void LoadAd(const ads::AdRequest&) override {}
        void Show() override { owner->shown.push_back("rewarded"); }
    };
    ads::AdSize AnchoredAdaptivePortraitSize(int width) override { return {width, 160}; }
    std::shared_ptr<ads::BannerView> CreateBanner(const std::string&, ads::AdSize,
                                                  ads::AdPosition) override {
        // The banner keeps a raw pointer back to this client, so the client must outlive it.
        // Holding a shared pointer in the list lets a test look at a banner even after the manager
        // has let go of it.
        auto b = std::make_shared<Banner>(this);
        banners.push_back(b);
        return b;
    }
    std::shared_ptr<ads::InterstitialAd> CreateInterstitial(const std::string&) override {
        return std::make_shared<Interstitial>(this);
    }
    std::shared_ptr<ads::RewardedAd> CreateRewarded(const std::string&) override {
        return std::make_shared<Rewarded>(this);
    }
    int BannersOnScreen() const {
        int n = 0;
        // Adding a bool counts one for a banner that is shown and nothing for one that is hidden
        // or destroyed.
        for (auto& b : banners) n += b->shown;
        return n;
    }
    std::vector<std::shared_ptr<Banner>> banners;
    std::vector<std::string> shown;
    int bannersDestroyed = 0;
    bool interstitialReady = false;
};

// A small "All": the controller with its menu, container and three game panels, and an ad manager.
struct Shell {
    // Plain pointers into the world that built the objects, so they must not be used once that
    // world is gone.
    Object* menu;
    Object* all;
    Object* games[3];
    Controller* controller;
};

Shell BuildShell(World& world, int generalLevels) {
    Shell s{};
    // The scope stays open until the function returns, so the panels and kinds can be filled in
    // after AddComponent. When the caller gets the result, the menu is showing, the \"All\" panel
    // is hidden and the ad manager is registered, though no frame has run yet.
    World::BuildScope scope(world);
    Object& root = world.CreateObject("Controller");
    s.controller = &root.AddComponent<Controller>();
    // Only the number of entries matters here: it sets how many levels the schedule has, and the
    // nines are replaced during the first frame.
    s.controller->Games.assign(generalLevels, 9);  // overwritten at start
    s.controller->kinds = kinds::All();
    s.menu = &world.CreateObject("MenuPanel", &root);
    s.all = &world.CreateObject("AllPanel", &root);
    for (int i = 0; i < 3; ++i)
        s.games[i] = &world.CreateObject("Game" + std::to_string(i + 1), s.all);
    s.controller->MenuPanel = s.menu;
    s.controller->AllPanel = s.all;
    s.controller->Game1 = s.games[0];
    s.controller->Game2 = s.games[1];
    s.controller->Game3 = s.games[2];
    world.CreateObject("AdManager").AddComponent<ads::AdManager>();
    return s;
}

class ShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The controller's progress and the ad manager's registration are static, so they outlive
        // a single test. Without this reset a test would start from what the previous one left,
        // and a new ad manager would find the place taken.
        engine::ResetSharedState();
        ads::AdManager::instance.reset();
        ads::AdManager::PlayerNeedHelp = false;
        ads::AdManager::client = &fakeAds;
    }
    // The fake client is a member of the fixture and goes away with it, so the static pointer must
    // not be left aimed at it.
    void TearDown() override { ads::AdManager::client = nullptr; }
    // Declared before the world so that it is destroyed after it: banners and ads still held by
    // the world's ad manager point back to this client.
    FakeAds fakeAds;
    World world;
};

TEST_F(ShellTest, StartShowsTheMenuAndLoadsEveryKeyInto) {
    // Seven levels of the rotation 1, 2, 3 hold three of the first kind and two each of the
    // others. The second kind's index moves by two for a level, so its key holds 4, and the third
    // kind is stored under ARABA4. The values agree with each other, so loading keeps them as they
    // are.
    world.store().SetInt("ARABARA", 7);
    world.store().SetInt("ARABA1", 3);
    world.store().SetInt("ARABA2", 4);
    world.store().SetInt("ARABA4", 2);
    world.store().SetInt("SCORA", 55);
    world.store().SetInt("FORSA", 50);
    world.store().SetInt("ONETIME", 1);
    Controller::sound = Controller::vibration = false;  // switched off in an earlier run
    Shell s = BuildShell(world, 9);
    // Checked before the first frame: the right panel is showing as soon as building ends. The
    // stored progress is read after that, by the step below.
    EXPECT_TRUE(s.menu->activeInHierarchy());
    EXPECT_FALSE(s.all->activeSelf());
    world.StepFrames(1);
    EXPECT_EQ(Controller::IndexLevelGenerale, 7);
    EXPECT_EQ(Controller::IndexLevelInGame1, 3);
    EXPECT_EQ(Controller::IndexLevelInGame2, 4);
    EXPECT_EQ(Controller::IndexLevelInGame3, 2);
    EXPECT_EQ(Controller::score, 55);
    EXPECT_EQ(Controller::First_Score, 50);
    EXPECT_EQ(Controller::firstTime, 1);
    EXPECT_TRUE(Controller::sound);
    EXPECT_TRUE(Controller::vibration);
    EXPECT_TRUE(Controller::music);
    EXPECT_EQ(s.controller->object().dontDestroyOnLoad, true);
}

TEST_F(ShellTest, ScheduleOfSevenReadsTheRotationWithItsCounts) {
    Shell s = BuildShell(world, 7);
    world.StepFrames(1);
    EXPECT_EQ(s.controller->Games, (std::vector<int>{1, 2, 3, 1, 2, 3, 1}));
    const int counts[] = {3, 2, 2};
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(s.controller->HowMatchInGames(*kinds::ByNumber(k)), counts[k - 1])
            << "kind " << k;
    EXPECT_EQ(s.controller->zz, 2);
}

TEST_F(ShellTest, TheScheduleRotatesThroughTheKindsItIsGivenInTheirOrder) {
    // Two kinds, the third first: nothing about three kinds or their order is built in.
    const kit::PuzzleKind* const twoKinds[] = {kinds::ByNumber(3), kinds::ByNumber(1)};
    // After three levels of that rotation: two of the third kind, one of the first.
    world.store().SetInt("ARABARA", 3);
    world.store().SetInt("ARABA1", 1);
    world.store().SetInt("ARABA4", 2);
    engine::RecordingLog log;
    Shell s = BuildShell(world, 5);
    // Replacing the kinds after building still works because the schedule is laid out in the first
    // frame. Done after that step, it would come too late for the schedule checked below.
    s.controller->kinds = twoKinds;
    s.controller->endless = true;
    world.StepFrames(1);
    // The streamed message is evaluated only when the check fails, and then there is at least one
    // line, so front() is not called on an empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    EXPECT_EQ(Controller::IndexLevelInGame1, 1);
    EXPECT_EQ(Controller::IndexLevelInGame3, 2);
    EXPECT_EQ(s.controller->Games, (std::vector<int>{3, 1, 3, 1, 3}));
    EXPECT_EQ(s.controller->zz, 1);
    EXPECT_EQ(s.controller->HowMatchInGames(*twoKinds[0]), 3);
    // A kind outside the rotation has no levels; asking for its count gives 0 instead of an error.
    EXPECT_EQ(s.controller->HowMatchInGames(*kinds::ByNumber(2)), 0);
    // The schedule has five entries, so levels 6 and 7 lie past its end. With endless set the
    // rotation simply goes on: even levels take the first kind given and odd ones the second.
    EXPECT_EQ(s.controller->KindOf(6), twoKinds[0]);
    EXPECT_EQ(s.controller->KindOf(7), twoKinds[1]);
    // The general level is 3, an odd one, so the kind is number 1 and its own panel opens. Panels
    // follow the kind's number, not its place in the rotation.
    s.controller->Play();
    EXPECT_TRUE(s.games[0]->activeInHierarchy());
    EXPECT_FALSE(s.games[2]->activeInHierarchy());
}

TEST_F(ShellTest, WithoutKindsNoLevelIsPlayedAndTheMenuStays) {
    engine::RecordingLog log;
    Shell s = BuildShell(world, 3);
    s.controller->kinds = {};
    world.StepFrames(1);
    // This check can fail with nothing logged at all, so the message tests for an empty list
    // before it reads the first line.
    EXPECT_TRUE(log.Contains("no puzzle kinds")) << (log.lines().empty() ? "" : log.lines()[0]);
    EXPECT_EQ(s.controller->KindOf(0), nullptr);
    s.controller->Play();
    EXPECT_TRUE(s.menu->activeSelf());
    for (auto* g : s.games) EXPECT_FALSE(g->activeInHierarchy());
}

TEST_F(ShellTest, PlayShowsThePanelOfTheCurrentLevelsKind) {
    struct Case {
        int level;
        int shown;
    } cases[] = {{0, 0}, {4, 1}, {5, 2}, {6, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // Progress is static and the new world has its own store, so both must start afresh for
        // the level stored below to be the one that is played.
        engine::ResetSharedState();
        World w;
        w.store().SetInt("ARABARA", c.level);
        Shell s = BuildShell(w, 9);
        w.StepFrames(1);
        s.controller->Play();
        EXPECT_FALSE(s.menu->activeSelf());
        EXPECT_TRUE(s.all->activeSelf());
        // The expected panel is counted from 0 and is the level modulo three: level 4 gives 1, the
        // second panel, and level 6 is back at 0.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(s.games[i]->activeInHierarchy(), i == c.shown) << "panel " << i + 1;
        s.controller->ReturnToMenu();
        EXPECT_TRUE(s.menu->activeSelf());
        // Returning hides the panels at least through their parent, which is why activity in the
        // hierarchy is checked and not each panel's own switch.
        for (auto* g : s.games) EXPECT_FALSE(g->activeInHierarchy());
    }
}

TEST_F(ShellTest, PlayAfterTheLastLevelStaysOnTheMenuWithOneLogLine) {
    world.store().SetInt("ARABARA", 3);
    Shell s = BuildShell(world, 3);
    world.StepFrames(1);
    // Created after the first frame, so lines written while loading do not count and the single
    // line expected below comes from Play.
    engine::RecordingLog log;
    s.controller->Play();
    EXPECT_TRUE(s.menu->activeSelf());
    EXPECT_FALSE(s.all->activeSelf());
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(ShellTest, PlayAndReturnRequestABannerReplacingTheOldOne) {
    Shell s = BuildShell(world, 3);
    world.StepFrames(1);  // the ad manager's first run asks for one
    ASSERT_EQ(fakeAds.banners.size(), 1u);
    s.controller->Play();
    s.controller->ReturnToMenu();
    EXPECT_EQ(fakeAds.banners.size(), 3u);
    // Three banners were asked for, one each by the first frame, Play and ReturnToMenu. Every
    // older one must have been hidden or destroyed by the time its successor loads.
    EXPECT_EQ(fakeAds.BannersOnScreen(), 1);
    EXPECT_TRUE(fakeAds.banners.back()->shown);
}

TEST_F(ShellTest, ReturnToMenuFollowsTheAdvertNowRule) {
    struct Case {
        bool reward, interstitial;
        std::vector<std::string> shown;
    } cases[] = {{true, true, {"rewarded"}},
                 {false, true, {"interstitial"}},
                 {true, false, {"rewarded"}},
                 {false, false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.reward) + std::to_string(c.interstitial));
        engine::ResetSharedState();
        // While an ad manager is registered a second one does not replace it, so the registration
        // is cleared to let this pass's own manager take it.
        ads::AdManager::instance.reset();
        // Declared ahead of the world so that it is still there while the world and its ad manager
        // are destroyed at the end of the pass.
        FakeAds fake;
        ads::AdManager::client = &fake;
        World w;
        Shell s = BuildShell(w, 3);
        w.StepFrames(1);
        auto* manager = ads::AdManager::instance.get();
        ASSERT_NE(manager, nullptr);
        // Set after the first frame, so nothing done at start can overwrite them. An interstitial
        // needs both the manager's flag and the client's own answer, so the two are kept equal.
        manager->RewardLoaded = c.reward;
        manager->InterstitielLoaded = c.interstitial;
        fake.interstitialReady = c.interstitial;
        s.controller->Play();
        s.controller->ReturnToMenu();
        // The whole list is compared: it also shows that Play brought up no advert, and that a
        // reward advert shuts out an interstitial that is ready too.
        EXPECT_EQ(fake.shown, c.shown);
        EXPECT_TRUE(s.menu->activeSelf());
    }
    ads::AdManager::client = &fakeAds;
}

TEST_F(ShellTest, LoadingTheControllersSceneAgainLeavesOneController) {
    world.RegisterScene("All", [](World& w) { BuildShell(w, 3); });
    world.LoadSceneNow("All");
    world.StepFrames(1);
    Controller* first = Controller::Instance.get();
    ads::AdManager* firstAds = ads::AdManager::instance.get();
    world.LoadScene("All");
    world.StepFrames(2);
    int controllers = 0;
    // BuildShell creates the controller's object without a parent, so a search through the roots
    // finds any second one.
    for (auto& root : world.roots())
        if (root->GetComponent<Controller>()) ++controllers;
    EXPECT_EQ(controllers, 1);
    EXPECT_EQ(Controller::Instance.get(), first);
    EXPECT_EQ(ads::AdManager::instance.get(), firstAds);  // the newcomer is not registered
}

TEST_F(ShellTest, LeavingAllHidesTheSurvivingPanelsAndComingBackShowsTheMenu) {
    Shell first{};
    world.RegisterScene("All", [&first](World& w) {
        Shell s = BuildShell(w, 3);
        // The scene's function runs again when \"All\" is loaded a second time. Keeping the first
        // result matters, because the objects of the later build belong to the controller that
        // gives way, and their pointers would not be the surviving panels.
        if (!first.controller) first = s;
    });
    world.RegisterScene("Stages", [](World& w) { w.CreateObject("StagesScreen"); });
    world.LoadSceneNow("All");
    world.StepFrames(1);
    first.controller->Play();
    ASSERT_TRUE(first.games[0]->activeInHierarchy());

    world.LoadScene("Stages");
    world.StepFrames(2);
    EXPECT_FALSE(first.menu->activeInHierarchy());
    EXPECT_FALSE(first.all->activeInHierarchy());

    world.LoadScene("All");
    world.StepFrames(2);
    EXPECT_EQ(Controller::Instance.get(), first.controller);
    // Play had hidden the menu before the scene was left, so coming back does more than restore
    // the earlier state: it returns to the menu with the game panels closed.
    EXPECT_TRUE(first.menu->activeInHierarchy());
    for (auto* g : first.games) EXPECT_FALSE(g->activeInHierarchy());
}

TEST_F(ShellTest, DamagedProgressFileIsKeptAsideAndTheGameStarts) {
    // The process number keeps test programs running side by side out of each other's folder.
    auto dir =
        std::filesystem::temp_directory_path() / ("bexani-shell-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        std::ofstream out(dir / "progress.db", std::ios::binary);
        // A fixed seed gives the same bytes on every run, so a failure can be repeated. The block
        // around it closes the file before the store opens it.
        std::mt19937 random(3);
        for (int i = 0; i < 8192; ++i) out.put(static_cast<char>(random()));
    }
    engine::RecordingLog log;
    world.SetStore(engine::OpenSqliteStore(dir / "progress.db"));
    EXPECT_TRUE(log.Contains("damaged"));
    bool keptAside = false;
    for (auto& entry : std::filesystem::directory_iterator(dir))
        keptAside |= entry.path().filename().string().find("progress.db.damaged-") == 0;
    EXPECT_TRUE(keptAside);
    Shell s = BuildShell(world, 3);
    world.StepFrames(1);
    s.controller->Play();
    EXPECT_TRUE(s.games[0]->activeInHierarchy());
    // A fresh store starts at 0, so one point makes 1. Reading it back through a second store
    // shows that it reached the new file and not just the first store's memory.
    Controller::GainPoint(world.store());
    world.store().Flush();
    auto reopened = engine::OpenSqliteStore(dir / "progress.db");
    EXPECT_EQ(reopened->GetInt("SCORA"), 1);
    std::filesystem::remove_all(dir);
}

TEST_F(ShellTest, SecondAdManagerLeavesTheFirstRegistered) {
    BuildShell(world, 3);
    auto* first = ads::AdManager::instance.get();
    ASSERT_NE(first, nullptr);
    // Neither manager has run a frame here, so registration is settled when the component is added
    // and its object built, not at the first update.
    world.CreateObject("Another").AddComponent<ads::AdManager>();
    EXPECT_EQ(ads::AdManager::instance.get(), first);
}

TEST_F(ShellTest, DestroyThenRequestShowsOneNewBanner) {
    BuildShell(world, 3);
    world.StepFrames(1);
    auto* manager = ads::AdManager::instance.get();
    manager->DestroyBannerAd();
    EXPECT_EQ(fakeAds.BannersOnScreen(), 0);
    manager->RequestBannerAd();
    EXPECT_EQ(fakeAds.BannersOnScreen(), 1);
    EXPECT_EQ(fakeAds.bannersDestroyed, 2);  // destroyed again, harmlessly, before the new one
}

TEST_F(ShellTest, ButtonsOpenTheirOwnAddressesAndQuit) {
    Shell s = BuildShell(world, 3);
    auto& begin = world.CreateObject("StartMenu").AddComponent<shell::Begin>();
    world.StepFrames(1);
    const shell::Links& links = shell::Links::Current();
    // A reference to the platform's own record, so addresses opened by the calls below appear in
    // it, in the order of the calls.
    auto& opened = world.recordingPlatform().opened;
    s.controller->Rate();
    s.controller->More();
    begin.Rate();
    begin.Privacy();
    EXPECT_EQ(opened,
              (std::vector<std::string>{links.rate, links.more, links.storePage, links.privacy}));
    EXPECT_FALSE(world.recordingPlatform().quitRequested);
    s.controller->Quitt();
    EXPECT_TRUE(world.recordingPlatform().quitRequested);
}

TEST_F(ShellTest, OnlyHttpsAddressesAreOpened) {
    engine::RecordingLog log;
    for (const char* url : {"http://example.com", "javascript:alert(1)", "file:///etc/passwd", ""})
        shell::OpenLink(world.recordingPlatform(), url);
    EXPECT_TRUE(world.recordingPlatform().opened.empty());
    // One line for each address refused, so the four refusals can be told apart from calls that
    // did nothing.
    EXPECT_EQ(log.lines().size(), 4u);
    shell::OpenLink(world.recordingPlatform(), "https://example.com/x");
    EXPECT_EQ(world.recordingPlatform().opened,
              (std::vector<std::string>{"https://example.com/x"}));
}

TEST(SimulatedAdSettingsTest, ParsesKnownKeysAndRejectsTheRest) {
    ads::SimulatedAdSettings settings;
    std::string error;
    EXPECT_TRUE(settings.Parse("fill=0,latency=2,order=closefirst,reward=1", &error)) << error;
    EXPECT_EQ(settings.fill, 0);
    EXPECT_EQ(settings.latency, 2);
    // The order key decides whether the reward comes after closing; the reward key is a separate
    // number and does not set this.
    EXPECT_TRUE(settings.rewardAfterClose);
    // Number parsers commonly accept \"nan\" and \"inf\" as values, and NaN compares false with
    // both ends of a range, so a check such as x < 0 || x > 1 would let it through. These
    // spellings must be turned down explicitly.
    for (const char* bad :
         {"fill=2", "colour=3", "latency=x", "order=sideways", "fill=nan", "latency=NAN",
          "seed=nan", "reward=inf", "latency=-inf", "showfail=-nan", "fill="}) {
        // Fresh settings for each text, so nothing taken from an earlier one can affect the
        // result.
        ads::SimulatedAdSettings s;
        error.clear();
        EXPECT_FALSE(s.Parse(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

// The controller's and the start menu's Rate buttons each open their own page.
TEST_F(ShellTest, TheTwoRateButtonsOpenDifferentHttpsPages) {
    Shell s = BuildShell(world, 3);
    auto& begin = world.CreateObject("StartMenu").AddComponent<shell::Begin>();
    world.StepFrames(1);
    auto& opened = world.recordingPlatform().opened;
    s.controller->Rate();
    begin.Rate();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_NE(opened[0], opened[1]);
    // Searching backwards from position 0 can match at the very start only, which makes this a
    // test for a prefix.
    for (const auto& url : opened) EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
}

// Loading "All" again makes a second controller that removes itself; it must leave the switches
// and the progress the first one holds as they are.
TEST_F(ShellTest, ASecondControllerLeavesTheSwitchesAndProgressAlone) {
    world.RegisterScene("All", [](World& w) { BuildShell(w, 3); });
    world.LoadSceneNow("All");
    world.StepFrames(1);
    Controller::sound = false;
    Controller::vibration = false;
    Controller::music = false;
    Controller::score = 7;  // earned since the start, stored as it was earned
    world.store().SetInt("SCORA", 7);
    // The store has no such level, so a second controller that loaded progress before giving way
    // would put this back to 0 and lose the finished levels.
    Controller::IndexLevelGenerale = 2;  // not yet stored: the success panel is counting
    world.LoadScene("All");
    world.StepFrames(3);
    EXPECT_FALSE(Controller::sound);
    EXPECT_FALSE(Controller::vibration);
    EXPECT_FALSE(Controller::music);
    EXPECT_EQ(Controller::score, 7);
    EXPECT_EQ(Controller::IndexLevelGenerale, 2);
}

}  // namespace

namespace {

// ---- Loaded values that cannot be right
// ----------------------------------------------------------

using Values = std::map<std::string, int>;

// Keys missing from the stored values are not written and read as 0, while the repaired values
// list all six keys, so a repair that touches an unrelated key is caught as well.
struct RepairCase {
    const char* name;
    Values stored;
    Values repaired;   // every key the controller holds after loading
    const char* logs;  // part of the log line that names the repair, or "" for none
    // GoogleTest finds this through the argument's type and prints the case's name in place of its
    // raw bytes.
    friend void PrintTo(const RepairCase& c, std::ostream* os) { *os << c.name; }
};

constexpr int kMax = std::numeric_limits<int>::max();

// The schedule has 12 levels in the rotation 1, 2, 3, and the kind indexes must follow from the
// general one. At ARABARA 7 the kinds have had 3, 2 and 2 levels; ARABA2 counts two for a level,
// giving 3, 4 and 2. At ARABARA 10 they should be 4, 6 and 3, so a stored ARABA2 of 8 is exactly
// one level ahead, and level 10 belongs to that kind: the general index moves up to 11. An index
// further off is set back to fit instead.
const RepairCase kRepairCases[] = {
    {"ConsistentIsLeftAlone",
     {{"ARABARA", 7}, {"ARABA1", 3}, {"ARABA2", 4}, {"ARABA4", 2}, {"SCORA", 40}, {"FORSA", 38}},
     {{"ARABARA", 7}, {"ARABA1", 3}, {"ARABA2", 4}, {"ARABA4", 2}, {"SCORA", 40}, {"FORSA", 38}},
     ""},
    // Killed between the kind's index and the general one: that level was finished.
    {"CompletionCutShortIsFinished",
     {{"ARABARA", 10}, {"ARABA1", 4}, {"ARABA2", 8}, {"ARABA4", 3}, {"SCORA", 9}, {"FORSA", 9}},
     {{"ARABARA", 11}, {"ARABA1", 4}, {"ARABA2", 8}, {"ARABA4", 3}, {"SCORA", 9}, {"FORSA", 9}},
     "a completion cut short"},
    {"NegativeGeneralLevel",
     {{"ARABARA", -1}, {"SCORA", 3}, {"FORSA", 3}},
     {{"ARABARA", 0}, {"ARABA1", 0}, {"ARABA2", 0}, {"ARABA4", 0}, {"SCORA", 3}, {"FORSA", 3}},
     "ARABARA -1 is negative"},
    {"GeneralLevelFarPastTheSchedule",
     {{"ARABARA", kMax}, {"ARABA1", 4}, {"ARABA2", 8}, {"ARABA4", 3}},
     {{"ARABARA", 11}, {"ARABA1", 4}, {"ARABA2", 8}, {"ARABA4", 3}, {"SCORA", 0}, {"FORSA", 0}},
     "past the 12 levels"},
    {"KindIndexFarAhead",
     {{"ARABARA", 3}, {"ARABA1", 10000}, {"ARABA2", 2}, {"ARABA4", 1}},
     {{"ARABARA", 3}, {"ARABA1", 1}, {"ARABA2", 2}, {"ARABA4", 1}, {"SCORA", 0}, {"FORSA", 0}},
     "ARABA1 10000 does not follow from ARABARA 3"},
    {"KindIndexNegative",
     {{"ARABARA", 5}, {"ARABA1", 2}, {"ARABA2", -4}, {"ARABA4", 1}},
     {{"ARABARA", 5}, {"ARABA1", 2}, {"ARABA2", 4}, {"ARABA4", 1}, {"SCORA", 0}, {"FORSA", 0}},
     "ARABA2 -4 does not follow"},
    {"FirstScoreAboveScore",
     {{"SCORA", 10}, {"FORSA", 50}},
     {{"ARABARA", 0}, {"ARABA1", 0}, {"ARABA2", 0}, {"ARABA4", 0}, {"SCORA", 10}, {"FORSA", 10}},
     "FORSA 50 is above SCORA 10"},
    // Would make the count-up show a million values.
    {"FirstScoreFarBelowScore",
     {{"SCORA", 1000000}, {"FORSA", 0}},
     {{"ARABARA", 0},
      {"ARABA1", 0},
      {"ARABA2", 0},
      {"ARABA4", 0},
      {"SCORA", 1000000},
      {"FORSA", 1000000 - Controller::kMaxCountUp}},
     "FORSA 0 is negative or more than"},
    {"NegativeScores",
     {{"SCORA", -5}, {"FORSA", -7}},
     {{"ARABARA", 0}, {"ARABA1", 0}, {"ARABA2", 0}, {"ARABA4", 0}, {"SCORA", 0}, {"FORSA", 0}},
     "SCORA -5 is negative"},
};

TEST_F(ShellTest, WhenLevelsNeverEndProgressPastTheScheduleIsKept) {
    // Made levels go on past the schedule's end: a player there keeps their place.
    const Values stored{{"ARABARA", 120}, {"ARABA1", 40}, {"ARABA2", 80}, {"ARABA4", 40}};
    for (auto& [key, value] : stored) world.store().SetInt(key, value);
    engine::RecordingLog log;
    Shell s = BuildShell(world, 12);
    // Set before the first frame, since loading is where a level past the schedule would otherwise
    // be brought back into it.
    s.controller->endless = true;
    world.StepFrames(1);
    EXPECT_EQ(Controller::IndexLevelGenerale, 120);
    EXPECT_EQ(Controller::IndexLevelInGame2, 80);
    EXPECT_EQ(world.store().GetInt("ARABARA"), 120);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    // KindAt gives the kind's number, counted from 1: 120 is a multiple of three, so the rotation
    // starts over. A negative level has no kind and gives 0.
    EXPECT_EQ(s.controller->KindAt(120), 1);
    EXPECT_EQ(s.controller->KindAt(121), 2);
    EXPECT_EQ(s.controller->KindAt(-1), 0);
    s.controller->Play();
    EXPECT_TRUE(s.games[0]->activeInHierarchy());
}

// Joins the shell fixture, with its world and fake client, to a parameter, so each repair case
// runs as its own test from a clean state.
class LoadedProgress : public ShellTest, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(LoadedProgress, IsBroughtToTheNearestConsistentStateStoredAndPlayable) {
    const RepairCase& c = GetParam();
    for (auto& [key, value] : c.stored) world.store().SetInt(key, value);
    // Must exist before the first frame, because the repairs are made and logged while progress
    // loads.
    engine::RecordingLog log;
    Shell s = BuildShell(world, 12);
    world.StepFrames(1);
    const Values held = {{"ARABARA", Controller::IndexLevelGenerale},
                         {"ARABA1", Controller::IndexLevelInGame1},
                         {"ARABA2", Controller::IndexLevelInGame2},
                         {"ARABA4", Controller::IndexLevelInGame3},
                         {"SCORA", Controller::score},
                         {"FORSA", Controller::First_Score}};
    EXPECT_EQ(held, c.repaired);
    // The memory check alone is not enough: the repaired values must also be written back, or the
    // same damage would be found again at the next start.
    for (auto& [key, value] : c.repaired) EXPECT_EQ(world.store().GetInt(key), value) << key;
    if (*c.logs) {
        EXPECT_TRUE(log.Contains(c.logs)) << (log.lines().empty() ? "" : log.lines().front());
    } else {
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    }
    s.controller->Play();
    const int kind = s.controller->KindAt(Controller::IndexLevelGenerale);
    // Stops the test if no kind fits, since a kind of 0 would index the panels at -1 below.
    ASSERT_GE(kind, 1);
    EXPECT_TRUE(s.games[kind - 1]->activeInHierarchy());
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Stored, LoadedProgress, ::testing::ValuesIn(kRepairCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(ShellTest, TheScoreStopsAtItsLargestValue) {
    world.store().SetInt("SCORA", kMax - 1);
    // Equal to the score, so loading finds nothing to repair. The first point then reaches the
    // largest int, and the second would overflow it if the score did not stop there.
    world.store().SetInt("FORSA", kMax - 1);
    BuildShell(world, 3);
    world.StepFrames(1);
    Controller::GainPoint(world.store());
    Controller::GainPoint(world.store());
    EXPECT_EQ(Controller::score, kMax);
    EXPECT_EQ(world.store().GetInt("SCORA"), kMax);
}

}  // namespace

namespace {

// The menu tells the player when progress cannot be saved, and stops once it can.
class ProblemStore final : public engine::KeyValueStore {
  public:
    int32_t GetInt(std::string_view) override { return 0; }
    void SetInt(std::string_view, int32_t) override {}
    bool HasKey(std::string_view) override { return false; }
    void SetInts(std::span<const engine::KeyValue>) override {}
    // Returns the public field as it is now, so a test can make the trouble come and go between
    // frames.
    std::string Problem() override { return problem; }
    std::string problem;
};

TEST(ProgressWarningTest, NamesTheCauseInArabic) {
    struct Case {
        const char* problem;
        std::u16string_view cause;  // empty: no line at all
    };
    // The causes read, in English, \"not enough space\", \"the folder does not accept writing\"
    // and \"storage error\". Several system messages share a cause, so the player is told what to
    // do something about and not the raw text.
    const Case cases[] = {
        {"", u""},
        {"database or disk is full", u"لا مساحة كافية"},
        {"'SCORA': File too large", u"لا مساحة كافية"},
        {"attempt to write a readonly database", u"المجلد لا يقبل الكتابة"},
        {"cannot create folder /x/y: Not a directory", u"المجلد لا يقبل الكتابة"},
        {"disk I/O error", u"خطأ في التخزين"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        const std::u16string line = shell::ProgressWarning(c.problem);
        if (c.cause.empty()) {
            EXPECT_TRUE(line.empty());
        } else {
            // The line opens with the Arabic for \"Progress cannot be saved: \", and the cause may
            // stand anywhere in it.
            EXPECT_EQ(line.rfind(u"لا يمكن حفظ التقدم: ", 0), 0u);
            EXPECT_NE(line.find(c.cause), std::u16string::npos);
        }
    }
}

TEST(ProgressWarningTest, TheMenuShowsItWhileTheStoreCannotBeWritten) {
    World world;
    auto store = std::make_unique<ProblemStore>();
    // Taken before the pointer is moved into the world, which owns the store from then on; the
    // test needs it to change the problem later.
    ProblemStore* problems = store.get();
    world.SetStore(std::move(store));
    engine::Label* warning = nullptr;
    {
        World::BuildScope scope(world);
        Object& menu = world.CreateObject("Menu");
        warning = &world.CreateObject("Warning", &menu).AddComponent<engine::Label>();
        // Just the warning label is connected here, and the status test below connects just the
        // other one, so the component has to work with either alone.
        menu.AddComponent<shell::MenuStatus>().warning = warning;
    }
    world.StepFrames(1);
    EXPECT_TRUE(warning->text.empty());
    problems->problem = "database or disk is full";
    world.StepFrames(1);
    // The label holds the text in its display form, so the expected line must go through the same
    // conversion before the two are compared.
    EXPECT_EQ(warning->text, text::DisplayForm(shell::ProgressWarning(problems->problem)));
    problems->problem.clear();
    world.StepFrames(1);
    EXPECT_TRUE(warning->text.empty());
}

}  // namespace

namespace {

std::u16string StatusLine(int level, int score) {
    return text::DisplayForm(u"المستوى " + text::U16(std::to_string(level)) + u"   •   النقاط " +
                             text::U16(std::to_string(score)));
}

// The status line is worked out again only when what it shows changes: each step here changes
// one input (or the label behind its back) and the line must follow.
TEST(MenuStatusTest, TheStatusLineFollowsEveryChangeOfLevelAndScore) {
    // This test does not use the shell fixture, so it clears the static level and score itself.
    engine::ResetSharedState();
    World world;
    engine::Label* line = nullptr;
    {
        World::BuildScope scope(world);
        Object& menu = world.CreateObject("Menu");
        line = &world.CreateObject("Status", &menu).AddComponent<engine::Label>();
        menu.AddComponent<shell::MenuStatus>().label = line;
    }
    struct Step {
        const char* what;
        int level, score;
        bool overwrite = false;  // something else writes into the label first
    };
    // The order matters, because each step starts from the line the one before it left. Returning
    // to an earlier pair catches a stale result, and the overwritten label shows that comparing
    // level and score alone is not enough: the label's own text has to be checked too.
    const Step steps[] = {
        {"first frame at level 0, score 0", 0, 0},
        {"nothing changed", 0, 0},
        {"score up", 0, 15},
        {"level up", 1, 15},
        {"both change", 2, 40},
        {"back to an earlier pair", 1, 15},
        {"label overwritten, inputs unchanged", 1, 15, true},
        {"score down to zero", 1, 0},
        {"level 10 (two digits)", 10, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // There is no controller in this world, so the static values are set directly and nothing
        // else changes them before the frame runs.
        Controller::IndexLevelGenerale = s.level;
        Controller::score = s.score;
        if (s.overwrite) line->SetText(u"x");
        world.StepFrames(1);
        EXPECT_EQ(line->text, StatusLine(s.level, s.score));
    }
}

}  // namespace
