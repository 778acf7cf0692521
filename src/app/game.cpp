#include "app/game.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "ads/ad_manager.h"
#include "ads/simulated_client.h"
#include "content/game_content.h"
#include "content_dir.h"
#include "engine/log.h"
#include "engine/sdl/backend.h"
#include "engine/store.h"
#include "engine/world.h"
#include "kinds/kinds.h"
#include "kit/canvas.h"
#include "kit/sprite_art.h"
#include "scenes/autoplay.h"
#include "scenes/scenes.h"
#include "shell/sounds.h"

namespace app {
namespace {

constexpr float kHeadlessStep = 1.f / 60.f;

class SdlClock final : public FrameClock {
  public:
    double Now() override {
        return static_cast<double>(SDL_GetPerformanceCounter()) /
               static_cast<double>(SDL_GetPerformanceFrequency());
    }
    void WaitForInput(double seconds) override {
        if (!DriverWaits()) {
            SleepUntilAnEvent(seconds);
            return;
        }
        if (seconds == engine::kNeverDue) {
            SDL_WaitEvent(nullptr);
            return;
        }
        // Rounded up: a wake before the due time would step a frame for nothing.
        const double ms = std::ceil(seconds * 1000);
        SDL_WaitEventTimeout(nullptr, static_cast<int>(std::clamp(ms, 1.0, 1e9)));
    }
    void Sleep(double seconds) override {
        if (seconds > 0) SDL_Delay(static_cast<Uint32>(seconds * 1000));
    }

  private:
    // Where the video driver cannot block for events (the dummy and offscreen ones, which have
    // no input devices), SDL's wait looks for events every millisecond: several per cent of a
    // core. Only a quit or an event another thread pushes can come there, so look less often.
    bool DriverWaits() {
        if (driverWaits_ < 0) {
            const char* driver = SDL_GetCurrentVideoDriver();
            const std::string name = driver ? driver : "";
            driverWaits_ = name != "dummy" && name != "offscreen";
        }
        return driverWaits_ > 0;
    }
    void SleepUntilAnEvent(double seconds) {
        constexpr double kSlice = 0.05;
        const double end = Now() + seconds;
        for (double left = seconds; left > 0; left = end - Now()) {
            SDL_Delay(static_cast<Uint32>(std::ceil(std::min(left, kSlice) * 1000)));
            SDL_PumpEvents();
            if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
        }
    }
    int driverWaits_ = -1;  // -1 until asked
};

std::filesystem::path DefaultDataDir() {
    char* pref = SDL_GetPrefPath("bexani", "bexani");
    if (!pref) return std::filesystem::current_path();
    std::filesystem::path dir = pref;
    SDL_free(pref);
    return dir;
}

}  // namespace

// Starts the backend's frame on the first drawing call, so a frame with nothing changed is neither
// drawn nor presented.
class Game::FrameCanvas final : public engine::PassingCanvas {
  public:
    explicit FrameCanvas(engine::sdl::Backend& backend) : backend_(backend) {}
    void Clear(engine::Color top, engine::Color bottom) override {
        if (!inBase_) backend_.BeginFrame();
        PassingCanvas::Clear(top, bottom);
    }
    void ClearAround(engine::Color top, engine::Color bottom, const engine::Rect* region,
                     const engine::Rect& hole) override {
        if (!inBase_) backend_.BeginFrame();
        PassingCanvas::ClearAround(top, bottom, region, hole);
    }
    // The frame is begun before the base takes the drawing, so ending the base goes back to it.
    void BeginBase() override {
        backend_.BeginFrame();
        inBase_ = true;
        PassingCanvas::BeginBase();
    }
    void BeginWholeBase() override {
        backend_.BeginFrame();
        inBase_ = true;
        PassingCanvas::BeginWholeBase();
    }
    void EndBase() override {
        PassingCanvas::EndBase();
        inBase_ = false;
    }
    void RestoreBase() override {
        backend_.BeginFrame();
        PassingCanvas::RestoreBase();
    }
    void RestoreBaseAround(const engine::Rect* region, const engine::Rect& hole) override {
        backend_.BeginFrame();
        PassingCanvas::RestoreBaseAround(region, hole);
    }

  private:
    engine::Canvas& inner() const override { return backend_.canvas(); }
    engine::sdl::Backend& backend_;
    bool inBase_ = false;
};

std::unique_ptr<Game> Game::Start(const Options& options, int* exitCode, StoreWrapper wrapStore,
                                  std::unique_ptr<FrameClock> clock) {
    std::unique_ptr<Game> game(new Game());
    if (!game->Open(options, exitCode, wrapStore, std::move(clock))) return nullptr;
    return game;
}

Game::~Game() {
    world_.reset();  // its scene refers to the advertising client and the backend's services
    ads::AdManager::client = nullptr;
}

bool Game::Open(const Options& options, int* exitCode, const StoreWrapper& wrapStore,
                std::unique_ptr<FrameClock> clock) {
    options_ = options;
    clock_ = clock ? std::move(clock) : std::make_unique<SdlClock>();
    pacer_ = std::make_unique<FramePacer>(*clock_);
    auto fail = [&](int code) {
        if (exitCode) *exitCode = code;
        return false;
    };
    std::string error;
    ads::SimulatedAdSettings adSettings;
    if (!adSettings.Parse(options.adSettings, &error)) {
        std::fprintf(stderr, "bexani: %s\n", error.c_str());
        return fail(2);
    }

    // Content first: a broken file names its problem and stops the game before anything opens.
    content_ = std::make_unique<content::GameContent>();
    bool contentOk = true;
    auto report = [&](const std::vector<content::Problem>& problems) {
        for (const auto& problem : problems)
            std::fprintf(stderr, "%s\n", content::Describe(problem).c_str());
        if (!problems.empty()) contentOk = false;
    };
    // Without a clean word list the common-word rule cannot be checked; the list's own problems
    // already stop the game.
    auto words = content::LoadWordList(options.contentDir / "words");
    const bool wordsOk = words.ok();
    report(content::TakeLoaded(std::move(words), content_->words, options.contentDir / "words"));
    report(kinds::LoadLevels(options.contentDir, wordsOk ? &content_->words : nullptr, *content_));
    if (!contentOk) {
        std::fprintf(stderr, "bexani: the level content has problems; not starting\n");
        return fail(1);
    }
    // Made with the content: it copies every level and indexes their words, which the first
    // entry into play would otherwise wait for, longer as the levels grow in number.
    content_->supply();

    engine::sdl::BackendOptions backendOptions;
    backendOptions.headless = options.headless;
    backendOptions.width = options.width;
    backendOptions.height = options.height;
    backendOptions.title = "Bexani";
    backendOptions.canvas = kit::kCanvasSize;
    backendOptions.sprites = kit::GameSprites();
    backendOptions.fontFolder = BEXANI_FONT_DIR;
    backend_ = engine::sdl::Backend::Create(backendOptions, &error);
    if (!backend_) {
        std::fprintf(stderr, "bexani: %s\n", error.c_str());
        return fail(1);
    }

    std::filesystem::path dataDir = options.dataDir ? *options.dataDir : DefaultDataDir();
    // Two games on one folder would each overwrite the other's progress.
    engine::FolderLock::Outcome locked{};
    std::string lockProblem;
    folderLock_ = engine::FolderLock::Take(dataDir, locked, lockProblem);
    if (locked == engine::FolderLock::Outcome::kTakenByAnother) {
        std::fprintf(stderr, "bexani: %s\n", lockProblem.c_str());
        return fail(1);
    }
    if (locked == engine::FolderLock::Outcome::kUnavailable)
        engine::Log("data folder not locked (" + lockProblem + ")");
    world_ = std::make_unique<engine::World>();
    auto store = engine::OpenSqliteStore(dataDir / "progress.db");
    if (wrapStore) store = wrapStore(std::move(store));
    world_->SetStore(std::move(store));
    world_->SetAudio(&backend_->audio());
    for (const engine::SoundClip* clip : shell::sounds::kAll) backend_->audio().Prepare(*clip);
    world_->SetPlatform(&backend_->platform());
    world_->SetMeasurer(&backend_->measurer());
    canvas_ = std::make_unique<FrameCanvas>(*backend_);
    // Headless with no picture wanted, nobody sees a frame: skip drawing entirely.
    if (!options.headless || options.screenshot) world_->canvas = canvas_.get();

    // The simulated advertising client lives for the whole run, above every scene.
    engine::Object& adverts = world_->CreateObject("Adverts");
    auto& adClient = adverts.AddComponent<ads::SimulatedAdClient>();
    adClient.settings = adSettings;
    ads::AdManager::client = &adClient;

    scenes::RegisterScenes(*world_, *content_);
    world_->LoadSceneNow("Menu");

    if (options.autoplay > 0)
        autoplayer_ = std::make_unique<scenes::AutoPlayer>(options.autoplay, options.hints);
    if (options.frames == 0) stopped_ = true;
    return true;
}

bool Game::StepFrame() {
    if (stopped_) return false;
    FramePacer::Span span{0, kHeadlessStep};
    if (!options_.headless) span = pacer_->StartFrame();

    events_.clear();
    backend_->PollEvents(events_, world_->mutableInput());
    // A new window size starts from a blank frame: draw all of it, changed or not.
    if (backend_->TakeSizeChanged()) world_->ForceRedraw();
    if (backend_->quitRequested()) {
        stopped_ = true;
        return false;
    }
    if (autoplayer_) {
        const auto start = std::chrono::steady_clock::now();
        auto scripted = autoplayer_->NextFrame(*world_);
        autoplayerMs_ +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        events_.insert(events_.end(), scripted.begin(), scripted.end());
    }
    drewLastFrame_ = StepPaced(*world_, span, events_);
    if (drewLastFrame_) backend_->EndFrame();
    ++frame_;

    if (autoplayer_ && autoplayer_->finished()) {
        if (autoplayer_->failed()) {
            std::fprintf(stderr, "bexani: autoplay: %s\n", autoplayer_->message().c_str());
            status_ = 1;
        } else {
            std::printf("autoplay: %s\n", autoplayer_->message().c_str());
        }
        stopped_ = true;
    }
    if (options_.frames >= 0 && frame_ >= options_.frames) stopped_ = true;
    return !stopped_;
}

void Game::WaitForNextFrame() {
    if (options_.headless || stopped_) return;
    FramePacer::LastFrame last;
    last.drew = drewLastFrame_;
    last.vsync = backend_->vsync();
    last.interval = backend_->refreshInterval();
    // The built-in player acts on frames, not on input the window sees, and a run of a set
    // number of frames (a windowed screenshot) would otherwise wait for input to count them.
    const bool countsFrames = autoplayer_ || options_.frames >= 0;
    last.untilNeeded = countsFrames ? 0 : world_->SecondsUntilNextFrame();
    pacer_->WaitForNextFrame(last);
}

int Game::Finish() {
    stopped_ = true;
    if (autoplayer_ && !autoplayer_->finished()) {
        std::fprintf(stderr, "bexani: autoplay: stopped before finishing (%s)\n",
                     autoplayer_->message().c_str());
        status_ = 1;
    }
    if (options_.screenshot && !backend_->SaveScreenshot(*options_.screenshot))
        status_ = status_ ? status_ : 1;
    return status_;
}

}  // namespace app
