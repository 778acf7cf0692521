#pragma once
// Small builders for the look shared by every screen: panels, buttons, labels.
#include <functional>
#include <string>

#include "engine/behaviour.h"
#include "engine/render.h"
#include "engine/ui.h"

namespace engine {
class World;
}  // namespace engine

namespace kit {

// A whole number as the game shows it: Arabic-Indic digits, as in the Arabic text around it.
std::u16string Number(long long value);

namespace palette {
inline constexpr engine::Color kGold = engine::Color::Bytes(244, 183, 64);
// Gold for text on the light cards (the bright gold reads only on the dark backdrop).
inline constexpr engine::Color kGoldDark = engine::Color::Bytes(138, 92, 16);
inline constexpr engine::Color kCard = engine::Color::Bytes(250, 246, 236);
inline constexpr engine::Color kInk = engine::Color::Bytes(32, 40, 56);
inline constexpr engine::Color kTeal = engine::Color::Bytes(28, 110, 120);
inline constexpr engine::Color kTealLight = engine::Color::Bytes(86, 180, 188);  // ink reads on it
inline constexpr engine::Color kShade = engine::Color::Bytes(6, 20, 30, 170);
inline constexpr engine::Color kText = engine::Color::Bytes(246, 244, 236);
// Gold text on the dark backdrop and its translucent badges.
inline constexpr engine::Color kGoldText = engine::Color::Bytes(255, 208, 112);
// The backdrop behind every screen, top to bottom.
inline constexpr engine::Color kBackdropTop = engine::Color::Bytes(18, 70, 82);
inline constexpr engine::Color kBackdropBottom = engine::Color::Bytes(10, 34, 52);
}  // namespace palette

// The game's backdrop on `world` (the engine's own is plain black).
void SetBackdrop(engine::World& world);

// A plain object at `position` (relative to the parent) with a rectangle.
engine::Object& Node(engine::World& world, engine::Object* parent, std::string name,
                     engine::Vec2 position, engine::Vec2 size);
// A sprite-drawn panel.
engine::Object& Panel(engine::World& world, engine::Object* parent, std::string name,
                      engine::Vec2 position, engine::Vec2 size, engine::Color color,
                      std::string sprite = "panel");
// A label; Arabic `text` is turned into its display form.
engine::Label& Text(engine::World& world, engine::Object* parent, std::string name,
                    engine::Vec2 position, engine::Vec2 size, std::u16string text, float fontSize,
                    engine::Color color, bool bold = false, bool display = false);
// A rounded button with a label; `onClick` runs on a tap.
engine::Button& MakeButton(engine::World& world, engine::Object* parent, std::string name,
                           engine::Vec2 position, engine::Vec2 size, std::u16string label,
                           engine::Color color, std::function<void()> onClick, float fontSize = 60);

// The top bar of a game panel: the score pill (star and value) on the left, the level badge
// (caption and value) in the middle.
struct TopBar {
    engine::Object* score = nullptr;
    engine::Label* scoreValue = nullptr;
    engine::Object* level = nullptr;
    engine::Label* levelValue = nullptr;
};
TopBar BuildTopBar(engine::World& world, engine::Object& panel, float y);

// The strip that holds a game's hint controls, and the card (hidden) that shows a hinted word in
// its child label "HintText".
struct HintStrip {
    engine::Object* strip = nullptr;
    engine::Object* card = nullptr;
};
HintStrip BuildHintStrip(engine::World& world, engine::Object& panel, float y, float cardHeight);

// Pressed look for buttons: darkens a pressed button, greys a disabled one, every frame.
class ButtonLook final : public engine::Cloneable<ButtonLook, engine::Behaviour> {
  public:
    engine::Color normal = palette::kGold;
    void Update() override;
};

}  // namespace kit
