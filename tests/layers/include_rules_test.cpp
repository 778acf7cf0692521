// The folder layers, read from the sources themselves: the build catches most wrong includes by
// failing to compile, these rules name the file and line and say which rule it breaks.
#include <gtest/gtest.h>

#include <algorithm>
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

struct Include {
    std::string file;  // relative to the source root, e.g. "game1/onmouve.cpp"
    int line = 0;
    std::string text;    // the whole line as written
    std::string target;  // the included path, relative to the source root when it is ours
    bool angled = false;
};

// Every #include under `root`, with quoted includes resolved to a path under `root` (a bare name
// is the including file's own folder).
std::vector<Include> ReadIncludes(const fs::path& root) {
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> out;
    source_rules::ForEachLine(root, [&](const fs::path& file, int n, const std::string& text) {
        std::smatch m;
        if (!std::regex_search(text, m, kInclude)) return;
        Include inc{file.generic_string(), n, text, m[2].str(), m[1].str() == "<"};
        if (!inc.angled && inc.target.find('/') == std::string::npos)
            inc.target = (file.parent_path() / inc.target).generic_string();
        else if (!inc.angled && inc.target.rfind("../", 0) == 0)
            inc.target = (file.parent_path() / inc.target).lexically_normal().generic_string();
        out.push_back(std::move(inc));
    });
    return out;
}

using source_rules::Under;
std::string TopFolder(const std::string& path) { return path.substr(0, path.find('/')); }

bool IsSdl(const Include& inc) {
    return inc.angled && (inc.target.rfind("SDL", 0) == 0 || Under(inc.target, "SDL2"));
}

const std::set<std::string> kGames = {"game1", "game2", "game3"};

struct Rule {
    const char* why;
    bool (*breaks)(const Include&);
};

const Rule kRules[] = {
    {"the engine includes no game folder",
     [](const Include& i) {
         return Under(i.file, "engine") && !i.angled && !Under(i.target, "engine") &&
                !Under(i.target, "text");
     }},
    {"the shared kit stands on the engine alone",
     [](const Include& i) {
         return Under(i.file, "kit") && !i.angled && !Under(i.target, "kit") &&
                !Under(i.target, "engine") && !Under(i.target, "text");
     }},
    {"a game includes no other game",
     [](const Include& i) {
         const std::string from = TopFolder(i.file), to = TopFolder(i.target);
         return !i.angled && kGames.count(from) && kGames.count(to) && from != to;
     }},
    {"only the executable includes the scene builders",
     [](const Include& i) {
         return !i.angled && Under(i.target, "scenes") && !Under(i.file, "scenes") &&
                !Under(i.file, "app");
     }},
    {"only the SDL backend and the executable include SDL",
     [](const Include& i) {
         return IsSdl(i) && !Under(i.file, "engine/sdl") && !Under(i.file, "app");
     }},
};

// One line per broken rule: "file:line: why: the line".
std::vector<std::string> Violations(const fs::path& root) {
    std::vector<std::string> out;
    for (const Include& inc : ReadIncludes(root))
        for (const Rule& rule : kRules)
            if (rule.breaks(inc))
                out.push_back(inc.file + ":" + std::to_string(inc.line) + ": " + rule.why + ": " +
                              inc.text);
    return out;
}

TEST(IncludeRules, TheGameSourcesKeepEveryRule) {
    const fs::path src = fs::path(BEXANI_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(src / "engine")) << src;
    ASSERT_GT(ReadIncludes(src).size(), 0u);
    for (const std::string& v : Violations(src)) ADD_FAILURE() << "src/" << v;
}

// A small tree with one fault of each kind next to includes that are allowed.
using IncludeRulesFixture = source_rules::ScratchTree;

TEST_F(IncludeRulesFixture, NamesTheFileLineAndRuleOfEachBadInclude) {
    Write("engine/world.cpp",
          "#include \"engine/world.h\"\n#include \"text/utf.h\"\n#include <vector>\n"
          "#include \"shell/controller.h\"\n");
    Write("engine/sdl/canvas.cpp", "#include <SDL.h>\n#include \"render.h\"\n");
    Write("kit/ui_kit.cpp",
          "#include \"kit/ui_kit.h\"\n#include \"engine/ui.h\"\n"
          "  #  include \"shell/controller.h\"\n");
    Write("game1/panel.cpp",
          "#include \"game1/panel.h\"\n#include \"shell/menus.h\"\n"
          "#include \"game2/onmouve2.h\"\n#include \"../game3/dmas.h\"\n"
          "#include \"scenes/scenes.h\"\n");
    Write("ui/map.cpp", "#include <SDL_ttf.h>\n#include \"shell/controller.h\"\n");
    Write("scenes/scenes.cpp", "#include \"scenes/scenes.h\"\n#include \"game1/panel.h\"\n");
    Write("app/main.cpp", "#include <SDL.h>\n#include \"scenes/scenes.h\"\n");

    const std::vector<std::string> expected = {
        "engine/world.cpp:4: the engine includes no game folder: #include \"shell/controller.h\"",
        "game1/panel.cpp:3: a game includes no other game: #include \"game2/onmouve2.h\"",
        "game1/panel.cpp:4: a game includes no other game: #include \"../game3/dmas.h\"",
        "game1/panel.cpp:5: only the executable includes the scene builders: "
        "#include \"scenes/scenes.h\"",
        "kit/ui_kit.cpp:3: the shared kit stands on the engine alone:   #  include "
        "\"shell/controller.h\"",
        "ui/map.cpp:1: only the SDL backend and the executable include SDL: #include <SDL_ttf.h>",
    };
    EXPECT_EQ(Violations(root_), expected);
}

TEST_F(IncludeRulesFixture, ABareNameIsTheIncludingFilesOwnFolder) {
    // "controller.h" from shell is shell's own header; from engine it would be engine's.
    Write("shell/menus.cpp", "#include \"controller.h\"\n");
    Write("game1/a.cpp", "#include \"b.h\"\n");
    const std::vector<Include> includes = ReadIncludes(root_);
    ASSERT_EQ(includes.size(), 2u);
    EXPECT_EQ(includes[0].target, "game1/b.h");
    EXPECT_EQ(includes[1].target, "shell/controller.h");
    EXPECT_TRUE(Violations(root_).empty());
}

}  // namespace
