#pragma once
// The one ad manager: banner, interstitial and rewarded advert, and the advert-now rule.
#include <memory>
#include <string>
#include <vector>

#include "ads/advertising_client.h"
#include "engine/behaviour.h"
#include "engine/shared_state.h"

namespace ads {

class AdManager;

// The advert state shared by everything that shows or pays for adverts, through AdManager's
// static names.
struct AdsState {
    engine::Ref<AdManager> instance;
    bool PlayerNeedHelp = false;  // the advert being shown was asked for coins
    // The client every ad manager uses; set by the app (or a test) before the scene is built.
    AdvertisingClient* client = nullptr;
};

inline AdsState& Shared() { return engine::SharedState<AdsState>(); }

// What pays the coins of an advert asked for coins (the reward-coins panel).
class CoinPayee : public engine::Behaviour {
  public:
    virtual void AddPointsNow() = 0;
};

class AdManager final : public engine::Cloneable<AdManager, engine::Behaviour> {
  public:
    static inline engine::Ref<AdManager>& instance = Shared().instance;
    static inline bool& PlayerNeedHelp = Shared().PlayerNeedHelp;
    static inline AdvertisingClient*& client = Shared().client;

    std::string idApp, idBanner, idInterstitial, idReward;
    bool InterstitielLoaded = false;
    bool RewardLoaded = false;
    bool RewardRewarded = false;
    bool RewardClosed = false;
    engine::Ref<CoinPayee> pointsManager;  // the reward-coins panel registered last

    static constexpr float kRetrySeconds = 60;
    // A failed load is tried again after a wait that doubles with every failure in a row, from
    // the first to the longest; a load that succeeds starts it again from the first.
    static constexpr float kFirstBackOffSeconds = 2;
    static constexpr float kLongestBackOffSeconds = 60;
    static constexpr const char* kKeyword = "word game";

    void Created() override;
    void FirstRun() override;
    void Update() override;
    // Its retry and back-off clocks.
    double SecondsUntilDue() const override;

    void RequestBannerAd();
    void DestroyBannerAd();
    void ShowInterstitialAd();
    void ShowRewardedAd();
    // Rewarded if loaded, else interstitial if loaded, else nothing. True if one was shown.
    bool ShowAdvertNow();
    void RequestInterstitialAd();
    void RequestAndLoadRewardedAd();
    void DestroyInterstitialAd();
    AdRequest CreateAdRequest() const;
    AdRequest AdRequestBuild() const { return {}; }

    // Event handlers.
    void OnInterstitialLoaded();
    void OnInterstitialFailedToLoad();
    void OnInterstitialOpening();
    void OnInterstitialClosed();
    void OnAdLoadedEvent();
    void OnAdFailedToLoadEvent();
    void OnAdOpeningEvent();
    void OnAdFailedToShowEvent();
    void OnAdClosedEvent();
    void OnUserEarnedRewardEvent();

    float secondsToRetry() const { return ads_; }
    // Seconds until a failed load of that kind is tried again; negative when none is due.
    float interstitialRetryIn() const { return interstitialBackOff_.due; }
    float rewardedRetryIn() const { return rewardedBackOff_.due; }
    bool hasBanner() const { return adBanner_ != nullptr; }

    AdManager() = default;
    AdManager(const AdManager& other);  // a copy owns no adverts

  private:
    void PayRegisteredPanel();
    std::shared_ptr<BannerView> adBanner_;
    std::shared_ptr<InterstitialAd> adInterstitial_;
    std::shared_ptr<RewardedAd> rewardedAd_;
    // Replaced adverts live until the next frame: their events may still be on the stack.
    std::vector<std::shared_ptr<void>> retired_;
    float ads_ = 0;
    struct BackOff {
        float wait = 0;  // the last wait; 0 after a success
        float due = -1;  // counts down to the next try; negative when none is due
        void Failed();
        void Succeeded() { wait = 0, due = -1; }
        // Counts down; true on the step it runs out.
        bool Step(float seconds);
    };
    BackOff interstitialBackOff_, rewardedBackOff_;
};

}  // namespace ads
