#pragma once
// The advertising client as the ad manager sees it. A real mobile SDK plugs in behind this; the
// game ships a simulated one (simulated_client.h).
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ads {

struct AdSize {
    int width = 0;
    int height = 0;
};

struct AdRequest {
    std::vector<std::string> keywords;
};

enum class AdPosition { Bottom };

class BannerView {
  public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;  // a loaded banner shows itself
    virtual void Hide() = 0;
    virtual void Destroy() = 0;  // never shown again
};

class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
    std::function<void()> OnAdLoaded, OnAdFailedToLoad, OnAdOpening, OnAdClosed;
};

class RewardedAd {
  public:
    virtual ~RewardedAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    std::function<void()> OnAdLoaded, OnAdFailedToLoad, OnAdOpening, OnAdFailedToShow, OnAdClosed,
        OnUserEarnedReward;
};

class AdvertisingClient {
  public:
    virtual ~AdvertisingClient() = default;
    virtual AdSize AnchoredAdaptivePortraitSize(int width) = 0;
    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                                     AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
    virtual std::shared_ptr<RewardedAd> CreateRewarded(const std::string& adUnitId) = 0;
};

}  // namespace ads
