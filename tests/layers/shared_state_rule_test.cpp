// State that outlives a world lives in its subsystem's state struct, where the one reset finds
// it. A plain static anywhere in the game would be missed by that reset, so this names the file
// and line of each one.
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

// A mutable static variable: a static member, a function's static or a static at namespace
// scope, and a static member's out-of-class definition. Constants, functions and the names bound
// to a state struct (`static inline T& name = Shared()...`) are fine.
bool IsLooseState(const std::string& text) {
    static const std::regex kStatic(
        R"(^\s*(?:inline\s+)?static\s+(?!constexpr\b|const\b|assert\b)([^=;{]*))");
    static const std::regex kBound(R"(&\s*\w+\s*$)");
    static const std::regex kMemberDefinition(
        R"(^(?!using\b|return\b|namespace\b|typedef\b)[A-Za-z_][\w:<>,* ]*\s[A-Za-z_]\w*::[A-Za-z_]\w*\s*(=[^=(]*)?;\s*(//.*)?$)");
    std::smatch m;
    if (std::regex_search(text, m, kStatic)) {
        const std::string head = m[1].str();
        if (head.find('(') != std::string::npos) return false;  // a function
        if (std::regex_search(head, kBound) && text.find("Shared()") != std::string::npos)
            return false;
        return text.find("const ") == std::string::npos;
    }
    return std::regex_search(text, kMemberDefinition) && text.find("const ") == std::string::npos;
}

// "file:line: the line" for every loose static outside the engine (which keeps its own services).
std::vector<std::string> LooseState(const fs::path& root) {
    std::vector<std::string> out;
    std::string pending;  // a declaration the formatter broke after its '='
    int pendingLine = 0;
    source_rules::ForEachLine(root, [&](const fs::path& file, int n, const std::string& text) {
        const std::string name = file.generic_string();
        if (source_rules::Under(name, "engine")) return;
        if (text.size() > 0 && text.back() == '=' && pending.empty()) {
            pending = text;
            pendingLine = n;
            return;
        }
        const std::string whole = pending.empty() ? text : pending + " " + text;
        const int line = pending.empty() ? n : pendingLine;
        pending.clear();
        if (IsLooseState(whole)) out.push_back(name + ":" + std::to_string(line) + ": " + whole);
    });
    return out;
}

TEST(SharedStateRule, TheGameKeepsNoStaticOutsideItsStateStructs) {
    const fs::path src = fs::path(BEXANI_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(src / "shell")) << src;
    for (const std::string& v : LooseState(src))
        ADD_FAILURE() << "src/" << v << "\n  (keep it in the subsystem's state struct)";
}

TEST(SharedStateRule, TellsLooseStaticsFromConstantsFunctionsAndBoundNames) {
    struct Case {
        const char* line;
        bool loose;
    } cases[] = {
        {"    static int indexEnter;", true},
        {"    static std::u16string TrueAnswer11, TrueAnswer22;", true},
        {"    static engine::Ref<Controller> Instance;  // the live one", true},
        {"    static Links links;", true},
        {"static bool go = false;", true},
        {"inline static float timer = 10;", true},
        {"int Controller::score = 0;", true},
        {"std::u16string GameManager::TrueAnswer11;", true},
        {"engine::Ref<AdManager> AdManager::instance;", true},
        {"    static inline int& indexEnter = Shared().swipe.indexEnter;", false},
        {"    static inline engine::Ref<Controller>& Instance = Shared().Instance;", false},
        {"    static constexpr float kSpeed = 3;", false},
        {"    static const std::string Score_Playerbref_Name;", false},
        {"const std::string Controller::Score_Playerbref_Name = \"SCORA\";", false},
        {"    static const std::regex kInclude(R\"(x)\");", false},
        {"    static void GainPoint(engine::KeyValueStore& store);", false},
        {"    static Links& Current();", false},
        {"    static_assert(sizeof(int) == 4);", false},
        {"    x = static_cast<int>(y);", false},
        {"using shell::Controller;", false},
        {"    return Controller::score;", false},
        {"    Controller::score = 0;", false},
        {"void Controller::Created() {", false},
        // A reference bound to anything but a state struct is still a loose static.
        {"    static inline int& count = counter;", true},
        {"    static inline int& indexCorrectAnswer = Shared().levels.indexCorrectAnswer;  // "
         "found",
         false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsLooseState(c.line), c.loose) << c.line;
}

using SharedStateRuleTree = source_rules::ScratchTree;

TEST_F(SharedStateRuleTree, NamesTheFileAndLineAndLeavesTheEngineAlone) {
    Write("game1/a.h",
          "struct A {\n    static inline int& n = Shared().n;\n    static inline int& wrapped =\n"
          "        Shared().wrapped;\n    static int forgotten;\n};\n");
    Write("engine/log.cpp", "static int sink;\n");
    const std::vector<std::string> expected = {"game1/a.h:5:     static int forgotten;"};
    EXPECT_EQ(LooseState(root_), expected);
}

}  // namespace
