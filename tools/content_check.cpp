// Checks level content files and prints every problem, one per line.
//   content_check [FILES...]   (no files: the game's own content folder)
//   content_check --generated N   also the first N generated levels of each kind
// Exit status: 0 clean, 1 problems found, 2 bad usage.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/game_content.h"
#include "content/level_supply.h"
#include "content_dir.h"
#include "kinds/kinds.h"

namespace {

using kit::PuzzleKind;

// The file name says which kind's rules apply, as in the content folder: a .json file whose name
// starts with the stem of that kind's own file.
const PuzzleKind* KindOf(const std::filesystem::path& file) {
    // The match is on the exact extension, so a name ending in .JSON gets no kind.
    if (file.extension() != ".json") return nullptr;
    const std::string name = file.filename().string();
    // Searching back from position 0 can match only at the very start, so this is a prefix test: a
    // contentFile of a.json would also accept a_draft.json. Where two stems both fit, the kind
    // earlier in the table wins.
    for (const PuzzleKind* kind : kinds::All())
        if (name.rfind(std::filesystem::path(kind->contentFile).stem().string(), 0) == 0)
            return kind;
    return nullptr;
}

// What `say` gives for each kind, skipping empty ones, in table order.
template <class Say>
std::vector<std::string> EachKind(Say say) {
    std::vector<std::string> out;
    for (const PuzzleKind* kind : kinds::All())
        if (std::string one = say(*kind); !one.empty()) out.push_back(std::move(one));
    return out;
}

// "a, b, c" with `last` ("and", "or") before the last item, or plain commas when it is empty.
std::string Listed(const std::vector<std::string>& items, const std::string& last = {}) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The conditional covers the whole right-hand side: `last` goes in only before the final
        // item. With "and", three items give "a, b and c", two give "a and b", and one gives "a"
        // with no separator.
        if (i > 0) out += i + 1 == items.size() && !last.empty() ? " " + last + " " : ", ";
        out += items[i];
    }
    return out;
}

std::string FileOf(const PuzzleKind& kind) { return std::string(kind.contentFile); }

void Usage(std::ostream& out) {
    // Each pattern mirrors the test in KindOf: a.json is shown as a*.json.
    const auto patterns = EachKind([](const PuzzleKind& kind) {
        const std::filesystem::path file(kind.contentFile);
        return file.stem().string() + "*" + file.extension().string();
    });
    // Kinds that do not use the word list return an empty string, which EachKind drops. If none
    // uses it, `checked` stays empty and its sentence is left out below.
    std::string checked =
        Listed(EachKind([](const PuzzleKind& kind) {
                   return kind.checkedAgainstWords ? std::string(kind.contentName) : std::string();
               }),
               "and");
    // The empty check must come first, as there is no first character to change otherwise. toupper
    // is only defined for values that fit an unsigned char, hence the inner cast.
    if (!checked.empty())
        checked[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(checked[0])));
    out << "usage: content_check [FILES...] [--generated N]\n"
           "Checks game content files ("
        << Listed(patterns) << "); with no files, checks " << BEXANI_CONTENT_DIR << "/"
        << Listed(EachKind(FileOf), "and") << ".\n";
    if (!checked.empty())
        out << checked
            << " levels are checked against the word list in the words/ folder next to them, or "
               "the game's own.\n";
    out << "--generated N also makes and checks the first N generated levels of each kind from "
           "the game's content folder and word data, and says how many distinct word sets "
           "they hold.\n";
}

// Builds a key that does not depend on word order: {b, a} and {a, b} both give "a b ". The space
// after each word keeps {ab, c} apart from {a, bc}. The words are taken by value because they get
// sorted.
std::u16string Join(std::vector<std::u16string> words) {
    std::sort(words.begin(), words.end());
    std::u16string out;
    for (const auto& w : words) out += w + u' ';
    return out;
}

// Which word sets repeat: the number of distinct ones and the first index that repeats one.
struct Repeats {
    std::set<std::u16string> seen;
    // -1 means no repeat yet; 0 would not do, as it is a real level index.
    int firstRepeat = -1;
    void Add(int index, std::u16string set) {
        // insert reports false when the set was already there, and the second test keeps the
        // earliest such index. Sets A, B, A, B at indexes 0 to 3 give 2 distinct sets and a first
        // repeat at 2.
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
    content::GameContent authored;
    // Broken authored content counts as a single problem here, however many LoadLevels returned.
    if (!kinds::LoadLevels(dir, nullptr, authored).empty()) {
        std::cout << "generated levels: the authored content has problems; not generating\n";
        return 1;
    }
    auto list = content::LoadWordList(dir / "words");
    for (const auto& problem : list.problems) std::cout << content::Describe(problem) << "\n";
    // The extra one keeps the result above zero even if the failed load listed no problems, so the
    // exit status still shows the failure.
    if (!list.ok()) return list.problems.size() + 1;
    authored.words = std::move(*list.content);
    const content::WordList& words = authored.words;
    const content::LevelGenerator& generator = authored.supply().generator();

    const auto all = kinds::All();
    std::size_t problems = 0;
    const std::string file = "generated";
    // Indexed by k in step with `all`, as is levelWords below.
    std::vector<Repeats> repeats(all.size());
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        // All kinds add their problems for this index to the one list, while each fills its own
        // slot of levelWords.
        std::vector<content::Problem> found;
        std::vector<std::vector<std::u16string>> levelWords(all.size());
        std::string notMade;
        for (std::size_t k = 0; k < all.size(); ++k) {
            const std::string number = std::to_string(all[k]->number);
            if (!all[k]->checkGenerated(generator, authored, i, file + number, found,
                                        levelWords[k]))
                notMade += " " + number;
        }
        // An index where any kind failed counts as one problem and is then skipped for every kind,
        // including its word checks and repeat counts. If kinds 1 and 3 fail at index 7, one line
        // ends in "kind 1 3" and the total grows by one.
        if (!notMade.empty()) {
            std::cout << file << ": level " << i << ": the generator made no level of kind"
                      << notMade << "\n";
            ++problems;
            continue;
        }
        for (const auto& problem : found) std::cout << content::Describe(problem) << "\n";
        problems += found.size();
        // Counts occurrences, so a blocked word found in two kinds' levels adds two problems.
        for (const auto& wordsOfKind : levelWords)
            for (const auto& w : wordsOfKind)
                if (words.Blocked(w)) {
                    std::cout << file << ": level " << i << ": blocked word " << content::Quote(w)
                              << "\n";
                    ++problems;
                }
        for (std::size_t k = 0; k < all.size(); ++k) repeats[k].Add(i, Join(levelWords[k]));
    }
    // Covers making, checking and printing the levels, but not loading the content and word list
    // above.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::cout << "generated " << count << " levels of each kind in " << seconds << " s\n";
    for (std::size_t k = 0; k < all.size(); ++k)
        std::cout << "  " << all[k]->contentName << ": " << repeats[k].Say()
                  << (all[k]->generatedNote ? all[k]->generatedNote(generator) : "") << "\n";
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
            // A missing value becomes an empty string, which stoi rejects by throwing, so it ends
            // in the same message as a malformed one.
            const std::string value = i + 1 < argc ? argv[++i] : "";
            std::size_t used = 0;
            try {
                generated = std::stoi(value, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // stoi stops at the first character it cannot use: "12abc" gives 12 with `used` at 2
            // of 5, so comparing with the full length refuses it. "0" parses fully but fails the
            // last test.
            if (used == 0 || used != value.size() || generated < 1) {
                std::cerr << "content_check: --generated needs a count of 1 or more, got \""
                          << value << "\"\n";
                return 2;
            }
            continue;
        }
        // A lone "-" is not an option; it goes on as a file name and is refused by the KindOf
        // check below.
        if (arg.size() > 1 && arg[0] == '-') {
            std::cerr << "content_check: unknown option " << arg << "\n";
            Usage(std::cerr);
            return 2;
        }
        files.emplace_back(arg);
    }
    // This also applies when only --generated was given, so the game's own files are checked
    // before the generated levels.
    if (files.empty()) {
        for (const PuzzleKind* kind : kinds::All())
            files.push_back(std::filesystem::path(BEXANI_CONTENT_DIR) / kind->contentFile);
    }

    // Every name is checked before any file is loaded, so a bad one ends the run with status 2 and
    // no partial report. It also lets the later loop dereference KindOf's result without a test.
    for (const auto& file : files) {
        if (!KindOf(file)) {
            std::cerr << "content_check: cannot tell which game " << file.string()
                      << " is for (expected a name like " << Listed(EachKind(FileOf), "or")
                      << ")\n";
            return 2;
        }
    }

    std::size_t problemCount = 0;
    std::size_t levelCount = 0;
    // The word list next to the files (a content folder's words/), else the game's own.
    auto wordsFor = [](const std::filesystem::path& file) {
        // A bare file name has an empty parent path, so this becomes words/ in the current
        // directory.
        auto folder = file.parent_path() / "words";
        if (!std::filesystem::is_directory(folder))
            folder = std::filesystem::path(BEXANI_CONTENT_DIR) / "words";
        return folder;
    };
    // Keyed by folder, so files that share one load it once and its problems are printed and
    // counted once. Adding to a std::map does not move its elements, so pointers handed out by
    // wordsOf stay valid as more folders are loaded.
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
        // A list that failed to load gives null, the same value that kinds not checked against
        // words receive.
        return found->second.ok() ? &*found->second.content : nullptr;
    };
    for (const auto& file : files) {
        const PuzzleKind& kind = *KindOf(file);
        // Only the kinds checked against the word list read one (and report its problems).
        const content::WordList* words = kind.checkedAgainstWords ? wordsOf(file) : nullptr;
        // Fresh for each file, so levelCount below counts that file's levels alone.
        content::GameContent loaded;
        const auto problems = kind.loadContent(file, words, loaded);
        for (const auto& problem : problems) std::cout << content::Describe(problem) << "\n";
        problemCount += problems.size();
        if (problems.empty()) levelCount += kind.levelCount(loaded);
    }
    if (generated > 0) problemCount += CheckGenerated(generated);
    // The total goes to the error stream while the problems themselves went to standard output, so
    // the output holds no summary line when something failed.
    if (problemCount > 0) {
        std::cerr << problemCount << (problemCount == 1 ? " problem" : " problems") << "\n";
        return 1;
    }
    // Counts levels from the files only; generated ones are reported by CheckGenerated.
    std::cout << "content ok: " << levelCount << " levels\n";
    return 0;
}
