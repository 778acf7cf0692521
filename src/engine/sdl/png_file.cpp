/*
 * An RGBA buffer is checked against its stated size, encoded by libpng into a temporary file and
 * renamed into place, with the temporary removed if either step fails.
 */
#include "engine/sdl/png_file.h"

#include <png.h>

#include <system_error>

namespace engine::sdl {

bool WritePng(const std::filesystem::path& file, int width, int height,
              const std::vector<uint8_t>& rgba, std::string* error) {
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    // Widening before the multiplication keeps a large picture from overflowing int; 2 by 3 pixels
    // need exactly 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4)
        return fail("no picture to write");
    // Kept in the target's own folder because a rename replaces a file in one step only within one
    // filesystem.
    std::filesystem::path temporary = file;
    temporary += ".tmp";

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, temporary.c_str(), 0, rgba.data(), 0, nullptr)) {
        std::string message = image.message;
        png_image_free(&image);
        std::error_code ignored;
        // The removal's own error is dropped so that the caller hears why the write failed.
        std::filesystem::remove(temporary, ignored);
        return fail("cannot write " + temporary.string() + ": " + message);
    }
    std::error_code renamed;
    std::filesystem::rename(temporary, file, renamed);
    if (renamed) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return fail("cannot move " + temporary.string() + " to " + file.string() + ": " +
                    renamed.message());
    }
    return true;
}

}  // namespace engine::sdl
