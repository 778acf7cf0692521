/*
 * Checks that each struct type has one shared instance and that ResetSharedState restores its
 * defaults in place, so references bound earlier stay good.
 */
#include "engine/shared_state.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/object.h"
#include "engine/world.h"

namespace {

struct Counters {
    int hits = 3;
    std::string last = "none";
    engine::ObjectRef target;
};
struct Switches {
    bool sound = true;
};

// How the game names its shared state: a static reference bound once, at start-up.
struct Named {
    // Bound to the field itself, so a reset has to assign to the existing instance; replacing it
    // would leave this reference dangling.
    static inline int& hits = engine::SharedState<Counters>().hits;
};

TEST(SharedState, ResetPutsEveryStructBackToItsDefaults) {
    engine::World world;
    engine::Object& o = world.CreateObject("Target");
    engine::SharedState<Counters>() = {7, "seven", engine::ObjectRef(&o)};
    engine::SharedState<Switches>().sound = false;
    engine::ResetSharedState();
    EXPECT_EQ(engine::SharedState<Counters>().hits, 3);
    EXPECT_EQ(engine::SharedState<Counters>().last, "none");
    EXPECT_EQ(engine::SharedState<Counters>().target.get(), nullptr);
    EXPECT_TRUE(engine::SharedState<Switches>().sound);
}

TEST(SharedState, ABoundNameFollowsTheOneInstanceThroughAReset) {
    Named::hits = 9;
    EXPECT_EQ(engine::SharedState<Counters>().hits, 9);
    engine::ResetSharedState();
    EXPECT_EQ(Named::hits, 3);
    engine::SharedState<Counters>().hits = 4;
    EXPECT_EQ(Named::hits, 4);
    // The state outlives the test, so the 4 is cleared for whichever test runs next.
    engine::ResetSharedState();
}

}  // namespace
