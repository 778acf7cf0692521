// A selection that builds none of the level's words shakes its tiles and plays the low sound; a
// word, or one already found, is told apart.
#include <algorithm>
#include <cmath>

#include "game3_fixture.h"
#include "shell/word_shake.h"

namespace game3_test {
namespace {

// An empty found means that no word is found before the selection is made.
struct ReleaseCase {
    const char* name;
    std::u16string found;  // found before the selection, if any
    std::u16string selected;
    bool shakes;
};

class WrongWordTest : public Game3Fixture {
  protected:
    void SetUp() override {
        Game3Fixture::SetUp();
        BuildAt({Kitab3()}, 0);
        shake = game3Panel->GetComponent<shell::WordShake>();
        ASSERT_NE(shake, nullptr);
    }
    shell::WordShake* shake = nullptr;
};

class WrongWord : public WrongWordTest, public ::testing::WithParamInterface<ReleaseCase> {};

// Resting places and the count of low sounds are taken after any earlier word was found and before
// the swipe, so the differences come from this release alone.
TEST_P(WrongWord, OnlyANonWordShakesItsTilesWithTheLowSound) {
    const ReleaseCase& c = GetParam();
    shell::Controller::sound = true;
    if (!c.found.empty()) Find(c.found);
    const std::vector<int> tiles = TilesFor(c.selected);
    std::vector<float> rest;
    for (int t : tiles) rest.push_back(Tiles().at(t)->localPosition.x);
    const std::size_t before = Played("wrong");
    SwipeTiles(tiles);
    EXPECT_EQ(shake->shaking(), c.shakes);
    EXPECT_EQ(Played("wrong") - before, c.shakes ? 1u : 0u);
    float moved = 0;
    // The largest offset over twelve frames is kept, since a shaking tile may be close to its
    // resting place in a single frame.
    for (int f = 0; f < 12; ++f) {
        world.StepFrames(1);
        for (std::size_t i = 0; i < tiles.size(); ++i)
            moved = std::max(moved, std::abs(Tiles().at(tiles[i])->localPosition.x - rest[i]));
    }
    EXPECT_EQ(moved > 5, c.shakes);
    world.StepSeconds(1);
    EXPECT_FALSE(shake->shaking());
    for (std::size_t i = 0; i < tiles.size(); ++i)
        EXPECT_FLOAT_EQ(Tiles().at(tiles[i])->localPosition.x, rest[i]);  // back in place
}

// The press lands on the first tile, but the second is the one measured: the whole word is put
// back, not just the tile touched. Two frames in, the shake is still under way.
TEST_F(WrongWordTest, ANewPressPutsTheShakenTilesBackFirst) {
    const std::vector<int> tiles = TilesFor(u"بتك");
    const float rest = Tiles().at(tiles[1])->localPosition.x;
    SwipeTiles(tiles);
    world.StepFrames(2);
    ASSERT_TRUE(shake->shaking());
    HoldTiles({tiles[0]});
    EXPECT_FALSE(shake->shaking());
    EXPECT_FLOAT_EQ(Tiles().at(tiles[1])->localPosition.x, rest);
    ReleaseHeld();
}

// A word found before shakes just like a non-word, while a single tile, which spells nothing
// either, does not.
INSTANTIATE_TEST_SUITE_P(Selections, WrongWord,
                         ::testing::Values(ReleaseCase{"AWord", u"", u"كتب", false},
                                           ReleaseCase{"NoWord", u"", u"بتك", true},
                                           ReleaseCase{"AWordAlreadyFound", u"كتب", u"كتب", true},
                                           ReleaseCase{"OneTileIsNoWordAtAll", u"", u"ك", false}),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace game3_test
