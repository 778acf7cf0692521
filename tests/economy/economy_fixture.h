#pragma once
// Headless worlds for the coins and hints: the controller with the word swipe, grid puzzle and
// word-building panels, the economy's own builders, and an ad manager on a fake
// advertising client whose events the tests fire by hand.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_manager.h"
#include "content/game1_content.h"
#include "content/game2_content.h"
#include "content/game3_content.h"
#include "economy/ads_manager.h"
#include "economy/aide_displayer.h"
#include "economy/benefits.h"
#include "economy/coin_counter.h"
#include "economy/economy_scene.h"
#include "economy/points_manager.h"
#include "engine/gesture.h"
#include "engine/log.h"
#include "engine/shared_state.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game1/game1_panel.h"
#include "game1/game_manager.h"
#include "game1/levels_manager.h"
#include "game1/onmouve.h"
#include "game2/game2_panel.h"
#include "game2/game_manager2.h"
#include "game2/level_manager2.h"
#include "game2/onmouve2.h"
#include "game2/translate_scripte.h"
#include "game3/game3_panel.h"
#include "game3/levels_controller.h"
#include "game3/onmouve4.h"
#include "game3/sound_on_animation4.h"
#include "kinds/kinds.h"
#include "shell/controller.h"
#include "text/display_form.h"

namespace economy_test {

// An advertising client that creates inert adverts; a test fires their events by hand.
struct FakeAds final : ads::AdvertisingClient {
    struct Banner final : ads::BannerView {
        void LoadAd(const ads::AdRequest&) override {}
        void Hide() override {}
        void Destroy() override {}
    };
    struct Interstitial final : ads::InterstitialAd {
        FakeAds* owner;
        bool loaded = false, destroyed = false;
        explicit Interstitial(FakeAds* o) : owner(o) {}
        void LoadAd(const ads::AdRequest& r) override { owner->keywords.push_back(r.keywords); }
        bool IsLoaded() const override { return loaded && !destroyed; }
        void Show() override { owner->shown.push_back("interstitial"); }
        void Destroy() override { destroyed = true; }
    };
    struct Rewarded final : ads::RewardedAd {
        FakeAds* owner;
        explicit Rewarded(FakeAds* o) : owner(o) {}
        void LoadAd(const ads::AdRequest& r) override { owner->keywords.push_back(r.keywords); }
        void Show() override { owner->shown.push_back("rewarded"); }
    };
    ads::AdSize AnchoredAdaptivePortraitSize(int width) override { return {width, 160}; }
    std::shared_ptr<ads::BannerView> CreateBanner(const std::string&, ads::AdSize,
                                                  ads::AdPosition) override {
        return std::make_shared<Banner>();
    }
    std::shared_ptr<ads::InterstitialAd> CreateInterstitial(const std::string&) override {
        interstitials.push_back(std::make_shared<Interstitial>(this));
        return interstitials.back();
    }
    std::shared_ptr<ads::RewardedAd> CreateRewarded(const std::string&) override {
        rewardeds.push_back(std::make_shared<Rewarded>(this));
        return rewardeds.back();
    }

    // The newest advert of each kind finishes loading.
    void LoadInterstitial() {
        auto& ad = *interstitials.back();
        ad.loaded = true;
        if (ad.OnAdLoaded) ad.OnAdLoaded();
    }
    void LoadRewarded() {
        if (rewardeds.back()->OnAdLoaded) rewardeds.back()->OnAdLoaded();
    }
    // The interstitial shown last opens and is closed.
    void OpenAndCloseInterstitial() {
        auto ad = interstitials.back();  // closing requests a new one
        ad->OnAdOpening();
        ad->OnAdClosed();
    }

    std::vector<std::shared_ptr<Interstitial>> interstitials;
    std::vector<std::shared_ptr<Rewarded>> rewardeds;
    std::vector<std::string> shown;
    std::vector<std::vector<std::string>> keywords;
};

// Counts the payments the ad manager makes.
class CountingPayee final : public engine::Cloneable<CountingPayee, ads::CoinPayee> {
  public:
    void AddPointsNow() override { ++paid; }
    int paid = 0;
};

inline void ResetAllStatics() { engine::ResetSharedState(); }

// A word swipe level on a 4 x 4 board, 200 between centres:
//   row 0: ق ل م س      words: قلم (tiles 0 1 2), باب (4 5 6), بيت (12 13 14), سر (3 7)
//   row 1: ب ا ب ر
//   row 2: . . . .
//   row 3: ب ي ت .
inline content::Game1Content Game1Levels() {
    auto tile = [](float x, float y, const char16_t* letter) {
        return content::Tile{x, y, letter};
    };
    content::Game1Level level;
    level.id = "coins";
    level.tileSize = 160;
    level.tiles = {tile(-300, -300, u"ق"), tile(-100, -300, u"ل"), tile(100, -300, u"م"),
                   tile(300, -300, u"س"),  tile(-300, -100, u"ب"), tile(-100, -100, u"ا"),
                   tile(100, -100, u"ب"),  tile(300, -100, u"ر"),  tile(-300, 100, u""),
                   tile(-100, 100, u""),   tile(100, 100, u""),    tile(300, 100, u""),
                   tile(-300, 300, u"ب"),  tile(-100, 300, u"ي"),  tile(100, 300, u"ت"),
                   tile(300, 300, u"")};
    for (const char16_t* w : {u"قلم", u"باب", u"بيت", u"سر"}) level.words.push_back({w, {}});
    content::Game1Content c;
    c.levels = {level};
    return c;
}

// Two grid levels; game 2's level arrays hold level k at position 2k.
//   11 ق  12 ط  13 ة  14 م      words: قطة 11 12 13, كلب 21 22 23, نور 31 32 33
//   21 ك  22 ل  23 ب  24 -
//   31 ن  32 و  33 ر  34 س
// and
//   11 ي  12 د  13 ع            words: يد 11 12, فم 21 22
//   21 ف  22 م  23 ن
inline content::Game2Content Game2Levels() {
    auto grid = [](std::string id, int rows, int cols, std::vector<std::u16string> cells,
                   std::vector<content::Game2Answer> answers) {
        content::Game2Level level;
        level.id = std::move(id);
        level.rows = rows;
        level.cols = cols;
        level.cellSize = 160;
        level.cells = std::move(cells);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) level.numbers.push_back(10 * (r + 1) + c + 1);
        level.allAnswersNumber = static_cast<int>(answers.size());
        level.answers = std::move(answers);
        return level;
    };
    content::Game2Content c;
    c.levels = {
        grid("three", 3, 4, {u"ق", u"ط", u"ة", u"م", u"ك", u"ل", u"ب", u"", u"ن", u"و", u"ر", u"س"},
             {{u"قطة", {11, 12, 13}, "🐱"},
              {u"كلب", {21, 22, 23}, "🐶"},
              {u"نور", {31, 32, 33}, "💡"}}),
        grid("two", 2, 3, {u"ي", u"د", u"ع", u"ف", u"م", u"ن"},
             {{u"يد", {11, 12}, "✋"}, {u"فم", {21, 22}, "👄"}})};
    return c;
}

inline content::Game3Content Game3Levels() {
    content::Game3Content c;
    c.levels = {{"kitab", {u"ك", u"ت", u"ا", u"ب"}, {u"كتب", u"كتاب", u"بات"}}};
    return c;
}

// The schedule runs 1, 2, 3: these general levels show game 1, 2 and 3.
inline constexpr int kGeneralLevelOfGame[] = {0, 0, 1, 2};

class EconomyScene : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetAllStatics();
        ads::AdManager::client = &fake;
    }
    void TearDown() override {
        ads::AdManager::client = nullptr;
        ResetAllStatics();
    }

    // Builds the scene with the progress at the first level of game `kind`; `stored` goes into the
    // store after that.
    void Build(int kind = 1, const std::map<std::string, int>& stored = {}) {
        world.store().SetInt("ARABARA", kGeneralLevelOfGame[kind]);
        for (auto& [key, value] : stored) world.store().SetInt(key, value);
        game1Content_ = Game1Levels();
        game2Content_ = Game2Levels();
        game3Content_ = Game3Levels();
        {
            engine::World::BuildScope scope(world);
            engine::Object& root = world.CreateObject("Controller");
            root.localPosition = {540, 960, 0};
            root.size = {1080, 1920};
            controller = &root.AddComponent<shell::Controller>();
            controller->Games.assign(9, 0);
            controller->kinds = kinds::All();
            menu = &world.CreateObject("MenuPanel", &root);
            all = &world.CreateObject("AllPanel", &root);
            all->size = {1080, 1920};
            for (int i = 0; i < 3; ++i) {
                games[i] = &world.CreateObject("Game" + std::to_string(i + 1), all);
                games[i]->size = {1080, 1920};
            }
            game1::BuildGame1Panel(world, *games[0], game1Content_);
            game2::BuildGame2Panel(world, *games[1], game2Content_);
            game3::BuildGame3Panel(world, *games[2], game3Content_);
            aide = &economy::BuildAideDisplayer(world, *all, games[0], games[1], games[2]);
            coins = economy::BuildBuyCoinsPanel(world, root, *aide);
            for (int i = 0; i < 3; ++i)
                hints[i] = &economy::BuildHintButton(world, *games[i], *kinds::All()[i], *aide,
                                                     *coins.offer);
            controller->MenuPanel = menu;
            controller->AllPanel = all;
            controller->Game1 = games[0];
            controller->Game2 = games[1];
            controller->Game3 = games[2];
            world.CreateObject("AdManager").AddComponent<ads::AdManager>();
        }
        world.StepFrames(1);  // the controller loads the progress; the ad manager requests adverts
        manager = ads::AdManager::instance.get();
    }

    // The menu's play button, and time for the level to settle.
    void Play() {
        controller->Play();
        world.StepSeconds(1.5f);
    }

    game1::LevelsManager& Levels1() { return *games[0]->GetComponent<game1::LevelsManager>(); }
    game2::LevelManager2& Levels2() { return *games[1]->GetComponent<game2::LevelManager2>(); }
    game3::LevelsController& Levels3() {
        return *games[2]->GetComponent<game3::LevelsController>();
    }
    engine::Object& HintButton(int kind) { return hints[kind - 1]->object(); }
    void Tap(engine::Object& o) {
        gestures.Tap(o.WorldRect().Center());
        gestures.Run(world);
    }
    // Every sound played so far with this name.
    int Played(const std::string& name) {
        int n = 0;
        for (auto& p : world.recordingAudio().played) n += p == name;
        return n;
    }

    FakeAds fake;
    engine::World world;
    engine::Gestures gestures;
    shell::Controller* controller = nullptr;
    engine::Object* menu = nullptr;
    engine::Object* all = nullptr;
    engine::Object* games[3] = {};
    economy::AideDisplayer* aide = nullptr;
    economy::BuyCoins coins;
    economy::AdsManager* hints[3] = {};
    ads::AdManager* manager = nullptr;

  private:
    content::Game1Content game1Content_;
    content::Game2Content game2Content_;
    content::Game3Content game3Content_;
};

}  // namespace economy_test
