#include "engine/sdl/backend.h"

#include <SDL.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "engine/log.h"
#include "engine/sdl/canvas.h"
#include "engine/sdl/device.h"
#include "engine/sdl/fonts.h"
#include "engine/sdl/mixer_audio.h"
#include "engine/sdl/png_file.h"

namespace engine::sdl {
namespace {

constexpr int kMaxSide = 16384;

class SdlBackend final : public Backend {
  public:
    explicit SdlBackend(const BackendOptions& options)
        : options_(options), platform_([this] { quit_ = true; }) {}
    ~SdlBackend() override;

    bool Start(std::string* error);

    Canvas& canvas() override { return *canvas_; }
    TextMeasurer& measurer() override { return *measurer_; }
    AudioSink& audio() override { return audio_; }
    Platform& platform() override { return platform_; }
    void PollEvents(std::vector<InputEvent>& events, InputState& state) override;
    bool quitRequested() const override { return quit_; }
    bool TakeSizeChanged() override { return std::exchange(sizeChanged_, false); }
    bool vsync() const override { return vsync_; }
    double refreshInterval() const override;
    void BeginFrame() override;
    void EndFrame() override;
    bool SaveScreenshot(const std::filesystem::path& file) override;
    Vec2 WindowToCanvas(float px, float py) const override;
    const std::vector<std::string>& played() const override { return audio_.played(); }
    std::string audioDriver() const override;
    float pixelScale() const override { return canvas_->letterbox().scale; }
    SDL_Window* window() const override { return window_; }

  private:
    void UpdateLetterbox();
    void OpenSensor();
    Vec2 WindowSize() const;
    Vec2 FingerToCanvas(float x, float y) const {
        return WindowToCanvas(x * WindowSize().x, y * WindowSize().y);
    }
    int FingerId(SDL_FingerID finger);
    // Every finger and the mouse button are gone without a release: one Cancel for the world.
    void LoseTouches(std::vector<InputEvent>& events);
    bool ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height);

    BackendOptions options_;
    Uint32 subsystems_ = 0;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // headless target
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frame_ = nullptr;  // windowed: the frame is drawn here, so it can be read back
    int frameWidth_ = 0, frameHeight_ = 0;
    std::vector<uint8_t> lastFrame_;  // windowed without render targets: read before present
    long framesDrawn_ = 0;
    Vec2 windowToPixels_{1, 1};
    SDL_Sensor* accelerometer_ = nullptr;

    std::unique_ptr<FontLibrary> fonts_;
    std::unique_ptr<SdlCanvas> canvas_;
    std::unique_ptr<FontMeasurer> measurer_;
    MixerAudio audio_;
    SdlPlatform platform_;
    bool quit_ = false;
    bool sizeChanged_ = false;
    bool vsync_ = false;
    bool software_ = false;  // windowed on SDL's software renderer

    bool mouseDown_ = false;
    Vec2 mouse_;
    std::map<SDL_FingerID, int> fingerIds_;
    std::map<int, Vec2> fingers_;      // by our id
    std::map<int, Vec2> lastTouches_;  // positions at the previous poll
    int primaryFinger_ = -1;
    Vec2 pointer_;
    std::set<SDL_Scancode> held_;
};

SdlBackend::~SdlBackend() {
    audio_.Close();
    measurer_.reset();
    canvas_.reset();
    if (frame_) SDL_DestroyTexture(frame_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (surface_) SDL_FreeSurface(surface_);
    fonts_.reset();
    if (accelerometer_) SDL_SensorClose(accelerometer_);
    if (subsystems_) SDL_QuitSubSystem(subsystems_);
}

bool SdlBackend::Start(std::string* error) {
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    const int w = options_.width, h = options_.height;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
        return fail("cannot start: a size of " + std::to_string(w) + " x " + std::to_string(h) +
                    " pixels is not usable");
    const Vec2 canvas = options_.canvas;
    if (!(canvas.x > 0) || !(canvas.y > 0) || !std::isfinite(canvas.x) || !std::isfinite(canvas.y))
        return fail("cannot start: the game gave no canvas size (" + std::to_string(canvas.x) +
                    " x " + std::to_string(canvas.y) + " units)");

    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
        subsystems_ = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    } else if (options_.headless) {
        // Drawing offscreen needs no video driver; events still work without one.
        Log(std::string("video: ") + SDL_GetError() + "; drawing offscreen without a video driver");
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
            return fail(std::string("cannot start SDL events: ") + SDL_GetError());
        subsystems_ = SDL_INIT_EVENTS;
    } else {
        return fail(std::string("cannot open a window (no display: ") + SDL_GetError() +
                    "); run with --headless to play without one");
    }
    if (!options_.headless && !SDL_getenv("SDL_VIDEODRIVER")) {
        // With no display SDL falls back to drivers that show nothing: say so instead.
        const char* driver = SDL_GetCurrentVideoDriver();
        const std::string name = driver ? driver : "";
        if (name.empty() || name == "offscreen" || name == "dummy" || name == "evdev")
            return fail("cannot open a window (no display; SDL found only the \"" + name +
                        "\" video driver); run with --headless to play without one");
    }
    OpenSensor();

    if (options_.headless) {
        // ARGB8888: the format SDL's software renderer has fast blitters for (RGBA32 falls into
        // its generic per-pixel blit for everything tinted or blended).
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface_)
            return fail(std::string("cannot make an offscreen surface: ") + SDL_GetError());
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_)
            return fail(std::string("cannot make a software renderer: ") + SDL_GetError());
    } else {
        window_ =
            SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_)
            return fail(std::string("cannot open a window (no display: ") + SDL_GetError() +
                        "); run with --headless to play without one");
        renderer_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) {
            Log(std::string("video: no accelerated renderer (") + SDL_GetError() +
                "); using the software one");
            renderer_ =
                SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC);
        }
        if (!renderer_) return fail(std::string("cannot make a renderer: ") + SDL_GetError());
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer_, &info) == 0) {
            vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
            software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        }
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    fonts_ = std::make_unique<FontLibrary>(options_.fontFolder);
    canvas_ = std::make_unique<SdlCanvas>(renderer_, *fonts_, options_.canvas,
                                          std::move(options_.sprites));
    if (!window_) {
        canvas_->SetTargetKeepsPicture(true);  // the offscreen surface keeps it
        canvas_->SetSoftwareTarget(surface_);
    }
    measurer_ = std::make_unique<FontMeasurer>(*fonts_);
    UpdateLetterbox();
    audio_.Open();
    return true;
}

void SdlBackend::OpenSensor() {
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) return;  // no sensors here: the default stands
    subsystems_ |= SDL_INIT_SENSOR;
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        accelerometer_ = SDL_SensorOpen(i);
        if (accelerometer_) {
            Log(std::string("input: accelerometer ") + SDL_SensorGetDeviceName(i));
            return;
        }
    }
}

double SdlBackend::refreshInterval() const {
    SDL_DisplayMode mode;
    int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return 1.0 / mode.refresh_rate;
    return 1.0 / 60;
}

std::string SdlBackend::audioDriver() const {
    if (!audio_.isOpen()) return "";
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

Vec2 SdlBackend::WindowSize() const {
    if (window_) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }
    return {static_cast<float>(options_.width), static_cast<float>(options_.height)};
}

void SdlBackend::UpdateLetterbox() {
    int w = options_.width, h = options_.height;
    if (window_) {
        SDL_Texture* target = SDL_GetRenderTarget(renderer_);
        SDL_SetRenderTarget(renderer_, nullptr);  // the output size, not the frame texture's
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        SDL_SetRenderTarget(renderer_, target);
        Vec2 points = WindowSize();
        if (points.x > 0 && points.y > 0) windowToPixels_ = {w / points.x, h / points.y};
    }
    const Letterbox& now = canvas_->letterbox();
    if (now.width != w || now.height != h)
        canvas_->SetLetterbox(Letterbox::Fit(w, h, options_.canvas));
    // SDL's software renderer draws straight into the window's surface, made again on a resize.
    if (window_ && software_) canvas_->SetSoftwareTarget(SDL_GetWindowSurface(window_));
    if (window_ && (w != frameWidth_ || h != frameHeight_)) {
        if (frame_) SDL_DestroyTexture(frame_);
        frame_ = nullptr;
        // The software renderer draws into the window's own surface, which keeps the last frame:
        // no texture, and no full-screen copy a frame.
        if (!software_ && SDL_RenderTargetSupported(renderer_))
            frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_TARGET, w, h);
        frameWidth_ = w;
        frameHeight_ = h;
        // Drawn into a texture, the last frame is there to draw only the changes over.
        canvas_->SetTargetKeepsPicture(frame_ != nullptr || software_);
        if (!frame_ && !software_)
            Log(std::string("video: no frame texture (") + SDL_GetError() +
                "); screenshots read the screen before each present");
    }
}

Vec2 SdlBackend::WindowToCanvas(float px, float py) const {
    return canvas_->letterbox().ToCanvas({px * windowToPixels_.x, py * windowToPixels_.y});
}

int SdlBackend::FingerId(SDL_FingerID finger) {
    if (auto found = fingerIds_.find(finger); found != fingerIds_.end()) return found->second;
    // Fingers take the smallest free id from 1: the mouse is touch 0.
    int id = 1;
    while (fingers_.count(id)) ++id;
    fingerIds_[finger] = id;
    return id;
}

void SdlBackend::LoseTouches(std::vector<InputEvent>& events) {
    if (fingers_.empty() && !mouseDown_) return;
    fingers_.clear();
    fingerIds_.clear();
    primaryFinger_ = -1;
    mouseDown_ = false;
    events.push_back({InputEvent::Kind::Cancel, -1, pointer_});
}

void SdlBackend::PollEvents(std::vector<InputEvent>& events, InputState& state) {
    state.backPresses = 0;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    UpdateLetterbox();
                    sizeChanged_ = true;
                }
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) LoseTouches(events);
                // The game skips frames where nothing changed; show the last one again when the
                // system has thrown the window's pixels away.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED && framesDrawn_ > 0 &&
                    !SDL_GetRenderTarget(renderer_)) {
                    if (frame_) SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
                    if (frame_ || software_) SDL_RenderPresent(renderer_);
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                LoseTouches(events);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // Touches arrive as finger events; SDL's mouse copies of them would double up.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                bool down = e.type == SDL_MOUSEBUTTONDOWN;
                if (down == mouseDown_) break;
                mouseDown_ = down;
                mouse_ = pointer_ =
                    WindowToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                events.push_back(
                    {down ? InputEvent::Kind::Press : InputEvent::Kind::Release, 0, mouse_});
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                mouse_ = pointer_ =
                    WindowToCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                events.push_back({InputEvent::Kind::Move, 0, mouse_});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // SDL's touch copy of the mouse
                bool known = fingerIds_.count(e.tfinger.fingerId) > 0;
                if (e.type != SDL_FINGERDOWN && !known) break;  // pressed before we started
                int id = FingerId(e.tfinger.fingerId);
                Vec2 at = FingerToCanvas(e.tfinger.x, e.tfinger.y);
                if (primaryFinger_ < 0 && e.type == SDL_FINGERDOWN) primaryFinger_ = id;
                if (id == primaryFinger_) pointer_ = at;
                if (e.type == SDL_FINGERUP) {
                    fingers_.erase(id);
                    fingerIds_.erase(e.tfinger.fingerId);
                    if (id == primaryFinger_) primaryFinger_ = -1;
                    events.push_back({InputEvent::Kind::Release, id, at});
                } else {
                    // A repeated down means its release was lost: it is passed on as a new press,
                    // which ends the stale one.
                    fingers_[id] = at;
                    events.push_back({e.type == SDL_FINGERDOWN ? InputEvent::Kind::Press
                                                               : InputEvent::Kind::Move,
                                      id, at});
                }
                break;
            }
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                Log("video: the renderer lost its textures; making them again");
                canvas_->ForgetTextures();
                if (frame_) SDL_DestroyTexture(frame_);
                frame_ = nullptr;
                frameWidth_ = frameHeight_ = 0;
                if (window_) UpdateLetterbox();
                break;
            case SDL_KEYDOWN:
                held_.insert(e.key.keysym.scancode);
                if (!e.key.repeat && (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE ||
                                      e.key.keysym.scancode == SDL_SCANCODE_AC_BACK))
                    ++state.backPresses;
                break;
            case SDL_KEYUP:
                held_.erase(e.key.keysym.scancode);
                break;
            default:
                break;
        }
    }

    std::map<int, Vec2> touches = fingers_;
    if (mouseDown_) touches[0] = mouse_;
    state.touches.clear();
    for (const auto& [id, at] : touches) {
        auto before = lastTouches_.find(id);
        state.touches.push_back(
            {id, at, before == lastTouches_.end() ? Vec2{} : at - before->second});
    }
    lastTouches_ = std::move(touches);
    state.pointer = pointer_;
    state.pointerDown = mouseDown_ || !fingers_.empty();

    auto held = [&](SDL_Scancode a, SDL_Scancode b) { return held_.count(a) || held_.count(b); };
    state.horizontalAxis = (held(SDL_SCANCODE_RIGHT, SDL_SCANCODE_D) ? 1.f : 0.f) -
                           (held(SDL_SCANCODE_LEFT, SDL_SCANCODE_A) ? 1.f : 0.f);

    float data[3];
    if (accelerometer_ && SDL_SensorGetData(accelerometer_, data, 3) == 0) {
        state.acceleration = GravityFromSensor(data);
    } else {
        state.acceleration = {0, 0, -1};
    }
}

void SdlBackend::BeginFrame() {
    if (window_) {
        UpdateLetterbox();
        if (frame_) SDL_SetRenderTarget(renderer_, frame_);
    }
}

void SdlBackend::EndFrame() {
    ++framesDrawn_;
    canvas_->FrameDrawn();
    if (!window_) {
        SDL_RenderPresent(renderer_);
        return;
    }
    if (frame_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        // The frame's last clip (around the last change drawn) must not cut the whole-frame copy.
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
    } else if (!software_) {
        int w = 0, h = 0;
        ReadFrame(lastFrame_, w, h);
    }
    SDL_RenderPresent(renderer_);
}

bool SdlBackend::ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (window_ && frame_) SDL_SetRenderTarget(renderer_, frame_);
    width = canvas_->letterbox().width;
    height = canvas_->letterbox().height;
    rgba.resize(static_cast<size_t>(width) * height * 4);
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(),
                                   width * 4) == 0;
    if (window_) SDL_SetRenderTarget(renderer_, previous);
    return ok;
}

bool SdlBackend::SaveScreenshot(const std::filesystem::path& file) {
    if (framesDrawn_ == 0) {
        Log("screenshot: no frame drawn yet; " + file.string() + " not written");
        return false;
    }
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (window_ && !frame_ && !software_) {
        rgba = lastFrame_;
        w = canvas_->letterbox().width;
        h = canvas_->letterbox().height;
    } else if (!ReadFrame(rgba, w, h)) {
        Log(std::string("screenshot: cannot read the frame: ") + SDL_GetError());
        return false;
    }
    std::string error;
    if (!WritePng(file, w, h, rgba, &error)) {
        Log("screenshot: " + error);
        return false;
    }
    return true;
}

}  // namespace

namespace {
// Pictures come and go in blocks of kilobytes to megabytes, most of them cached and dropped
// least recently used first. glibc raises its mmap threshold each time a mapped block is freed, so
// later ones land in the heap, where the holes they leave are never given back: resident memory
// grew 18 MB over a session that way. A fixed threshold keeps them in mappings of their own,
// returned to the system when freed. Over 36 levels the heap's free space grew by 3 - 4 MB at
// 64 KB, 0.8 MB at 16 KB and 0.15 MB at 8 KB. 4 KB keeps the session 0.4 MB smaller throughout
// (each block there rounded up to whole pages), what a stretch cache full from the first levels
// costs. The price, a few blocks a frame (SDL's temporaries, the draw lists) mapped afresh.
void KeepLargeBlocksApart() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 4 * 1024);
#endif
}
}  // namespace

std::unique_ptr<Backend> Backend::Create(const BackendOptions& options, std::string* error) {
    KeepLargeBlocksApart();
    auto backend = std::make_unique<SdlBackend>(options);
    if (!backend->Start(error)) return nullptr;
    return backend;
}

}  // namespace engine::sdl
