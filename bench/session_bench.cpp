// The game as the executable runs it (app::Game): how much of a core a still screen costs in a
// window, and how resident memory goes over a session of the built-in player at 1080 x 1920.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/game.h"
#include "content_dir.h"
#include "engine/log.h"
#include "engine/sdl/backend.h"
#include "engine/sdl/canvas.h"
#include "engine/shared_state.h"
#include "engine/store.h"
#include "engine/world.h"
#include "progression/admob_native.h"
#include "shell/controller.h"

namespace {

namespace fs = std::filesystem;

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A "Name:   123 kB" line of /proc/self/status, in kB; -1 when missing.
long StatusKilobytes(std::string_view name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.size() > name.size() && line.compare(0, name.size(), name) == 0 &&
            line[name.size()] == ':')
            return std::stol(line.substr(name.size() + 1));
    return -1;
}

long ResidentKilobytes() { return StatusKilobytes("VmRSS"); }

// With BEXANI_MEMORY_TRACE=FILE the session benchmark writes a line per level: resident memory
// split into anonymous and file-backed pages, glibc's view of its heap (all in kB, and the count
// of mapped blocks), the picture caches' bytes and entries, the text widths', the tinted pictures',
// the scratch picture's and the sprites' art's bytes, and copies /proc/self/smaps next to FILE
// after levels 9 and 36. That is where to look for what grows. BEXANI_MEMORY_FRAMES=FILE writes a
// line per frame (frame, level, anonymous resident kB, the stretches' kB and entries, glibc's
// mapped, in-use and free kB, the scratch picture's kB, the scene): what a cache does between two
// levels.
class MemoryTrace {
  public:
    MemoryTrace() {
        if (const char* path = getenv("BEXANI_MEMORY_TRACE")) {
            path_ = path;
            out_.open(path_);
            out_ << "level\trss\tanon\tfile\theap_used\theap_free\tmapped\ttext\tsprites\temoji"
                    "\tfonts\tstretches\tmapped_"
                    "blocks\tentries\twidths\ttints\tscratch\tart\tarts\n";
        }
    }
    void Level(int level, const engine::sdl::SdlCanvas* canvas, engine::World& world) {
        if (!out_.is_open()) return;
        const struct mallinfo2 heap = mallinfo2();
        out_ << level << '\t' << ResidentKilobytes() << '\t' << StatusKilobytes("RssAnon") << '\t'
             << StatusKilobytes("RssFile") << '\t' << heap.uordblks / 1024 << '\t'
             << heap.fordblks / 1024 << '\t' << heap.hblkhd / 1024;
        if (canvas) {
            out_ << '\t' << canvas->textCache().bytes() / 1024 << '\t'
                 << canvas->spriteCache().bytes() / 1024 << '\t'
                 << canvas->emojiCache().bytes() / 1024 << '\t' << canvas->fonts().openFonts()
                 << '\t' << canvas->stretchCache().bytes() / 1024 << '\t' << heap.hblks << '\t'
                 << canvas->textCache().size() + canvas->spriteCache().size() +
                        canvas->emojiCache().size() + canvas->stretchCache().size();
            if (auto* cached = dynamic_cast<engine::CachedMeasurer*>(&world.measurer()))
                out_ << '\t' << cached->bytes() / 1024;
            else
                out_ << "\t-";
            out_ << '\t' << canvas->tintCache().bytes() / 1024 << '\t'
                 << canvas->scratchBytes() / 1024 << '\t' << canvas->artBytes() / 1024 << '\t'
                 << canvas->artCount();
        }
        out_ << '\n' << std::flush;
        if (level == 9 || level == 36) {
            std::ifstream smaps("/proc/self/smaps");
            std::ofstream copy(path_ + ".smaps" + std::to_string(level));
            copy << smaps.rdbuf();
        }
    }

  private:
    std::string path_;
    std::ofstream out_;
};

struct TempDir {
    fs::path path = fs::temp_directory_path() / ("bexani-session-" + std::to_string(getpid()));
    TempDir() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

app::Options BaseOptions(const fs::path& data) {
    app::Options options;
    options.contentDir = BEXANI_CONTENT_DIR;
    options.dataDir = data;
    return options;
}

// Runs the desktop loop for `seconds` of wall time; an event pushed at the end wakes a still
// screen that sleeps until input. Returns the frames stepped and, in `drawn`, those drawn.
long RunWindow(app::Game& game, double seconds, long* drawn = nullptr) {
    const auto start = std::chrono::steady_clock::now();
    const auto span = std::chrono::duration<double>(seconds);
    std::thread waker([span] {
        std::this_thread::sleep_for(span);
        SDL_Event wake{};
        wake.type = SDL_USEREVENT;
        SDL_PushEvent(&wake);
    });
    long frames = 0;
    while (std::chrono::steady_clock::now() - start < span) {
        if (!game.StepFrame()) break;
        if (drawn) *drawn += game.drewLastFrame();
        ++frames;
        game.WaitForNextFrame();
    }
    waker.join();
    return frames;
}

// A window (SDL's dummy video driver: the software renderer into the window's surface) left
// alone on a screen for two seconds of wall time, paced as the desktop loop paces it. The counter
// "core" is the share of one core it used. range(0): 0 the menu, 1 the level map, 2 a level.
void BM_GoalIdleWindow(benchmark::State& state) {
    engine::RecordingLog quiet;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const int which = static_cast<int>(state.range(0));
    TempDir data;
    engine::ResetSharedState();
    int code = 0;
    auto game = app::Game::Start(BaseOptions(data.path), &code);
    if (!game) {
        state.SkipWithError("the game did not start");
        return;
    }
    if (which == 1) game->world().LoadSceneNow("Stages");
    if (which == 2) {
        game->world().LoadSceneNow("All");
        for (int i = 0; i < 3 && game->StepFrame(); ++i) game->WaitForNextFrame();
        if (!shell::Controller::Instance) {
            state.SkipWithError("no controller");
            return;
        }
        shell::Controller::Instance.get()->Play();
    }
    // Settle: deal-ins and panels come to rest.
    RunWindow(*game, 5);
    double core = 0;
    long drawn = 0, frames = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu = CpuSeconds();
        frames = RunWindow(*game, 2, &drawn);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        core = (CpuSeconds() - cpu) / wall;
    }
    state.counters["core"] = core;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["drawn"] = frames ? static_cast<double>(drawn) / frames : 0;
    const char* const names[] = {"menu", "level map", "a level, still"};
    state.SetLabel(names[which]);
}
BENCHMARK(BM_GoalIdleWindow)->DenseRange(0, 2)->Iterations(1)->UseRealTime();

// The built-in player through 36 general levels, headless at 1080 x 1920 with every changed
// frame drawn (a screenshot is asked for). Counters: resident memory after level 9 and 36 (MB),
// and the share of lookups each texture cache answered, what its byte budget is weighed against.
// Run it in a process of its own: what other benchmarks left in the heap counts too.
void BM_GoalSessionMemory(benchmark::State& state) {
    engine::RecordingLog quiet;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    TempDir data;
    for (auto _ : state) {
        engine::ResetSharedState();
        app::Options options = BaseOptions(data.path);
        options.headless = true;
        options.width = 1080;
        options.height = 1920;
        options.autoplay = 36;
        options.screenshot = data.path / "last.png";
        int code = 0;
        auto game = app::Game::Start(options, &code);
        if (!game) {
            state.SkipWithError("the game did not start");
            return;
        }
        long at9 = -1, at36 = -1;
        // Resident memory on the frame each level's count first shows: one moment differs from
        // the next by a megabyte or two with what the level draws, so growth is also read from
        // the mean over ten levels early and late.
        std::vector<long> atLevel(37, -1);
        MemoryTrace trace;
        int traced = -1;
        const auto* canvas = dynamic_cast<engine::sdl::SdlCanvas*>(&game->backend().canvas());
        std::ofstream frames;
        if (const char* path = getenv("BEXANI_MEMORY_FRAMES")) frames.open(path);
        long frame = 0;
        while (game->StepFrame()) {
            const int level =
                game->world().store().GetInt(shell::Controller::IndexLevelGenerale_Playerbref_Name);
            if (frames.is_open() && canvas) {
                const struct mallinfo2 heap = mallinfo2();
                frames << frame << '\t' << level << '\t' << StatusKilobytes("RssAnon") << '\t'
                       << canvas->stretchCache().bytes() / 1024 << '\t'
                       << canvas->stretchCache().size() << '\t' << heap.hblkhd / 1024 << '\t'
                       << heap.uordblks / 1024 << '\t' << heap.fordblks / 1024 << '\t'
                       << canvas->scratchBytes() / 1024 << '\t' << game->world().sceneName()
                       << '\n';
            }
            ++frame;
            if (level >= 9 && at9 < 0) at9 = ResidentKilobytes();
            if (level >= 0 && level < 36 && atLevel[level] < 0)
                atLevel[level] = ResidentKilobytes();
            if (level != traced && level != 36) trace.Level(traced = level, canvas, game->world());
        }
        at36 = atLevel[36] = ResidentKilobytes();
        trace.Level(36, canvas, game->world());
        auto mean = [&](int from, int to) {
            double sum = 0;
            int n = 0;
            for (int i = from; i <= to; ++i)
                if (atLevel[i] >= 0) sum += atLevel[i], ++n;
            return n ? sum / n / 1024.0 : -1.0;
        };
        state.counters["rss_mean_levels9_18_MB"] = mean(9, 18);
        state.counters["rss_mean_levels27_36_MB"] = mean(27, 36);
        if (canvas) {
            auto share = [](const engine::sdl::TextureCache& cache) {
                const double all = static_cast<double>(cache.hits() + cache.misses());
                return all > 0 ? cache.hits() / all : 0.0;
            };
            state.counters["text_hits"] = share(canvas->textCache());
            state.counters["emoji_hits"] = share(canvas->emojiCache());
            state.counters["sprite_hits"] = share(canvas->spriteCache());
            state.counters["stretch_hits"] = share(canvas->stretchCache());
            const auto& tints = canvas->tintCache();
            state.counters["tint_hits"] =
                tints.hits() + tints.misses() > 0
                    ? static_cast<double>(tints.hits()) /
                          static_cast<double>(tints.hits() + tints.misses())
                    : 0.0;
            state.counters["tint_KB"] = static_cast<double>(tints.bytes()) / 1024;
            state.counters["font_opens"] = static_cast<double>(canvas->fonts().opens());
            state.counters["font_resizes"] = static_cast<double>(canvas->fonts().resizes());
        }
        if (auto* cached = dynamic_cast<engine::CachedMeasurer*>(&game->world().measurer())) {
            state.counters["widths_measured"] = static_cast<double>(cached->measured());
            state.counters["widths_kB"] = static_cast<double>(cached->bytes()) / 1024;
        }
        if (game->Finish() != 0) state.SkipWithError("the built-in player did not finish");
        state.counters["rss_level9_MB"] = at9 / 1024.0;
        state.counters["rss_level36_MB"] = at36 / 1024.0;
    }
}
BENCHMARK(BM_GoalSessionMemory)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    return values[at];
}

// Passes everything on, and counts the time spent in Flush: the built-in player waits there for
// the disk at the success panel (so that its frame limits are about the game), a wait no
// player's frame has.
class FlushTimingStore final : public engine::KeyValueStore {
  public:
    explicit FlushTimingStore(std::unique_ptr<engine::KeyValueStore> inner)
        : inner_(std::move(inner)) {}
    int32_t GetInt(std::string_view key) override { return inner_->GetInt(key); }
    void SetInt(std::string_view key, int32_t value) override { inner_->SetInt(key, value); }
    bool HasKey(std::string_view key) override { return inner_->HasKey(key); }
    void SetInts(std::span<const engine::KeyValue> writes) override { inner_->SetInts(writes); }
    bool Durable() override { return inner_->Durable(); }
    void Flush() override {
        const auto start = std::chrono::steady_clock::now();
        inner_->Flush();
        flushMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
    }
    std::string Problem() override { return inner_->Problem(); }
    double flushMs = 0;

  private:
    std::unique_ptr<engine::KeyValueStore> inner_;
};

// The built-in player through 36 general levels, headless with no canvas, every frame timed
// around StepFrame less the player's own waits for the disk (FlushTimingStore). range(0) 0: the
// real SQLite store in a folder on disk; 1: the same game on a store in memory, which never
// touches the disk. The frame that stores a level's completion and the second after it are
// completion frames; the rest of play is ordinary. Counters in ms; "player_flush_ms" is the
// player's waiting, left out. The goal: completion frames on disk as on memory, and no frame
// waits for the disk.
// The "game_" counters leave out all of the built-in player's own work (finding what to tap by
// name, planning its strokes), which is half of the instructions of these frames and which no
// player's frame has. "game_panel_p99_ms" counts the success panel's count-up as completion
// frames too, so work moved into the count-up still counts.
void BM_GoalCompletionFrames(benchmark::State& state) {
    engine::RecordingLog quiet;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const bool onDisk = state.range(0) == 0;
    constexpr int kAfter = 60;  // frames after the completion still counted as its own
    std::vector<double> ordinary, completion, storing;
    std::vector<double> gameOrdinary, gameCompletion, gamePanel;
    long completions = 0;
    double flushed = 0;
    for (auto _ : state) {
        TempDir data;
        engine::ResetSharedState();
        app::Options options = BaseOptions(data.path);
        options.headless = true;
        options.autoplay = 36;
        int code = 0;
        FlushTimingStore* timing = nullptr;
        auto game =
            app::Game::Start(options, &code, [&](std::unique_ptr<engine::KeyValueStore> store) {
                if (!onDisk) store = std::make_unique<engine::MemoryStore>();
                auto wrapped = std::make_unique<FlushTimingStore>(std::move(store));
                timing = wrapped.get();
                return std::unique_ptr<engine::KeyValueStore>(std::move(wrapped));
            });
        if (!game || !timing) {
            state.SkipWithError("the game did not start");
            return;
        }
        const auto level = [&] {
            return game->world().store().GetInt(
                shell::Controller::IndexLevelGenerale_Playerbref_Name);
        };
        int last = level();
        int sinceCompletion = kAfter + 1;
        bool running = true;
        while (running) {
            const double flushBefore = timing->flushMs;
            const double playerBefore = game->autoplayerMs();
            const auto start = std::chrono::steady_clock::now();
            running = game->StepFrame();
            const double whole =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            const double ms = whole - (timing->flushMs - flushBefore);
            // The player's waits for the disk are inside its own time.
            const double gameMs = whole - (game->autoplayerMs() - playerBefore);
            const int now = level();
            if (now != last) {
                sinceCompletion = 0;
                ++completions;
                last = now;
            }
            (sinceCompletion <= kAfter ? completion : ordinary).push_back(ms);
            (sinceCompletion <= kAfter ? gameCompletion : gameOrdinary).push_back(gameMs);
            auto* success = game->world().FindObjectOfType<progression::AdmobNative>();
            const bool panelShown = success && success->PanelNextLevel.get() &&
                                    success->PanelNextLevel->activeInHierarchy();
            if (sinceCompletion <= kAfter || panelShown) gamePanel.push_back(gameMs);
            if (sinceCompletion == 0) storing.push_back(ms);
            ++sinceCompletion;
        }
        flushed += timing->flushMs;
        if (game->Finish() != 0) state.SkipWithError("the built-in player did not finish");
    }
    state.counters["ordinary_p50_ms"] = Percentile(ordinary, 0.5);
    state.counters["ordinary_p99_ms"] = Percentile(ordinary, 0.99);
    state.counters["completion_p50_ms"] = Percentile(completion, 0.5);
    state.counters["completion_p99_ms"] = Percentile(completion, 0.99);
    state.counters["completion_max_ms"] = Percentile(completion, 1);
    state.counters["storing_max_ms"] = Percentile(storing, 1);
    state.counters["player_flush_ms"] = flushed;
    state.counters["game_ordinary_p99_ms"] = Percentile(gameOrdinary, 0.99);
    state.counters["game_completion_p99_ms"] = Percentile(gameCompletion, 0.99);
    state.counters["game_panel_p99_ms"] = Percentile(gamePanel, 0.99);
    state.counters["completions"] = static_cast<double>(completions);
    state.SetLabel(onDisk ? "store on disk" : "store in memory");
}
BENCHMARK(BM_GoalCompletionFrames)
    ->DenseRange(0, 1)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
