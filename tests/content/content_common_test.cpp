// The loading skeleton every game's content shares: what is kept, and what a throwing reader
// leaves behind.
#include "content/content_common.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/json_reader.h"

namespace {

using content::Describe;
using content::Loaded;
using content::ProblemList;
using nlohmann::json;

// Turns the problems into text, so one comparison covers file, level, id, reason and the order in
// which they were reported.
std::vector<std::string> Described(const Loaded<int>& loaded) {
    std::vector<std::string> out;
    for (const auto& problem : loaded.problems) out.push_back(Describe(problem));
    return out;
}

TEST(ParseWith, KeepsTheContentOnlyWhenNothingWasReported) {
    auto clean = content::ParseWith<int>(
        R"({"n": 7})", "a.json",
        [](const json& root, ProblemList&) -> std::optional<int> { return root["n"].get<int>(); });
    EXPECT_TRUE(clean.ok());
    EXPECT_EQ(clean.content, 7);

    // A reader may hand back what it could read alongside a problem; none of it is kept.
    auto flawed = content::ParseWith<int>(
        R"({"n": 7})", "a.json", [](const json&, ProblemList& problems) -> std::optional<int> {
            // SetLevel applies to the problems added after it, which is where "level 1 (l-2)" in
            // the expected text comes from.
            problems.SetLevel(1, "l-2");
            problems.Add("word 0: word is empty");
            // The same value the clean case keeps; here it is dropped because the problem list is
            // not empty.
            return 7;
        });
    EXPECT_FALSE(flawed.content.has_value());
    EXPECT_EQ(Described(flawed),
              (std::vector<std::string>{"a.json: level 1 (l-2): word 0: word is empty"}));
}

TEST(ParseWith, BadJsonNeverReachesTheReader) {
    // The reader would return a valid value, so only this flag and the empty content tell whether
    // it ran.
    bool read = false;
    auto loaded = content::ParseWith<int>("{", "a.json", [&](const json&, ProblemList&) {
        read = true;
        return std::optional<int>(1);
    });
    EXPECT_FALSE(read);
    EXPECT_FALSE(loaded.content.has_value());
    ASSERT_EQ(loaded.problems.size(), 1u);
    // `rfind` with position 0 is a prefix test. What follows the prefix is left open, so the
    // parser's own wording may change.
    EXPECT_EQ(loaded.problems[0].reason.rfind("not valid JSON", 0), 0u)
        << Describe(loaded.problems[0]);
}

// A content file must never take the game down: the throw becomes a problem of the whole file,
// after those already found.
TEST(ParseWith, AThrowingReaderBecomesAWholeFileProblem) {
    auto loaded = content::ParseWith<int>(
        "[]", "a.json", [](const json&, ProblemList& problems) -> std::optional<int> {
            // The level set here must stay with the problem added next and not carry over to the
            // throw, whose text below names the file alone.
            problems.SetLevel(2, "l-3");
            problems.Add("id is empty");
            throw std::runtime_error("boom");
        });
    EXPECT_FALSE(loaded.content.has_value());
    EXPECT_EQ(Described(loaded), (std::vector<std::string>{"a.json: level 2 (l-3): id is empty",
                                                           "a.json: cannot be loaded: boom"}));
}

TEST(LoadWith, HandsTheBytesAndFileNameToTheParserOrReportsAMissingFile) {
    std::string seen;
    const auto parse = [&](std::string_view bytes, std::string file) {
        seen = bytes;
        return Loaded<int>{static_cast<int>(bytes.size()), {{file, -1, "parsed", ""}}};
    };
    auto missing = content::LoadWith<int>("/nonexistent/a.json", parse);
    EXPECT_FALSE(missing.content.has_value());
    EXPECT_EQ(Described(missing),
              (std::vector<std::string>{"/nonexistent/a.json: file is missing"}));
    EXPECT_TRUE(seen.empty()) << "nothing to parse";

    const auto file = std::filesystem::path(::testing::TempDir()) / "load_with_test.json";
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before LoadWith opens it.
    std::ofstream(file, std::ios::binary) << "{\"n\": 7}";
    auto read = content::LoadWith<int>(file, parse);
    std::filesystem::remove(file);
    EXPECT_EQ(seen, "{\"n\": 7}");
    EXPECT_EQ(Described(read), (std::vector<std::string>{file.string() + ": parsed"}));
}

// Only plain files of a sane size are read: a pipe or a device would block or never end.
TEST(ReadContentFile, RefusesWhatIsNotASmallRegularFile) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::path(::testing::TempDir()) / ("read_content-" + std::to_string(getpid()));
    // A folder left by an earlier process with the same id must go first: `mkfifo` fails if the
    // pipe already exists.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "good.json", std::ios::binary) << "{}";
    // A link is judged by what it points to, so this one has to be read like the file itself.
    fs::create_symlink(dir / "good.json", dir / "link.json");
    ASSERT_EQ(mkfifo((dir / "pipe.json").c_str(), 0600), 0);
    { std::ofstream big(dir / "big.json", std::ios::binary); }
    // One byte over the limit is the smallest size that must be refused. The file has to exist
    // already, which is why the block above creates it empty.
    fs::resize_file(dir / "big.json", content::kMaxContentBytes + 1);  // sparse: no disk used

    struct Case {
        fs::path file;
        const char* problem;  // nullptr: read
    };
    // A folder is not a regular file either, but it has a reason of its own, so the order of the
    // checks matters.
    const Case cases[] = {
        {dir / "good.json", nullptr},
        {dir / "link.json", nullptr},
        {dir / "pipe.json", "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {"/dev/null", "is not a regular file"},
        {dir / "big.json", "file is larger than 64 MB"},
        {dir, "is a folder, not a file"},
        {dir / "none.json", "file is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        // A new list for each row, so the counts below belong to that row alone.
        ProblemList problems(c.file.string());
        // Nobody opens the pipe for writing, so a plain blocking open would hang the test here
        // instead of failing it.
        auto bytes = content::ReadContentFile(c.file, problems);
        if (!c.problem) {
            ASSERT_TRUE(bytes.has_value());
            EXPECT_EQ(*bytes, "{}");
            EXPECT_EQ(problems.size(), 0u);
        } else {
            EXPECT_FALSE(bytes.has_value());
            auto found = problems.Take();
            // Exactly one problem: a refused file must not be reported a second time by a later
            // check.
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0].reason, c.problem);
        }
    }
    fs::remove_all(dir);
}

}  // namespace
