#pragma once
// Re-flows a long Arabic text on a wrapping label so it reads from the top line down.
//
// The display form of a paragraph is in display order, and the label wraps it from its start, so
// its wrapped lines come out bottom line first. TextFixer lets the label wrap each paragraph, cuts
// it at the label's own line starts and writes the lines back in reverse order, each ending with a
// line feed. Paragraphs keep their order; the whole run happens within one frame.
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/ui.h"

namespace ui {

class TextFixer final : public engine::Cloneable<TextFixer, engine::Behaviour> {
  public:
    engine::Ref<engine::Label> TextB;  // the own label, taken when a run starts
    int startIndex = 0;
    int endIndex = 0;
    int length = 0;
    int j = 0;
    std::u16string TextA;  // logical order; paragraphs separated by '\n'
    bool go = false;       // set after the first run to ask for a run
    std::vector<std::u16string> FixedText = std::vector<std::u16string>(kLinesPerParagraph);
    std::vector<std::u16string> Holder = std::vector<std::u16string>(5);
    std::u16string TextHolder;

    static constexpr int kLinesPerParagraph = 30;

    void FirstRun() override;
    void Update() override;
    engine::Sequence FixText();

    void RemapReferences(const engine::CloneMap& map) override { map.Remap(TextB); }
};

// Splits at every '\n', keeping empty pieces.
std::vector<std::u16string> SplitParagraphs(const std::u16string& text);

}  // namespace ui
