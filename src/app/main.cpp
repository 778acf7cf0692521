// The game executable: command line, backend, content, store and the frame loop.
#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ads/ad_manager.h"
#include "ads/simulated_client.h"
#include "app/options.h"
#include "content/game1_content.h"
#include "content/game2_content.h"
#include "content/game3_content.h"
#include "engine/log.h"
#include "engine/sdl/backend.h"
#include "engine/store.h"
#include "engine/world.h"
#include "scenes/autoplay.h"
#include "scenes/scenes.h"
#include "shell/controller.h"

namespace {

// Starts the backend's frame on the first drawing call, so a frame with nothing changed is neither
// drawn nor presented.
class FrameCanvas final : public engine::Canvas {
  public:
    explicit FrameCanvas(engine::sdl::Backend& backend) : backend_(backend) {}
    void Clear(engine::Color top, engine::Color bottom) override {
        backend_.BeginFrame();
        backend_.canvas().Clear(top, bottom);
    }
    void DrawSprite(std::string_view sprite, engine::Rect rect, engine::Color tint,
                    float rotation) override {
        backend_.canvas().DrawSprite(sprite, rect, tint, rotation);
    }
    void DrawText(std::u16string_view text, const engine::FontStyle& style, engine::Color color,
                  engine::Rect rect, engine::TextAlign align, float rotation) override {
        backend_.canvas().DrawText(text, style, color, rect, align, rotation);
    }
    void DrawLine(engine::Vec2 from, engine::Vec2 to, float width, engine::Color color) override {
        backend_.canvas().DrawLine(from, to, width, color);
    }

  private:
    engine::sdl::Backend& backend_;
};

std::filesystem::path DefaultDataDir() {
    char* pref = SDL_GetPrefPath("bexani", "bexani");
    if (!pref) return std::filesystem::current_path();
    std::filesystem::path dir = pref;
    SDL_free(pref);
    return dir;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto parsed = app::ParseOptions(args, &error);
    if (!parsed) {
        std::fprintf(stderr, "bexani: %s\n%s\n", error.c_str(), app::kUsage);
        return 2;
    }
    const app::Options& options = *parsed;
    ads::SimulatedAdSettings adSettings;
    if (!adSettings.Parse(options.adSettings, &error)) {
        std::fprintf(stderr, "bexani: %s\n", error.c_str());
        return 2;
    }

    // Content first: a broken file names its problem and stops the game before anything opens.
    scenes::GameContent content;
    bool contentOk = true;
    auto take = [&](auto loaded, auto& into) {
        for (const auto& problem : loaded.problems)
            std::fprintf(stderr, "%s\n", content::Describe(problem).c_str());
        if (loaded.ok())
            into = std::move(*loaded.content);
        else
            contentOk = false;
    };
    take(content::LoadGame1(options.contentDir / "game1.json"), content.game1);
    take(content::LoadGame2(options.contentDir / "game2.json"), content.game2);
    take(content::LoadGame3(options.contentDir / "game3.json"), content.game3);
    if (!contentOk) {
        std::fprintf(stderr, "bexani: the level content has problems; not starting\n");
        return 1;
    }

    engine::sdl::BackendOptions backendOptions;
    backendOptions.headless = options.headless;
    backendOptions.width = options.width;
    backendOptions.height = options.height;
    auto backend = engine::sdl::Backend::Create(backendOptions, &error);
    if (!backend) {
        std::fprintf(stderr, "bexani: %s\n", error.c_str());
        return 1;
    }

    std::filesystem::path dataDir = options.dataDir ? *options.dataDir : DefaultDataDir();
    engine::World world;
    world.SetStore(engine::OpenSqliteStore(dataDir / "progress.db"));
    world.SetAudio(&backend->audio());
    world.SetPlatform(&backend->platform());
    world.SetMeasurer(&backend->measurer());
    FrameCanvas canvas(*backend);
    // Headless with no picture wanted, nobody sees a frame: skip drawing entirely.
    if (!options.headless || options.screenshot) world.canvas = &canvas;

    // The simulated advertising client lives for the whole run, above every scene.
    engine::Object& adverts = world.CreateObject("Adverts");
    auto& adClient = adverts.AddComponent<ads::SimulatedAdClient>();
    adClient.settings = adSettings;
    ads::AdManager::client = &adClient;

    scenes::RegisterScenes(world, content);
    world.LoadSceneNow("Menu");

    std::unique_ptr<scenes::AutoPlayer> autoplayer;
    if (options.autoplay > 0)
        autoplayer = std::make_unique<scenes::AutoPlayer>(options.autoplay, options.hints);

    const float fixedStep = 1.f / 60.f;
    Uint64 last = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    int status = 0;
    std::vector<engine::InputEvent> events;
    for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        events.clear();
        backend->PollEvents(events, world.mutableInput());
        if (backend->quitRequested()) break;
        if (autoplayer) {
            auto scripted = autoplayer->NextFrame(world);
            events.insert(events.end(), scripted.begin(), scripted.end());
        }
        float dt = fixedStep;
        if (!options.headless) {
            Uint64 now = SDL_GetPerformanceCounter();
            dt = static_cast<float>((now - last) / frequency);
            last = now;
            dt = std::clamp(dt, 0.f, 0.1f);
        }
        world.Step(dt, events);
        if (world.drewThisFrame()) backend->EndFrame();
        if (autoplayer && autoplayer->finished()) {
            if (autoplayer->failed()) {
                std::fprintf(stderr, "bexani: autoplay: %s\n", autoplayer->message().c_str());
                status = 1;
            } else {
                std::printf("autoplay: %s\n", autoplayer->message().c_str());
            }
            break;
        }
        if (!options.headless) {
            // About 60 frames a second in a window; idle frames cost almost nothing.
            Uint64 spent = SDL_GetPerformanceCounter() - last;
            double ms = 1000.0 * spent / frequency;
            if (ms < 16) SDL_Delay(static_cast<Uint32>(16 - ms));
        }
    }
    if (autoplayer && !autoplayer->finished()) {
        std::fprintf(stderr, "bexani: autoplay: stopped before finishing (%s)\n",
                     autoplayer->message().c_str());
        status = 1;
    }
    if (options.screenshot && !backend->SaveScreenshot(*options.screenshot))
        status = status ? status : 1;
    ads::AdManager::client = nullptr;
    return status;
}
