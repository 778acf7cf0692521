#pragma once
// How-to-play panels, one per puzzle kind, whose explanation is re-flowed by a TextFixer so the
// lines read from the top down at the label's real width.
#include <string>
#include <string_view>

#include "engine/behaviour.h"
#include "engine/render.h"
#include "engine/ui.h"

namespace engine {
class World;
}  // namespace engine
namespace kit {
struct PuzzleKind;
}  // namespace kit

namespace ui {

// The explanation of `kind` (logical order; paragraphs split by '\n'), the hint's paragraph last.
std::u16string HowToPlayText(const kit::PuzzleKind& kind);

// A full-screen panel (hidden) under `parent`, centred on the canvas, named "HowToPlay<number>".
// Its text is re-flowed the first time it is shown.
engine::Object& BuildHowToPlayPanel(engine::World& world, engine::Object& parent,
                                    const kit::PuzzleKind& kind);

// A "?" button under `parent` at `position` (relative to the parent) that shows `panel`.
engine::Button& AddHowToPlayButton(engine::World& world, engine::Object& parent,
                                   engine::Object& panel, engine::Vec2 position);

// On a game panel: the first time the panel is shown, its kind's how-to-play panel opens by
// itself; the store remembers it under "HOWTO<kind>", so it happens once per player.
class FirstMeeting final : public engine::Cloneable<FirstMeeting, engine::Behaviour> {
  public:
    engine::ObjectRef panel;  // the how-to-play panel
    int kind = 0;

    void Shown() override;
    static std::string KeyOf(int kind) { return "HOWTO" + std::to_string(kind); }

    void RemapReferences(const engine::CloneMap& map) override { map.Remap(panel); }
};

}  // namespace ui
