#pragma once
// PNG files through libpng, for screenshots.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine::sdl {

// Writes RGBA rows (top to bottom) to a temporary file beside `file`, then renames it over `file`,
// so a reader never sees half a picture. False with `error` filled on failure.
bool WritePng(const std::filesystem::path& file, int width, int height,
              const std::vector<uint8_t>& rgba, std::string* error);

}  // namespace engine::sdl
