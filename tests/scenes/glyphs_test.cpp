// Every character the game shows has a glyph in the font it is drawn in, and every number is in
// Arabic-Indic digits: the labels of every
// scene as built (hidden ones too), and every text drawn while the built-in player goes through
// levels, hints, an advert and the success panel.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "ads/ad_manager.h"
#include "ads/simulated_client.h"
#include "engine/render.h"
#include "engine/sdl/backend.h"
#include "engine/sdl/fonts.h"
#include "engine/shared_state.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "kit/canvas.h"
#include "scenes/autoplay.h"
#include "scenes/scenes.h"
#include "scenes/shipped_content.h"
#include "text/utf.h"

namespace {

// Records every text drawn, with its style.
class TextCanvas final : public engine::Canvas {
  public:
    engine::Vec2 size() const override { return kit::kCanvasSize; }
    void Clear(engine::Color, engine::Color) override {}
    void DrawSprite(std::string_view, engine::Rect, engine::Color, float) override {}
    void DrawText(std::u16string_view text, const engine::FontStyle& style, engine::Color,
                  engine::Rect, engine::TextAlign, float) override {
        texts.insert({std::u16string(text), engine::sdl::FaceFor(style)});
    }
    void DrawLine(engine::Vec2, engine::Vec2, float, engine::Color) override {}
    std::set<std::pair<std::u16string, engine::sdl::FontFace>> texts;
};

class Glyphs : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::ResetSharedState();
        ASSERT_TRUE(scenes::StartShippedScenes(world, content, "latency=0.1,reward=1", client));
    }
    void TearDown() override {
        world.canvas = nullptr;
        ads::AdManager::client = nullptr;
        engine::ResetSharedState();
    }

    // Each character of `text` not drawable in `face`, as "U+XXXX".
    std::string Missing(std::u16string_view text, engine::sdl::FontFace face) {
        std::ostringstream out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            char32_t c = text[i];
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
                c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
                ++i;
            }
            if (c < 0x20) continue;  // line breaks of wrapped text
            if (!engine::sdl::Covers(fonts, face, c))
                out << " U+" << std::hex << std::uppercase << static_cast<unsigned>(c);
        }
        return out.str();
    }
    void CheckLabelsOfTheScene(const std::string& scene) {
        for (const auto& root : world.roots()) {
            std::vector<engine::Label*> labels;
            root->GetComponentsInChildren(labels, true);
            for (engine::Label* label : labels) {
                const std::string missing =
                    Missing(label->text, engine::sdl::FaceFor(label->style));
                EXPECT_TRUE(missing.empty()) << scene << ": label " << label->object().name()
                                             << " has no glyph for" << missing;
            }
        }
    }

    engine::sdl::FontLibrary fonts{engine::sdl::BackendOptions{}.fontFolder};
    scenes::GameContent content;
    engine::World world;
    ads::SimulatedAdClient* client = nullptr;
};

TEST_F(Glyphs, EveryLabelOfEveryScene) {
    ASSERT_FALSE(fonts.PathOf(engine::sdl::FontFace::Regular).empty()) << "no text font";
    for (const char* scene : {"Menu", "Stages", "All"}) {
        world.LoadSceneNow(scene);
        world.StepFrames(2);
        CheckLabelsOfTheScene(scene);
    }
}

TEST_F(Glyphs, EveryTextDrawnWhilePlaying) {
    ASSERT_FALSE(fonts.PathOf(engine::sdl::FontFace::Regular).empty()) << "no text font";
    TextCanvas canvas;
    world.canvas = &canvas;
    world.LoadSceneNow("Menu");
    scenes::AutoPlayer player(3, true);
    world.store().SetInt("COINS", 0);  // short of coins: the offer, the reward panel, an advert
    for (long frame = 0; frame < 60L * 60 * 10 && !player.finished(); ++frame) {
        world.ForceRedraw();
        world.Step(1.f / 60.f, player.NextFrame(world));
    }
    ASSERT_TRUE(player.finished() && !player.failed()) << player.message();
    EXPECT_GT(canvas.texts.size(), 20u);  // the run showed its texts
    for (const auto& [text, face] : canvas.texts) {
        const std::string missing = Missing(text, face);
        EXPECT_TRUE(missing.empty()) << "no glyph for" << missing;
        // One digit style throughout: the Arabic-Indic digits of the Arabic text.
        EXPECT_EQ(text.find_first_of(u"0123456789"), std::u16string::npos)
            << text::Utf16ToUtf8(text) << " has western digits";
    }
}

}  // namespace
