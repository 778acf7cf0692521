#include "text/display_form.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

namespace {

using text::DisplayForm;
using text::DisplayOptions;

// Readable failure output: the code units in hex.
std::string Hex(const std::u16string& s) {
    std::string out;
    char buf[8];
    for (char16_t c : s) {
        std::snprintf(buf, sizeof buf, "%04X ", static_cast<unsigned>(c));
        out += buf;
    }
    return out;
}

struct Case {
    const char* name;
    std::u16string logical;
    DisplayOptions options;
    std::u16string display;  // left to right, from the Unicode presentation-form tables
};

// Test names stand in for the raw bytes gtest would print.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

constexpr DisplayOptions kDefault{};
constexpr DisplayOptions kNoTashkeel{.tashkeel = false, .hinduNumbers = true};
constexpr DisplayOptions kAsciiDigits{.tashkeel = true, .hinduNumbers = false};

const Case kCases[] = {
    {"Empty", u"", kDefault, u""},
    // Joining forms. Visual order is the reverse of logical for pure Arabic.
    {"IsolatedLetter", u"\u0628", kDefault, u"\uFE8F"},
    {"KatabaInitialMedialFinal", u"\u0643\u062A\u0628", kDefault, u"\uFE90\uFE98\uFEDB"},
    {"IlmMedialLam", u"\u0639\u0644\u0645", kDefault, u"\uFEE2\uFEE0\uFECB"},
    // Alef joins only to the right, so the second beh starts over as isolated.
    {"BabRightJoiningAlef", u"\u0628\u0627\u0628", kDefault, u"\uFE8F\uFE8E\uFE91"},
    {"TwoWords", u"\u0643\u062A\u0628 \u0628\u0627\u0628", kDefault,
     u"\uFE8F\uFE8E\uFE91 \uFE90\uFE98\uFEDB"},
    // Lam-alef: one ligature glyph, no U+FEFF filler.
    {"LamAlefIsolated", u"\u0644\u0627", kDefault, u"\uFEFB"},
    {"LamAlefHamzaAbove", u"\u0644\u0623", kDefault, u"\uFEF7"},
    {"LamAlefHamzaBelow", u"\u0644\u0625", kDefault, u"\uFEF9"},
    {"LamAlefMadda", u"\u0644\u0622", kDefault, u"\uFEF5"},
    {"LamAlefFinalInSalam", u"\u0633\u0644\u0627\u0645", kDefault, u"\uFEE1\uFEFC\uFEB3"},
    {"LamAlefHamzaFinal", u"\u0645\u0644\u0623", kDefault, u"\uFEF8\uFEE3"},
    // Lam after a non-left-joining alef starts a word, so the ligature is isolated.
    {"LamAlefAfterArticle", u"\u0627\u0644\u0623\u0645", kDefault, u"\uFEE1\uFEF7\uFE8D"},
    // Marks follow their own letter, several marks keep their logical order.
    {"FathaAfterEachLetter", u"\u0643\u064E\u062A\u064E\u0628\u064E", kDefault,
     u"\uFE90\u064E\uFE98\u064E\uFEDB\u064E"},
    {"ShaddaAndFathaOnOneLetter", u"\u0645\u064F\u062D\u064E\u0645\u064E\u0651\u062F", kDefault,
     u"\uFEAA\uFEE4\u064E\u0651\uFEA4\u064E\uFEE3\u064F"},
    {"DaggerAlef", u"\u0647\u0670\u0630\u0627", kDefault, u"\uFE8D\uFEAC\uFEEB\u0670"},
    {"MarkBetweenLamAndAlefKeepsLigature", u"\u0644\u064E\u0627", kDefault, u"\uFEFB\u064E"},
    {"TwoMarksBetweenLamAndAlefKeepOrder", u"\u0628\u0644\u0651\u064E\u0627", kDefault,
     u"\uFEFC\u0651\u064E\uFE91"},
    {"MarkWithoutBase", u"\u064E", kDefault, u"\u064E"},
    // Without tashkeel the marks go and the joining is as if they had never been there.
    {"FathaRemoved", u"\u0643\u064E\u062A\u064E\u0628\u064E", kNoTashkeel, u"\uFE90\uFE98\uFEDB"},
    {"ShaddaRemoved", u"\u0645\u064F\u062D\u064E\u0645\u064E\u0651\u062F", kNoTashkeel,
     u"\uFEAA\uFEE4\uFEA4\uFEE3"},
    {"DaggerAlefRemoved", u"\u0647\u0670\u0630\u0627", kNoTashkeel, u"\uFE8D\uFEAC\uFEEB"},
    {"MarkRemovedLamAlef", u"\u0644\u064E\u0627", kNoTashkeel, u"\uFEFB"},
    // Digits keep their order whichever digit shapes are shown.
    {"DigitsAlone", u"123", kAsciiDigits, u"123"},
    {"DigitsAloneHindi", u"123", kDefault, u"\u0661\u0662\u0663"},
    {"WordThenDigits", u"\u0643\u062A\u0628 123", kAsciiDigits, u"123 \uFE90\uFE98\uFEDB"},
    {"WordThenDigitsHindi", u"\u0643\u062A\u0628 123", kDefault,
     u"\u0661\u0662\u0663 \uFE90\uFE98\uFEDB"},
    {"DigitsThenWord", u"123 \u0643\u062A\u0628", kAsciiDigits, u"\uFE90\uFE98\uFEDB 123"},
    {"DigitsThenWordHindi", u"123 \u0643\u062A\u0628", kDefault,
     u"\uFE90\uFE98\uFEDB \u0661\u0662\u0663"},
    {"DigitsGluedToWord", u"\u0628123", kAsciiDigits, u"123\uFE8F"},
    {"ArabicIndicDigitsInInput", u"\u0661\u0662\u0663", kAsciiDigits, u"\u0661\u0662\u0663"},
    {"AllTenDigits", u"0123456789", kDefault,
     u"\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669"},
    // Mixed runs: Latin stays left to right inside the right-to-left paragraph.
    {"WordThenLatin", u"\u0643\u062A\u0628 abc", kDefault, u"abc \uFE90\uFE98\uFEDB"},
    {"LatinOnly", u"abc def", kDefault, u"abc def"},
    // Brackets are mirrored so they still open towards the word.
    {"Parentheses", u"(\u0643\u062A\u0628)", kDefault, u"(\uFE90\uFE98\uFEDB)"},
    // Outside the BMP: a surrogate pair must not be split or reversed.
    {"EmojiAfterLetter", u"\u0628\U0001F600", kDefault, u"\U0001F600\uFE8F"},
    {"MathLetterInLatin", u"a\U0001D400b", kDefault, u"a\U0001D400b"},
    // Each line is its own paragraph.
    {"TwoLines", u"\u0643\u062A\u0628\n\u0628\u0627\u0628", kDefault,
     u"\uFE90\uFE98\uFEDB\n\uFE8F\uFE8E\uFE91"},
    // Bidi and joining controls have done their job and are not drawn.
    {"ZwnjBreaksJoiningAndIsDropped", u"\u0628\u200C\u0628", kDefault, u"\uFE8F\uFE8F"},
    {"RlmDropped", u"\u200F\u0628", kDefault, u"\uFE8F"},
};

class DisplayFormTest : public testing::TestWithParam<Case> {};

TEST_P(DisplayFormTest, MatchesPresentationForms) {
    const Case& c = GetParam();
    const std::u16string got = DisplayForm(c.logical, c.options);
    EXPECT_EQ(got, c.display) << "got:      " << Hex(got) << "\nexpected: " << Hex(c.display);
    EXPECT_EQ(got.find(u'\uFEFF'), std::u16string::npos) << "U+FEFF filler left in output";
}

INSTANTIATE_TEST_SUITE_P(Table, DisplayFormTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& tested) {
                             return tested.param.name;
                         });

TEST(DisplayFormRobustness, UnpairedSurrogateBecomesReplacement) {
    const std::u16string lone{char16_t{0xD800}, u'\u0628'};
    EXPECT_EQ(DisplayForm(lone), u"\uFE8F\uFFFD");
}

}  // namespace
