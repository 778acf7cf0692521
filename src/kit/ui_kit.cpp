/*
 * Builds the look shared by the screens out of scene objects and their components. Node creates
 * the bare object, Panel and Text add an image or a label to one, and MakeButton, BuildTopBar and
 * BuildHintStrip are put together from those. The builders return references or pointers to what
 * the world created, so callers can change it later. ButtonLook then works on its own, setting a
 * button's image colour from the button's state at every update.
 */
#include "kit/ui_kit.h"

#include "engine/log.h"
#include "engine/world.h"
#include "kit/canvas.h"
#include "text/display_form.h"

namespace kit {

void SetBackdrop(engine::World& world) {
    world.backgroundTop = palette::kBackdropTop;
    world.backgroundBottom = palette::kBackdropBottom;
}

// Goes through the decimal text, so a minus sign is kept as it is: -25 gives '-', U+0662, U+0665.
std::u16string Number(long long value) {
    std::u16string out;
    for (char c : std::to_string(value))
        out += c >= '0' && c <= '9' ? char16_t(u'\u0660' + (c - '0')) : char16_t(c);
    return out;
}

engine::Object& Node(engine::World& world, engine::Object* parent, std::string name,
                     engine::Vec2 position, engine::Vec2 size) {
    engine::Object& o = world.CreateObject(std::move(name), parent);
    o.localPosition = {position.x, position.y, 0};
    o.size = size;
    return o;
}

engine::Object& Panel(engine::World& world, engine::Object* parent, std::string name,
                      engine::Vec2 position, engine::Vec2 size, engine::Color color,
                      std::string sprite) {
    engine::Object& o = Node(world, parent, std::move(name), position, size);
    auto& image = o.AddComponent<engine::Image>();
    image.sprite = std::move(sprite);
    image.color = color;
    return o;
}

engine::Label& Text(engine::World& world, engine::Object* parent, std::string name,
                    engine::Vec2 position, engine::Vec2 size, std::u16string text, float fontSize,
                    engine::Color color, bool bold, bool display) {
    engine::Object& o = Node(world, parent, std::move(name), position, size);
    auto& label = o.AddComponent<engine::Label>();
    label.text = text::DisplayForm(text);
    label.style = {fontSize, bold, display};
    label.color = color;
    return label;
}

engine::Button& MakeButton(engine::World& world, engine::Object* parent, std::string name,
                           engine::Vec2 position, engine::Vec2 size, std::u16string label,
                           engine::Color color, std::function<void()> onClick, float fontSize) {
    engine::Object& o = Panel(world, parent, std::move(name), position, size, color, "button");
    o.AddComponent<engine::Shadow>().offset = {0, 8};
    auto& button = o.AddComponent<engine::Button>();
    // An empty std::function would throw when called, so it is not added to the list.
    if (onClick) button.onClick.push_back(std::move(onClick));
    // ButtonLook rewrites the image colour at each update, so recolouring the button later means
    // changing normal, not the image.
    o.AddComponent<ButtonLook>().normal = color;
    if (!label.empty())
        Text(world, &o, o.name() + "Label", {0, 0}, size, std::move(label), fontSize, palette::kInk,
             true);
    return button;
}

TopBar BuildTopBar(engine::World& world, engine::Object& panel, float y) {
    const float halfW = kit::kCanvasWidth / 2;
    TopBar bar;
    // The pill is 300 wide and placed by its centre, so 150 is half of it and 48 the gap left to
    // the canvas edge.
    bar.score = &Panel(world, &panel, "Score", {-halfW + 48 + 150, y}, {300, 140}, {1, 1, 1, 0.12f},
                       "button");
    Panel(world, bar.score, "ScoreStar", {95, 0}, {76, 76}, palette::kGold, "star");
    bar.scoreValue =
        &Text(world, bar.score, "ScoreValue", {-35, 0}, {190, 100}, u"0", 64, palette::kText, true);
    bar.level = &Panel(world, &panel, "LevelBadge", {0, y}, {300, 140}, {1, 1, 1, 0.12f}, "button");
    Text(world, bar.level, "LevelCaption", {0, -34}, {280, 50}, u"المستوى", 40, palette::kText);
    bar.levelValue = &Text(world, bar.level, "LevelValue", {0, 26}, {280, 70}, u"0", 64,
                           palette::kGoldText, true);
    return bar;
}

HintStrip BuildHintStrip(engine::World& world, engine::Object& panel, float y, float cardHeight) {
    HintStrip hints;
    hints.strip = &Node(world, &panel, "AidePanel", {0, y}, {984, 120});
    hints.card = &Panel(world, &panel, "DisplayerAidePanel", {0, y}, {760, cardHeight},
                        palette::kCard, "button");
    Text(world, hints.card, "HintText", {0, 0}, {720, 100}, u"", 56, palette::kInk, true);
    // The card is a sibling of the strip, not its child, so hiding it leaves the strip alone.
    hints.card->SetActive(false);
    return hints;
}

// Starts from normal each time, not from the image's current colour, so the darkening does not
// build up: a red of 244 shows as about 220 while pressed and 244 again on release. Disabled wins
// over pressed.
void ButtonLook::Update() {
    auto* button = object().GetComponent<engine::Button>();
    auto* image = object().GetComponent<engine::Image>();
    if (!button || !image) return;
    engine::Color c = normal;
    if (!button->interactable)
        c = engine::Color::Bytes(150, 156, 160);
    else if (button->pressed)
        c = {normal.r * 0.9f, normal.g * 0.9f, normal.b * 0.9f, normal.a};  // still legible
    image->color = c;
}

}  // namespace kit
