#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    std::optional<std::filesystem::path> dataDir;
    std::filesystem::path contentDir;
    bool headless = false;
    long frames = -1;  // -1: until quit
    std::optional<std::filesystem::path> screenshot;
    int autoplay = 0;    // general levels for the built-in player to play
    bool hints = false;  // the built-in player asks for a hint in every level
    std::string adSettings;
    int width = 540, height = 960;  // window or offscreen size in pixels
};

// Parses argv; on an unknown option or a bad value returns nullopt with a one-line `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error);

extern const char* const kUsage;

}  // namespace app
