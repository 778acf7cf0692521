// Letter tiles: what a swipe adds to the selection, when a word counts, when tiles lock.
#include <algorithm>

#include "game1_fixture.h"

namespace game1_test {
namespace {

using game1::LevelsManager;
using game1::onmouve;

class TileSelection : public Game1Fixture {
  protected:
    void SetUp() override {
        Game1Fixture::SetUp();
        Build();
        Play();  // general level 0: the four-word level
    }
    void ExpectLocked(const std::vector<int>& tiles, int wordIndex) {
        for (int t : tiles) {
            SCOPED_TRACE("tile " + std::to_string(t));
            EXPECT_TRUE(Tile(0, t).CharactersBlocked);
            EXPECT_EQ(TileColour(0, t), onmouve::kWordColours[wordIndex]);
            EXPECT_FLOAT_EQ(TileObject(0, t).localScale.x, 1.05f);
        }
    }
    void ExpectFree(const std::vector<int>& tiles) {
        for (int t : tiles) {
            SCOPED_TRACE("tile " + std::to_string(t));
            EXPECT_FALSE(Tile(0, t).CharactersBlocked);
            EXPECT_EQ(TileColour(0, t), Tile(0, t).RestingColour());
            EXPECT_FLOAT_EQ(TileObject(0, t).localScale.x, 1.f);
        }
    }
    std::size_t Clicks() {
        auto& played = world.recordingAudio().played;
        return static_cast<std::size_t>(std::count(played.begin(), played.end(), "click"));
    }
};

struct OrderCase {
    const char* name;
    std::vector<int> path;
    bool counts;
    friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }
};

class SwipeOrder : public TileSelection, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(SwipeOrder, OnlyTheWordsOwnLetterOrderCounts) {
    const OrderCase& c = GetParam();
    Swipe(0, c.path);
    world.StepFrames(2);
    if (c.counts) {
        EXPECT_EQ(LevelsManager::indexCorrectAnswer, 1);
        EXPECT_TRUE(LevelsManager::AnswerIsTrue);
        ExpectLocked(c.path, 0);
        EXPECT_EQ(levels->answersNormal, std::vector<std::u16string>{Shaped(u"قلم")});
        EXPECT_EQ(levels->lliB9a, (std::vector<std::u16string>{u"باب", u"بيت", u"سر"}));
    } else {
        EXPECT_EQ(LevelsManager::indexCorrectAnswer, 0);
        EXPECT_FALSE(LevelsManager::AnswerIsTrue);
        ExpectFree({0, 1, 2});
        EXPECT_TRUE(levels->answersNormal.empty());
        EXPECT_EQ(levels->lliB9a.size(), 4u);
    }
    // The selection is emptied once the swipe is over, whatever it spelled.
    EXPECT_TRUE(onmouve::AllSelectionedCharacter.empty());
    EXPECT_FALSE(onmouve::ismouved);
}

INSTANTIATE_TEST_SUITE_P(Tiles, SwipeOrder,
                         ::testing::Values(OrderCase{"InOrder", four::kQalam, true},
                                           OrderCase{"Reversed", {2, 1, 0}, false},
                                           OrderCase{"MiddleFirst", {1, 0, 1, 2}, false},
                                           OrderCase{"LettersOfTwoWords", {0, 1, 5}, false}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A fast finger: several tiles entered within one frame, the pointer already far from them when
// the tiles next look at it. Every letter that counted must lock with its word.
struct FastCase {
    const char* name;
    std::vector<std::vector<int>> frames;  // the tiles whose centres each frame's events reach
    friend void PrintTo(const FastCase& c, std::ostream* os) { *os << c.name; }
};

class FastSwipe : public TileSelection, public ::testing::WithParamInterface<FastCase> {};

TEST_P(FastSwipe, EveryTileOfTheWordLocksWithItsColour) {
    using engine::InputEvent;
    const auto& frames = GetParam().frames;
    engine::Vec2 at{};
    for (std::size_t f = 0; f < frames.size(); ++f) {
        std::vector<InputEvent> events;
        for (int t : frames[f]) {
            at = Centre(0, t);
            const bool first = f == 0 && events.empty();
            events.push_back({first ? InputEvent::Kind::Press : InputEvent::Kind::Move, 0, at});
        }
        if (f + 1 == frames.size()) events.push_back({InputEvent::Kind::Release, 0, at});
        world.Step(1.f / 60, events);
    }
    world.StepFrames(2);
    EXPECT_EQ(LevelsManager::indexCorrectAnswer, 1);
    ExpectLocked(four::kQalam, 0);
    EXPECT_EQ(levels->lliB9a, (std::vector<std::u16string>{u"باب", u"بيت", u"سر"}));
    // The next word gets the next colour.
    Swipe(0, four::kSir);
    world.StepFrames(2);
    EXPECT_EQ(LevelsManager::indexCorrectAnswer, 2);
    ExpectLocked(four::kSir, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Tiles, FastSwipe,
    ::testing::Values(FastCase{"MiddleTileLeftInTheFrameItWasEntered", {{0}, {1, 2}, {2}}},
                      FastCase{"LastTileEnteredInTheReleaseFrame", {{0}, {1}, {2}}},
                      FastCase{"WholeSwipeInOneFrame", {{0, 1, 2}}}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(TileSelection, EnteringATileAgainAddsItsLetterAgain) {
    SwipeAndHold(0, {0, 1, 0, 1, 2});
    EXPECT_EQ(onmouve::AllSelectionedCharacter, u"قلقلم");
    // Entered twice, grown once.
    EXPECT_FLOAT_EQ(TileObject(0, 0).localScale.x, 1.05f);
    EXPECT_EQ(TileColour(0, 0), onmouve::kWordColours[0]);
    ReleaseHeld();
    world.StepFrames(2);
    EXPECT_EQ(LevelsManager::indexCorrectAnswer, 0);
    ExpectFree({0, 1, 2});
    EXPECT_TRUE(onmouve::AllSelectionedCharacter.empty());
}

// Counting nothing but locking the word's tiles and taking it off the words left would make the
// level one that can never be finished; such a swipe is a wrong word instead.
TEST_F(TileSelection, ASwipeFromALockedTileNeitherCountsNorLocksTheWord) {
    Swipe(0, four::kQalam);
    ASSERT_EQ(LevelsManager::indexCorrectAnswer, 1);
    // From the locked م across the free س and ر: "سر" is spelled, but the swipe began locked.
    Swipe(0, {2, 3, 7});
    world.StepFrames(2);
    EXPECT_EQ(LevelsManager::indexCorrectAnswer, 1);
    EXPECT_FALSE(LevelsManager::AnswerIsTrue);
    ExpectFree({3, 7});
    ExpectLocked(four::kQalam, 0);
    EXPECT_EQ(levels->answersNormal, (std::vector<std::u16string>{Shaped(u"قلم")}));
    EXPECT_EQ(levels->lliB9a, (std::vector<std::u16string>{u"باب", u"بيت", u"سر"}));
    // Spelled again from a free tile, it counts.
    Swipe(0, {3, 7});
    world.StepFrames(2);
    EXPECT_EQ(LevelsManager::indexCorrectAnswer, 2);
    ExpectLocked({3, 7}, 1);
}

TEST_F(TileSelection, LockedTilesIgnoreLaterSwipes) {
    Swipe(0, four::kQalam);
    Swipe(0, four::kQalam);
    world.StepFrames(2);
    EXPECT_EQ(LevelsManager::indexCorrectAnswer, 1);
    EXPECT_FALSE(LevelsManager::AnswerIsTrue);  // nothing was added, so nothing was spelled
    ExpectLocked(four::kQalam, 0);
    EXPECT_EQ(levels->answersNormal.size(), 1u);
}

TEST_F(TileSelection, AWordSpelledAgainFromOtherFreeTilesCountsAgain) {
    Swipe(0, four::kBab);
    Swipe(0, four::kBabAgain);
    world.StepFrames(2);
    EXPECT_EQ(LevelsManager::indexCorrectAnswer, 2);
    ExpectLocked(four::kBab, 0);
    ExpectLocked(four::kBabAgain, 1);
    EXPECT_EQ(levels->answersNormal, (std::vector<std::u16string>{Shaped(u"باب"), Shaped(u"باب")}));
    // Only one of the word's entries was waiting to be found.
    EXPECT_EQ(levels->lliB9a, (std::vector<std::u16string>{u"قلم", u"بيت", u"سر"}));
}

TEST_F(TileSelection, ASwipeThatAddsNoLetterChangesNothing) {
    Swipe(0, {11, 15});  // two blank tiles
    world.StepFrames(2);
    EXPECT_EQ(LevelsManager::indexCorrectAnswer, 0);
    EXPECT_FALSE(LevelsManager::AnswerIsTrue);
    EXPECT_TRUE(levels->answersNormal.empty());
    EXPECT_EQ(levels->lliB9a.size(), 4u);
    ExpectFree({11, 15});
    EXPECT_EQ(TileColour(0, 11), onmouve::kBlankColour);
}

TEST_F(TileSelection, APressBetweenTilesSelectsNothingOnTheWay) {
    // From the gap between rows 0 and 1 over the tiles of قلم: no tile saw the press.
    engine::Vec2 gap = (Centre(0, 0) + Centre(0, 4)) * 0.5f;
    gestures.Swipe({gap, Centre(0, 0), Centre(0, 1), Centre(0, 2)});
    gestures.Run(world);
    world.StepFrames(2);
    EXPECT_EQ(LevelsManager::indexCorrectAnswer, 0);
    EXPECT_TRUE(onmouve::AllSelectionedCharacter.empty());
    ExpectFree(four::kQalam);
    EXPECT_EQ(Clicks(), 0u);
}

class TileSound : public TileSelection, public ::testing::WithParamInterface<bool> {};

TEST_P(TileSound, EnteringTilesClicksOnlyWithSoundOn) {
    shell::Controller::sound = GetParam();
    world.recordingAudio().played.clear();
    Swipe(0, four::kQalam);
    world.StepFrames(2);
    EXPECT_EQ(Clicks(), GetParam() ? 3u : 0u);
    EXPECT_EQ(LevelsManager::indexCorrectAnswer, 1);
    ExpectLocked(four::kQalam, 0);
}

INSTANTIATE_TEST_SUITE_P(Tiles, TileSound, ::testing::Bool(),
                         [](const auto& tested) { return tested.param ? "SoundOn" : "SoundOff"; });

TEST_F(TileSelection, OnlyTilesNearThePointerAndEnteredKeepTheSwipeColour) {
    SwipeAndHold(0, four::kQalam);
    // Tile 6 sits 200 below the finger: neither near nor entered.
    EXPECT_EQ(TileColour(0, 6), engine::kWhite);
    for (int t : four::kQalam) EXPECT_TRUE(Tile(0, t).CurseurEntre) << t;
    EXPECT_FALSE(Tile(0, 6).CurseurEntre);
    ReleaseHeld();
}

}  // namespace
}  // namespace game1_test
