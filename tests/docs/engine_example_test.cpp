// The example in docs/engine.md, compiled from the document itself and run as it says it behaves,
// so the documentation cannot drift from the engine.
#include <gtest/gtest.h>

#include "engine/behaviour.h"
#include "engine/sequence.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace docs_example {
#include "engine_md_example.h"
}  // namespace docs_example

namespace {

using docs_example::Blink;

TEST(EngineDocExample, TheBadgeBlinksWhileShownAndHidesItselfAfterThreeSeconds) {
    engine::World world;
    engine::Object* made = nullptr;
    engine::Image* image = nullptr;
    {
        // As a scene builder would: the image is authored before the badge wakes.
        engine::World::BuildScope scope(world);
        made = &world.CreateObject("Badge");
        image = &made->AddComponent<engine::Image>();
        made->AddComponent<Blink>().image = image;
    }
    engine::Object& badge = *made;
    // The sequence's first step ran inside StartSequence, when the badge was shown.
    EXPECT_FLOAT_EQ(image->color.a, 0.3f);
    world.StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(image->color.a, 1);
    world.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(image->color.a, 0.3f);
    EXPECT_TRUE(badge.activeSelf());
    world.StepSeconds(2.2f);
    EXPECT_FALSE(badge.activeSelf());
}

}  // namespace
