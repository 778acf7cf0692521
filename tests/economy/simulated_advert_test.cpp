// The shipped simulated advertising client under the ad manager and the economy: load latency and
// fill, full-screen overlays with their close control, the reward earned only by watching to the
// end, the reward and close events in either order, and failures to show.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ads/simulated_client.h"
#include "economy_fixture.h"
#include "engine/engine_fixture.h"
#include "engine/store.h"
#include "kit/canvas.h"

namespace economy_test {
namespace {

using ads::AdManager;
using economy::AideDisplayer;

class SimulatedAdvertTest : public EconomyScene {
  protected:
    // Builds the scene on a simulated client with these settings ("key=value,...").
    void BuildOn(const std::string& settings, int kind = 1) {
        sim = &world.CreateObject("Adverts").AddComponent<ads::SimulatedAdClient>();
        std::string error;
        ASSERT_TRUE(sim->settings.Parse(settings, &error)) << error;
        AdManager::client = sim;
        Build(kind);
    }
    engine::Object& Close() {
        engine::Object* close = sim->closeControl();
        EXPECT_NE(close, nullptr);
        return close ? *close : *menu;
    }
    void OpenRewardPanelAndWatch() {
        coins.reward->SetActive(true);
        Tap(*coins.reward->Find("WatchAdvert"));
    }

    ads::SimulatedAdClient* sim = nullptr;
};

TEST_F(SimulatedAdvertTest, AdvertsLoadAfterTheirLatency) {
    BuildOn("latency=0.5");
    world.StepSeconds(0.4f);
    EXPECT_FALSE(manager->RewardLoaded);
    EXPECT_FALSE(manager->InterstitielLoaded);
    EXPECT_FALSE(sim->bannerShown());
    world.StepSeconds(0.2f);
    EXPECT_TRUE(manager->RewardLoaded);
    EXPECT_TRUE(manager->InterstitielLoaded);
    EXPECT_TRUE(sim->bannerShown());
}

TEST_F(SimulatedAdvertTest, WithNoFillEveryLoadFailsAndIsAskedForAgainLessAndLessOften) {
    BuildOn("fill=0,latency=0.25");
    engine::RecordingLog log;
    Play();
    world.StepSeconds(40);
    // Failures 0.25 s after each request, the requests 2, 4, 8 and 16 s apart.
    int failures = 0;
    for (const auto& line : log.lines()) failures += line == "Inter Failed";
    EXPECT_GE(failures, 4);
    EXPECT_LE(failures, 5);
    EXPECT_FALSE(manager->RewardLoaded);
    EXPECT_FALSE(HintButton(1).GetComponent<engine::Button>()->interactable);
    OpenRewardPanelAndWatch();
    EXPECT_FALSE(sim->overlayShown());
    EXPECT_FALSE(AdManager::PlayerNeedHelp);
}

// As the desktop loop on a still screen: one long frame to whatever is due next, ordinary
// frames while anything changes, `each` after every frame. Returns the frames stepped.
int SleepThrough(engine::World& world, double seconds, const std::function<void()>& each = {}) {
    const double end = world.realTime() + seconds;
    int frames = 0;
    while (world.realTime() < end - 1e-6) {
        const double due = world.SecondsUntilNextFrame();
        const double left = end - world.realTime();
        world.Step(static_cast<float>(due > 0 ? std::min(due + 0.001, left) : 1.0 / 60));
        ++frames;
        if (each) each();
    }
    return frames;
}

TEST_F(SimulatedAdvertTest, ALoopAsleepBetweenDueTimesLoadsAndRetriesOnTime) {
    engine::testing::BlankCanvas canvas;
    world.canvas = &canvas;
    BuildOn("fill=0,latency=0.25");
    engine::RecordingLog log;
    Play();
    const int frames = SleepThrough(world, 40);
    EXPECT_LT(frames, 400) << "it never slept";
    // As at 60 frames a second: failures 0.25 s after each request, 2, 4, 8 and 16 s apart.
    int failures = 0;
    for (const auto& line : log.lines()) failures += line == "Inter Failed";
    EXPECT_GE(failures, 4);
    EXPECT_LE(failures, 5);
    world.canvas = nullptr;
}

TEST_F(SimulatedAdvertTest, ALoopAsleepWakesForEachSecondOfARewardCountdown) {
    engine::testing::BlankCanvas canvas;
    world.canvas = &canvas;
    BuildOn("latency=0.1,reward=3");
    Play();
    SleepThrough(world, 1);
    aide->Coins = 0;
    OpenRewardPanelAndWatch();
    ASSERT_TRUE(sim->overlayShown());
    // Every second shown in turn, then the reward: none skipped by a sleep past it.
    std::vector<std::u16string> shown{sim->CountdownText()};
    SleepThrough(world, 4, [&] {
        if (sim->CountdownText() != shown.back()) shown.push_back(sim->CountdownText());
    });
    EXPECT_EQ(shown.size(), 4u);
    Tap(Close());
    SleepThrough(world, 3);
    EXPECT_EQ(aide->Coins, economy::kCoinsPerAdvert) << "watched to its end while asleep";
    world.canvas = nullptr;
}

struct WatchCase {
    const char* order;
    float watchSeconds;
    bool paid;
};

class WatchTest : public SimulatedAdvertTest, public ::testing::WithParamInterface<WatchCase> {};

TEST_P(WatchTest, OnlyARewardedAdvertWatchedToItsEndPaysAndItPaysOnce) {
    const WatchCase& c = GetParam();
    BuildOn(std::string("latency=0.1,reward=1,order=") + c.order);
    Play();
    aide->Coins = 0;
    OpenRewardPanelAndWatch();
    ASSERT_TRUE(sim->overlayShown());
    engine::Object& close = Close();
    EXPECT_EQ(close.name(), "AdvertClose");
    const engine::Rect r = close.WorldRect();
    EXPECT_GE(r.w, 120);
    EXPECT_GE(r.h, 120);
    EXPECT_LT(r.y + r.h, kit::kCanvasHeight - 160);
    world.StepSeconds(c.watchSeconds);
    Tap(close);
    EXPECT_FALSE(sim->overlayShown());
    world.StepSeconds(3);
    EXPECT_EQ(aide->Coins, c.paid ? economy::kCoinsPerAdvert : 0);
    EXPECT_EQ(AdManager::PlayerNeedHelp, !c.paid);
    EXPECT_FALSE(manager->RewardRewarded);
    EXPECT_TRUE(manager->RewardLoaded);  // the next one has loaded
}

INSTANTIATE_TEST_SUITE_P(Orders, WatchTest,
                         ::testing::Values(WatchCase{"rewardfirst", 1.2f, true},
                                           WatchCase{"closefirst", 1.2f, true},
                                           WatchCase{"rewardfirst", 0.5f, false},
                                           WatchCase{"closefirst", 0.5f, false}));

TEST_F(SimulatedAdvertTest, TheRewardHeldUntilAfterTheCloseComesAStepLater) {
    BuildOn("latency=0.1,reward=0.5,order=closefirst");
    Play();
    OpenRewardPanelAndWatch();
    world.StepSeconds(0.7f);
    EXPECT_FALSE(manager->RewardRewarded);  // held back
    Tap(Close());
    EXPECT_TRUE(manager->RewardClosed);
    EXPECT_FALSE(manager->RewardRewarded);
    const int before = aide->Coins;
    world.StepFrames(1);
    EXPECT_TRUE(manager->RewardRewarded);
    world.StepFrames(1);
    EXPECT_FALSE(manager->RewardRewarded);
    EXPECT_FALSE(AdManager::PlayerNeedHelp);
    world.StepSeconds(2);
    EXPECT_EQ(aide->Coins, before + economy::kCoinsPerAdvert);
}

TEST_F(SimulatedAdvertTest, ARewardedAdvertThatFailsToShowIsReplaced) {
    BuildOn("latency=0.1,showfail=1");
    Play();
    OpenRewardPanelAndWatch();
    EXPECT_FALSE(sim->overlayShown());
    world.StepFrames(2);
    EXPECT_FALSE(manager->RewardLoaded);  // a new one is loading
    world.StepSeconds(0.2f);
    EXPECT_TRUE(manager->RewardLoaded);
    EXPECT_TRUE(AdManager::PlayerNeedHelp);
}

TEST_F(SimulatedAdvertTest, AnInterstitialNeverShowsOverAnotherAdvert) {
    BuildOn("latency=0.1,reward=0.5");
    Play();
    aide->Coins = 0;
    OpenRewardPanelAndWatch();
    ASSERT_TRUE(sim->overlayShown());
    engine::RecordingLog log;
    manager->ShowInterstitialAd();
    world.StepSeconds(0.7f);
    Tap(Close());
    world.StepSeconds(3);
    EXPECT_FALSE(log.Contains("Inter Opened"));
    EXPECT_FALSE(log.Contains("Inter Closed"));
    EXPECT_EQ(aide->Coins, economy::kCoinsPerAdvert);  // the rewarded advert closed and paid
}

TEST_F(SimulatedAdvertTest, AnInterstitialAskedForCoinsPaysWhenClosed) {
    BuildOn("latency=0.1");
    Play();
    aide->Coins = 0;
    manager->RewardLoaded = false;  // as if no rewarded advert had filled
    engine::RecordingLog log;
    OpenRewardPanelAndWatch();
    ASSERT_TRUE(sim->overlayShown());
    Tap(Close());
    world.StepSeconds(3);
    EXPECT_TRUE(log.Contains("Inter Opened"));
    EXPECT_TRUE(log.Contains("Inter Closed"));
    EXPECT_EQ(aide->Coins, economy::kCoinsPerAdvert);
}

TEST_F(SimulatedAdvertTest, FromTooFewCoinsToAHintByWatchingAnAdvert) {
    BuildOn("latency=0.1,reward=1");
    Play();
    aide->Coins = 5;
    Tap(HintButton(1));
    ASSERT_TRUE(coins.offer->activeInHierarchy());
    EXPECT_FALSE(Levels1().DisplayerAidePanel->activeSelf());
    Tap(*coins.offer->Find("EarnCoins"));
    EXPECT_FALSE(coins.offer->activeSelf());
    ASSERT_TRUE(coins.reward->activeInHierarchy());
    Tap(*coins.reward->Find("WatchAdvert"));
    ASSERT_TRUE(sim->overlayShown());
    world.StepSeconds(1.2f);
    Tap(Close());
    world.StepSeconds(3);
    EXPECT_EQ(aide->Coins, 5 + economy::kCoinsPerAdvert);
    EXPECT_FALSE(coins.reward->activeSelf());
    Tap(HintButton(1));
    EXPECT_TRUE(Levels1().DisplayerAidePanel->activeSelf());
    EXPECT_EQ(aide->Coins, 5);
}

// Coins watched for are written as soon as they land: a restart (a new store opened on the same
// file) starts from that balance, and a hint bought after it is kept too.
TEST_F(SimulatedAdvertTest, CoinsEarnedByWatchingOutliveARestart) {
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("coins-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "progress.db";
    world.SetStore(engine::OpenSqliteStore(file));
    BuildOn("latency=0.1,reward=1");
    Play();
    EXPECT_EQ(aide->Coins, economy::kStartCoins);  // no key yet: the authored start
    OpenRewardPanelAndWatch();
    world.StepSeconds(1.2f);
    Tap(Close());
    world.StepSeconds(3);
    const int earned = economy::kStartCoins + economy::kCoinsPerAdvert;
    ASSERT_EQ(aide->Coins, earned);
    world.store().Flush();
    EXPECT_EQ(engine::OpenSqliteStore(file)->GetInt(AideDisplayer::kCoinsKey), earned);
    Tap(HintButton(1));
    ASSERT_EQ(aide->Coins, earned - AideDisplayer::kHintPrice);
    world.store().Flush();
    EXPECT_EQ(engine::OpenSqliteStore(file)->GetInt(AideDisplayer::kCoinsKey),
              earned - AideDisplayer::kHintPrice);
    world.SetStore(std::make_unique<engine::MemoryStore>());
    std::filesystem::remove_all(folder);
}

// The line under the advert says only what watching it brings: the advert shown on the way back
// to the menu pays nothing and never says it did; one asked for coins says so and pays.
TEST_F(SimulatedAdvertTest, TheAdvertSaysARewardOnlyWhenItPaysOne) {
    struct Case {
        const char* name;
        bool askForCoins;
    } cases[] = {{"back to the menu", false}, {"asked for coins", true}};
    BuildOn("latency=0.1,reward=1");
    const std::u16string reward = text::DisplayForm(u"المكافأة");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play();
        aide->Coins = 0;
        if (c.askForCoins)
            OpenRewardPanelAndWatch();
        else
            controller->ReturnToMenu();
        ASSERT_TRUE(sim->overlayShown());
        auto* line = world.FindByName("AdvertCountdown")->GetComponent<engine::Label>();
        bool saidReward = false;
        for (int frame = 0; frame < 90; ++frame) {
            world.StepFrames(1);
            saidReward |= line->text.find(reward) != std::u16string::npos;
        }
        EXPECT_FALSE(line->text.empty());
        EXPECT_EQ(saidReward, c.askForCoins);
        Tap(Close());
        world.StepSeconds(3);
        EXPECT_EQ(aide->Coins, c.askForCoins ? economy::kCoinsPerAdvert : 0);
        controller->ReturnToMenu();  // back where the next case starts; its advert is not loaded
        if (sim->overlayShown()) Tap(Close());
        world.StepSeconds(1);
    }
}

}  // namespace
}  // namespace economy_test
