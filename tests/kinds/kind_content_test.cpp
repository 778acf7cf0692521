// Each kind loads and checks its own content: what the game, content_check and the tests that
// load the shipped levels rely on when they go through the kinds table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/game_content.h"
#include "content_dir.h"
#include "kinds/kinds.h"

namespace {

namespace fs = std::filesystem;

// No problems gives an empty string, so a test that compares with "" prints the messages
// themselves when it fails.
std::string Described(const std::vector<content::Problem>& problems) {
    std::string out;
    for (const auto& problem : problems) out += content::Describe(problem) + "\n";
    return out;
}

// A scratch content folder holding copies of the shipped files, removed afterwards.
class ContentFolder : public ::testing::Test {
  protected:
    void SetUp() override { Fresh(); }
    void TearDown() override { fs::remove_all(dir_); }
    // The folder as it starts: a copy of each kind's shipped file.
    void Fresh() {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        dir_ = fs::temp_directory_path() /
               ("bexani-kinds-" + std::to_string(::getpid()) + "-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Fresh may run many times in one test, so whatever the last round broke or removed is
        // cleared first. Removing a folder that is not there is no error.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const kit::PuzzleKind* kind : kinds::All())
            fs::copy_file(fs::path(BEXANI_CONTENT_DIR) / kind->contentFile,
                          dir_ / kind->contentFile);
    }
    // An existing file is replaced, not added to, and binary mode writes the bytes as given, which
    // the case that is not UTF-8 needs.
    void Write(std::string_view file, const std::string& text) {
        std::ofstream(dir_ / file, std::ios::binary) << text;
    }
    fs::path dir_;
};

// Each loader first fills an empty GameContent on its own, so a level turning up under another
// kind shows that it wrote outside its part. Then LoadLevels must fill all the parts together.
TEST_F(ContentFolder, EachKindLoadsItsShippedFileIntoItsOwnPartOnly) {
    for (const kit::PuzzleKind* kind : kinds::All()) {
        SCOPED_TRACE(kind->contentFile);
        content::GameContent loaded;
        EXPECT_EQ(Described(kind->loadContent(dir_ / kind->contentFile, nullptr, loaded)), "");
        EXPECT_GT(kind->levelCount(loaded), 0u);
        for (const kit::PuzzleKind* other : kinds::All())
            if (other != kind) {
                EXPECT_EQ(other->levelCount(loaded), 0u) << other->contentFile;
            }
    }
    content::GameContent all;
    EXPECT_EQ(Described(kinds::LoadLevels(dir_, nullptr, all)), "");
    for (const kit::PuzzleKind* kind : kinds::All())
        EXPECT_GT(kind->levelCount(all), 0u) << kind->contentFile;
}

// Each kind's file is broken in each of the four ways, one at a time, with the others intact.
TEST_F(ContentFolder, ABrokenOrMissingFileIsNamedAndLeavesTheOtherKindsLoaded) {
    struct Case {
        const char* what;
        std::string text;  // empty: the file is removed
    } cases[] = {
        {"not JSON", "{\"levels\": ["},
        {"not UTF-8", "\xff\xfe"},
        {"missing", ""},
        {"no levels", "{\"levels\": []}"},
    };
    for (const kit::PuzzleKind* broken : kinds::All()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(broken->contentFile) + ", " + c.what);
            // Without this the file broken in the last round would still be broken, and its
            // problems would be reported under the wrong kind.
            Fresh();
            if (c.text.empty())
                fs::remove(dir_ / broken->contentFile);
            else
                Write(broken->contentFile, c.text);
            content::GameContent loaded;
            // Loading goes on past the broken file, so one call returns the problems and also
            // fills the other kinds.
            const auto problems = kinds::LoadLevels(dir_, nullptr, loaded);
            ASSERT_FALSE(problems.empty());
            for (const auto& problem : problems)
                EXPECT_EQ(problem.file, (dir_ / broken->contentFile).string())
                    << content::Describe(problem);
            // Its own message, word for word, as its loader alone gives it.
            content::GameContent alone;
            // The file is still broken at this point, so the kind's own loader meets the same
            // fault and the two texts can be compared whole.
            EXPECT_EQ(Described(problems),
                      Described(broken->loadContent(dir_ / broken->contentFile, nullptr, alone)));
            EXPECT_EQ(broken->levelCount(loaded), 0u);
            for (const kit::PuzzleKind* other : kinds::All())
                if (other != broken) {
                    EXPECT_GT(other->levelCount(loaded), 0u) << other->contentFile;
                }
        }
    }
}

// The files are loaded without a list first and give no problems, so what the second load reports
// comes from the word list alone.
TEST_F(ContentFolder, OnlyTheKindsCheckedAgainstTheWordListGetIt) {
    // A common word the first word-building tiles build (ك ل ب) but the level leaves out.
    content::WordList list;
    list.words = {{u"بك", 5, 'n'}};
    // The list is filled by hand here, so it has to be indexed by hand before it is used.
    list.Index();
    content::GameContent without, with;
    EXPECT_EQ(Described(kinds::LoadLevels(dir_, nullptr, without)), "");
    const std::string problems = Described(kinds::LoadLevels(dir_, &list, with));
    // The text is searched, not compared whole, so reports about other levels do not matter.
    EXPECT_NE(problems.find("leaves out: \"بك\" (rank 5)"), std::string::npos) << problems;
    for (const kit::PuzzleKind* kind : kinds::All()) {
        // A kind counts as checked when its file name appears in the report, and that must agree
        // with its checkedAgainstWords flag both ways.
        const bool named = problems.find(kind->contentFile) != std::string::npos;
        EXPECT_EQ(named, kind->checkedAgainstWords) << kind->contentFile << "\n" << problems;
    }
}

// Generated levels are checked by the rules of their kind.
class GeneratedLevels : public ::testing::Test {
  protected:
    // These tests read the shipped folder directly, as they change nothing in it. The asserts stop
    // a test early, before it could use a word list that failed to load.
    void SetUp() override {
        const fs::path dir = BEXANI_CONTENT_DIR;
        ASSERT_EQ(Described(kinds::LoadLevels(dir, nullptr, authored_)), "");
        auto words = content::LoadWordList(dir / "words");
        ASSERT_TRUE(words.ok()) << Described(words.problems);
        authored_.words = std::move(*words.content);
    }
    const content::LevelGenerator& generator() { return authored_.supply().generator(); }
    content::GameContent authored_;
};

TEST_F(GeneratedLevels, EachKindMakesCleanLevelsAndSaysTheirWords) {
    for (const kit::PuzzleKind* kind : kinds::All()) {
        SCOPED_TRACE(kind->contentFile);
        for (int index : {0, 1, 57}) {
            // Both lists are filled by checkGenerated, so they start empty for each index and the
            // counts below belong to one level.
            std::vector<content::Problem> problems;
            std::vector<std::u16string> words;
            ASSERT_TRUE(
                kind->checkGenerated(generator(), authored_, index, "gen", problems, words));
            EXPECT_EQ(Described(problems), "") << "level " << index;
            EXPECT_GE(words.size(), 2u) << "level " << index;
            for (const auto& word : words) EXPECT_FALSE(word.empty()) << "level " << index;
        }
    }
}

// If the made level starts with the numbers 3 and 7, the authored one starts with 7 and 3. Both
// numbers are then away from their authored place, so two problems are expected, in the made
// level's order.
TEST_F(GeneratedLevels, AGridNumberAwayFromItsAuthoredPlaceIsNamed) {
    const kit::PuzzleKind* grid = nullptr;
    for (const kit::PuzzleKind* kind : kinds::All())
        if (kind->contentFile == "game2.json") grid = kind;
    ASSERT_NE(grid, nullptr);
    // The expected text is built from this level, so the test needs the generator to give the same
    // level for index 0 when checkGenerated asks for it again.
    auto made = generator().Game2(0);
    ASSERT_TRUE(made && made->numbers.size() >= 2);
    // An authored level that has the made level's first two numbers swapped over.
    content::Game2Level swapped = *made;
    swapped.id = "swapped";
    std::swap(swapped.numbers[0], swapped.numbers[1]);
    content::GameContent authored;
    // The swapped level is the only authored one, so no other level can be named in the problems.
    authored.game2.levels = {swapped};
    std::vector<content::Problem> problems;
    std::vector<std::u16string> words;
    ASSERT_TRUE(grid->checkGenerated(generator(), authored, 0, "gen2", problems, words));
    EXPECT_EQ(Described(problems),
              "gen2: level 0: cell number " + std::to_string(made->numbers[0]) +
                  " is not where level swapped has it\n"
                  "gen2: level 0: cell number " +
                  std::to_string(made->numbers[1]) + " is not where level swapped has it\n");
}

}  // namespace
