/*
 * Simulates an advertising SDK inside the game's own scene, with a banner strip and one
 * full-screen overlay shared by interstitial and rewarded adverts. A load draws its result at once
 * but reports it through Post, and Update runs queued events once their real time has come.
 * Showing an interstitial or rewarded advert hands the client a shared pointer to it, held until
 * CloseOverlay lets go and queues the closed event. In between, Update counts the watched time
 * that earns a reward. Created has to build the scene objects before a strip or overlay can
 * appear.
 */
#include "ads/simulated_client.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "ads/ad_manager.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "kit/canvas.h"
#include "text/display_form.h"

namespace ads {

// Settings are written as they are read, so a bad item leaves the ones before it changed: with
// fill=0.5,seed=x the call returns false but fill is already 0.5. Empty items are skipped, a
// repeated key takes its last value, and `error` may be null.
bool SimulatedAdSettings::Parse(const std::string& list, std::string* error) {
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (item.empty()) continue;
        auto eq = item.find('=');
        std::string key = item.substr(0, eq);
        // An item without '=' becomes a key with an empty value, which number() and the order
        // check both refuse.
        std::string value = eq == std::string::npos ? "" : item.substr(eq + 1);
        // Writes `out` once the whole value has passed. strtof must stop at the end of the string,
        // so 0.5x fails, and both ends of the range are allowed.
        auto number = [&](float lo, float hi, float& out) {
            char* end = nullptr;
            float v = std::strtof(value.c_str(), &end);
            // Written so that NaN fails too: a NaN cast to an unsigned is undefined.
            if (value.empty() || *end != '\0' || !std::isfinite(v) || !(v >= lo && v <= hi)) {
                if (error) *error = "bad value for --ads " + key + ": '" + value + "'";
                return false;
            }
            out = v;
            return true;
        };
        float seedValue = 0;
        if (key == "fill") {
            if (!number(0, 1, fill)) return false;
        } else if (key == "latency") {
            if (!number(0, 600, latency)) return false;
        } else if (key == "showfail") {
            if (!number(0, 1, showFailure)) return false;
        } else if (key == "reward") {
            if (!number(0, 600, rewardSeconds)) return false;
        } else if (key == "seed") {
            // The upper limit keeps the cast to unsigned defined: 1e9 fits in 32 bits.
            if (!number(0, 1e9f, seedValue)) return false;
            seed = static_cast<unsigned>(seedValue);
        } else if (key == "order") {
            if (value == "closefirst")
                rewardAfterClose = true;
            else if (value == "rewardfirst")
                rewardAfterClose = false;
            else {
                if (error)
                    *error =
                        "bad value for --ads order: '" + value + "' (rewardfirst or closefirst)";
                return false;
            }
        } else {
            if (error) *error = "unknown --ads setting '" + key + "'";
            return false;
        }
    }
    return true;
}

namespace {

// Controls the client's single strip, whichever banner object is in charge of it. currentBanner
// names that object, so an older banner that is hidden or destroyed late can't take down the strip
// of a newer one.
class SimBanner final : public BannerView {
  public:
    SimBanner(SimulatedAdClient& client) : client_(&client), clientAlive_(client.lifetime()) {}
    void LoadAd(const AdRequest&) override {
        if (destroyed_) return;
        bool fills = client_->Roll(client_->settings.fill);
        // The queued event holds a raw `this`, and the banner may be gone when it runs. The shared
        // flag outlives the banner, so it must be tested before any member is read.
        auto self = alive_;
        client_->Post(
            [this, self, fills] {
                if (*self && !destroyed_ && fills) {
                    client_->currentBanner = this;
                    client_->ShowBannerStrip(true);
                }
            },
            client_->settings.latency);
    }
    void Hide() override {
        if (client_->currentBanner == this) client_->ShowBannerStrip(false);
    }
    void Destroy() override {
        // Hide acts only while this is still the current banner, so it has to come before
        // currentBanner is cleared, or the strip would stay up.
        Hide();
        destroyed_ = true;
        if (client_->currentBanner == this) client_->currentBanner = nullptr;
    }
    ~SimBanner() override {
        *alive_ = false;
        // A banner can outlive its client, so the token is checked before client_ is followed.
        if (!clientAlive_.expired() && client_->currentBanner == this)
            client_->currentBanner = nullptr;
    }

  private:
    SimulatedAdClient* client_;
    std::weak_ptr<int> clientAlive_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool destroyed_ = false;
};

// Must be owned by a shared_ptr, as CreateInterstitial makes it: LoadAd and Show both take
// pointers to the advert from itself.
class SimInterstitial final : public InterstitialAd,
                              public std::enable_shared_from_this<SimInterstitial> {
  public:
    explicit SimInterstitial(SimulatedAdClient& client) : client_(&client) {}
    void LoadAd(const AdRequest&) override {
        bool fills = client_->Roll(client_->settings.fill);
        // A weak pointer lets an advert that was dropped during the latency die, and its result is
        // then discarded. Once locked, `self` keeps the advert alive while its handler runs, even
        // if the handler replaces it.
        std::weak_ptr<SimInterstitial> weak = weak_from_this();
        client_->Post(
            [weak, fills] {
                auto self = weak.lock();
                if (!self || self->destroyed_) return;
                self->loaded_ = fills;
                // Calls a copy, so a handler may reassign the advert's callbacks while it is
                // running.
                auto handler = fills ? self->OnAdLoaded : self->OnAdFailedToLoad;
                if (handler) handler();
            },
            client_->settings.latency);
    }
    bool IsLoaded() const override { return loaded_ && !destroyed_; }
    void Show() override {
        // One overlay at a time: showing over another advert would leave that one never closed.
        if (!IsLoaded() || client_->overlayShown()) return;
        // One load is good for one show; the next needs another LoadAd.
        loaded_ = false;
        client_->ShowOverlay(shared_from_this(), nullptr);
        if (OnAdOpening) client_->Post(OnAdOpening);
    }
    void Destroy() override { destroyed_ = true; }

  private:
    SimulatedAdClient* client_;
    bool loaded_ = false;
    bool destroyed_ = false;
};

// Differs from the interstitial in that a Show that can't go ahead is reported through
// OnAdFailedToShow instead of being ignored.
class SimRewarded final : public RewardedAd, public std::enable_shared_from_this<SimRewarded> {
  public:
    explicit SimRewarded(SimulatedAdClient& client) : client_(&client) {}
    void LoadAd(const AdRequest&) override {
        bool fills = client_->Roll(client_->settings.fill);
        std::weak_ptr<SimRewarded> weak = weak_from_this();
        client_->Post(
            [weak, fills] {
                auto self = weak.lock();
                if (!self) return;
                self->loaded_ = fills;
                auto handler = fills ? self->OnAdLoaded : self->OnAdFailedToLoad;
                if (handler) handler();
            },
            client_->settings.latency);
    }
    void Show() override {
        // The roll comes last, so no random number is drawn for an advert that couldn't show
        // anyway. A failed roll leaves loaded_ set, so the same advert can be shown again without
        // a new load.
        if (!loaded_ || client_->overlayShown() || client_->Roll(client_->settings.showFailure)) {
            if (OnAdFailedToShow) client_->Post(OnAdFailedToShow);
            return;
        }
        loaded_ = false;
        client_->ShowOverlay(nullptr, shared_from_this());
        if (OnAdOpening) client_->Post(OnAdOpening);
    }

  private:
    SimulatedAdClient* client_;
    bool loaded_ = false;
};

// Used both for the size reported to callers and for the strip built in Created, so the two agree.
constexpr float kBannerHeight = 160;

}  // namespace

// The delay counts from the last frame step, not from the moment of the call. A negative delay
// counts as zero.
void SimulatedAdClient::Post(std::function<void()> event, float delay) {
    events_.push_back({clock_ + std::max(0.f, delay), std::move(event)});
}

// Seeds on the first call, so a seed set after construction still counts, but one changed after
// that call has no effect. Chances of 0 or less and 1 or more are settled without drawing, so they
// don't shift the sequence for later rolls.
bool SimulatedAdClient::Roll(float chance) {
    if (!seeded_) {
        random_.seed(settings.seed);
        seeded_ = true;
    }
    if (chance >= 1) return true;
    if (chance <= 0) return false;
    return std::uniform_real_distribution<float>(0, 1)(random_) < chance;
}

AdSize SimulatedAdClient::AnchoredAdaptivePortraitSize(int width) {
    return {width, static_cast<int>(kBannerHeight)};
}

std::shared_ptr<BannerView> SimulatedAdClient::CreateBanner(const std::string&, AdSize,
                                                            AdPosition) {
    ++bannersCreated_;
    return std::make_shared<SimBanner>(*this);
}

std::shared_ptr<InterstitialAd> SimulatedAdClient::CreateInterstitial(const std::string&) {
    return std::make_shared<SimInterstitial>(*this);
}

std::shared_ptr<RewardedAd> SimulatedAdClient::CreateRewarded(const std::string&) {
    return std::make_shared<SimRewarded>(*this);
}

// Builds both pieces hidden under this object, which survives scene loads. Their active state is
// the record of what is shown: bannerShown and overlayShown read it directly.
void SimulatedAdClient::Created() {
    engine::World& w = world();
    engine::Object& root = object();
    root.dontDestroyOnLoad = true;

    engine::Object& banner = w.CreateObject("BannerAdvert", &root);
    banner.size = {kit::kCanvasWidth, kBannerHeight};
    // The position is the strip's centre: half of 160 from the canvas edge, so the strip sits
    // flush with it.
    banner.localPosition = {kit::kCanvasWidth / 2, kit::kCanvasHeight - kBannerHeight / 2, 0};
    auto& strip = banner.AddComponent<engine::Image>();
    strip.sprite = "bar";
    strip.color = engine::Color::Bytes(236, 236, 240);
    engine::Object& bannerText = w.CreateObject("BannerText", &banner);
    bannerText.size = banner.size;
    auto& bannerLabel = bannerText.AddComponent<engine::Label>();
    bannerLabel.text = text::DisplayForm(u"إعلان تجريبي");
    bannerLabel.color = engine::Color::Bytes(70, 70, 80);
    bannerLabel.style.size = 44;
    banner.SetActive(false);
    banner_ = &banner;

    engine::Object& overlay = w.CreateObject("AdvertOverlay", &root);
    overlay.size = {kit::kCanvasWidth, kit::kCanvasHeight};
    overlay.localPosition = {kit::kCanvasWidth / 2, kit::kCanvasHeight / 2, 0};
    auto& shade = overlay.AddComponent<engine::Image>();
    shade.sprite = "bar";
    shade.color = engine::Color::Bytes(16, 16, 24, 245);
    engine::Object& title = w.CreateObject("AdvertTitle", &overlay);
    title.size = {900, 120};
    auto& titleLabel = title.AddComponent<engine::Label>();
    titleLabel.text = text::DisplayForm(u"إعلان");
    titleLabel.style = {96, true, true};
    titleLabel.color = engine::kWhite;
    engine::Object& count = w.CreateObject("AdvertCountdown", &overlay);
    count.size = {900, 80};
    count.localPosition = {0, 140, 0};
    auto& countLabel = count.AddComponent<engine::Label>();
    countLabel.style.size = 56;
    countLabel.color = engine::Color::Bytes(220, 220, 230);
    countdown_ = &count;
    engine::Object& close = w.CreateObject("AdvertClose", &overlay);
    close.size = {140, 140};
    // Offsets count from the overlay's centre. The button is 140 across, so its box stays 110 - 70
    // = 40 units from the side edge and 130 - 70 = 60 from the other.
    close.localPosition = {kit::kCanvasWidth / 2 - 110, -kit::kCanvasHeight / 2 + 130, 0};
    auto& closeImage = close.AddComponent<engine::Image>();
    closeImage.sprite = "circle";
    closeImage.color = engine::Color::Bytes(250, 250, 250, 230);
    // The cross is two bars: no bundled font has a close sign.
    for (float angle : {45.f, -45.f}) {
        engine::Object& bar = w.CreateObject("AdvertCloseMark", &close);
        bar.size = {78, 14};
        bar.rotation = angle;
        auto& stroke = bar.AddComponent<engine::Image>();
        stroke.sprite = "bar";
        stroke.color = engine::Color::Bytes(30, 30, 40);
    }
    auto& button = close.AddComponent<engine::Button>();
    button.onClick.push_back([this] { CloseOverlay(); });
    closeButton_ = &close;
    overlay.SetActive(false);
    overlay_ = &overlay;
}

bool SimulatedAdClient::bannerShown() const {
    auto* b = banner_.get();
    return b && b->activeSelf();
}

bool SimulatedAdClient::overlayShown() const {
    auto* o = overlay_.get();
    return o && o->activeSelf();
}

engine::Object* SimulatedAdClient::closeControl() const {
    return overlayShown() ? closeButton_.get() : nullptr;
}

void SimulatedAdClient::ShowBannerStrip(bool shown) {
    if (auto* b = banner_.get()) b->SetActive(shown);
    object().SetAsLastSibling();
}

// Expects one of the two pointers to be null and no overlay to be up; both Show methods check
// overlayShown first. Watch time and the earned flag start afresh here, so nothing carries over
// from the previous advert.
void SimulatedAdClient::ShowOverlay(std::shared_ptr<InterstitialAd> interstitial,
                                    std::shared_ptr<RewardedAd> rewarded) {
    showingInterstitial_ = std::move(interstitial);
    showingRewarded_ = std::move(rewarded);
    watched_ = 0;
    earned_ = false;
    if (auto* o = overlay_.get()) o->SetActive(true);
    object().SetAsLastSibling();  // above every scene
}

// Closing a rewarded advert before its watch time is up leaves earned_ false, so just the closed
// event follows. A second call does nothing, because the overlay is already inactive.
void SimulatedAdClient::CloseOverlay() {
    if (!overlayShown()) return;
    if (auto* o = overlay_.get()) o->SetActive(false);
    // Moved to locals so the client no longer counts as showing an advert; Update then stops
    // adding watch time.
    auto interstitial = std::move(showingInterstitial_);
    auto rewarded = std::move(showingRewarded_);
    showingInterstitial_.reset();
    showingRewarded_.reset();
    if (interstitial && interstitial->OnAdClosed) Post(interstitial->OnAdClosed);
    if (rewarded) {
        if (rewarded->OnAdClosed) Post(rewarded->OnAdClosed);
        // A reward held back until after the close comes one step later, as its own event.
        if (earned_ && settings.rewardAfterClose && rewarded->OnUserEarnedReward)
            Post([this, earned = rewarded->OnUserEarnedReward] { Post(earned); });
    }
}

std::u16string SimulatedAdClient::CountdownText() const {
    // Only what will happen: an advert shown between levels pays nothing, whatever its kind.
    const bool pays = AdManager::PlayerNeedHelp;
    if (showingRewarded_) {
        // Rounds up to whole seconds: 2.5 left gives 3.499, shown as 3, and exactly 3 gives 3.999,
        // still 3. Less than about 0.001 left reads as 0 and switches to the finished text.
        const int left =
            static_cast<int>(std::max(0.f, settings.rewardSeconds - watched_) + 0.999f);
        const std::string digits = std::to_string(left);
        const std::u16string seconds(digits.begin(), digits.end());
        if (left > 0)
            return text::DisplayForm((pays ? u"المكافأة بعد " : u"ينتهي الإعلان بعد ") + seconds);
        return text::DisplayForm(pays ? u"حصلت على المكافأة" : u"انتهى الإعلان");
    }
    if (showingInterstitial_ && pays) return text::DisplayForm(u"تصلك النقود عند الإغلاق");
    return {};
}

// Tells how long the world can go without a step from this client. It stays kNeverDue with no
// event queued and no countdown running, and overdue events give 0.
double SimulatedAdClient::SecondsUntilDue() const {
    double soonest = engine::kNeverDue;
    for (const Pending& p : events_) soonest = std::min(soonest, p.due - world().realTime());
    if (showingRewarded_) {
        // The countdown shows whole seconds left; the reward comes when none are.
        const double left = settings.rewardSeconds - watched_;
        // Time until the displayed number changes: with 2.4 left, ceil(1.4) is 2, so 0.4; with
        // exactly 3 left, a full second.
        if (left > 0) soonest = std::min(soonest, left - std::ceil(left - 1));
    }
    return std::max(0.0, soonest);
}

// Watch time comes before event delivery, so a reward earned in this step and not held for the
// close is posted with the earlier clock_ and goes out in this same step, while the overlay is
// still up.
void SimulatedAdClient::Update() {
    if (showingRewarded_) {
        watched_ += world().realDeltaTime();
        if (!earned_ && watched_ >= settings.rewardSeconds) {
            earned_ = true;
            if (!settings.rewardAfterClose && showingRewarded_->OnUserEarnedReward)
                Post(showingRewarded_->OnUserEarnedReward);
        }
    }
    if (auto* c = countdown_.get()) c->GetComponent<engine::Label>()->SetText(CountdownText());
    // Take the due events first: those posted while they run wait for a later step.
    clock_ = world().realTime();
    const double now = clock_;
    std::vector<std::function<void()>> due;
    for (auto it = events_.begin(); it != events_.end();) {
        // The small tolerance lets a step that lands on the due time count despite rounding in the
        // sums.
        if (it->due <= now + 1e-9) {
            due.push_back(std::move(it->event));
            // Erasing in place keeps the posting order, so of two events due in the same step the
            // one posted first runs first, even if its due time is later.
            it = events_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& event : due)
        if (event) event();
}

}  // namespace ads
