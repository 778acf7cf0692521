#pragma once
// UTF-8 only appears at the edges (content files, the log, the font renderer).
#include <optional>
#include <string>
#include <string_view>

namespace text {

// Returns nullopt on malformed UTF-8 (bad sequences, overlongs, surrogates, > U+10FFFF).
std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);
// Convenience for literals known to be valid; malformed input yields U+FFFD replacements.
std::u16string U16(std::string_view utf8);

}  // namespace text
