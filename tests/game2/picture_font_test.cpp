// Every picture a grid level shows, authored or to be generated, must be drawn by the colour
// emoji font; a missing glyph draws as an empty box where the player expects the clue.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/game2_content.h"
#include "content/word_list.h"
#include "content_dir.h"
#include "engine/sdl/fonts.h"
#include "text/utf.h"

namespace {

namespace fs = std::filesystem;
using engine::sdl::FontFace;
using engine::sdl::FontLibrary;

const fs::path kFonts = "/usr/share/fonts/truetype/noto";

// The picture's first code point: the emoji itself (U+FE0F after it only picks the colour form).
char32_t BaseOf(const std::string& picture) {
    const std::u16string units = text::U16(picture);
    if (units.empty()) return 0;
    if (units.size() >= 2 && units[0] >= 0xD800 && units[0] <= 0xDBFF)
        return 0x10000 + ((units[0] - 0xD800) << 10) + (units[1] - 0xDC00);
    return units[0];
}

TEST(Pictures, EveryOneIsDrawnByTheEmojiFont) {
    if (!fs::exists(kFonts / "NotoColorEmoji.ttf")) GTEST_SKIP() << "no Noto Color Emoji";
    FontLibrary fonts(kFonts);
    TTF_Font* font = fonts.Get(FontFace::Emoji, 109);
    ASSERT_TRUE(font);
    // A code point the font lacks must be seen as lacking, or the checks below prove nothing.
    ASSERT_FALSE(TTF_GlyphIsProvided32(font, U'\u0628'));

    const std::string dir = BEXANI_CONTENT_DIR;
    const auto words = content::LoadWordList(dir + "/words");
    ASSERT_TRUE(words.ok());
    ASSERT_FALSE(words.content->pictures.empty());
    for (const auto& entry : words.content->pictures)
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, BaseOf(entry.picture)))
            << text::Utf16ToUtf8(entry.word) << " " << entry.picture;

    const auto game2 = content::LoadGame2(dir + "/game2.json");
    ASSERT_TRUE(game2.ok());
    for (const auto& level : game2.content->levels)
        for (const auto& answer : level.answers)
            EXPECT_TRUE(TTF_GlyphIsProvided32(font, BaseOf(answer.picture)))
                << level.id << " " << answer.picture;
}

}  // namespace
