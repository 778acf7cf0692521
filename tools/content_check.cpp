// Checks level content files and prints every problem, one per line.
//   content_check [FILES...]   (no files: the game's own content folder)
// Exit status: 0 clean, 1 problems found, 2 bad usage.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "content/game1_content.h"
#include "content/game2_content.h"
#include "content/game3_content.h"
#include "content_dir.h"

namespace {

enum class Game { kUnknown, kGame1, kGame2, kGame3 };

// The file name says which game's rules apply, as in the content folder.
Game GameOf(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    if (file.extension() != ".json") return Game::kUnknown;
    if (name.rfind("game1", 0) == 0) return Game::kGame1;
    if (name.rfind("game2", 0) == 0) return Game::kGame2;
    if (name.rfind("game3", 0) == 0) return Game::kGame3;
    return Game::kUnknown;
}

void Usage(std::ostream& out) {
    out << "usage: content_check [FILES...]\n"
           "Checks game content files (game1*.json, game2*.json, game3*.json); with no files, "
           "checks "
        << BEXANI_CONTENT_DIR
        << "/game1.json, game2.json and game3.json.\n"
           "Word building levels are checked against the word list in the words/ folder next to "
           "them, or the game's own.\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            Usage(std::cout);
            return 0;
        }
        if (arg.size() > 1 && arg[0] == '-') {
            std::cerr << "content_check: unknown option " << arg << "\n";
            Usage(std::cerr);
            return 2;
        }
        files.emplace_back(arg);
    }
    if (files.empty()) {
        for (const char* name : {"game1.json", "game2.json", "game3.json"})
            files.push_back(std::filesystem::path(BEXANI_CONTENT_DIR) / name);
    }

    for (const auto& file : files) {
        if (GameOf(file) == Game::kUnknown) {
            std::cerr << "content_check: cannot tell which game " << file.string()
                      << " is for (expected a name like game1.json, game2.json or game3.json)\n";
            return 2;
        }
    }

    std::size_t problemCount = 0;
    std::size_t levelCount = 0;
    // The word list next to the files (a content folder's words/), else the game's own.
    auto wordsFor = [](const std::filesystem::path& file) {
        auto folder = file.parent_path() / "words";
        if (!std::filesystem::is_directory(folder))
            folder = std::filesystem::path(BEXANI_CONTENT_DIR) / "words";
        return folder;
    };
    std::map<std::filesystem::path, content::Loaded<content::WordList>> wordLists;
    auto wordsOf = [&](const std::filesystem::path& file) -> const content::WordList* {
        const auto folder = wordsFor(file);
        auto found = wordLists.find(folder);
        if (found == wordLists.end()) {
            found = wordLists.emplace(folder, content::LoadWordList(folder)).first;
            for (const auto& problem : found->second.problems)
                std::cout << content::Describe(problem) << "\n";
            problemCount += found->second.problems.size();
        }
        return found->second.ok() ? &*found->second.content : nullptr;
    };
    for (const auto& file : files) {
        auto report = [&](const auto& loaded) {
            for (const auto& problem : loaded.problems)
                std::cout << content::Describe(problem) << "\n";
            problemCount += loaded.problems.size();
            if (loaded.ok()) levelCount += loaded.content->levels.size();
        };
        if (GameOf(file) == Game::kGame1) report(content::LoadGame1(file));
        if (GameOf(file) == Game::kGame2) report(content::LoadGame2(file));
        if (GameOf(file) == Game::kGame3) report(content::LoadGame3(file, wordsOf(file)));
    }
    if (problemCount > 0) {
        std::cerr << problemCount << (problemCount == 1 ? " problem" : " problems") << "\n";
        return 1;
    }
    std::cout << "content ok: " << levelCount << " levels\n";
    return 0;
}
