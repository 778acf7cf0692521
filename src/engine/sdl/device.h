#pragma once
// Calls out of the game to the device, through SDL.
#include <functional>
#include <string>

#include "engine/math.h"
#include "engine/platform.h"

namespace engine::sdl {

// SDL's accelerometer reading (m/s^2, the push against gravity: +z when lying screen up) as the
// game reads it: in g, the pull of gravity, so lying flat screen up is (0, 0, -1).
Vec3 GravityFromSensor(const float values[3]);

class SdlPlatform final : public Platform {
  public:
    // `open` hands an address to the system (SDL_OpenURL unless a test gives another) and returns
    // 0 on success; `quit` asks the main loop to stop.
    using Opener = std::function<int(const std::string& url)>;
    explicit SdlPlatform(std::function<void()> quit, Opener open = {});

    // Only https:// addresses leave the game; anything else is refused with a log line.
    void OpenURL(const std::string& url) override;
    // Desktops have no motor: a log line, so a player of the desktop build can see it happen.
    void Vibrate() override;
    void Quit() override;

  private:
    std::function<void()> quit_;
    Opener open_;
};

}  // namespace engine::sdl
