// The engine draws sprites by the names the game adds, so its sources name none of them: the
// names are read from where the kit adds them, and any quoted mention under engine/ is named.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "source_dir.h"
#include "source_files.h"

namespace {

namespace fs = std::filesystem;

// Every name the kit adds to a sprite registry: `.Add("name", ...)`.
std::set<std::string> GameSpriteNames(const fs::path& root) {
    static const std::regex kAdd(R"re(\.Add\(\s*"([^"]+)")re");
    std::set<std::string> names;
    source_rules::ForEachLine(root / "kit", [&](const fs::path&, int, const std::string& text) {
        for (std::sregex_iterator m(text.begin(), text.end(), kAdd), end; m != end; ++m)
            names.insert((*m)[1].str());
    });
    return names;
}

// "engine/file:line: the line" for each quoted mention of one of `names` under engine/.
std::vector<std::string> EngineMentions(const fs::path& root, const std::set<std::string>& names) {
    static const std::regex kQuoted(R"re("((?:[^"\\]|\\.)*)")re");
    std::vector<std::string> out;
    source_rules::ForEachLine(
        root / "engine", [&](const fs::path& file, int n, const std::string& text) {
            for (std::sregex_iterator m(text.begin(), text.end(), kQuoted), end; m != end; ++m)
                if (names.count((*m)[1].str())) {
                    out.push_back("engine/" + file.generic_string() + ":" + std::to_string(n) +
                                  ": names the game's sprite \"" + (*m)[1].str() + "\": " + text);
                    break;
                }
        });
    return out;
}

TEST(SpriteNames, TheEngineNamesNoneOfTheGamesSprites) {
    const fs::path src = fs::path(BEXANI_SOURCE_DIR) / "src";
    const std::set<std::string> names = GameSpriteNames(src);
    // The kit adds its sprites where this test reads them; finding none means it looks wrongly.
    ASSERT_TRUE(names.count("tile") && names.count("bar")) << "no sprites found under src/kit";
    for (const std::string& v : EngineMentions(src, names)) ADD_FAILURE() << "src/" << v;
}

using SpriteNamesFixture = source_rules::ScratchTree;

TEST_F(SpriteNamesFixture, NamesEachEngineLineThatQuotesAGameSprite) {
    Write("kit/art.cpp",
          "void Fill(engine::SpriteRegistry& s) {\n"
          "    s.Add(\"tile\", Rounded());\n"
          "    sprites.Add( \"on\", Picture());\n"
          "}\n");
    Write("engine/sdl/canvas.cpp",
          "if (sprite == \"tile\") Draw();\n"              // 1: flagged
          "Log(\"tiles and \\\"quotes\\\" are fine\");\n"  // 2: other words, escaped quotes
          "const char* k = \"emoji:\";\n"                  // 3: the engine's own
          "// drawn like \"on\" in the game\n");           // 4: flagged: a comment is a mention too
    Write("engine/ui.h", "std::string sprite;  // set by the game\n");
    Write("shell/menu.cpp", "image.sprite = \"tile\";\n");  // the game may name its own

    const std::set<std::string> names = GameSpriteNames(root_);
    EXPECT_EQ(names, (std::set<std::string>{"tile", "on"}));
    const std::vector<std::string> found = EngineMentions(root_, names);
    ASSERT_EQ(found.size(), 2u) << ::testing::PrintToString(found);
    EXPECT_EQ(found[0].rfind("engine/sdl/canvas.cpp:1: names the game's sprite \"tile\"", 0), 0u)
        << found[0];
    EXPECT_EQ(found[1].rfind("engine/sdl/canvas.cpp:4: names the game's sprite \"on\"", 0), 0u)
        << found[1];
}

}  // namespace
