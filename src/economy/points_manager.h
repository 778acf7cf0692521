#pragma once
// The reward-coins panel: asks for an advert for coins and, once the ad manager pays, launches its
// flying coins one after another toward the coin counter; then it hides itself.
#include <vector>

#include "ads/ad_manager.h"
#include "engine/behaviour.h"
#include "engine/ui.h"

namespace economy {

class AideDisplayer;

class pointsManager final : public engine::Cloneable<pointsManager, ads::CoinPayee> {
  public:
    static constexpr float kLaunchInterval = 0.02f;
    static constexpr float kHideDelay = 2;
    // The longest a queued payment waits for the coins of the one before to land.
    static constexpr float kLandingSeconds = 5;

    // --- authored ---
    engine::Ref<AideDisplayer> aideDisplayer;
    std::vector<engine::ObjectRef> PointsToAdd;  // the flying coins, in launch order
    // The panel's close control: not usable while coins are flying, so none are lost.
    engine::Ref<engine::Button> CloseButton;

    pointsManager() = default;
    pointsManager(const pointsManager& other);  // a copy runs no payments

    void Shown() override;
    void Update() override;
    void Hidden() override;

    // The panel's advert button.
    void GetAdsRewardNow();
    // Called by the ad manager when an advert asked for coins has paid.
    void AddPointsNow() override;
    void HidePointPanel();

    // Payments whose coins are still being launched or waited for.
    int paymentsRunning() const { return payments_; }
    // Payments that wait for the running one's coins to land.
    int paymentsQueued() const { return queued_; }

    void RemapReferences(const engine::CloneMap& map) override;

  private:
    engine::Sequence Wait3();
    void RefreshClose();
    void PayDirectly(int count);
    bool CoinsInFlight() const;
    // Takes the coins still in flight out of it and adds them to the balance; how many.
    int PayStrays();
    int payments_ = 0;
    int queued_ = 0;
    int unlaunched_ = 0;  // coins of the running payment not sent off yet
};

// On each flying coin: flies it in a straight line toward its target.
class PointsToAddTranslater final
    : public engine::Cloneable<PointsToAddTranslater, engine::Behaviour> {
  public:
    // --- authored ---
    bool go = false;
    engine::ObjectRef target;  // the coin counter
    engine::ObjectRef oldpos;  // where each payment starts the coin
    float speed = 0;           // units per second

    void Update() override;
    float step() const { return step_; }

    void RemapReferences(const engine::CloneMap& map) override {
        map.Remap(target);
        map.Remap(oldpos);
    }

  private:
    float step_ = 0;
    bool warned_ = false;
};

}  // namespace economy
