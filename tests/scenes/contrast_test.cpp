// Every text the game draws stands out from what is drawn behind it: at least 4.5 : 1 by the
// WCAG contrast ratio, computed from the text's colour and the colour behind its centre (the
// sprites drawn before it there, over the screen's gradient), in every frame of the start menu,
// the level map, three levels played with hints and an advert, and each panel opened.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "ads/ad_manager.h"
#include "ads/simulated_client.h"
#include "engine/render.h"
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

using engine::Color;

double Linear(double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double Luminance(Color c) {
    return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}
double Ratio(Color a, Color b) {
    double la = Luminance(a), lb = Luminance(b);
    if (la < lb) std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}
Color Over(Color below, Color above) {
    const float a = std::clamp(above.a, 0.f, 1.f);
    return {below.r + (above.r - below.r) * a, below.g + (above.g - below.g) * a,
            below.b + (above.b - below.b) * a, 1};
}
std::string Hex(Color c) {
    char out[8];
    std::snprintf(out, sizeof out, "#%02x%02x%02x", int(std::lround(c.r * 255)),
                  int(std::lround(c.g * 255)), int(std::lround(c.b * 255)));
    return out;
}

// Works out, for each text drawn, the colour behind the middle of it.
class BackdropCanvas final : public engine::Canvas {
  public:
    struct Seen {
        Color text, behind;
        double ratio;
    };
    engine::Vec2 size() const override { return kit::kCanvasSize; }
    void Clear(Color top, Color bottom) override {
        top_ = top;
        bottom_ = bottom;
        sprites_.clear();
    }
    void DrawSprite(std::string_view sprite, engine::Rect rect, Color tint, float) override {
        // Pictures and outlines do not fill their rectangle with their tint.
        if (sprite.starts_with("emoji:") || sprite == "ring" || sprite == "star") return;
        sprites_.push_back({rect, tint});
    }
    void DrawText(std::u16string_view text, const engine::FontStyle&, Color color,
                  engine::Rect rect, engine::TextAlign, float) override {
        if (text.empty() || color.a < 0.99f) return;  // fading in or out
        const float x = rect.x + rect.w / 2, y = rect.y + rect.h / 2;
        const float t = std::clamp(y / kit::kCanvasHeight, 0.f, 1.f);
        Color behind{top_.r + (bottom_.r - top_.r) * t, top_.g + (bottom_.g - top_.g) * t,
                     top_.b + (bottom_.b - top_.b) * t, 1};
        for (const auto& [r, tint] : sprites_)
            if (x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h)
                behind = Over(behind, tint);
        const std::string key = text::Utf16ToUtf8(text) + " " + Hex(color) + " on " + Hex(behind);
        seen.emplace(key, Seen{color, behind, Ratio(color, behind)});
    }
    void DrawLine(engine::Vec2, engine::Vec2, float, Color) override {}

    std::map<std::string, Seen> seen;

  private:
    Color top_, bottom_;
    std::vector<std::pair<engine::Rect, Color>> sprites_;
};

class Contrast : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::ResetSharedState();
        ASSERT_TRUE(scenes::StartShippedScenes(world, content, "latency=0.1,reward=1", client));
        world.canvas = &canvas;
    }
    void TearDown() override {
        world.canvas = nullptr;
        ads::AdManager::client = nullptr;
        engine::ResetSharedState();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.ForceRedraw();
            world.StepFrames(1);
        }
    }
    void Open(std::string_view name) {
        engine::Object* panel = world.FindByName(name);
        ASSERT_NE(panel, nullptr) << name;
        panel->SetActive(true);
        Frames(3);
        panel->SetActive(false);
        Frames(1);
    }

    scenes::GameContent content;
    engine::World world;
    ads::SimulatedAdClient* client = nullptr;
    BackdropCanvas canvas;
};

TEST_F(Contrast, EveryTextDrawnStandsOutFromWhatIsBehindIt) {
    world.LoadSceneNow("Stages");
    Frames(3);
    world.LoadSceneNow("Menu");
    Frames(3);
    world.store().SetInt("COINS", 0);  // short of coins: the offer, the reward panel, an advert
    scenes::AutoPlayer player(3, true);
    for (long frame = 0; frame < 60L * 60 * 10 && !player.finished(); ++frame) {
        world.ForceRedraw();
        world.Step(1.f / 60.f, player.NextFrame(world));
    }
    ASSERT_TRUE(player.finished() && !player.failed()) << player.message();
    for (const char* panel : {"SettingsPanel", "HowToPlay1", "HowToPlay2", "HowToPlay3",
                              "PanelBuyCoins", "PanelRewardCoins", "QuitConfirm"})
        Open(panel);
    ASSERT_GT(canvas.seen.size(), 30u);  // the run drew its texts
    for (const auto& [what, seen] : canvas.seen)
        EXPECT_GE(seen.ratio, 4.5) << what << ": " << seen.ratio << " : 1";
}

}  // namespace
