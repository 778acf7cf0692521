/*
 * Converts text between UTF-8 and UTF-16, one code point at a time. The two directions that read
 * UTF-8 walk the input with the same DecodeOne, which reports both the code point and how far to
 * advance. They differ in how they take a failed step: Utf8ToUtf16 drops the whole result, while
 * U16 writes one replacement character and goes on. Utf16ToUtf8 joins surrogate pairs itself and
 * has no failure result. No state is kept between calls.
 */
#include "text/utf.h"

#include <cstdint>

namespace text {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// One decoding step. On success `length` is the sequence length; on failure it is the length of
// the maximal ill-formed subpart, so a lenient caller emits one U+FFFD per subpart (the Unicode
// recommended practice) and resynchronises on the next possible lead byte.
struct Step {
    // Also 0 when `ok` is false, so test `ok` first: a real U+0000 decodes to 0 as well.
    char32_t codePoint;
    // At least 1 even on failure, which keeps U16's loop moving.
    std::size_t length;
    bool ok;
};

// `pos` must be inside `in`, as the first byte is read unchecked. Example: E2 82 AC starts with
// need 2 and cp 0x02, becomes 0x82 after the second byte and 0x20AC after the third, with length
// 3.
Step DecodeOne(std::string_view in, std::size_t pos) {
    const auto b0 = static_cast<std::uint8_t>(in[pos]);
    if (b0 < 0x80) return {b0, 1, true};

    std::size_t need;
    char32_t cp;
    // The valid range of the second byte excludes overlongs, surrogates and > U+10FFFF up front.
    std::uint8_t lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        // ED A0 80 would spell U+D800. It fails here with length 1, then A0 and 80 fail alone, so
        // U16 yields three replacements.
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return {0, 1, false};  // continuation byte, C0/C1 or F5..FF
    }

    std::size_t len = 1;
    for (std::size_t i = 0; i < need; ++i) {
        if (pos + len >= in.size()) return {0, len, false};  // truncated
        const auto b = static_cast<std::uint8_t>(in[pos + len]);
        // The offending byte is left out of the length because it may start the next character: E2
        // 41 fails with length 1, then decodes as 'A'.
        if (b < lo || b > hi) return {0, len, false};
        cp = (cp << 6) | (b & 0x3F);
        ++len;
        // Only the second byte has a narrowed range, so the limits widen again for the rest.
        lo = 0x80;
        hi = 0xBF;
    }
    return {cp, len, true};
}

void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        // U+1F600 leaves 0xF600, whose top bits 0x3D give D83D and low ten bits 0x200 give DE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const Step step = DecodeOne(utf8, pos);
        if (!step.ok) return std::nullopt;
        AppendUtf16(out, step.codePoint);
        pos += step.length;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    // An upper bound: a lone unit takes at most three bytes, and a pair takes four for its two
    // units.
    out.reserve(utf16.size() * 3);
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t u = utf16[i];
        // The bounds test must precede the look at the next unit; a high surrogate at the very end
        // falls through to the replacement branch.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            const char32_t cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            AppendUtf8(out, cp);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

std::u16string U16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const Step step = DecodeOne(utf8, pos);
        AppendUtf16(out, step.ok ? step.codePoint : kReplacement);
        pos += step.length;
    }
    return out;
}

}  // namespace text
