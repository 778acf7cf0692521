// The letter distributor: the letters at set-up, the three re-deal arrangements in turn, the
// cycle carried from level to level, the sounds and the timing of a re-deal.
#include "game3_fixture.h"

namespace game3_test {
namespace {

using Letters = std::vector<std::u16string>;

class Distribution : public Game3Fixture {
  protected:
    void TapRedeal() {
        gestures.Tap(world.FindByName("Dmasha")->WorldRect().Center());
        gestures.Run(world);
        world.StepSeconds(1.2f);
    }
    // The letters shown on positions 0.. by the tiles standing there.
    Letters OnPositions() {
        Letters out;
        for (std::size_t p = 0; p < Tiles().size(); ++p) out.push_back(TileLetter(TileOn(p)));
        return out;
    }
    void ExpectPositionsAgree() {
        for (int p = 0; p < static_cast<int>(Tiles().size()); ++p) {
            SCOPED_TRACE("position " + std::to_string(p));
            const int tile = TileOn(p);
            EXPECT_EQ(tile, p);  // tile i of the tag search lands on position i
            EXPECT_EQ(Tile(tile).Number, p);
            auto* label =
                levels->CharacterAnimator.at(p)->GetComponentInChildren<engine::Label>(true);
            EXPECT_EQ(label->text, TileLetter(tile));
        }
    }
};

struct DealCase {
    const char* name;
    content::Game3Level level;
    std::vector<Letters> shown;  // after set-up, then after re-deals 1 to 4
};
void PrintTo(const DealCase& c, std::ostream* os) { *os << c.name; }

class Redeal : public Distribution, public ::testing::WithParamInterface<DealCase> {};

TEST_P(Redeal, UsesTheThreeArrangementsInTurn) {
    const DealCase& c = GetParam();
    BuildAt({c.level}, 0);
    EXPECT_EQ(OnPositions(), c.shown[0]);
    // The distributor deals onto this level's tiles from the start.
    EXPECT_EQ(Distributor().objects, Current()->OgjectToMouve);
    EXPECT_EQ(Distributor().charactersRdm1, c.shown[1]);
    ExpectPositionsAgree();
    for (std::size_t deal = 1; deal < c.shown.size(); ++deal) {
        SCOPED_TRACE("re-deal " + std::to_string(deal));
        TapRedeal();
        EXPECT_EQ(OnPositions(), c.shown[deal]);
        ExpectPositionsAgree();
    }
}

INSTANTIATE_TEST_SUITE_P(Tiles, Redeal,
                         ::testing::Values(
                             // ك ت ا ب stand for A B C D: ABCD, ACBD, BADC, DCBA, ACBD.
                             DealCase{"FourTiles",
                                      Kitab3(),
                                      {{u"ك", u"ت", u"ا", u"ب"},
                                       {u"ك", u"ا", u"ت", u"ب"},
                                       {u"ت", u"ك", u"ب", u"ا"},
                                       {u"ب", u"ا", u"ت", u"ك"},
                                       {u"ك", u"ا", u"ت", u"ب"}}},
                             // ح ل م stand for A B C: ABC, ACB, BAC, BCA, ACB.
                             DealCase{"ThreeTiles",
                                      Hilm(),
                                      {{u"ح", u"ل", u"م"},
                                       {u"ح", u"م", u"ل"},
                                       {u"ل", u"ح", u"م"},
                                       {u"ل", u"م", u"ح"},
                                       {u"ح", u"م", u"ل"}}}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(Distribution, TheCycleCarriesOverToTheNextLevel) {
    BuildAt({Kitab3(), Hilm()}, 0);
    TapRedeal();  // the first arrangement on the four tiles
    for (auto* word : {u"كتب", u"كتاب", u"بات"}) Find(word);
    ASSERT_TRUE(WaitForContinue());
    // Back round the schedule to the next word-building level.
    TapContinue();
    ASSERT_TRUE(game1Panel->activeSelf());
    for (int stand = 0; stand < 2; ++stand) {
        success->RequestNative();
        ASSERT_TRUE(WaitForContinue());
        TapContinue();
    }
    ASSERT_EQ(shell::Controller::IndexLevelInGame3, 1);
    ASSERT_TRUE(game3Panel->activeSelf());
    world.StepSeconds(0.5f);
    EXPECT_EQ(OnPositions(), (Letters{u"ح", u"ل", u"م"}));
    TapRedeal();
    // The second arrangement, BAC, not the first.
    EXPECT_EQ(OnPositions(), (Letters{u"ل", u"ح", u"م"}));
    ExpectPositionsAgree();
}

class RedealSound : public Distribution, public ::testing::WithParamInterface<bool> {};

TEST_P(RedealSound, PlaysOneJumpAndOneLandingPerTileOnlyWithSoundOn) {
    BuildAt({Kitab3()}, 0);
    shell::Controller::sound = GetParam();
    world.StepFrames(1);
    world.recordingAudio().played.clear();
    TapRedeal();
    EXPECT_EQ(Played("gather"), GetParam() ? 4u : 0u);
    EXPECT_EQ(Played("deal"), GetParam() ? 4u : 0u);
    // Silent or not, the tiles were re-dealt.
    EXPECT_EQ(OnPositions(), (Letters{u"ك", u"ا", u"ت", u"ب"}));
}

INSTANTIATE_TEST_SUITE_P(Tiles, RedealSound, ::testing::Bool(),
                         [](const auto& tested) { return tested.param ? "SoundOn" : "SoundOff"; });

TEST_F(Distribution, FourTilesGatherAtOnceAndTheLastLandsAfterNineTenths) {
    BuildAt({Kitab3()}, 0);
    world.recordingAudio().played.clear();
    const engine::Vec2 centre = Distributor().Senter->position().xy();
    Distributor().Dmasha();
    // The first tile leaves inside the call, every letter back in the level order.
    EXPECT_EQ(Centre(0), centre);
    EXPECT_EQ(Played("gather"), 1u);
    EXPECT_TRUE(Distributor().redealing());
    world.StepSeconds(0.88f);
    EXPECT_EQ(Played("gather"), 4u);
    EXPECT_EQ(Played("deal"), 3u);
    world.StepSeconds(0.02f);
    EXPECT_EQ(Played("deal"), 4u);
    EXPECT_TRUE(Distributor().redealing());  // the last step's wait
    world.StepSeconds(0.1f);
    EXPECT_FALSE(Distributor().redealing());
}

// Leaving the panel stops a re-deal wherever it is; on return it is finished at once, every tile
// on its position with the letters the whole re-deal would have given.
class CutOffRedeal : public Distribution, public ::testing::WithParamInterface<float> {};

TEST_P(CutOffRedeal, IsFinishedOnReturn) {
    BuildAt({Kitab3()}, 0);
    Distributor().Dmasha();
    world.StepSeconds(GetParam());
    controller->ReturnToMenu();
    EXPECT_FALSE(Distributor().redealing());
    controller->Play();
    world.StepFrames(2);
    EXPECT_FALSE(Distributor().redealing());
    EXPECT_EQ(OnPositions(), (Letters{u"ك", u"ا", u"ت", u"ب"}));  // the first arrangement
    ExpectPositionsAgree();
    // And the next re-deal goes on to the second arrangement from there.
    TapRedeal();
    ExpectPositionsAgree();
    EXPECT_EQ(OnPositions(), (Letters{u"ت", u"ك", u"ب", u"ا"}));
}

// In the call, while gathering, at the gathering point, while landing, on the last landing.
INSTANTIATE_TEST_SUITE_P(Moments, CutOffRedeal, ::testing::Values(0.f, 0.2f, 0.45f, 0.65f, 0.88f));

}  // namespace
}  // namespace game3_test
