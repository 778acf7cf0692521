/*
 * Helpers that build the interface out of engine objects, each resting on the one before: Node
 * makes a placed object, Panel adds an image to it, Text adds a label, and MakeButton joins a
 * panel, a shadow, a click handler and a text child. ButtonLook then recolours the button's image
 * as its state changes.
 */
#include "scenes/ui_kit.h"

#include "text/display_form.h"

namespace scenes {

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
    // The label stores the converted form, not the string passed in; writing to label.text
    // directly skips this conversion.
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
    // An empty function is not stored, so a button may be made without an action and given one
    // later.
    if (onClick) button.onClick.push_back(std::move(onClick));
    o.AddComponent<ButtonLook>().normal = color;
    // The child is named after its button, so "Play" gets "PlayLabel"; an empty label makes no
    // child.
    if (!label.empty())
        Text(world, &o, o.name() + "Label", {0, 0}, size, std::move(label), fontSize, palette::kInk,
             true);
    return button;
}

void ButtonLook::Update() {
    auto* button = object().GetComponent<engine::Button>();
    auto* image = object().GetComponent<engine::Image>();
    if (!button || !image) return;
    engine::Color c = normal;
    if (!button->interactable)
        c = engine::Color::Bytes(150, 156, 160);
    else if (button->pressed)
        c = {normal.r * 0.8f, normal.g * 0.8f, normal.b * 0.8f, normal.a};
    image->color = c;
}

}  // namespace scenes
