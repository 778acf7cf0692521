/*
 * Puts device requests behind an abstract interface, with an implementation that just records them
 * in memory.
 */
#pragma once
// Calls out of the game to the device.
#include <string>
#include <vector>

namespace engine {

class Platform {
  public:
    virtual ~Platform() = default;
    virtual void OpenURL(const std::string& url) = 0;
    virtual void Vibrate() = 0;
    virtual void Quit() = 0;
};

class RecordingPlatform final : public Platform {
  public:
    void OpenURL(const std::string& url) override { opened.push_back(url); }
    void Vibrate() override { ++vibrations; }
    void Quit() override { quitRequested = true; }
    // Holds URLs in call order, repeats included.
    std::vector<std::string> opened;
    int vibrations = 0;
    // Latches on the first Quit, which itself ends nothing.
    bool quitRequested = false;
};

}  // namespace engine
