#include "text/display_form.h"

#include <fribidi.h>

#include <climits>
#include <string>
#include <vector>

namespace text {
namespace {

// Shaping, lam-alef ligatures, mirrored brackets, and marks kept after their base on reordering.
constexpr FriBidiFlags kFlags = FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC;

bool IsHaraka(char32_t c) { return (c >= 0x064B && c <= 0x065F) || c == 0x0670; }

bool IsAlefForLigature(char32_t c) {
    return c == 0x0622 || c == 0x0623 || c == 0x0625 || c == 0x0627;
}

// Invisible once bidi and joining are resolved; a glyph-by-glyph label would draw them as boxes.
bool IsInvisibleControl(char32_t c, FriBidiCharType type) {
    return FRIBIDI_IS_EXPLICIT_OR_BN(type) || FRIBIDI_IS_ISOLATE(type) || c == FRIBIDI_CHAR_LRM ||
           c == FRIBIDI_CHAR_RLM || c == 0x061C /* ARABIC LETTER MARK */ || c == FRIBIDI_CHAR_FILL;
}

std::u32string ToUtf32(std::u16string_view in) {
    std::u32string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char16_t u = in[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 &&
            in[i + 1] <= 0xDFFF) {
            out.push_back(0x10000 + ((char32_t(u) - 0xD800) << 10) + (in[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            out.push_back(0xFFFD);
        } else {
            out.push_back(u);
        }
    }
    return out;
}

void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// FriBidi only ligates a lam directly followed by an alef, so "لَا" would come out as a lone lam
// and alef. Moving the lam's marks past the alef keeps the mandatory ligature; the marks then
// follow the ligature glyph. Marks are transparent to joining, so no form changes.
void MoveLamMarksPastAlef(std::u32string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != 0x0644) continue;
        std::size_t j = i + 1;
        while (j < s.size() && IsHaraka(s[j])) ++j;
        if (j == i + 1 || j == s.size() || !IsAlefForLigature(s[j])) continue;
        const char32_t alef = s[j];
        for (std::size_t k = j; k > i + 1; --k) s[k] = s[k - 1];
        s[i + 1] = alef;
        i = j;
    }
}

// One line as one RTL paragraph: returns display order, invisible controls removed.
std::u32string DisplayLine(std::u32string line) {
    if (line.empty() || line.size() > static_cast<std::size_t>(INT_MAX)) return line;
    const auto len = static_cast<FriBidiStrIndex>(line.size());
    const FriBidiChar* str = reinterpret_cast<const FriBidiChar*>(line.data());

    std::vector<FriBidiCharType> types(line.size());
    std::vector<FriBidiBracketType> brackets(line.size());
    std::vector<FriBidiLevel> levels(line.size());
    std::vector<FriBidiArabicProp> arabic(line.size());
    std::vector<FriBidiStrIndex> map(line.size());

    fribidi_get_bidi_types(str, len, types.data());
    fribidi_get_bracket_types(str, len, types.data(), brackets.data());
    FriBidiParType baseDir = FRIBIDI_PAR_RTL;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &baseDir,
                                            levels.data()) == 0) {
        return line;  // allocation failure inside FriBidi: logical order beats nothing
    }

    std::vector<FriBidiChar> visual(line.begin(), line.end());
    fribidi_get_joining_types(str, len, arabic.data());
    fribidi_join_arabic(types.data(), len, levels.data(), arabic.data());
    fribidi_shape(kFlags, levels.data(), len, arabic.data(), visual.data());

    for (FriBidiStrIndex i = 0; i < len; ++i) map[i] = i;
    if (fribidi_reorder_line(kFlags, types.data(), len, 0, baseDir, levels.data(), visual.data(),
                             map.data()) == 0) {
        return line;
    }

    std::u32string out;
    out.reserve(line.size());
    for (FriBidiStrIndex v = 0; v < len; ++v) {
        const FriBidiStrIndex logical = map[v];
        // Includes the U+FEFF filler FriBidi leaves in the place of a ligature's second letter.
        if (IsInvisibleControl(visual[v], types[logical])) continue;
        out.push_back(static_cast<char32_t>(visual[v]));
    }
    return out;
}

}  // namespace

std::u16string DisplayForm(std::u16string_view logical, DisplayOptions options) {
    std::u32string text = ToUtf32(logical);
    if (!options.tashkeel) std::erase_if(text, IsHaraka);
    MoveLamMarksPastAlef(text);

    std::u16string out;
    out.reserve(logical.size());
    // Each line is its own paragraph, so a line break never reorders text across lines.
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos) end = text.size();
        for (char32_t c : DisplayLine(text.substr(start, end - start))) {
            // After reordering, so the Arabic-Indic digits sit exactly where ASCII ones would.
            if (options.hinduNumbers && c >= U'0' && c <= U'9') c = 0x0660 + (c - U'0');
            AppendUtf16(out, c);
        }
        if (end == text.size()) break;
        out.push_back(u'\n');
        start = end + 1;
    }
    return out;
}

}  // namespace text
