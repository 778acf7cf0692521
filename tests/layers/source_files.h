#pragma once
// The game's source files, read line by line, for the rules the compiler cannot see.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace source_rules {

// Calls `line(file, number, text)` for every line of every .cpp, .h and .h.in file under `root`, in
// file name order; `file` is relative to `root`.
inline void ForEachLine(
    const std::filesystem::path& root,
    const std::function<void(const std::filesystem::path&, int, const std::string&)>& line) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h" || ext == ".in"))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::ifstream in(path);
        std::string text;
        const auto relative = path.lexically_relative(root);
        for (int n = 1; std::getline(in, text); ++n) line(relative, n, text);
    }
}

inline bool Under(const std::string& path, const std::string& folder) {
    return path.rfind(folder + "/", 0) == 0;
}

// A scratch source tree for one test, under the temporary folder, removed afterwards; the name
// carries the shuffle seed and the test's name so parallel and shuffled runs never share one.
class ScratchTree : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance();
        root_ = std::filesystem::temp_directory_path() /
                ("source_rules_" + std::to_string(::getpid()) + "_" +
                 std::to_string(test->random_seed()) + "_" +
                 test->current_test_info()->test_suite_name() + "_" +
                 test->current_test_info()->name());
        std::filesystem::remove_all(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    void Write(const std::string& file, const std::string& text) {
        std::filesystem::create_directories((root_ / file).parent_path());
        std::ofstream(root_ / file) << text;
    }
    std::filesystem::path root_;
};

}  // namespace source_rules
