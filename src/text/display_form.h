#pragma once
// The display form of Arabic text: Unicode Arabic presentation forms in display order, for a label
// that lays glyphs out left to right.
#include <string>
#include <string_view>

namespace text {

struct DisplayOptions {
    bool tashkeel = true;      // keep diacritics (harakat); off removes them first
    bool hinduNumbers = true;  // ASCII digits become U+0660..U+0669
};

// Logical-order UTF-16 in, display-order presentation forms out. Lam-alef ligatures leave no
// U+FEFF padding; combining marks stay after their letter; numbers keep their digit order.
// Each '\n'-separated line is its own right-to-left paragraph. Bidi and joining controls (LRM,
// RLM, ZWJ, ZWNJ, embeddings, isolates) shape the result but are not in it. An unpaired
// surrogate comes out as U+FFFD.
std::u16string DisplayForm(std::u16string_view logical, DisplayOptions options = {});

}  // namespace text
