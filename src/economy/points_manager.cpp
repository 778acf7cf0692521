#include "economy/points_manager.h"

#include "economy/aide_displayer.h"
#include "engine/log.h"
#include "engine/world.h"

namespace economy {

namespace {
// Counts a running payment for as long as its sequence frame lives, also when hiding stops it.
class Running {
  public:
    explicit Running(int& count) : count_(count) { ++count_; }
    ~Running() { --count_; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

  private:
    int& count_;
};
}  // namespace

pointsManager::pointsManager(const pointsManager& other)
    : Cloneable(other),
      aideDisplayer(other.aideDisplayer),
      PointsToAdd(other.PointsToAdd),
      CloseButton(other.CloseButton) {}

void pointsManager::Shown() {
    if (auto* manager = ads::AdManager::instance.get()) manager->pointsManager = this;
    RefreshClose();  // right from the first touch
}

void pointsManager::Update() { RefreshClose(); }

void pointsManager::RefreshClose() {
    if (auto* close = CloseButton.get()) close->interactable = payments_ == 0;
}

void pointsManager::GetAdsRewardNow() {
    auto* manager = ads::AdManager::instance.get();
    if (!manager) {
        engine::Log("reward coins: there is no ad manager");
        return;
    }
    if (manager->RewardLoaded) {
        ads::AdManager::PlayerNeedHelp = true;
        manager->ShowRewardedAd();
    } else if (manager->InterstitielLoaded) {
        ads::AdManager::PlayerNeedHelp = true;
        manager->ShowInterstitialAd();
    }
}

void pointsManager::AddPointsNow() {
    // Paid after the panel was closed (an early-closed advert's coins, paid by a later one):
    // open it again so the coins fly.
    if (!object().activeSelf()) object().SetActive(true);
    if (!isActiveAndEnabled()) {
        // Nowhere to fly: the coins go straight to the balance rather than being lost.
        const int count = static_cast<int>(PointsToAdd.size());
        engine::Log("reward coins: the panel cannot be shown; " + std::to_string(count) +
                    " coins added without their flight");
        PayDirectly(count);
        return;
    }
    if (payments_ > 0) {
        // The same coins fly for every payment: this one waits until they have landed.
        ++queued_;
        return;
    }
    StartSequence(Wait3());
    RefreshClose();
}

void pointsManager::PayDirectly(int count) {
    if (count <= 0) return;
    if (auto* aide = aideDisplayer.get())
        aide->AddCoins(count);
    else
        engine::Log("reward coins: no coin balance to pay into");
}

bool pointsManager::CoinsInFlight() const {
    for (auto& ref : PointsToAdd) {
        auto* coin = ref.get();
        auto* flight = coin ? coin->GetComponent<PointsToAddTranslater>() : nullptr;
        if (flight && flight->go && coin->activeSelf()) return true;
    }
    return false;
}

engine::Sequence pointsManager::Wait3() {
    Running running(payments_);
    for (;;) {
        for (auto& ref : PointsToAdd) {
            auto* coin = ref.get();
            auto* flight = coin ? coin->GetComponent<PointsToAddTranslater>() : nullptr;
            if (flight && flight->oldpos) coin->SetPosition(flight->oldpos->position());
        }
        unlaunched_ = static_cast<int>(PointsToAdd.size());
        for (std::size_t i = 0; i < PointsToAdd.size(); ++i) {
            --unlaunched_;
            if (auto* coin = PointsToAdd[i].get()) {
                coin->SetActive(true);
                if (auto* flight = coin->GetComponent<PointsToAddTranslater>()) flight->go = true;
            }
            co_await engine::WaitSeconds(kLaunchInterval);
        }
        if (queued_ == 0) break;
        // Let this payment's coins land before the next one sends them off again.
        float waited = 0;
        while (CoinsInFlight() && waited < kLandingSeconds) {
            co_await engine::NextFrame();
            waited += world().deltaTime();
        }
        PayStrays();
        --queued_;
    }
    co_await engine::WaitSeconds(kHideDelay);
    HidePointPanel();
}

int pointsManager::PayStrays() {
    int strays = 0;
    for (auto& ref : PointsToAdd) {
        auto* coin = ref.get();
        auto* flight = coin ? coin->GetComponent<PointsToAddTranslater>() : nullptr;
        if (!flight || !flight->go || !coin->activeSelf()) continue;
        flight->go = false;
        coin->SetActive(false);
        ++strays;
    }
    if (strays > 0)
        engine::Log("reward coins: " + std::to_string(strays) +
                    " coins still flying added without the rest of their flight");
    PayDirectly(strays);
    return strays;
}

void pointsManager::Hidden() {
    // Hidden mid-payment (its time is up, or the player went elsewhere): whatever has not landed
    // is paid now, never dropped.
    PayStrays();
    const int owed = unlaunched_ + queued_ * static_cast<int>(PointsToAdd.size());
    unlaunched_ = 0;
    queued_ = 0;
    if (owed > 0) {
        engine::Log("reward coins: the panel closed; " + std::to_string(owed) +
                    " coins not yet sent added without their flight");
        PayDirectly(owed);
    }
}

void pointsManager::HidePointPanel() { object().SetActive(false); }

void pointsManager::RemapReferences(const engine::CloneMap& map) {
    map.Remap(aideDisplayer);
    map.Remap(PointsToAdd);
    map.Remap(CloseButton);
}

void PointsToAddTranslater::Update() {
    step_ = speed * world().deltaTime();
    auto* to = target.get();
    if (!go || !to) return;
    if (speed < 0) {
        if (!warned_) engine::Log("flying coin " + object().name() + " has a negative speed");
        warned_ = true;
        return;
    }
    const engine::Vec3 here = object().position();
    const engine::Vec3 there = to->position();
    const engine::Vec3 way = there - here;
    const float distance = way.Length();
    if (distance <= step_)
        object().SetPosition(there);
    else
        object().SetPosition(here + way * (step_ / distance));
}

}  // namespace economy
