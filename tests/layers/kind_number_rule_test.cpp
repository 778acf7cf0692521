// Only a kind's own folder and the kinds table may pick behaviour by a kind's number; everywhere
// else asks the kind (kit::PuzzleKind). This names the file and line of each place that tests,
// switches on or indexes by a kind's number, so a fourth kind cannot be forgotten there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "source_dir.h"
#include "source_files.h"

namespace {

namespace fs = std::filesystem;

// A kind's number compared with a literal, switched on, or indexing a list of panels or labels;
// or the rotation worked out by hand. A bare `k` counts only as a panel index: it is a loop index
// too often.
bool PicksByKindNumber(const std::string& text) {
    static const std::regex kRules[] = {
        std::regex(R"((KindAt\([^)]*\)|GameActive|ActiveGame|(->|\.)number|\b[kK]ind)\s*)"
                   R"((==|!=|<=|>=|<|>)\s*\d)"),
        std::regex(R"(\bswitch\s*\(\s*(KindAt\b|GameActive\b|ActiveGame\b|k\b|kind\b))"),
        std::regex(R"(\[\s*(kind|KindAt\([^)]*\))\s*-\s*1\s*\]|panels?\[\s*k\s*-\s*1\s*\])"),
        std::regex(R"(%\s*3\s*\+\s*1)"),
    };
    for (const std::regex& rule : kRules)
        if (std::regex_search(text, rule)) return true;
    return false;
}

std::vector<std::string> KindNumberPicks(const fs::path& root) {
    std::vector<std::string> out;
    source_rules::ForEachLine(root, [&](const fs::path& file, int n, const std::string& text) {
        const std::string name = file.generic_string();
        for (const char* own : {"game1", "game2", "game3", "kinds"})
            if (source_rules::Under(name, own)) return;
        if (PicksByKindNumber(text)) out.push_back(name + ":" + std::to_string(n) + ": " + text);
    });
    return out;
}

TEST(KindNumberRule, OnlyTheKindsAndTheirTablePickByAKindsNumber) {
    const fs::path source = BEXANI_SOURCE_DIR;
    ASSERT_TRUE(fs::is_directory(source / "src" / "kinds")) << source;
    // The game, and the tools and benchmarks that drive it.
    for (const char* top : {"src", "tools", "bench"})
        for (const std::string& v : KindNumberPicks(source / top))
            ADD_FAILURE() << top << "/" << v << "\n  (ask the kind: kit::PuzzleKind)";
}

TEST(KindNumberRule, TellsPicksByNumberFromOtherNumbers) {
    struct Case {
        const char* line;
        bool picks;
    } cases[] = {
        {"    if (c->KindAt(Controller::IndexLevelGenerale) != 1) return;", true},
        {"    if (k < 1 || k > 3) {", false},  // a bare `k` is too common to call a kind
        {"    if (kind == 1) ++HowMatch1InGames;", true},
        {"        if constexpr (Kind == 2) ok = generator.Game2(index).has_value();", true},
        {"        if (e.kind == InputEvent::Kind::Press) {", false},
        {"    if (Controller::GameActive == 1 || Controller::GameActive == 4) {", true},
        {"    if (shown->number == 3) return;", true},
        {"            if (number < 0)", false},
        {"    switch (k) {", true},
        {"    switch (KindAt(index)) {", true},
        {"    if (*own[kind - 1]) DisplayerAide = *own[kind - 1];", true},
        {"    if (panels[k - 1]) panels[k - 1]->SetActive(true);", true},
        {"        zz = zz % 3 + 1;", true},
        {"    if (!kind || !kind->bannerAfterSettings) return;", false},
        {"    GameActive = kind.activeGame;", false},
        {"    for (std::size_t k = 1; k < word.path.size(); ++k) {", false},
        {"    const int n = static_cast<int>(rotation.size());", false},
        {"    s[k] = s[k - 1];", false},
        {"    switch (seq.kind) {", false},
        {"        if (kind->number == Games[index]) return kind;", false},
    };
    for (const Case& c : cases) EXPECT_EQ(PicksByKindNumber(c.line), c.picks) << c.line;
}

using KindNumberRuleTree = source_rules::ScratchTree;

TEST_F(KindNumberRuleTree, NamesTheFileAndLineAndLeavesTheKindsAlone) {
    Write("game2/a.cpp", "if (kind == 2) Own();\n");
    Write("shell/b.cpp", "void F() {\n    if (kind == 2) Other();\n}\n");
    const std::vector<std::string> expected = {"shell/b.cpp:2:     if (kind == 2) Other();"};
    EXPECT_EQ(KindNumberPicks(root_), expected);
}

}  // namespace
