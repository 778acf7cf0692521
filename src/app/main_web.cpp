// The game in a browser (or under node): the page passes the command line, the browser calls one
// frame per display refresh, and the progress store's folder /data is copied to IndexedDB after
// every write (under node it is a real folder, so nothing needs copying).
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/options.h"
#include "app/persisting_store.h"
#include "engine/store.h"
#include "engine/world.h"

namespace {

std::unique_ptr<app::Game> game;
bool headless = false;
bool shownFirstFrame = false;

// Headless runs have no display to wait for: step frames for a few milliseconds per callback so
// the page (or node) stays responsive without thousands of timer round trips.
constexpr double kHeadlessBudgetMs = 12;

void End(int status) {
    emscripten_cancel_main_loop();
    game.reset();
    EM_ASM({ Module.bexaniEnded($0); }, status);
}

void Frame() {
    if (!game) return;
    const double start = emscripten_get_now();
    bool running = true;
    do {
        running = game->StepFrame();
        if (!shownFirstFrame && game->drewLastFrame()) {
            shownFirstFrame = true;
            EM_ASM({ Module.bexaniFirstFrame(); });
        }
    } while (running && headless && emscripten_get_now() - start < kHeadlessBudgetMs);
    if (!running) End(game->Finish());
}

}  // namespace

// For the page's tests: a value from the progress store, as the game reads it.
extern "C" EMSCRIPTEN_KEEPALIVE int bexani_stored(const char* key) {
    return game ? game->world().store().GetInt(key) : 0;
}

// For the page: true when every write made so far has reached lasting storage.
extern "C" EMSCRIPTEN_KEEPALIVE int bexani_durable() {
    if (!game) return 1;
    auto* store = dynamic_cast<app::PersistingStore*>(&game->world().store());
    return store ? store->Durable() : 1;
}

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto parsed = app::ParseOptions(args, &error);
    if (!parsed) {
        std::fprintf(stderr, "bexani: %s\n%s\n", error.c_str(), app::kUsage);
        EM_ASM({ Module.bexaniEnded(2); });
        return 2;
    }
    if (!parsed->dataDir) parsed->dataDir = "/data";
    headless = parsed->headless;
    int exitCode = 1;
    game = app::Game::Start(*parsed, &exitCode, [](std::unique_ptr<engine::KeyValueStore> store) {
        return std::make_unique<app::PersistingStore>(
            std::move(store),
            [] { return static_cast<long>(EM_ASM_DOUBLE({ return Module.bexaniPersist(); })); },
            [] { return static_cast<long>(EM_ASM_DOUBLE({ return Module.bexaniPersisted(); })); });
    });
    if (!game) {
        EM_ASM({ Module.bexaniEnded($0); }, exitCode);
        return exitCode;
    }
    // 0: the browser's own pace (requestAnimationFrame); true: main does not return.
    emscripten_set_main_loop(Frame, 0, true);
    return 0;
}
