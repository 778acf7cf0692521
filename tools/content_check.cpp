// Checks level content files and prints every problem, one per line.
//   content_check [FILES...]   (no files: the game's own content folder)
//   content_check --generated N   also the first N generated levels of each kind
// Exit status: 0 clean, 1 problems found, 2 bad usage.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/game1_content.h"
#include "content/game2_content.h"
#include "content/game3_content.h"
#include "content/level_supply.h"
#include "content/word_data.h"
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
    out << "usage: content_check [FILES...] [--generated N]\n"
           "Checks game content files (game1*.json, game2*.json, game3*.json); with no files, "
           "checks "
        << BEXANI_CONTENT_DIR
        << "/game1.json, game2.json and game3.json.\n"
           "Word building levels are checked against the word list in the words/ folder next to "
           "them, or the game's own.\n"
           "--generated N also makes and checks the first N generated levels of each kind from "
           "the game's content folder and word data, and says how many distinct word sets "
           "they hold.\n";
}

std::u16string Join(std::vector<std::u16string> words) {
    std::sort(words.begin(), words.end());
    std::u16string out;
    for (const auto& w : words) out += w + u' ';
    return out;
}

// Which word sets repeat: the number of distinct ones and the first index that repeats one.
struct Repeats {
    std::set<std::u16string> seen;
    int firstRepeat = -1;
    void Add(int index, std::u16string set) {
        if (!seen.insert(std::move(set)).second && firstRepeat < 0) firstRepeat = index;
    }
    std::string Say() const {
        return std::to_string(seen.size()) + " distinct word sets" +
               (firstRepeat < 0 ? std::string(", none repeated")
                                : ", first repeat at " + std::to_string(firstRepeat));
    }
};

// Makes and checks the first `count` generated levels of each kind; the number of problems.
std::size_t CheckGenerated(int count) {
    const std::filesystem::path dir = BEXANI_CONTENT_DIR;
    auto game1 = content::LoadGame1(dir / "game1.json");
    auto game2 = content::LoadGame2(dir / "game2.json");
    auto game3 = content::LoadGame3(dir / "game3.json");
    if (!game1.ok() || !game2.ok() || !game3.ok()) {
        std::cout << "generated levels: the authored content has problems; not generating\n";
        return 1;
    }
    auto list = content::LoadWordList(dir / "words");
    for (const auto& problem : list.problems) std::cout << content::Describe(problem) << "\n";
    if (!list.ok()) return list.problems.size() + 1;
    const content::WordList& words = *list.content;
    const content::LevelGenerator generator(
        content::WordDataFrom(words, *game1.content, *game2.content, *game3.content),
        game2.content->levels.front().cellSize);

    std::size_t problems = 0;
    auto report = [&](std::vector<content::Problem> found) {
        for (const auto& problem : found) std::cout << content::Describe(problem) << "\n";
        problems += found.size();
    };
    auto blocked = [&](const std::u16string& word) { return words.Blocked(word); };
    const std::string file = "generated";
    Repeats r1, r2, r3;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        auto l1 = generator.Game1(i);
        auto l2 = generator.Game2(i);
        auto l3 = generator.Game3(i);
        if (!l1 || !l2 || !l3) {
            std::cout << file << ": level " << i << ": the generator made no level of kind"
                      << (!l1 ? " 1" : "") << (!l2 ? " 2" : "") << (!l3 ? " 3" : "") << "\n";
            ++problems;
            continue;
        }
        report(content::CheckGame1Level(*l1, file + "1", i));
        report(content::CheckGame2Level(*l2, file + "2", i));
        // Word building's own rule too: every common word its tiles build is offered.
        report(content::CheckGame3Level(*l3, file + "3", i, &words));
        // Game 2's lines and flying characters are shared: numbers keep the authored places.
        for (const auto& authored : game2.content->levels)
            for (std::size_t c = 0; c < l2->numbers.size() && l2->cols > 0; ++c) {
                const int at = content::CellIndex(authored, l2->numbers[c]);
                if (at >= 0 && (at / authored.cols != static_cast<int>(c) / l2->cols ||
                                at % authored.cols != static_cast<int>(c) % l2->cols)) {
                    std::cout << file << "2: level " << i << ": cell number " << l2->numbers[c]
                              << " is not where level " << authored.id << " has it\n";
                    ++problems;
                }
            }
        std::vector<std::u16string> w1, w2;
        for (const auto& w : l1->words) w1.push_back(w.word);
        for (const auto& a : l2->answers) w2.push_back(a.word);
        for (const auto* wordsOfKind : {&w1, &w2, &l3->words})
            for (const auto& w : *wordsOfKind)
                if (blocked(w)) {
                    std::cout << file << ": level " << i << ": blocked word " << content::Quote(w)
                              << "\n";
                    ++problems;
                }
        r1.Add(i, Join(w1));
        r2.Add(i, Join(w2));
        r3.Add(i, Join(l3->words));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::cout << "generated " << count << " levels of each kind in " << seconds << " s\n"
              << "  word swipe: " << r1.Say() << "\n"
              << "  grid: " << r2.Say() << "\n"
              << "  word building: " << r3.Say() << " (" << generator.game3Sets()
              << " tile sets in all)\n";
    return problems;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> files;
    int generated = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            Usage(std::cout);
            return 0;
        }
        if (arg == "--generated") {
            const std::string value = i + 1 < argc ? argv[++i] : "";
            std::size_t used = 0;
            try {
                generated = std::stoi(value, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used == 0 || used != value.size() || generated < 1) {
                std::cerr << "content_check: --generated needs a count of 1 or more, got \""
                          << value << "\"\n";
                return 2;
            }
            continue;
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
    if (generated > 0) problemCount += CheckGenerated(generated);
    if (problemCount > 0) {
        std::cerr << problemCount << (problemCount == 1 ? " problem" : " problems") << "\n";
        return 1;
    }
    std::cout << "content ok: " << levelCount << " levels\n";
    return 0;
}
