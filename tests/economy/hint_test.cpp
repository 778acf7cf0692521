// Hints: the price, the word of the game on screen, the 4-second display, the offer of coins, the
// hint button's advert rule, the packs panel and the store links.
#include "economy_fixture.h"
#include "kinds/kinds.h"
#include "shell/links.h"
#include "text/utf.h"

namespace economy_test {
namespace {

using economy::AideDisplayer;

class HintTest : public EconomyScene {
  protected:
    // Plays game `kind` with a rewarded advert loaded, so the hint button is usable.
    void PlayWithAdvert(int kind) {
        Build(kind);
        Play();
        fake.LoadRewarded();
        world.StepFrames(1);
    }
    engine::Object& Display1() { return *Levels1().DisplayerAidePanel.get(); }
    engine::Label& Display1Label() {
        return *Display1().GetComponentInChildren<engine::Label>(true);
    }
};

TEST_F(HintTest, TheBalanceDecidesBetweenAHintAndTheOfferOfCoins) {
    PlayWithAdvert(1);
    struct Case {
        int coins;
        bool hint;
        int after;
    } cases[] = {{100, true, 80}, {20, true, 0}, {19, false, 19}, {0, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("balance " + std::to_string(c.coins));
        aide->Coins = c.coins;
        const int sounds = Played("hint");
        Tap(HintButton(1));
        EXPECT_EQ(aide->Coins, c.after);
        EXPECT_EQ(Display1().activeSelf(), c.hint);
        EXPECT_EQ(coins.offer->activeSelf(), !c.hint);
        EXPECT_EQ(Played("hint") - sounds, c.hint ? 1 : 0);
        EXPECT_EQ(aide->IsInvoking(AideDisplayer::kHideCall), c.hint);
        coins.offer->SetActive(false);
        world.StepSeconds(AideDisplayer::kHideSeconds + 0.1f);
        EXPECT_FALSE(Display1().activeSelf());
    }
}

TEST_F(HintTest, TheHintShowsTheFirstMissingWordInItsDisplayForm) {
    PlayWithAdvert(1);
    Tap(HintButton(1));
    EXPECT_EQ(aide->DisplayerAide.get(), &Display1Label());
    EXPECT_EQ(Display1Label().text, text::DisplayForm(u"قلم"));
    world.StepSeconds(AideDisplayer::kHideSeconds + 0.1f);

    // Find the first word with a finger; the next hint offers the word after it.
    auto& level = *Levels1().CurrentLevel();
    std::vector<engine::Vec2> path;
    for (int t : {0, 1, 2}) path.push_back(level.OgjectToMouve.at(t)->position().xy());
    gestures.Swipe(path);
    gestures.Run(world);
    ASSERT_EQ(Levels1().lliB9a.front(), u"باب");
    Tap(HintButton(1));
    EXPECT_EQ(Display1Label().text, text::DisplayForm(u"باب"));
    EXPECT_EQ(aide->Coins, economy::kStartCoins - 2 * AideDisplayer::kHintPrice);
}

TEST_F(HintTest, TwoHintsASecondApartHideFourSecondsAfterTheFirst) {
    PlayWithAdvert(1);
    Tap(HintButton(1));
    const double first = world.time();
    world.StepSeconds(1);
    Tap(HintButton(1));
    EXPECT_EQ(Display1Label().text, text::DisplayForm(u"قلم"));
    EXPECT_EQ(aide->Coins, economy::kStartCoins - 40);
    EXPECT_EQ(Levels1().lliB9a.front(), u"قلم");  // a hint never removes its word

    world.StepSeconds(static_cast<float>(first + 3.9 - world.time()));
    EXPECT_TRUE(Display1().activeSelf());
    world.StepSeconds(0.2f);
    EXPECT_FALSE(Display1().activeSelf());
    world.StepSeconds(1.5f);  // the second hide finds it hidden already
    EXPECT_FALSE(Display1().activeSelf());
    EXPECT_FALSE(aide->IsInvoking(AideDisplayer::kHideCall));
}

TEST_F(HintTest, AHintLeftForTheMenuIsGoneOnReturn) {
    PlayWithAdvert(1);
    Tap(HintButton(1));
    controller->ReturnToMenu();
    world.StepSeconds(AideDisplayer::kHideSeconds + 0.1f);
    controller->Play();
    world.StepFrames(1);
    EXPECT_TRUE(games[0]->activeInHierarchy());
    EXPECT_FALSE(Display1().activeInHierarchy());
}

TEST_F(HintTest, WithNoWordLeftOnlyTheSoundPlays) {
    PlayWithAdvert(1);
    Levels1().lliB9a.clear();
    engine::RecordingLog log;
    Tap(HintButton(1));
    EXPECT_EQ(aide->Coins, economy::kStartCoins);
    EXPECT_FALSE(Display1().activeSelf());
    EXPECT_TRUE(Display1Label().text.empty());
    EXPECT_FALSE(aide->IsInvoking(AideDisplayer::kHideCall));
    EXPECT_EQ(Played("hint"), 1);
    EXPECT_TRUE(log.Contains("no word left"));
}

TEST_F(HintTest, WithNoGameOnScreenOnlyTheSoundPlays) {
    Build(1);
    all->SetActive(true);  // the game panels stay hidden
    ASSERT_EQ(aide->KindOnScreen(), nullptr);
    aide->InplementAide();
    EXPECT_EQ(aide->Coins, economy::kStartCoins);
    EXPECT_EQ(Played("hint"), 1);
    EXPECT_FALSE(aide->IsInvoking(AideDisplayer::kHideCall));
}

TEST_F(HintTest, TheSoundSwitchSilencesTheHintButNotItsWord) {
    PlayWithAdvert(1);
    shell::Controller::sound = false;
    Tap(HintButton(1));
    EXPECT_EQ(Played("hint"), 0);
    EXPECT_TRUE(Display1().activeSelf());
    EXPECT_EQ(aide->Coins, economy::kStartCoins - AideDisplayer::kHintPrice);
}

TEST_F(HintTest, Game3ShowsItsStoredWordAsItIsAndKeepsItsAidePanel) {
    PlayWithAdvert(3);
    auto& levels = Levels3();
    ASSERT_FALSE(levels.LKALIMAT_LLI_BA9YAN.empty());
    const std::u16string stored = levels.LKALIMAT_LLI_BA9YAN.front();
    ASSERT_NE(text::DisplayForm(stored), stored);  // shaping it again would change it
    engine::RecordingLog log;
    Tap(HintButton(3));
    auto* label = levels.AideDesplayer->GetComponentInChildren<engine::Label>(true);
    EXPECT_EQ(aide->DisplayerAide.get(), label);
    EXPECT_EQ(label->text, stored);
    EXPECT_TRUE(log.Contains("aa = " + text::Utf16ToUtf8(stored)));
    EXPECT_TRUE(levels.AidePanel->activeSelf());
    EXPECT_TRUE(levels.AideDesplayer->activeSelf());
    EXPECT_EQ(aide->Coins, economy::kStartCoins - AideDisplayer::kHintPrice);

    world.StepSeconds(AideDisplayer::kHideSeconds + 0.1f);
    EXPECT_FALSE(levels.AideDesplayer->activeSelf());
    EXPECT_TRUE(levels.AidePanel->activeSelf());
}

TEST_F(HintTest, Game2ReadsTheLevelAtItsOwnIndexNotTheGeneralOne) {
    // General level 4 is a grid level; game 2's second level sits at position 2 of its arrays.
    Build(2, {{"ARABARA", 4}, {"ARABA2", 2}});
    Play();
    fake.LoadRewarded();
    world.StepFrames(1);
    ASSERT_TRUE(games[1]->activeInHierarchy());
    auto& display = *Levels2().DisplayerAidePanel.get();
    Tap(HintButton(2));
    auto* label = display.GetComponentInChildren<engine::Label>(true);
    EXPECT_EQ(aide->DisplayerAide.get(), label);
    EXPECT_EQ(label->text, text::DisplayForm(u"يد"));
    EXPECT_TRUE(display.activeSelf());
    EXPECT_EQ(aide->Coins, economy::kStartCoins - AideDisplayer::kHintPrice);
    world.StepSeconds(AideDisplayer::kHideSeconds + 0.1f);
    EXPECT_FALSE(display.activeSelf());
}

TEST_F(HintTest, Game2sEmptyAnswerSlotsAreNeverSoldAsAHint) {
    Build(2);
    Play();
    fake.LoadRewarded();
    world.StepFrames(1);
    auto* level = Levels2().CurrentLevel();
    ASSERT_NE(level, nullptr);
    // The three words found: only the unused slots' "" are left.
    std::erase_if(level->LLiBa9i, [](const std::u16string& w) { return !w.empty(); });
    ASSERT_FALSE(level->LLiBa9i.empty());
    Tap(HintButton(2));
    EXPECT_EQ(aide->Coins, economy::kStartCoins);
    EXPECT_FALSE(Levels2().DisplayerAidePanel->activeSelf());
}

TEST_F(HintTest, Game2IsAskedFirstWhenTwoGamePanelsAreShown) {
    Build(2);
    Play();
    games[0]->SetActive(true);  // never the case in play; the order decides
    aide->InplementAide();
    EXPECT_TRUE(Levels2().DisplayerAidePanel->activeSelf());
    EXPECT_FALSE(Levels1().DisplayerAidePanel->activeSelf());
    EXPECT_EQ(aide->DisplayerAide->text, text::DisplayForm(u"قطة"));
}

TEST_F(HintTest, TheButtonIsUsableOnlyWhileARewardedAdvertIsLoaded) {
    Build(1);
    Play();
    auto& button = *HintButton(1).GetComponent<engine::Button>();
    auto& image = *HintButton(1).GetComponent<engine::Image>();
    EXPECT_FALSE(button.interactable);
    EXPECT_FALSE(image.enabled());
    Tap(HintButton(1));
    EXPECT_EQ(aide->Coins, economy::kStartCoins);
    EXPECT_FALSE(Display1().activeSelf());

    fake.LoadRewarded();
    EXPECT_FALSE(button.interactable);  // on the first frame after the load
    world.StepFrames(1);
    EXPECT_TRUE(button.interactable);
    EXPECT_TRUE(image.enabled());

    // A closed rewarded advert: a new one loads, and the button waits for it.
    fake.rewardeds.back()->OnAdOpening();
    fake.rewardeds.back()->OnAdClosed();
    world.StepFrames(1);
    EXPECT_FALSE(manager->RewardLoaded);
    EXPECT_FALSE(button.interactable);
    EXPECT_FALSE(image.enabled());
    fake.LoadRewarded();
    world.StepFrames(1);
    EXPECT_TRUE(button.interactable);
}

TEST_F(HintTest, PacksPanelFollowsGame3WhileTheHintObjectIsShown) {
    Build(1);
    Play();
    auto& packs = *aide->PacksPanel.get();
    EXPECT_TRUE(packs.activeSelf());
    games[0]->SetActive(false);
    games[2]->SetActive(true);
    EXPECT_TRUE(packs.activeSelf());  // until the next frame
    world.StepFrames(1);
    EXPECT_FALSE(packs.activeSelf());

    aide->object().SetActive(false);
    games[2]->SetActive(false);
    games[0]->SetActive(true);
    world.StepFrames(2);
    EXPECT_FALSE(packs.activeSelf());
    aide->object().SetActive(true);
    world.StepFrames(1);
    EXPECT_TRUE(packs.activeSelf());
}

TEST_F(HintTest, TheStoreLinksOpenHttpsPagesOnly) {
    PlayWithAdvert(1);
    aide->Coins = 0;
    Tap(HintButton(1));
    ASSERT_TRUE(coins.offer->activeInHierarchy());
    world.StepFrames(1);
    for (const char* name : {"UrlBexani", "UrlQadrol", "UrlFenwit3adia", "UrlFenwitPhotos"}) {
        auto* button = coins.offer->Find(name);
        ASSERT_NE(button, nullptr) << name;
        Tap(*button);
    }
    const auto& links = shell::Links::Current();
    EXPECT_EQ(world.recordingPlatform().opened,
              (std::vector<std::string>{shell::Links::Current().storePage, links.qadrol,
                                        links.fenwit3adia, links.fenwitPhotos}));

    const std::string saved = links.qadrol;
    shell::Links::Current().qadrol = "http://example.com/qadrol";
    engine::RecordingLog log;
    aide->UrlQadrol();
    shell::Links::Current().qadrol = saved;
    EXPECT_EQ(world.recordingPlatform().opened.size(), 4u);
    EXPECT_TRUE(log.Contains("not https"));
}

// A hint bought just before its level ends is cut off by the next kind's panel, whose own hide
// leaves it alone; the next level of the hinted kind must still start without it.
class HintCardTest : public HintTest, public ::testing::WithParamInterface<int> {};

TEST_P(HintCardTest, EveryLevelSetUpHidesItsOwnKindsHintCard) {
    const int kind = GetParam();
    PlayWithAdvert(kind);
    const kit::PuzzleKind& puzzle = *kinds::ByNumber(kind);
    engine::Object& panel = *games[kind - 1];
    engine::Object* card = puzzle.hintCard(panel);
    ASSERT_NE(card, nullptr);
    Tap(HintButton(kind));
    ASSERT_TRUE(card->activeSelf());
    // The level ends; the next general level is another kind, on screen when the hide fires.
    const int other = kind % 3;
    games[kind - 1]->SetActive(false);
    games[other]->SetActive(true);
    world.StepSeconds(AideDisplayer::kHideSeconds + 0.5f);
    games[other]->SetActive(false);
    games[kind - 1]->SetActive(true);
    puzzle.setUpLevel(panel);
    world.StepFrames(2);
    EXPECT_FALSE(card->activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Kinds, HintCardTest, ::testing::Values(1, 2, 3));

// The balance a start begins with: the stored one, or the authored start when there is none; a
// damaged (negative) one starts from 0 with a log line and is mended in the store.
struct StartCase {
    const char* name;
    bool hasKey;
    int stored;
    int coins;
    const char* logged;
};

class StartingBalanceTest : public EconomyScene, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartingBalanceTest, ComesFromTheStore) {
    const StartCase& c = GetParam();
    engine::RecordingLog log;
    std::map<std::string, int> stored;
    if (c.hasKey) stored[AideDisplayer::kCoinsKey] = c.stored;
    Build(1, stored);
    Play();
    EXPECT_EQ(aide->Coins, c.coins);
    if (c.logged) {
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_EQ(world.store().GetInt(AideDisplayer::kCoinsKey), c.coins);
    }
    EXPECT_EQ(world.store().HasKey(AideDisplayer::kCoinsKey), c.hasKey);
}

INSTANTIATE_TEST_SUITE_P(Balances, StartingBalanceTest,
                         ::testing::Values(StartCase{"NoKey", false, 0, economy::kStartCoins, {}},
                                           StartCase{"Kept", true, 35, 35, {}},
                                           StartCase{"SpentToNothing", true, 0, 0, {}},
                                           StartCase{"Negative", true, -7, 0, "negative balance"}),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace economy_test
