/*
 * Turns a paragraph's wrapped lines upside down by using the label itself as the measuring tool. A
 * request set in `go` is taken by Update, which splits the text and starts FixText; that wraps one
 * paragraph at a time, gathers the reversed lines in TextHolder and writes the label once at the
 * end. The working buffers are members, so each run has to clear what the last one left.
 */
#include "ui/text_fixer.h"

#include "engine/log.h"
#include "text/display_form.h"

namespace ui {

std::vector<std::u16string> SplitParagraphs(const std::u16string& text) {
    std::vector<std::u16string> out;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// A request made before the first run is dropped here, so callers must ask afterwards.
void TextFixer::FirstRun() { go = false; }

void TextFixer::Update() {
    if (!go) return;
    go = false;
    TextB = object().GetComponent<engine::Label>();
    if (!TextB) {
        engine::Log("TextFixer on " + object().name() + ": no label to re-flow");
        return;
    }
    Holder = SplitParagraphs(TextA);
    StartSequence(FixText());
}

engine::Sequence TextFixer::FixText() {
    // A new run replaces the last result rather than appending to it.
    TextHolder.clear();
    for (std::size_t p = 0; p < Holder.size(); ++p) {
        // Fetched anew for each paragraph; if the label is gone, the run ends without writing
        // anything.
        engine::Label* label = TextB.get();
        if (!label) co_return;
        label->SetText(text::DisplayForm(Holder[p], {.tashkeel = false, .hinduNumbers = false}));
        label->ForceRebuild();
        const auto& lines = label->lines();
        if (lines.size() > FixedText.size()) {
            // Dropping the extra lines would lose text: make room and say the label is small.
            engine::Log("TextFixer on " + object().name() + ": paragraph " + std::to_string(p) +
                        " wraps into " + std::to_string(lines.size()) + " lines, more than " +
                        std::to_string(FixedText.size()) + "; the label is too narrow");
            FixedText.resize(lines.size());
        }
        // Without this, lines of a longer earlier paragraph would be picked up again by the loop
        // below.
        for (auto& line : FixedText) line.clear();
        const std::u16string& shown = label->text;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            startIndex = static_cast<int>(lines[k].start);
            // Cutting at the next line's start, not at this line's own length, keeps whatever lies
            // between two lines. Starts 0, 12 and 25 in 30 units give 0-12, 12-25 and 25-30,
            // written back last piece first.
            endIndex = static_cast<int>(k + 1 < lines.size() ? lines[k + 1].start : shown.size());
            length = endIndex - startIndex;
            FixedText[k] = shown.substr(startIndex, length);
        }
        // The pieces are copied out before this, since `shown` refers to the label's own text.
        label->SetText(u"");
        for (std::size_t k = FixedText.size(); k-- > 0;) {
            // Skips unused slots too, so an empty paragraph leaves no blank line in the result.
            if (FixedText[k].empty() || FixedText[k] == u"\n") continue;
            TextHolder += FixedText[k];
            TextHolder += u'\n';
        }
    }
    if (engine::Label* label = TextB.get()) label->SetText(TextHolder);
    co_await engine::EndOfFrame();
}

}  // namespace ui
