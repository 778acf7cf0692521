/*
 * Keeps a banner, an interstitial and a rewarded advert requested from a client, and pays the
 * registered coins panel after an advert the player asked for. Requests attach handlers that set
 * flags and back-off clocks. Update acts on those clocks, retries what is not loaded and pays for
 * rewarded adverts, while interstitials pay from their close handler. Replaced adverts stay in
 * retired_ until the next Update, because a handler may replace the very advert that is calling
 * it.
 */
#include "ads/ad_manager.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/world.h"
#include "kit/canvas.h"

namespace ads {

// Of this class's own members only the ids are copied, so a clone shares no advert, flag or
// running clock with its source.
AdManager::AdManager(const AdManager& other)
    : Cloneable(other),
      idApp(other.idApp),
      idBanner(other.idBanner),
      idInterstitial(other.idInterstitial),
      idReward(other.idReward) {}

void AdManager::Created() {
    if (!instance) {
        instance = this;
        object().dontDestroyOnLoad = true;
    }
}

void AdManager::FirstRun() {
    RequestBannerAd();
    RequestInterstitialAd();
    RequestAndLoadRewardedAd();
    ads_ = kRetrySeconds;
}

// Waits grow as the first delay, twice it, four times it and so on up to the longest; wait
// remembers the last delay while due counts it down.
void AdManager::BackOff::Failed() {
    wait = wait <= 0 ? kFirstBackOffSeconds : std::min(kLongestBackOffSeconds, wait * 2);
    due = wait;
}

// Returns true once per armed clock, then disarms it with -1. With due at 1 and steps of 0.4 it
// goes to 0.6, 0.2, then fires at -0.2.
bool AdManager::BackOff::Step(float seconds) {
    if (due < 0) return false;
    due -= seconds;
    if (due > 0) return false;
    due = -1;
    return true;
}

void AdManager::Update() {
    retired_.clear();
    // Back-offs run on real time and go on while game time is stopped; the ads_ clock below uses
    // scaled time and stops with it.
    const float dt = world().realDeltaTime();
    if (interstitialBackOff_.Step(dt)) RequestInterstitialAd();
    if (rewardedBackOff_.Step(dt)) RequestAndLoadRewardedAd();
    if (ads_ > 0) {
        ads_ -= world().deltaTime();
    } else {
        ads_ = kRetrySeconds;
        // A kind waiting out its back-off is left to it.
        if (!RewardLoaded && rewardedBackOff_.due < 0) RequestAndLoadRewardedAd();
        if (!InterstitielLoaded && interstitialBackOff_.due < 0) RequestInterstitialAd();
    }
    // Waiting for both flags lets the closed and earned events come in either order. They are used
    // up even when no help was asked for, so they cannot pay for a later request.
    if (RewardClosed && RewardRewarded) {
        RewardClosed = false;
        RewardRewarded = false;
        if (PlayerNeedHelp) {
            PlayerNeedHelp = false;
            PayRegisteredPanel();
        }
    }
}

double AdManager::SecondsUntilDue() const {
    // The retry runs on the step after its clock has run out.
    const float scale = world().timeScale;
    // ads_ is in game seconds: 10 left at a scale of 0.5 is 20 real seconds, and at scale 0 it
    // never runs out.
    double soonest = ads_ <= 0 ? 0 : scale > 0 ? ads_ / scale : engine::kNeverDue;
    for (const BackOff* b : {&interstitialBackOff_, &rewardedBackOff_})
        if (b->due >= 0) soonest = std::min<double>(soonest, b->due);
    return soonest;
}

void AdManager::PayRegisteredPanel() {
    if (auto* panel = pointsManager.get()) {
        engine::Log("adverts: an advert asked for coins has paid");
        panel->AddPointsNow();
    } else {
        engine::Log("advert paid but no reward-coins panel is registered");
    }
}

void AdManager::RequestBannerAd() {
    if (!client) return;
    AdSize size = client->AnchoredAdaptivePortraitSize(static_cast<int>(kit::kCanvasWidth));
    if (adBanner_) {
        adBanner_->Destroy();
        retired_.push_back(adBanner_);
    }
    adBanner_ = client->CreateBanner(idBanner, size, AdPosition::Bottom);
    if (adBanner_) adBanner_->LoadAd(AdRequestBuild());
}

void AdManager::DestroyBannerAd() {
    if (!adBanner_) return;
    adBanner_->Hide();
    adBanner_->Destroy();
}

void AdManager::ShowInterstitialAd() {
    if (adInterstitial_ && adInterstitial_->IsLoaded()) adInterstitial_->Show();
}

void AdManager::ShowRewardedAd() {
    if (rewardedAd_) rewardedAd_->Show();
}

// A rewarded advert goes first. True means a loaded flag was set and the matching show method was
// called.
bool AdManager::ShowAdvertNow() {
    if (RewardLoaded) {
        ShowRewardedAd();
        return true;
    }
    if (InterstitielLoaded) {
        ShowInterstitialAd();
        return true;
    }
    return false;
}

AdRequest AdManager::CreateAdRequest() const { return AdRequest{{kKeyword}}; }

// The handlers below may run from inside the client's calls; they only touch flags and requests.
// Each captures a checked handle so a late event after the manager is gone does nothing.
#define BEXANI_AD_EVENT(method)                            \
    [self = engine::Ref<AdManager>(this)] {                \
        if (auto* manager = self.get()) manager->method(); \
    }

void AdManager::RequestInterstitialAd() {
    InterstitielLoaded = false;
    if (!client) return;
    if (adInterstitial_) {
        adInterstitial_->Destroy();
        retired_.push_back(adInterstitial_);
    }
    adInterstitial_ = client->CreateInterstitial(idInterstitial);
    if (!adInterstitial_) return;
    // Handlers are attached before LoadAd, since the client may call one from inside it.
    adInterstitial_->OnAdLoaded = BEXANI_AD_EVENT(OnInterstitialLoaded);
    adInterstitial_->OnAdFailedToLoad = BEXANI_AD_EVENT(OnInterstitialFailedToLoad);
    adInterstitial_->OnAdOpening = BEXANI_AD_EVENT(OnInterstitialOpening);
    adInterstitial_->OnAdClosed = BEXANI_AD_EVENT(OnInterstitialClosed);
    adInterstitial_->LoadAd(CreateAdRequest());
}

void AdManager::DestroyInterstitialAd() {
    // A destroyed interstitial never shows: left marked loaded, the advert-now rule would pick it
    // and show nothing, and the retry timer would never replace it.
    InterstitielLoaded = false;
    if (adInterstitial_) adInterstitial_->Destroy();
}

void AdManager::RequestAndLoadRewardedAd() {
    RewardLoaded = false;
    if (!client) return;
    if (rewardedAd_) retired_.push_back(rewardedAd_);  // dropped, not destroyed
    rewardedAd_ = client->CreateRewarded(idReward);
    if (!rewardedAd_) return;
    rewardedAd_->OnAdLoaded = BEXANI_AD_EVENT(OnAdLoadedEvent);
    rewardedAd_->OnAdFailedToLoad = BEXANI_AD_EVENT(OnAdFailedToLoadEvent);
    rewardedAd_->OnAdOpening = BEXANI_AD_EVENT(OnAdOpeningEvent);
    rewardedAd_->OnAdFailedToShow = BEXANI_AD_EVENT(OnAdFailedToShowEvent);
    rewardedAd_->OnAdClosed = BEXANI_AD_EVENT(OnAdClosedEvent);
    rewardedAd_->OnUserEarnedReward = BEXANI_AD_EVENT(OnUserEarnedRewardEvent);
    rewardedAd_->LoadAd(CreateAdRequest());
}
#undef BEXANI_AD_EVENT

void AdManager::OnInterstitialLoaded() {
    InterstitielLoaded = true;
    interstitialBackOff_.Succeeded();
}

void AdManager::OnInterstitialFailedToLoad() {
    engine::Log("Inter Failed");
    InterstitielLoaded = false;
    interstitialBackOff_.Failed();
}

void AdManager::OnInterstitialOpening() { engine::Log("Inter Opened"); }

void AdManager::OnInterstitialClosed() {
    engine::Log("Inter Closed");
    InterstitielLoaded = false;
    // No earned event is attached to an interstitial, so closing it is what pays.
    if (PlayerNeedHelp) {
        PlayerNeedHelp = false;
        PayRegisteredPanel();
    }
    RequestInterstitialAd();
}

void AdManager::OnAdLoadedEvent() {
    RewardLoaded = true;
    rewardedBackOff_.Succeeded();
}

void AdManager::OnAdFailedToLoadEvent() {
    RewardLoaded = false;
    rewardedBackOff_.Failed();
}

// Clears what an earlier advert left, so its closed flag cannot pair with this one's reward.
void AdManager::OnAdOpeningEvent() {
    RewardRewarded = false;
    RewardClosed = false;
}

void AdManager::OnAdFailedToShowEvent() { RequestAndLoadRewardedAd(); }

void AdManager::OnAdClosedEvent() {
    RewardClosed = true;
    // The new request resets RewardLoaded but neither reward flag, so Update can still pay for the
    // advert just closed.
    RequestAndLoadRewardedAd();
}

void AdManager::OnUserEarnedRewardEvent() { RewardRewarded = true; }

}  // namespace ads
