// A wrong selection in the grid shakes its cells and plays the low sound; a word does not.
#include <algorithm>
#include <cmath>

#include "game2_fixture.h"
#include "shell/word_shake.h"

namespace game2_test {
namespace {

// A selection and whether letting go of it should count as a mistake.
struct ReleaseCase {
    const char* name;
    std::vector<int> cells;
    bool shakes;
};

class WrongWord : public Game2Fixture, public ::testing::WithParamInterface<ReleaseCase> {
  protected:
    // The level is fully dealt in before each case, since drags are ignored until then.
    void SetUp() override {
        Game2Fixture::SetUp();
        Build();
        Play();
        shake = game2Panel->GetComponent<shell::WordShake>();
        ASSERT_NE(shake, nullptr);
    }
    shell::WordShake* shake = nullptr;
};

TEST_P(WrongWord, OnlyANonWordShakesItsCellsWithTheLowSound) {
    const ReleaseCase& c = GetParam();
    shell::Controller::sound = true;
    std::vector<float> rest;
    // Resting places are read before the drag, as the shake is measured against them and must end
    // on them.
    for (int n : c.cells) rest.push_back(CellObject(n).localPosition.x);
    DragAndHold(c.cells);
    Release();
    EXPECT_EQ(shake->shaking(), c.shakes);
    EXPECT_EQ(Played("wrong"), c.shakes ? 1 : 0);
    float moved = 0;
    // The offset is sampled in every frame for 0.2 seconds and the largest one kept, because a
    // shaking cell also passes through its resting place and a single sample could miss the
    // movement.
    for (int f = 0; f < 12; ++f) {
        world.StepFrames(1);
        for (std::size_t i = 0; i < c.cells.size(); ++i)
            moved = std::max(moved, std::abs(CellObject(c.cells[i]).localPosition.x - rest[i]));
    }
    // More than 5 units counts as a shake, which leaves room for small differences in a cell that
    // stays put.
    EXPECT_EQ(moved > 5, c.shakes);
    world.StepSeconds(1);
    EXPECT_FALSE(shake->shaking());
    for (std::size_t i = 0; i < c.cells.size(); ++i)
        EXPECT_FLOAT_EQ(CellObject(c.cells[i]).localPosition.x, rest[i]);  // back in place
}

INSTANTIATE_TEST_SUITE_P(Selections, WrongWord,
                         ::testing::Values(ReleaseCase{"AWord", kQitta, false},
                                           ReleaseCase{"NoWord", {33, 34}, true},
                                           ReleaseCase{"OneCellIsNoWordAtAll", {14}, false}),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace game2_test
