#pragma once
// The SDL2 backend: window or offscreen surface, renderer, fonts, audio, input, platform calls.
// Only this folder and src/app include SDL.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/input.h"
#include "engine/platform.h"
#include "engine/render.h"
#include "engine/sprites.h"

struct SDL_Window;

namespace engine::sdl {

struct BackendOptions {
    bool headless = false;  // no window: draw into an offscreen surface of width x height
    int width = 540;        // window (or offscreen) size in pixels, portrait
    int height = 960;
    // The canvas the game lays out, in its own units; fitted into the output with bars. The game
    // must set it: the backend does not start without one.
    Vec2 canvas{};
    // The sprites the game draws, by name; the backend keeps its own copy.
    SpriteRegistry sprites{};
    std::string title{};  // the window's, set by the game
    // Where the Noto fonts are (Debian's folder unless a phone packs them elsewhere).
    std::filesystem::path fontFolder = "/usr/share/fonts/truetype/noto";
};

class Backend {
  public:
    // Returns null and fills `error` with one clear line when it cannot start (for example no
    // display to open a window on: the line then points at --headless).
    static std::unique_ptr<Backend> Create(const BackendOptions& options, std::string* error);
    virtual ~Backend() = default;

    virtual Canvas& canvas() = 0;
    virtual TextMeasurer& measurer() = 0;
    virtual AudioSink& audio() = 0;
    virtual Platform& platform() = 0;

    // Appends this frame's pointer events (canvas units; mouse is touch 0) and refreshes the axis,
    // touches and accelerometer in `state`.
    virtual void PollEvents(std::vector<InputEvent>& events, InputState& state) = 0;
    // True once after the window's size changed (a resize, a rotation): the frame texture is new
    // and blank, so the whole picture must be drawn again.
    virtual bool TakeSizeChanged() = 0;
    // True once the window was closed or Platform::Quit was called.
    virtual bool quitRequested() const = 0;

    // True when presenting waits for the display's next refresh (so the caller need not pace).
    virtual bool vsync() const = 0;
    // Seconds between the display's refreshes (1/60 when it does not say).
    virtual double refreshInterval() const = 0;

    virtual void BeginFrame() = 0;  // before drawing
    virtual void EndFrame() = 0;    // present (window) or keep the pixels (headless)
    // Writes the last frame drawn as PNG. False with a log line on failure.
    virtual bool SaveScreenshot(const std::filesystem::path& file) = 0;
    // Converts window pixels to canvas units (letterboxed fit of the canvas).
    virtual Vec2 WindowToCanvas(float px, float py) const = 0;

    // Names of the clips played lately (the last thousand or more), oldest first, whether or not
    // a device is open.
    virtual const std::vector<std::string>& played() const = 0;
    // The SDL audio driver in use ("pulseaudio", "dummy", ...); empty when no device opened.
    virtual std::string audioDriver() const = 0;
    // Output pixels per canvas unit.
    virtual float pixelScale() const = 0;
    // The window, for the app's own calls (title, full screen); null when headless.
    virtual SDL_Window* window() const = 0;
};

}  // namespace engine::sdl
