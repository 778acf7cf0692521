/*
 * Table-driven checks of the conversions between UTF-8 and UTF-16. Each UTF-8 row goes through a
 * strict conversion, which yields no value for ill-formed input, and a lenient one, which puts
 * U+FFFD in place of the bad bytes; rows that have a strict result are also converted back. A
 * second table starts from UTF-16, where an unpaired surrogate has to come out as EF BF BD, the
 * UTF-8 form of U+FFFD. Row names become part of the test names, so within a table they must be
 * unique and hold only characters that are valid there.
 */
#include "text/utf.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;

constexpr char16_t kHigh = 0xD800;
constexpr char16_t kLow = 0xDC00;

struct Utf8Case {
    const char* name;
    std::string_view utf8;
    std::optional<std::u16string> strict;  // Utf8ToUtf16
    std::u16string lenient;                // U16: one U+FFFD per maximal ill-formed subpart
};

// GoogleTest finds this overload by the argument's type, so a failing row is reported by its name.
void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

// The number of U+FFFD marks depends on how far the bytes form a valid start. E2 82 could still
// become a character, so cut short it gives one mark; in E0 9F BF the 9F may not follow E0, so
// each of the three bytes gives its own. EmbeddedNul needs the sv suffix and the explicit length
// 3, or the text would end at the NUL.
const Utf8Case kUtf8Cases[] = {
    {"Empty", ""sv, u"", u""},
    {"Ascii", "abc"sv, u"abc", u"abc"},
    {"EmbeddedNul", "a\0b"sv, std::u16string(u"a\0b", 3), std::u16string(u"a\0b", 3)},
    {"TwoByteBeh", "\xD8\xA8"sv, u"\u0628", u"\u0628"},
    {"ThreeByteEuro", "\xE2\x82\xAC"sv, u"\u20AC", u"\u20AC"},
    {"LastBmp", "\xEF\xBF\xBF"sv, u"\uFFFF", u"\uFFFF"},
    {"JustBelowSurrogates", "\xED\x9F\xBF"sv, u"\uD7FF", u"\uD7FF"},
    {"FourByteEmoji", "\xF0\x9F\x98\x80"sv, u"\U0001F600", u"\U0001F600"},
    {"LastCodePoint", "\xF4\x8F\xBF\xBF"sv, u"\U0010FFFF", u"\U0010FFFF"},
    {"LoneContinuation", "a\x80z"sv, std::nullopt, u"a\uFFFDz"},
    {"OverlongTwoByteC0", "\xC0\x80"sv, std::nullopt, u"\uFFFD\uFFFD"},
    {"OverlongTwoByteC1", "\xC1\xBF"sv, std::nullopt, u"\uFFFD\uFFFD"},
    {"OverlongThreeByte", "\xE0\x9F\xBF"sv, std::nullopt, u"\uFFFD\uFFFD\uFFFD"},
    {"OverlongFourByte", "\xF0\x8F\xBF\xBF"sv, std::nullopt, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"HighSurrogate", "\xED\xA0\x80"sv, std::nullopt, u"\uFFFD\uFFFD\uFFFD"},
    {"LowSurrogate", "\xED\xBF\xBF"sv, std::nullopt, u"\uFFFD\uFFFD\uFFFD"},
    {"AboveMax", "\xF4\x90\x80\x80"sv, std::nullopt, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"LeadF5", "\xF5\x80\x80\x80"sv, std::nullopt, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"ByteFF", "\xFF"sv, std::nullopt, u"\uFFFD"},
    {"TruncatedTwoByte", "\xD8"sv, std::nullopt, u"\uFFFD"},
    {"TruncatedThreeByte", "\xE2\x82"sv, std::nullopt, u"\uFFFD"},
    {"TruncatedFourByte", "\xF0\x9F\x98"sv, std::nullopt, u"\uFFFD"},
    {"TruncatedAtEnd", "ab\xD8"sv, std::nullopt, u"ab\uFFFD"},
    {"TruncatedThenAscii", "\xF0\x9F\x98z"sv, std::nullopt, u"\uFFFDz"},
    {"TruncatedThenValid", "\xE2\x82\xD8\xA8"sv, std::nullopt, u"\uFFFD\u0628"},
};

class Utf8Test : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, StrictAndLenient) {
    const Utf8Case& c = GetParam();
    EXPECT_EQ(text::Utf8ToUtf16(c.utf8), c.strict);
    EXPECT_EQ(text::U16(c.utf8), c.lenient);
    // Valid input must survive the round trip byte for byte.
    if (c.strict) {
        EXPECT_EQ(text::Utf16ToUtf8(*c.strict), c.utf8);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Utf8Test, testing::ValuesIn(kUtf8Cases),
                         [](const testing::TestParamInfo<Utf8Case>& tested) {
                             return tested.param.name;
                         });

struct Utf16Case {
    const char* name;
    std::u16string utf16;
    std::string_view utf8;
};

void PrintTo(const Utf16Case& c, std::ostream* os) { *os << c.name; }

// HighHighLow shows that pairing restarts after a bad unit: the first high is replaced, the second
// joins the low as F0 90 80 80. In LoneHigh the literal is split before b, since b is a hex digit
// and would be read into the \xBD escape.
const Utf16Case kUtf16Cases[] = {
    {"Empty", u"", ""sv},
    {"Mixed", u"a\u0628\u20AC\U0001F600", "a\xD8\xA8\xE2\x82\xAC\xF0\x9F\x98\x80"sv},
    {"LoneHigh",
     {u'a', kHigh, u'b'},
     "a\xEF\xBF\xBD"
     "b"sv},
    {"LoneLow", {kLow}, "\xEF\xBF\xBD"sv},
    {"HighAtEnd", {u'a', kHigh}, "a\xEF\xBF\xBD"sv},
    {"SwappedPair", {kLow, kHigh}, "\xEF\xBF\xBD\xEF\xBF\xBD"sv},
    {"HighHighLow", {kHigh, kHigh, kLow}, "\xEF\xBF\xBD\xF0\x90\x80\x80"sv},
};

class Utf16Test : public testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16Test, UnpairedSurrogatesBecomeReplacement) {
    const Utf16Case& c = GetParam();
    EXPECT_EQ(text::Utf16ToUtf8(c.utf16), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(Table, Utf16Test, testing::ValuesIn(kUtf16Cases),
                         [](const testing::TestParamInfo<Utf16Case>& tested) {
                             return tested.param.name;
                         });

}  // namespace
