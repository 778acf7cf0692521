/*
 * Carries the game's device requests out through SDL, a callback or the log, and converts
 * accelerometer readings.
 */
#include "engine/sdl/device.h"

#include <SDL.h>

#include "engine/log.h"

namespace engine::sdl {

Vec3 GravityFromSensor(const float values[3]) {
    // The minus turns push into pull: a z of 9.80665 becomes -1.
    return Vec3{values[0], values[1], values[2]} * (-1 / SDL_STANDARD_GRAVITY);
}

SdlPlatform::SdlPlatform(std::function<void()> quit, Opener open)
    : quit_(std::move(quit)), open_(std::move(open)) {
    if (!open_) open_ = [](const std::string& url) { return SDL_OpenURL(url.c_str()); };
}

void SdlPlatform::OpenURL(const std::string& url) {
    if (url.rfind("https://", 0) != 0 || url.size() == 8) {
        Log("platform: refusing to open \"" + url + "\": only https:// addresses are opened");
        return;
    }
    if (open_(url) == 0)
        Log("platform: opened " + url);
    else
        Log("platform: cannot open " + url + ": " + SDL_GetError());
}

void SdlPlatform::Vibrate() { Log("vibrate"); }

void SdlPlatform::Quit() {
    // Calling an empty std::function would throw, so without a callback this does nothing.
    if (quit_) quit_();
}

}  // namespace engine::sdl
