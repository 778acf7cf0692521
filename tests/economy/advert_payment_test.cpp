// When adverts pay: the rewarded advert's reward and close in either order, adverts not asked for
// coins, the flag that survives an advert closed early, the retry timer, failures and the reward
// panel's advert request.
#include <functional>

#include "economy_fixture.h"

namespace economy_test {
namespace {

using ads::AdManager;

// An ad manager on the fake client with a counting reward panel registered.
class PaymentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetAllStatics();
        AdManager::client = &fake;
        manager = &world.CreateObject("AdManager").AddComponent<AdManager>();
        payee = &world.CreateObject("Panel").AddComponent<CountingPayee>();
        world.StepFrames(1);
        manager->pointsManager = payee;
    }
    void TearDown() override {
        AdManager::client = nullptr;
        ResetAllStatics();
    }
    ads::RewardedAd& Rewarded() { return *fake.rewardeds.back(); }
    // The reward panel's advert button, as GetAdsRewardNow does it.
    void AskForCoins() {
        AdManager::PlayerNeedHelp = true;
        ASSERT_TRUE(manager->ShowAdvertNow());
    }

    FakeAds fake;
    engine::World world;
    AdManager* manager = nullptr;
    CountingPayee* payee = nullptr;
};

TEST_F(PaymentTest, AWatchedRewardedAdvertPaysOnceOnTheFrameAfterBothEventsInEitherOrder) {
    for (bool rewardFirst : {true, false}) {
        SCOPED_TRACE(rewardFirst ? "reward first" : "close first");
        payee->paid = 0;
        fake.LoadRewarded();
        AskForCoins();
        EXPECT_EQ(fake.shown.back(), "rewarded");
        auto shown = fake.rewardeds.back();  // closing requests the next one
        shown->OnAdOpening();
        if (rewardFirst) shown->OnUserEarnedReward();
        shown->OnAdClosed();
        if (!rewardFirst) {
            world.StepFrames(1);
            EXPECT_EQ(payee->paid, 0);  // closed, not yet earned
            shown->OnUserEarnedReward();
        }
        EXPECT_EQ(payee->paid, 0);  // events only set flags
        world.StepFrames(1);
        EXPECT_EQ(payee->paid, 1);
        EXPECT_FALSE(AdManager::PlayerNeedHelp);
        EXPECT_FALSE(manager->RewardClosed);
        EXPECT_FALSE(manager->RewardRewarded);
        world.StepFrames(5);
        EXPECT_EQ(payee->paid, 1);
    }
}

TEST_F(PaymentTest, ARewardedAdvertShownFromTheMenuPaysNothing) {
    fake.LoadRewarded();
    ASSERT_TRUE(manager->ShowAdvertNow());  // the return to the menu
    auto shown = fake.rewardeds.back();
    shown->OnAdOpening();
    shown->OnUserEarnedReward();
    shown->OnAdClosed();
    world.StepFrames(3);
    EXPECT_EQ(payee->paid, 0);
    EXPECT_FALSE(manager->RewardClosed);
    EXPECT_FALSE(manager->RewardRewarded);
}

TEST_F(PaymentTest, CoinsAskedForAndClosedEarlyArePaidOnceByTheNextInterstitial) {
    fake.LoadRewarded();
    fake.LoadInterstitial();
    AskForCoins();
    auto shown = fake.rewardeds.back();
    shown->OnAdOpening();
    shown->OnAdClosed();  // closed before its reward
    world.StepFrames(3);
    EXPECT_EQ(payee->paid, 0);
    EXPECT_TRUE(AdManager::PlayerNeedHelp);
    EXPECT_FALSE(manager->RewardLoaded);

    // Back on the menu with no rewarded advert loaded: the interstitial shows and pays.
    ASSERT_TRUE(manager->ShowAdvertNow());
    EXPECT_EQ(fake.shown.back(), "interstitial");
    fake.OpenAndCloseInterstitial();
    EXPECT_EQ(payee->paid, 1);
    EXPECT_FALSE(AdManager::PlayerNeedHelp);
    world.StepFrames(3);
    EXPECT_EQ(payee->paid, 1);

    // A later rewarded advert watched from the menu pays nothing more.
    fake.LoadRewarded();
    ASSERT_TRUE(manager->ShowAdvertNow());
    shown = fake.rewardeds.back();
    shown->OnAdOpening();
    shown->OnUserEarnedReward();
    shown->OnAdClosed();
    world.StepFrames(2);
    EXPECT_EQ(payee->paid, 1);
}

TEST_F(PaymentTest, AnInterstitialClosedWithoutCoinsAskedPaysNothing) {
    fake.LoadInterstitial();
    ASSERT_TRUE(manager->ShowAdvertNow());
    const std::size_t before = fake.interstitials.size();
    engine::RecordingLog log;
    fake.OpenAndCloseInterstitial();
    EXPECT_EQ(payee->paid, 0);
    EXPECT_TRUE(log.Contains("Inter Opened"));
    EXPECT_TRUE(log.Contains("Inter Closed"));
    EXPECT_FALSE(manager->InterstitielLoaded);
    EXPECT_EQ(fake.interstitials.size(), before + 1);  // the next one is on its way
}

TEST_F(PaymentTest, TheRetryTimerRequestsOnlyWhatIsNotLoaded) {
    struct Case {
        bool reward, interstitial;
    } cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.reward) + std::to_string(c.interstitial));
        manager->RequestAndLoadRewardedAd();
        manager->RequestInterstitialAd();
        if (c.reward) fake.LoadRewarded();
        if (c.interstitial) fake.LoadInterstitial();
        const std::size_t rewardeds = fake.rewardeds.size();
        const std::size_t interstitials = fake.interstitials.size();
        // Run out the timer, whatever is left of it.
        for (int i = 0; i < 60 * 70 && manager->secondsToRetry() > 0; ++i) world.StepFrames(1);
        world.StepFrames(1);
        EXPECT_FLOAT_EQ(manager->secondsToRetry(), AdManager::kRetrySeconds);
        EXPECT_EQ(fake.rewardeds.size() - rewardeds, c.reward ? 0u : 1u);
        EXPECT_EQ(fake.interstitials.size() - interstitials, c.interstitial ? 0u : 1u);
        EXPECT_EQ(manager->RewardLoaded, c.reward);
        EXPECT_EQ(manager->InterstitielLoaded, c.interstitial);
    }
}

// A failed load is not asked for again at once: the wait doubles with each failure in a row up
// to a minute, and a load that succeeds starts it again from two seconds.
TEST_F(PaymentTest, FailedLoadsAreTriedAgainAfterAGrowingWait) {
    struct Kind {
        const char* name;
        std::function<std::size_t()> created;
        std::function<void()> fail, load;
    } kinds[] = {
        {"interstitial", [&] { return fake.interstitials.size(); },
         [&] { fake.interstitials.back()->OnAdFailedToLoad(); }, [&] { fake.LoadInterstitial(); }},
        {"rewarded", [&] { return fake.rewardeds.size(); },
         [&] { fake.rewardeds.back()->OnAdFailedToLoad(); }, [&] { fake.LoadRewarded(); }},
    };
    // Steps until a new advert of the kind is created; the seconds that took.
    auto secondsToNextRequest = [&](const Kind& kind) {
        const std::size_t before = kind.created();
        const double start = world.time();
        for (int i = 0; i < 60 * 70 && kind.created() == before; ++i) world.StepFrames(1);
        EXPECT_EQ(kind.created(), before + 1) << "no new request";
        return world.time() - start;
    };
    const float waits[] = {2, 4, 8, 16, 32, 60, 60};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        engine::RecordingLog log;
        for (float wait : waits) {
            SCOPED_TRACE(wait);
            const std::size_t before = kind.created();
            kind.fail();
            EXPECT_EQ(kind.created(), before);  // not at once
            EXPECT_NEAR(secondsToNextRequest(kind), wait, 2.0 / 60);
        }
        kind.load();
        kind.fail();
        EXPECT_NEAR(secondsToNextRequest(kind), 2, 2.0 / 60);
        kind.load();
        if (std::string(kind.name) == "interstitial") {
            int failed = 0;
            for (const auto& line : log.lines()) failed += line == "Inter Failed";
            EXPECT_EQ(failed, 8);  // each failure keeps its line
        }
    }
}

TEST_F(PaymentTest, AFailedShowIsReplacedAtOnceAndKeepsTheAskForCoins) {
    std::size_t rewardeds = fake.rewardeds.size();
    fake.LoadRewarded();
    AskForCoins();
    Rewarded().OnAdFailedToShow();
    EXPECT_EQ(fake.rewardeds.size(), rewardeds + 1);
    EXPECT_FALSE(manager->RewardLoaded);
    EXPECT_TRUE(AdManager::PlayerNeedHelp);  // kept for the next advert that ends
    world.StepFrames(2);
    EXPECT_EQ(payee->paid, 0);

    // Both background adverts carry the keyword; the banner's plain request does not count here.
    for (const auto& keywords : fake.keywords) EXPECT_EQ(keywords.size(), 1u);
}

TEST_F(PaymentTest, ADestroyedInterstitialIsNoLongerCountedAsLoaded) {
    fake.LoadInterstitial();
    ASSERT_TRUE(manager->InterstitielLoaded);
    manager->DestroyInterstitialAd();
    EXPECT_FALSE(manager->InterstitielLoaded);
    EXPECT_FALSE(manager->ShowAdvertNow());
    EXPECT_TRUE(fake.shown.empty());
}

TEST_F(PaymentTest, APaymentWithNoPanelRegisteredIsLoggedAndLost) {
    manager->pointsManager.reset();
    fake.LoadInterstitial();
    AskForCoins();
    engine::RecordingLog log;
    fake.OpenAndCloseInterstitial();
    EXPECT_TRUE(log.Contains("no reward-coins panel"));
    EXPECT_FALSE(AdManager::PlayerNeedHelp);
}

// The reward panel's advert button and registration, in the full scene.
class RewardPanelTest : public EconomyScene {};

TEST_F(RewardPanelTest, TheAdvertButtonShowsRewardedFirstThenInterstitialElseNothing) {
    Build(1);
    struct Case {
        bool reward, interstitial;
        std::vector<std::string> shown;
        bool needHelp;
    } cases[] = {{true, true, {"rewarded"}, true},
                 {false, true, {"interstitial"}, true},
                 {false, false, {}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.reward) + std::to_string(c.interstitial));
        fake.shown.clear();
        AdManager::PlayerNeedHelp = false;
        manager->RewardLoaded = c.reward;
        manager->InterstitielLoaded = c.interstitial;
        fake.interstitials.back()->loaded = c.interstitial;
        coins.points->GetAdsRewardNow();
        EXPECT_EQ(fake.shown, c.shown);
        EXPECT_EQ(AdManager::PlayerNeedHelp, c.needHelp);
    }
}

TEST_F(RewardPanelTest, EachShowRegistersThePanelShownLast) {
    Build(1);
    EXPECT_FALSE(manager->pointsManager);  // hidden until opened
    coins.reward->SetActive(true);
    EXPECT_EQ(manager->pointsManager.get(), coins.points);
    auto& other = world.CreateObject("OtherPanel").AddComponent<economy::pointsManager>();
    EXPECT_EQ(manager->pointsManager.get(), &other);
    coins.reward->SetActive(false);
    coins.reward->SetActive(true);
    EXPECT_EQ(manager->pointsManager.get(), coins.points);
}

TEST_F(RewardPanelTest, AnInterstitialAskedForCoinsPaysItsFlyingCoins) {
    Build(1);
    Play();
    aide->Coins = 0;
    coins.reward->SetActive(true);
    fake.LoadInterstitial();
    world.StepFrames(1);
    coins.points->GetAdsRewardNow();
    ASSERT_EQ(fake.shown, std::vector<std::string>{"interstitial"});
    fake.OpenAndCloseInterstitial();
    EXPECT_FALSE(coins.points->CloseButton->interactable);  // it waits for the coins
    Tap(coins.points->CloseButton->object());
    EXPECT_TRUE(coins.reward->activeSelf());
    world.StepSeconds(3);
    EXPECT_EQ(aide->Coins, economy::kCoinsPerAdvert);
    EXPECT_FALSE(coins.reward->activeSelf());
    coins.reward->SetActive(true);
    EXPECT_TRUE(coins.points->CloseButton->interactable);
}

}  // namespace
}  // namespace economy_test
