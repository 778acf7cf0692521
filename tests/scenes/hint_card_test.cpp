// The hint card in the real game scene, as drawn: nothing drawn after it may overlap it.
#include <gtest/gtest.h>

#include "ads/ad_manager.h"
#include "ads/simulated_client.h"
#include "economy/aide_displayer.h"
#include "engine/render.h"
#include "engine/shared_state.h"
#include "engine/store.h"
#include "engine/world.h"
#include "game1/levels_manager.h"
#include "game2/level_manager2.h"
#include "game3/levels_controller.h"
#include "kit/canvas.h"
#include "scenes/scenes.h"
#include "scenes/shipped_content.h"
#include "shell/controller.h"

namespace {

// Every sprite and text of a frame with its rectangle, in drawing order.
struct Drawn {
    std::string what;
    engine::Rect rect;
};
// Lists what one frame draws, for the test to search by position. Clear empties the list, so it
// holds a single frame, and a later index means drawn later, on top. Sprites and texts with zero
// alpha are left out because they cover nothing, and lines are not listed.
class ListingCanvas final : public engine::Canvas {
  public:
    engine::Vec2 size() const override { return kit::kCanvasSize; }
    void Clear(engine::Color, engine::Color) override { drawn.clear(); }
    void DrawSprite(std::string_view sprite, engine::Rect rect, engine::Color tint,
                    float) override {
        if (tint.a > 0) drawn.push_back({std::string(sprite), rect});
    }
    void DrawText(std::u16string_view, const engine::FontStyle&, engine::Color color,
                  engine::Rect rect, engine::TextAlign, float) override {
        if (color.a > 0) drawn.push_back({"text", rect});
    }
    void DrawLine(engine::Vec2, engine::Vec2, float, engine::Color) override {}
    std::vector<Drawn> drawn;
};

// The comparisons are strict, so rectangles that only share an edge do not overlap: one ending at
// x = 10 and one starting at x = 10 are apart.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
// Half a unit of slack on each side absorbs rounding: with the outer edge at 100, an inner one at
// 99.6 still counts as inside.
bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
           inner.x + inner.w <= outer.x + outer.w + 0.5f &&
           inner.y + inner.h <= outer.y + outer.h + 0.5f;
}

class HintCardDrawn : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        engine::ResetSharedState();
        ASSERT_TRUE(scenes::StartShippedScenes(world, content, "latency=0.1", client));
    }
    void TearDown() override {
        // The canvas is a local of the test body and is already gone here, so the world must not
        // keep its address.
        world.canvas = nullptr;
        ads::AdManager::client = nullptr;
        engine::ResetSharedState();
    }

    scenes::GameContent content;
    engine::World world;
    ads::SimulatedAdClient* client = nullptr;
};

TEST_P(HintCardDrawn, NothingIsDrawnOverTheHintCard) {
    const int kind = GetParam();
    world.store().SetInt("ARABARA", kind - 1);
    for (const char* met : {"HOWTO1", "HOWTO2", "HOWTO3"})
        world.store().SetInt(met, 1);  // general levels 0, 1, 2 are kinds 1, 2, 3
    world.LoadSceneNow("All");
    world.StepFrames(1);
    auto* controller = world.FindObjectOfType<shell::Controller>();
    ASSERT_NE(controller, nullptr);
    controller->Play();
    world.StepSeconds(3);  // dealt in, adverts loaded
    auto* aide = world.FindObjectOfType<economy::AideDisplayer>();
    ASSERT_NE(aide, nullptr);
    aide->InplementAide();
    // Each kind's own manager holds its card, so the lookup depends on the kind being played.
    engine::Object* card =
        kind == 1   ? world.FindObjectOfType<game1::LevelsManager>()->DisplayerAidePanel.get()
        : kind == 2 ? world.FindObjectOfType<game2::LevelManager2>()->DisplayerAidePanel.get()
                    : world.FindObjectOfType<game3::LevelsController>()->AideDesplayer.get();
    ASSERT_TRUE(card && card->activeInHierarchy());
    // Attached only now, so the list starts with the frame that shows the card.
    ListingCanvas canvas;
    world.canvas = &canvas;
    world.ForceRedraw();
    world.StepFrames(1);
    const engine::Rect cardRect = card->WorldRect();
    // The size of the list stands for not found. The search runs on after a match, so if several
    // entries share the card's exact rectangle the last one counts, and only what comes after it
    // is checked.
    std::size_t at = canvas.drawn.size();
    for (std::size_t i = 0; i < canvas.drawn.size(); ++i)
        if (canvas.drawn[i].rect.x == cardRect.x && canvas.drawn[i].rect.y == cardRect.y &&
            canvas.drawn[i].rect.w == cardRect.w && canvas.drawn[i].rect.h == cardRect.h)
            at = i;
    ASSERT_LT(at, canvas.drawn.size()) << "the card was not drawn";
    for (std::size_t i = at + 1; i < canvas.drawn.size(); ++i) {
        // What lies wholly within the card is skipped first; anything else may touch the card's
        // edge but not cross it.
        const Drawn& d = canvas.drawn[i];
        // Its own word, and the full-screen adverts' banner strip at the bottom, are fine.
        if (Inside(d.rect, cardRect)) continue;
        EXPECT_FALSE(Overlap(d.rect, cardRect))
            << d.what << " at " << d.rect.x << "," << d.rect.y << " " << d.rect.w << "x" << d.rect.h
            << " is drawn over the card";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, HintCardDrawn, ::testing::Values(1, 2, 3));

}  // namespace
