// The shipped simulated advertising client under the ad manager and the economy: load latency and
// fill, full-screen overlays with their close control, the reward earned only by watching to the
// end, the reward and close events in either order, and failures to show.
#include "ads/simulated_client.h"
#include "economy_fixture.h"

namespace economy_test {
namespace {

using ads::AdManager;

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

TEST_F(SimulatedAdvertTest, WithNoFillEveryLoadFailsAndIsAskedForAgain) {
    BuildOn("fill=0,latency=0.25");
    engine::RecordingLog log;
    Play();
    int failures = 0;
    for (const auto& line : log.lines()) failures += line == "Inter Failed";
    EXPECT_GE(failures, 4);  // one every 0.25 s for 1.5 s
    EXPECT_FALSE(manager->RewardLoaded);
    EXPECT_FALSE(HintButton(1).GetComponent<engine::Button>()->interactable);
    OpenRewardPanelAndWatch();
    EXPECT_FALSE(sim->overlayShown());
    EXPECT_FALSE(AdManager::PlayerNeedHelp);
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
    EXPECT_LT(r.y + r.h, engine::kCanvasHeight - 160);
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

}  // namespace
}  // namespace economy_test
