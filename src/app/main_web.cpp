// The game in a browser (or under node): the page passes the command line, the browser calls one
// frame per display refresh, and the progress store's folder /data is copied to IndexedDB after
// every write (under node it is a real folder, so nothing needs copying). On a still screen the
// page stops asking for frames until the next thing due, input, or a change of the page.
#include <SDL.h>
#include <SDL_mixer.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>

// EM_ASM's JavaScript names its arguments $0, $1, ...
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/frame_pacer.h"
#include "app/game.h"
#include "app/options.h"
#include "app/persisting_store.h"
#include "engine/behaviour.h"
#include "engine/sdl/backend.h"
#include "engine/store.h"
#include "engine/world.h"

namespace {

// A page's loop cannot block: the pacer's waits are only noted, and the loop turns a wait
// longer than a frame into a stop of the browser's frame callbacks.
class PageClock final : public app::FrameClock {
  public:
    double Now() override { return emscripten_get_now() / 1000; }
    void WaitForInput(double seconds) override { wait_ = seconds; }
    // After a drawn frame the next animation frame already comes at the display's pace.
    void Sleep(double) override {}
    double TakeWait() { return std::exchange(wait_, 0); }

  private:
    double wait_ = 0;
};

std::unique_ptr<app::Game> game;
PageClock* pageClock = nullptr;  // the game's; null under node, which has no input to wait for
bool headless = false;
bool shownFirstFrame = false;
long framesDrawn = 0;
long sleeps = 0;
bool asleep = false;
long wakeTimer = 0;  // 0: none set

void Wake(void*) {
    if (!asleep) return;
    asleep = false;
    if (wakeTimer) emscripten_clear_timeout(wakeTimer);
    wakeTimer = 0;
    EM_ASM({ Module.bexaniSoundSleeps(false); });
    // The next frame comes with the next animation frame; the pacer steps the sleep on its own.
    emscripten_resume_main_loop();
}

// SDL calls this as it queues each event, from the page's own input, resize and visibility
// handlers, which run while the loop is stopped too.
int WakeOnEvent(void*, SDL_Event*) {
    Wake(nullptr);
    return 0;
}

// The sound sleeps with the loop once no channel plays.
void SoundSleepsIfSilent(void*) {
    if (asleep && Mix_Playing(-1) == 0) EM_ASM({ Module.bexaniSoundSleeps(true); });
}

// SDL_mixer calls this from its mixing with the device locked, where it may not be asked
// anything: look once the mixing has returned.
void OnChannelFinished(int) { emscripten_set_timeout(SoundSleepsIfSilent, 0, nullptr); }

void SleepIfStill() {
    game->WaitForNextFrame();
    const double wait = pageClock->TakeWait();
    // A shorter wait is the next animation frame anyway.
    if (wait <= game->backend().refreshInterval()) return;
    asleep = true;
    ++sleeps;
    emscripten_pause_main_loop();
    SoundSleepsIfSilent(nullptr);
    // Browsers run a timer of more than 2^31 - 1 ms at once: wake at that instead (24 days).
    constexpr double kLongestTimerMs = 2147483647;
    if (wait != engine::kNeverDue)
        wakeTimer = emscripten_set_timeout(Wake, std::min(wait * 1000, kLongestTimerMs), nullptr);
}

// Headless runs have no display to wait for: step frames for a few milliseconds per callback so
// the page (or node) stays responsive without thousands of timer round trips.
constexpr double kHeadlessBudgetMs = 12;

// The game stays: its last picture stays on the page, and the store can still be read.
void End(int status) {
    emscripten_cancel_main_loop();
    EM_ASM({ Module.bexaniEnded($0); }, status);
}

// Time spent in frames that drew, by the general level being played, for the benchmark.
struct FrameTimes {
    double sum = 0, max = 0;
    long count = 0;
};
std::map<int, FrameTimes> frameTimes;

void Frame() {
    if (!game) return;
    const double start = emscripten_get_now();
    bool running = true;
    do {
        const double frameStart = emscripten_get_now();
        running = game->StepFrame();
        if (game->drewLastFrame()) {
            ++framesDrawn;
            const double ms = emscripten_get_now() - frameStart;
            FrameTimes& times = frameTimes[game->world().store().GetInt("ARABARA")];
            times.sum += ms;
            times.max = std::max(times.max, ms);
            ++times.count;
        }
        if (!shownFirstFrame && game->drewLastFrame()) {
            shownFirstFrame = true;
            EM_ASM({ Module.bexaniFirstFrame(); });
        }
    } while (running && headless && emscripten_get_now() - start < kHeadlessBudgetMs);
    if (!running) {
        const int status = game->Finish();
        End(status);
        return;
    }
    if (pageClock) SleepIfStill();
}

}  // namespace

extern "C" void bexani_link_sdl_helpers();  // web/library.js

// For the page's tests: a value from the progress store, as the game reads it.
extern "C" EMSCRIPTEN_KEEPALIVE int bexani_stored(const char* key) {
    return game ? game->world().store().GetInt(key) : 0;
}

// For the benchmark: frames drawn while general level `level` was played (what 0), their mean
// (1) and longest (2) time in milliseconds.
extern "C" EMSCRIPTEN_KEEPALIVE double bexani_frame_times(int level, int what) {
    auto found = frameTimes.find(level);
    if (found == frameTimes.end()) return 0;
    const FrameTimes& t = found->second;
    if (what == 0) return static_cast<double>(t.count);
    if (what == 1) return t.count ? t.sum / static_cast<double>(t.count) : 0;
    return t.max;
}

// For the page's tests: frames stepped (what 0), drawn (1), and the times the loop went to
// sleep on a still screen (2).
extern "C" EMSCRIPTEN_KEEPALIVE double bexani_frames(int what) {
    if (what == 0) return game ? static_cast<double>(game->framesStepped()) : 0;
    return static_cast<double>(what == 1 ? framesDrawn : sleeps);
}

// For the page: true when every write made so far has reached lasting storage.
extern "C" EMSCRIPTEN_KEEPALIVE int bexani_durable() {
    if (!game) return 1;
    auto* store = dynamic_cast<app::PersistingStore*>(&game->world().store());
    return store ? store->Durable() : 1;
}

int main(int argc, char** argv) {
    bexani_link_sdl_helpers();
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
    std::unique_ptr<PageClock> clock;
    if (EM_ASM_INT({ return typeof document != 'undefined'; }))
        clock = std::make_unique<PageClock>();
    PageClock* const page = clock.get();
    game = app::Game::Start(
        *parsed, &exitCode,
        [](std::unique_ptr<engine::KeyValueStore> store) {
            return std::make_unique<app::PersistingStore>(
                std::move(store),
                [] { return static_cast<long>(EM_ASM_DOUBLE({ return Module.bexaniPersist(); })); },
                [] {
                    return static_cast<long>(EM_ASM_DOUBLE({ return Module.bexaniPersisted(); }));
                });
        },
        std::move(clock));
    if (!game) {
        EM_ASM({ Module.bexaniEnded($0); }, exitCode);
        return exitCode;
    }
    pageClock = page;
    if (pageClock) {
        SDL_AddEventWatch(WakeOnEvent, nullptr);
        Mix_ChannelFinished(OnChannelFinished);
    }
    // 0: the browser's own pace (requestAnimationFrame); true: main does not return.
    emscripten_set_main_loop(Frame, 0, true);
    return 0;
}
