#pragma once
// What every content loader and its users share: problem reports, the loaded-or-not result, and
// reading a content file's bytes. The JSON reading the loaders share is in json_reader.h, so the
// game's panels never compile the JSON library.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace content {

// One thing wrong with a content file. Level and other indexes are positions in the file's arrays
// (counting from 0), so they match the tile indexes that word paths use.
struct Problem {
    std::string file;
    int level = -1;  // -1: the whole file
    std::string reason;
    std::string levelId;  // empty when the level's id is unknown or unreadable
};

template <class T>
struct Loaded {
    std::optional<T> content;  // only set when the file is clean
    std::vector<Problem> problems;
    bool ok() const { return content.has_value() && problems.empty(); }
};

// "content/game1.json: level 3 (g1-004): word 2 \"كتاب\": ..." or "content/game1.json: ..."
std::string Describe(const Problem& problem);

// Collects problems for one file; the current level is stamped on each problem added.
class ProblemList {
  public:
    explicit ProblemList(std::string file) : file_(std::move(file)) {}

    void SetLevel(int index, std::string id = {});
    void Add(std::string reason);
    std::size_t size() const { return problems_.size(); }
    const std::string& file() const { return file_; }
    std::vector<Problem> Take() { return std::move(problems_); }

  private:
    std::string file_;
    int level_ = -1;
    std::string levelId_;
    std::vector<Problem> problems_;
};

// Content files are ours and small; anything larger is not one.
inline constexpr std::uintmax_t kMaxContentBytes = std::uintmax_t{64} << 20;

// Reads the whole file as bytes (a regular file of at most kMaxContentBytes); on failure adds a
// problem and returns nullopt.
std::optional<std::string> ReadContentFile(const std::filesystem::path& file,
                                           ProblemList& problems);

// The offset of the first byte that does not start a well-formed UTF-8 sequence, or nullopt when
// the whole text is well-formed.
std::optional<std::size_t> FirstBadUtf8Byte(std::string_view bytes);

// The body of every LoadGameN: reads `file`, then hands its bytes and name to `parse`.
template <class T, class Parse>
Loaded<T> LoadWith(const std::filesystem::path& file, Parse parse) {
    ProblemList problems(file.string());
    std::optional<std::string> bytes;
    try {
        bytes = ReadContentFile(file, problems);
    } catch (const std::exception& e) {
        problems.Add(std::string("cannot be read: ") + e.what());
    }
    if (!bytes) return Loaded<T>{std::nullopt, problems.Take()};
    return parse(*bytes, file.string());
}

// A loader's result taken apart: the content moved into `into` when clean, and every problem. A
// result with no content yet no problem (which no loader gives) still says `file` did not load.
template <class T>
std::vector<Problem> TakeLoaded(Loaded<T> loaded, T& into, const std::filesystem::path& file) {
    if (loaded.ok()) {
        into = std::move(*loaded.content);
        return {};
    }
    if (loaded.problems.empty()) loaded.problems.push_back({file.string(), -1, "not loaded", {}});
    return std::move(loaded.problems);
}

// Number of code points in UTF-16 text.
std::size_t CodePointCount(std::u16string_view text);

// One UTF-16 unit from hamza to yeh: the letters words are written with. Tatweel, marks and
// presentation forms are not letters a tile or word may hold.
bool IsArabicLetterUnit(char16_t unit);

// Quotes UTF-16 text as UTF-8 for a message.
std::string Quote(std::u16string_view text);
std::string Quote(std::string_view text);

}  // namespace content
