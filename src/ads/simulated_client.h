#pragma once
// The advertising client the game ships here: adverts are simulated in the scene. Loads complete or
// fail after a latency; interstitial and rewarded adverts show as full-screen overlays with a close
// control; a rewarded advert earns its reward when watched to its end. Every event is delivered in
// the client's own frame step, never inside the call that caused it, as a real SDK would; a load's
// result comes `latency` real seconds after the load.
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "ads/advertising_client.h"
#include "engine/behaviour.h"

namespace ads {

struct SimulatedAdSettings {
    float fill = 1;                 // chance that a load succeeds
    float latency = 0.5f;           // real seconds until a load completes or fails
    float showFailure = 0;          // chance that a rewarded advert fails to show
    float rewardSeconds = 3;        // watch time that earns the reward
    bool rewardAfterClose = false;  // deliver the reward event one step after the closed event
    unsigned seed = 7;

    // "fill=0.5,latency=1,showfail=0.2,reward=3,order=closefirst,seed=3". False with `error` set on
    // an unknown key or a bad value.
    bool Parse(const std::string& list, std::string* error);
};

class SimulatedAdClient final : public engine::Cloneable<SimulatedAdClient, engine::Behaviour>,
                                public AdvertisingClient {
  public:
    SimulatedAdSettings settings;

    AdSize AnchoredAdaptivePortraitSize(int width) override;
    std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                             AdPosition position) override;
    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
    std::shared_ptr<RewardedAd> CreateRewarded(const std::string& adUnitId) override;

    void Created() override;
    void Update() override;
    // Its queued events, and the countdown of a rewarded advert being watched.
    double SecondsUntilDue() const override;

    // What a player sees, for tests and the built-in player.
    bool bannerShown() const;
    bool overlayShown() const;
    engine::Object* closeControl() const;  // the overlay's close button while shown
    int bannersCreated() const { return bannersCreated_; }

    // Queues `event` for the first frame step at least `delay` real seconds from now.
    void Post(std::function<void()> event, float delay = 0);
    // Events still to be delivered.
    std::size_t pendingEvents() const { return events_.size(); }
    bool Roll(float chance);
    void ShowOverlay(std::shared_ptr<InterstitialAd> interstitial,
                     std::shared_ptr<RewardedAd> rewarded);
    void CloseOverlay();
    // The line under the advert's title: what watching it brings, and nothing it does not.
    std::u16string CountdownText() const;
    void ShowBannerStrip(bool shown);

    // The banner that shows its strip; banners of this client only.
    const void* currentBanner = nullptr;
    // Expires with this client: adverts that outlive it (the world tears down in any order) must
    // not reach back into it.
    std::weak_ptr<int> lifetime() const { return lifetime_.token; }

  private:
    struct Pending {
        double due;
        std::function<void()> event;
    };
    std::deque<Pending> events_;
    double clock_ = 0;  // real time of the last frame step; delays count from it
    struct Lifetime {
        std::shared_ptr<int> token = std::make_shared<int>(0);
        Lifetime() = default;
        Lifetime(const Lifetime&) {}  // a copy is another client
        Lifetime& operator=(const Lifetime&) { return *this; }
    } lifetime_;
    std::mt19937 random_{7};
    bool seeded_ = false;
    engine::ObjectRef banner_, overlay_, closeButton_, countdown_;
    std::shared_ptr<InterstitialAd> showingInterstitial_;
    std::shared_ptr<RewardedAd> showingRewarded_;
    float watched_ = 0;
    bool earned_ = false;
    int bannersCreated_ = 0;
};

}  // namespace ads
