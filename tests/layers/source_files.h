#pragma once
// The game's source files, read line by line, for the rules the compiler cannot see.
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

}  // namespace source_rules
