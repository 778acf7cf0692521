// Level set-up, the word lists, the found-word display, the deal-in and the completion report.
#include <algorithm>

#include "game1/game1_kind.h"
#include "game1/text_mots.h"
#include "game1_fixture.h"
#include "kit/canvas.h"

namespace game1_test {
namespace {

using game1::LevelsManager;
using shell::Controller;

// The label is dereferenced unchecked, and callers also read buttons that are switched off, so the
// lookup has to reach labels under inactive objects.
std::u16string ButtonText(LevelsManager& m, int i) {
    return m.TrueAnswerBtn.at(i)->GetComponentInChildren<engine::Label>(true)->text;
}

struct CompletionCase {
    const char* name;
    // The entries must agree with each other and with level. The three games take turns, so
    // general level 3 (ARABARA) is the second game 1 level, index 1 (ARABA1). An empty map starts
    // both at 0.
    std::map<std::string, int> stored;  // where the player stands
    int level;                          // the game 1 level that is played
    std::vector<std::vector<int>> words;
    // Has to use tiles the earlier words left free: باب is found on 4 5 6 first, so it is spelled
    // again on 8 9 10.
    std::vector<int> again;  // a word spelled again from other tiles after the last one
    friend void PrintTo(const CompletionCase& c, std::ostream* os) { *os << c.name; }
};

class Completion : public Game1Fixture, public ::testing::WithParamInterface<CompletionCase> {};

// Runs one level to its end on the world clock: the report stays pending until the last word, the
// panel opens two seconds later, and an extra word in between must neither restart the wait nor
// cause a second advance.
TEST_P(Completion, CompleteAfterEveryWordThenTheSuccessPanelTwoSecondsLaterOnce) {
    const CompletionCase& c = GetParam();
    engine::RecordingLog log;
    Build(DefaultContent(), c.stored);
    Play();
    // Read after Build has loaded the stored progress, so the advance is measured from where the
    // case starts, 0 or 3.
    const int generalBefore = Controller::IndexLevelGenerale;
    // Stops before the last word: with four words w takes 0, 1 and 2, and the report must still be
    // pending after each.
    for (std::size_t w = 0; w + 1 < c.words.size(); ++w) {
        Swipe(c.level, c.words[w]);
        world.StepFrames(1);
        EXPECT_TRUE(Holder(c.level).reportPending()) << "after word " << w;
    }
    Swipe(c.level, c.words.back());
    EXPECT_EQ(LevelsManager::indexCorrectAnswer, static_cast<int>(c.words.size()));
    EXPECT_FALSE(Holder(c.level).reportPending());
    const double completedAt = world.time();

    // One more word from other free tiles: the count passes the level's words, no second report.
    Swipe(c.level, c.again);
    // The counter is not capped at the level's words: it reaches 5 on the four-word level and 6 on
    // the five-word one.
    EXPECT_EQ(LevelsManager::indexCorrectAnswer, static_cast<int>(c.words.size()) + 1);

    while (!SuccessShown() && world.time() < completedAt + 3) world.StepFrames(1);
    ASSERT_TRUE(SuccessShown());
    EXPECT_GE(world.time() - completedAt, 2.0 - 1e-6);
    // The loop above looks once a frame, so the opening can be seen up to a frame late. 1.5 / 60
    // is 0.025 s, a frame and a half at sixty frames a second; the 1e-6 in the lower bound absorbs
    // rounding.
    EXPECT_LT(world.time() - completedAt, 2.0 + 1.5 / 60);

    ASSERT_TRUE(WaitForContinue());
    // Leaves ample time for a second report to come through, which would show as another ARABARA
    // write.
    world.StepSeconds(5);
    EXPECT_EQ(store->WritesOf("ARABARA").size(), 1u);
    EXPECT_EQ(Controller::IndexLevelGenerale, generalBefore + 1);
    EXPECT_EQ(Controller::IndexLevelInGame1, c.level + 1);
    // The panel has five found-word buttons, so the four-word level's extra word still has one and
    // the five-word level's does not.
    if (c.words.size() == 5) {
        // The sixth count has no found-word button: logged, nothing else.
        EXPECT_TRUE(log.Contains("only 5 found-word buttons"))
            << "log lines: " << log.lines().size();
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, Completion,
                         ::testing::Values(CompletionCase{"FourWords",
                                                          {},
                                                          0,
                                                          {four::kQalam, four::kBab, four::kBayt,
                                                           four::kSir},
                                                          four::kBabAgain},
                                           CompletionCase{"FiveWords",
                                                          {{"ARABARA", 3}, {"ARABA1", 1}},
                                                          1,
                                                          {five::kNur, five::kShams, five::kBahr,
                                                           five::kQamar, five::kYad},
                                                          five::kYadAgain}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// The words are found in an order unlike the level's, so a list filled by level position would
// fail here.
TEST_F(Game1Fixture, FoundWordsAreListedInTheOrderFound) {
    Build();
    Play();
    // Words 3, 1, 2 of the level, then look at what is left for the hint.
    FindWords(0, {four::kBayt, four::kQalam, four::kBab});
    world.StepFrames(2);
    // answersNormal collects the display form of each found word, while lliB9a and answersInversed
    // keep the content's own spelling. Finding a word takes it out of lliB9a and leaves
    // answersInversed whole.
    EXPECT_EQ(levels->answersNormal,
              (std::vector<std::u16string>{Shaped(u"بيت"), Shaped(u"قلم"), Shaped(u"باب")}));
    EXPECT_EQ(levels->lliB9a, std::vector<std::u16string>{u"سر"});
    EXPECT_EQ(levels->answersInversed,
              (std::vector<std::u16string>{u"قلم", u"باب", u"بيت", u"سر"}));
    EXPECT_EQ(ButtonText(*levels, 0), Shaped(u"بيت"));
    EXPECT_EQ(ButtonText(*levels, 2), Shaped(u"باب"));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(levels->TrueAnswerBtn[i]->activeSelf(), i < 3);
        EXPECT_EQ(levels->scorePoints[i]->activeSelf(), i < 3);
    }
    EXPECT_TRUE(levels->TrueAnswerBtn[0]->GetComponent<engine::Animator>()->enabled());
}

// The colours are compared after the fifth word, so a later word that repainted earlier tiles
// would be caught. The words are swiped in the level's own order, so the order found and the place
// in the level give the same colour index here.
TEST_F(Game1Fixture, EveryFoundWordKeepsItsOwnColour) {
    Build(DefaultContent(), {{"ARABARA", 3}, {"ARABA1", 1}});
    Play();
    const std::vector<std::vector<int>> words = {five::kNur, five::kShams, five::kBahr,
                                                 five::kQamar, five::kYad};
    FindWords(1, words);
    world.StepFrames(2);
    for (std::size_t w = 0; w < words.size(); ++w)
        for (int t : words[w]) EXPECT_EQ(TileColour(1, t), game1::onmouve::kWordColours[w]) << t;
}

struct DealCase {
    const char* name;
    bool sound;
    friend void PrintTo(const DealCase& c, std::ostream* os) { *os << c.name; }
};

class DealIn : public Game1Fixture, public ::testing::WithParamInterface<DealCase> {};

// Samples dealt() after each frame and notes the world time for every tile newly counted, which
// turns a running count into one time per tile.
TEST_P(DealIn, TwelveTilesReachTheirPlacesOneEveryFourHundredths) {
    Build(DefaultContent(), {{"ARABARA", 6}, {"ARABA1", 2}});
    Controller::sound = GetParam().sound;
    // Drops sounds recorded while the scene was built, so the deal sounds can be counted exactly.
    world.recordingAudio().played.clear();
    // Calls the controller directly because the fixture's Play also steps 1.5 s, by which time the
    // deal would be over.
    controller->Play();
    game1::GameManager& holder = Holder(2);
    std::vector<double> placedAt;
    // At sixty frames a second this is two seconds, well past the 0.44 s the deal needs.
    for (int frame = 0; frame < 120; ++frame) {
        world.StepFrames(1);
        while (static_cast<int>(placedAt.size()) < holder.dealt()) placedAt.push_back(world.time());
    }
    ASSERT_EQ(placedAt.size(), 12u);
    // The first tile is placed in the level's first frame, the last 0.44 s after it.
    EXPECT_NEAR(placedAt.back() - placedAt.front(), 0.44, 1.0 / 60);
    // Two tiles dealt in the same frame would get equal times, so the strict comparison demands
    // separate frames.
    for (std::size_t i = 1; i < placedAt.size(); ++i) EXPECT_GT(placedAt[i], placedAt[i - 1]);
    auto& played = world.recordingAudio().played;
    EXPECT_EQ(std::count(played.begin(), played.end(), "deal"), GetParam().sound ? 12 : 0);
    for (int t = 0; t < 12; ++t) {
        engine::Vec3 place = holder.OgjectTransforms[t]->position();
        EXPECT_FLOAT_EQ(TileObject(2, t).position().x, place.x) << t;
        EXPECT_FLOAT_EQ(TileObject(2, t).position().y, place.y) << t;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, DealIn,
                         ::testing::Values(DealCase{"SoundOn", true}, DealCase{"SoundOff", false}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// Build steps a single frame and does not show the level, so nothing is dealt yet. y grows
// downwards: a top edge beyond the canvas height is off the bottom.
TEST_F(Game1Fixture, TilesStartBelowTheScreen) {
    Build();
    for (int t = 0; t < 16; ++t) EXPECT_GT(TileObject(0, t).WorldRect().y, kit::kCanvasHeight);
}

TEST_F(Game1Fixture, TheNextGame1LevelStartsWithEveryFoundWordCleared) {
    Build();
    Play();
    FindWords(0, {four::kQalam, four::kBab, four::kBayt, four::kSir});
    // 400 frames cover the two-second delay and the count-up. The level must already be put away
    // once the button is usable, before it is tapped.
    ASSERT_TRUE(WaitForContinue(400));
    EXPECT_FALSE(game1Panel->activeSelf());
    EXPECT_FALSE(LevelObject(0).activeSelf());
    EXPECT_FALSE(levels->RawPanel[0]->activeSelf());
    EXPECT_FALSE(levels->Raw[0]->enabled());
    TapContinue();
    EXPECT_TRUE(game2Panel->activeSelf());
    FinishStandInLevel();  // general level 1, game 2
    EXPECT_TRUE(game3Panel->activeSelf());
    FinishStandInLevel();  // general level 2, game 3
    ASSERT_TRUE(game1Panel->activeSelf());
    world.StepFrames(2);

    EXPECT_EQ(Controller::IndexLevelGenerale, 3);
    EXPECT_EQ(Controller::IndexLevelInGame1, 1);
    EXPECT_EQ(Controller::GameActive, 1);
    EXPECT_TRUE(LevelObject(1).activeSelf());
    EXPECT_TRUE(levels->RawPanel[1]->activeSelf());
    EXPECT_TRUE(levels->Raw[1]->enabled());
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_FALSE(levels->TrueAnswerBtn[i]->activeSelf());
        EXPECT_TRUE(ButtonText(*levels, i).empty());
        EXPECT_FALSE(levels->TrueAnswerBtn[i]->GetComponent<engine::Animator>()->enabled());
        EXPECT_FALSE(levels->scorePoints[i]->activeSelf());
    }
    EXPECT_EQ(levels->answersInversed,
              (std::vector<std::u16string>{u"نور", u"شمس", u"بحر", u"قمر", u"يد"}));
    EXPECT_EQ(levels->lliB9a, levels->answersInversed);
    EXPECT_TRUE(levels->answersNormal.empty());
    // Sixteen tiles at 0.04 s apart take 0.6 s to deal, so a second is enough for them to be in
    // place before the swipe.
    world.StepSeconds(1);
    Swipe(1, five::kShams);
    // The count restarts with the level: a value carried over from the four words before would
    // give 5.
    EXPECT_EQ(LevelsManager::indexCorrectAnswer, 1);
}

TEST_F(Game1Fixture, FirstShownByTheContinueButtonTheListsHoldTheLevelsWords) {
    // General level 2 is a game 3 level; the game 1 panel has not been shown in this run.
    Build(DefaultContent(), {{"ARABARA", 2}, {"ARABA1", 1}});
    controller->Play();
    ASSERT_TRUE(game3Panel->activeSelf());
    // Confirms the precondition: the manager has not had its first run, so the set-up can come
    // from the continue button first.
    ASSERT_FALSE(levels->hasRunFirst());
    FinishStandInLevel();
    ASSERT_TRUE(game1Panel->activeSelf());
    // The set-up ran from the continue button; the manager's own first run runs it again in the
    // same frame as the level's answer holder's first run.
    world.StepFrames(1);
    ASSERT_TRUE(levels->hasRunFirst());
    ASSERT_TRUE(Holder(1).hasRunFirst());
    const std::vector<std::u16string> words = {u"نور", u"شمس", u"بحر", u"قمر", u"يد"};
    // The set-up has run twice by now, so lists that were appended to and not rebuilt would hold
    // ten words.
    EXPECT_EQ(levels->answersInversed, words);
    EXPECT_EQ(levels->lliB9a, words);
    EXPECT_EQ(Holder(1).allAnswersNumber, 5);

    // The other order: the manager's set-up after the answer holder has filled the lists.
    levels->LevelManager();
    EXPECT_EQ(levels->answersInversed, words);
    EXPECT_EQ(levels->lliB9a, words);
    EXPECT_TRUE(levels->answersNormal.empty());

    world.StepSeconds(1);
    Swipe(1, five::kNur);
    EXPECT_EQ(LevelsManager::indexCorrectAnswer, 1);
    EXPECT_EQ(levels->answersNormal, std::vector<std::u16string>{Shaped(u"نور")});
}

struct DigitsCase {
    const char* name;
    bool hinduNumbers;
    char16_t digit;
    friend void PrintTo(const DigitsCase& c, std::ostream* os) { *os << c.name; }
};

class FoundWordDigits : public Game1Fixture, public ::testing::WithParamInterface<DigitsCase> {};

// Skips play and feeds the lists and the static selection by hand, since the fixture's levels have
// no word with a digit.
TEST_P(FoundWordDigits, FollowTheHindiDigitsSwitch) {
    Build();
    levels->hinduNumbers = GetParam().hinduNumbers;
    levels->answersInversed = {u"باب", u"ب2"};
    game1::onmouve::AllSelectionedCharacter = u"ب2";
    levels->verificationAnswers();
    ASSERT_EQ(levels->answersNormal.size(), 1u);
    EXPECT_EQ(levels->answersNormal[0], text::DisplayForm(u"ب2", {true, GetParam().hinduNumbers}));
    // The line above uses the same function on both sides; looking for the digit itself shows that
    // the switch really changes the result.
    EXPECT_NE(levels->answersNormal[0].find(GetParam().digit), std::u16string::npos);
}

INSTANTIATE_TEST_SUITE_P(Words, FoundWordDigits,
                         ::testing::Values(DigitsCase{"Hindi", true, u'\u0662'},
                                           DigitsCase{"Ascii", false, u'2'}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// Tries an empty selection, the start of a word and a word with one letter too many: a match has
// to be the whole word.
TEST_F(Game1Fixture, ASelectionThatIsNoWordLeavesTheListsAlone) {
    Build();
    Play();
    const auto before = levels->lliB9a;
    for (const char16_t* selection : {u"", u"قل", u"قلمم"}) {
        game1::onmouve::AllSelectionedCharacter = selection;
        levels->verificationAnswers();
    }
    EXPECT_TRUE(levels->answersNormal.empty());
    EXPECT_EQ(levels->lliB9a, before);
}

TEST_F(Game1Fixture, ALevelIndexPastTheContentIsLoggedAndShowsNoLevel) {
    engine::RecordingLog log;
    Build();
    // Set after Build, whose first frame loads the stored progress into this index. The content
    // has levels 0 to 2.
    Controller::IndexLevelInGame1 = 99;  // more levels done than the content holds
    Play();
    EXPECT_TRUE(game1Panel->activeSelf());
    EXPECT_TRUE(log.Contains("no level 99"));
    for (auto& level : levels->Levels) EXPECT_FALSE(level->activeSelf());
    EXPECT_EQ(levels->CurrentLevel(), nullptr);
    // Retiring is given the same bad index and must log it as well, not reach into the level list.
    levels->RetireLevel(99);
    EXPECT_TRUE(log.Contains("cannot retire level 99"));
}

TEST_F(Game1Fixture, ShowingThePanelMakesGame1TheActiveGame) {
    Build();
    Play();
    controller->ReturnToMenu();
    // Both statics are spoiled while the menu is up, so the right values afterwards can come only
    // from showing the panel.
    Controller::GameActive = 2;
    Controller::KindShown = nullptr;
    controller->Play();
    EXPECT_EQ(Controller::GameActive, 1);
    EXPECT_EQ(Controller::KindShown, &game1::Kind());
    // Showing the panel again does not set the level up again.
    EXPECT_EQ(levels->answersInversed.size(), 4u);
}

TEST_F(Game1Fixture, LabelsShowTheLevelNumberAndTheScore) {
    Build(DefaultContent(), {{"SCORA", 42}});
    Play();
    // The level label shows the index as it is, so the first level reads zero. The score label
    // reads 42, in the same Arabic-Indic digits.
    EXPECT_EQ(levels->LevelNumberInGame->text, u"\u0660");
    EXPECT_EQ(levels->ScoreGeneraleInGame->text, u"\u0664\u0662");
    // Writes the static with no other call: the label has to pick up the change by itself within a
    // frame.
    Controller::score = 43;
    world.StepFrames(1);
    EXPECT_EQ(levels->ScoreGeneraleInGame->text, u"\u0664\u0663");
}

TEST_F(Game1Fixture, ASlotShowsItsWordOnlyOnceThatManyWordsAreFound) {
    Build();
    Play();
    auto* slot = levels->TrueAnswerBtn[1]->GetComponentInChildren<game1::textMots>(true);
    ASSERT_NE(slot, nullptr);
    // The number counts from one, so the button at index 1 waits for the second word.
    EXPECT_EQ(slot->numberText, 2);
    Swipe(0, four::kQalam);
    world.StepFrames(2);
    EXPECT_TRUE(ButtonText(*levels, 1).empty());
    Swipe(0, four::kSir);
    world.StepFrames(2);
    // سر is the level's fourth word but the second found, and it fills the second slot.
    EXPECT_EQ(ButtonText(*levels, 1), Shaped(u"سر"));
}

// Counts the frames actually drawn.
class CountingCanvas final : public engine::Canvas {
  public:
    engine::Vec2 size() const override { return kit::kCanvasSize; }
    // Takes one Clear as one drawn frame; the drawing calls are ignored.
    void Clear(engine::Color, engine::Color) override { ++frames; }
    void DrawSprite(std::string_view, engine::Rect, engine::Color, float) override {}
    void DrawText(std::u16string_view, const engine::FontStyle&, engine::Color, engine::Rect,
                  engine::TextAlign, float) override {}
    void DrawLine(engine::Vec2, engine::Vec2, float, engine::Color) override {}
    int frames = 0;
};

TEST_F(Game1Fixture, AnIdleBoardIsNotRedrawn) {
    CountingCanvas canvas;
    world.canvas = &canvas;
    Build();
    Play();
    Swipe(0, four::kQalam);
    world.StepSeconds(1);  // the found word's button and score point have finished playing
    // Reset once the animations are over, so the 30 frames below count idle redraws alone. The
    // later swipe shows that drawing does resume.
    canvas.frames = 0;
    world.StepFrames(30);
    EXPECT_EQ(canvas.frames, 0);
    Swipe(0, four::kBab);
    EXPECT_GT(canvas.frames, 0);
    // The canvas is a local while the world belongs to the fixture and outlives it, so the pointer
    // is taken back before the canvas goes.
    world.canvas = nullptr;
}

}  // namespace
}  // namespace game1_test

namespace game1_test {
namespace {

// Leaving for the menu during the deal-in and coming back must not leave tiles off the board.
TEST_F(Game1Fixture, ADealInCutOffByLeavingGoesOnOnReturn) {
    Build();
    controller->Play();
    // With a tile every 0.04 s, about three of the sixteen are dealt by now. The two assertions
    // below make sure the deal really is cut off halfway.
    world.StepSeconds(0.1f);
    game1::GameManager* holder = levels->CurrentLevel();
    ASSERT_NE(holder, nullptr);
    const int count = static_cast<int>(holder->OgjectToMouve.size());
    ASSERT_GT(holder->dealt(), 0);
    ASSERT_LT(holder->dealt(), count);
    controller->ReturnToMenu();
    // Longer than the whole deal of 0.6 s, so a deal that kept running behind the menu would have
    // finished.
    world.StepSeconds(2);
    EXPECT_LT(holder->dealt(), count);  // nothing deals while hidden
    controller->Play();
    world.StepSeconds(1);
    EXPECT_EQ(holder->dealt(), count);
    // The count alone could be right with a tile left short of its place, so the positions are
    // compared too.
    for (int i = 0; i < count; ++i) {
        const auto at = holder->OgjectToMouve[i]->position();
        const auto place = holder->OgjectTransforms[i]->position();
        EXPECT_NEAR(at.x, place.x, 0.01f) << "tile " << i;
        EXPECT_NEAR(at.y, place.y, 0.01f) << "tile " << i;
    }
}

}  // namespace
}  // namespace game1_test
