// Random touches on the real game: the shipped scenes, the real SQLite store, random presses,
// drags, several fingers, lost fingers, panel changes, app restarts and advert fault settings.
// After every phase it checks that the store follows its rules and that the built-in player can
// still finish the level the game is on.
//   monkey [--events N] [--seed S] [--seeds K] [--data-dir DIR]
// Prints the seeds it runs; exit status 0 when every check held, 1 when one did not (each
// failing seed is printed with its phase and what broke), 2 for bad usage.
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ads/ad_manager.h"
#include "ads/simulated_client.h"
#include "content_dir.h"
#include "engine/log.h"
#include "engine/shared_state.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game1/game1_solver.h"
#include "game1/game_manager.h"
#include "game1/levels_manager.h"
#include "game2/game2_solver.h"
#include "game2/game_manager2.h"
#include "game2/level_manager2.h"
#include "kinds/kinds.h"
#include "scenes/autoplay.h"
#include "scenes/scenes.h"
#include "shell/controller.h"

namespace {

namespace fs = std::filesystem;
using engine::InputEvent;
using shell::Controller;

constexpr float kWidth = 1080, kHeight = 1920;
constexpr int kFramesPerPhase = 600;
constexpr long kFramesToFinish = 60L * 60 * 5;  // the built-in player's allowance for one level

struct Totals {
    long events = 0;
    long phases = 0;
    long restarts = 0;
    long levelsFinished = 0;
    std::set<std::string> screens;
};

engine::Object* FindShown(engine::Object& o, std::string_view name) {
    if (!o.activeSelf()) return nullptr;
    if (o.name() == name) return &o;
    for (auto& child : o.children())
        if (engine::Object* found = FindShown(*child, name)) return found;
    return nullptr;
}

engine::Object* FindShown(engine::World& world, std::string_view name) {
    for (auto& root : world.roots())
        if (engine::Object* found = FindShown(*root, name)) return found;
    return nullptr;
}

// The scene and which of its main panels show: what the player is looking at.
std::string Screen(engine::World& world) {
    std::string name = world.sceneName();
    for (const char* panel :
         {"MenuPanel", "Game1", "Game2", "Game3", "PanelNextLevel", "SettingsPanel", "HowToPlay1",
          "HowToPlay2", "HowToPlay3", "PanelRewardCoins", "PanelBuyCoins", "AdvertClose"})
        if (FindShown(world, panel)) name += std::string("+") + panel;
    return name;
}

void Collect(engine::Object& o, std::vector<engine::Object*>& out) {
    if (!o.activeSelf()) return;
    if (o.size.x > 0 && o.size.y > 0) out.push_back(&o);
    for (auto& child : o.children()) Collect(*child, out);
}

// The real store, but the game never sees the disk lagging: asked whether its writes are on disk,
// it waits for them. Otherwise how long an fsync takes would decide whether a random touch finds
// the success panel's continue usable, and a seed would not replay the same game on a busy machine.
class CaughtUpStore final : public engine::KeyValueStore {
  public:
    explicit CaughtUpStore(std::unique_ptr<engine::KeyValueStore> inner)
        : inner_(std::move(inner)) {}
    int32_t GetInt(std::string_view key) override { return inner_->GetInt(key); }
    bool HasKey(std::string_view key) override { return inner_->HasKey(key); }
    void SetInt(std::string_view key, int32_t value) override { inner_->SetInt(key, value); }
    void SetInts(std::span<const engine::KeyValue> writes) override { inner_->SetInts(writes); }
    bool Durable() override {
        inner_->Flush();
        return inner_->Durable();
    }
    void Flush() override { inner_->Flush(); }
    std::string Problem() override { return inner_->Problem(); }

  private:
    std::unique_ptr<engine::KeyValueStore> inner_;
};

class Monkey {
  public:
    Monkey(const scenes::GameContent& content, fs::path dir, unsigned seed)
        : content_(content), dir_(std::move(dir)), rng_(seed), seed_(seed) {}

    // Runs until `events` events were sent; false at the first broken check.
    bool Run(long events, Totals& totals) {
        Start();
        while (sent_ < events) {
            Phase();
            ++totals.phases;
            if (!Check(totals)) {
                totals.events += sent_;
                Stop();
                return false;
            }
            const int roll = Uniform(0, 9);
            if (roll == 0) {
                Restart();
                ++totals.restarts;
            } else if (roll == 1) {
                SwitchPanels();
            }
        }
        totals.events += sent_;
        Stop();
        return true;
    }

    std::string failure;

  private:
    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    float Real(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }

    void Start() {
        engine::ResetSharedState();
        world_ = std::make_unique<engine::World>();
        world_->SetStore(
            std::make_unique<CaughtUpStore>(engine::OpenSqliteStore(dir_ / "progress.db")));
        auto& client = world_->CreateObject("Adverts").AddComponent<ads::SimulatedAdClient>();
        // Advert faults: no fill, slow, failing to show, rewards before or after closing.
        const std::string settings = "fill=" + std::to_string(Uniform(0, 4) / 4.0) +
                                     ",latency=" + std::to_string(Uniform(0, 3)) +
                                     ",showfail=" + std::to_string(Uniform(0, 2) / 2.0) +
                                     ",order=" + (Uniform(0, 1) ? "closefirst" : "rewardfirst") +
                                     ",seed=" + std::to_string(Uniform(0, 1000));
        std::string error;
        if (!client.settings.Parse(settings, &error)) failure = "advert settings: " + error;
        ads::AdManager::client = &client;
        scenes::RegisterScenes(*world_, content_);
        world_->LoadSceneNow("Menu");
        down_.clear();
    }

    void Stop() {
        world_.reset();
        ads::AdManager::client = nullptr;
    }

    void Restart() {
        Stop();
        Start();
    }

    void SwitchPanels() {
        if (auto* c = Controller::Instance.get(); c && world_->sceneName() == "All") {
            c->ReturnToMenu();
            Step({});
            Step({});
            if (Uniform(0, 1)) c->Play();
        }
    }

    engine::Vec2 Target() {
        // Half the touches aim at something on screen, so buttons and tiles get pressed.
        if (Uniform(0, 1)) return {Real(0, kWidth), Real(0, kHeight)};
        std::vector<engine::Object*> shown;
        for (auto& root : world_->roots()) Collect(*root, shown);
        if (shown.empty()) return {Real(0, kWidth), Real(0, kHeight)};
        return shown[Uniform(0, static_cast<int>(shown.size()) - 1)]->WorldRect().Center();
    }

    void Step(const std::vector<InputEvent>& events) {
        world_->Step(1.f / 60.f, events);
        sent_ += static_cast<long>(events.size());
    }

    void Phase() {
        for (int frame = 0; frame < kFramesPerPhase; ++frame) {
            std::vector<InputEvent> events;
            const int count = Uniform(0, 3);
            for (int i = 0; i < count; ++i) {
                const int roll = Uniform(0, 99);
                const int finger = Uniform(0, 3);
                auto at = down_.find(finger);
                if (roll < 2) {
                    events.push_back({InputEvent::Kind::Cancel, -1, {}});
                    down_.clear();
                } else if (at == down_.end() || roll < 5) {
                    // A press, now and then one whose release was lost.
                    const engine::Vec2 p = Target();
                    events.push_back({InputEvent::Kind::Press, finger, p});
                    down_[finger] = p;
                } else if (roll < 70) {
                    // A drag step, as a swipe over tiles would make.
                    engine::Vec2 p = at->second + engine::Vec2{Real(-90, 90), Real(-90, 90)};
                    events.push_back({InputEvent::Kind::Move, finger, p});
                    at->second = p;
                } else {
                    events.push_back({InputEvent::Kind::Release, finger, at->second});
                    down_.erase(at);
                }
            }
            Step(events);
            if (frame % 30 == 0) screens_.insert(Screen(*world_));
        }
        // Let go of everything before the checks.
        std::vector<InputEvent> releases;
        for (auto& [finger, p] : down_) releases.push_back({InputEvent::Kind::Release, finger, p});
        down_.clear();
        Step(releases);
    }

    bool Fail(const std::string& why) {
        failure = why;
        return false;
    }

    bool CheckStore(const char* when) {
        engine::KeyValueStore& store = world_->store();
        const int general = store.GetInt("ARABARA");
        const std::string state = "ARABARA=" + std::to_string(general) +
                                  " ARABA1=" + std::to_string(store.GetInt("ARABA1")) +
                                  " ARABA2=" + std::to_string(store.GetInt("ARABA2")) +
                                  " ARABA4=" + std::to_string(store.GetInt("ARABA4")) +
                                  " SCORA=" + std::to_string(store.GetInt("SCORA")) +
                                  " FORSA=" + std::to_string(store.GetInt("FORSA"));
        for (const kit::PuzzleKind* kind : kinds::All())
            if (store.GetInt(*kind->levelIndexKey) !=
                Controller::ExpectedIndexAfter(kinds::All(), *kind, general))
                return Fail(std::string(when) + ": per-kind indexes do not follow: " + state);
        if (store.GetInt("FORSA") > store.GetInt("SCORA"))
            return Fail(std::string(when) + ": FORSA above SCORA: " + state);
        if (general < lastGeneral_ || store.GetInt("SCORA") < lastScore_)
            return Fail(std::string(when) + ": progress went backwards: " + state);
        lastGeneral_ = general;
        lastScore_ = store.GetInt("SCORA");
        return true;
    }

    // What a stuck level is waiting for.
    std::string LevelState() {
        std::string out;
        if (auto* m = world_->FindObjectOfType<game1::LevelsManager>())
            if (auto* level = m->CurrentLevel())
                out += ", game 1 tiles dealt " + std::to_string(level->dealt()) + " of " +
                       std::to_string(level->OgjectToMouve.size()) +
                       (level->reportPending() ? "" : ", reported") + ", swipes planned " +
                       std::to_string(game1::PlanSwipes(*world_).size()) + ", words found " +
                       std::to_string(game1::LevelsManager::indexCorrectAnswer);
        if (auto* m = world_->FindObjectOfType<game2::LevelManager2>()) {
            if (auto* level = m->CurrentLevel())
                out += std::string(", game 2 dealt in ") + (level->dealtIn() ? "yes" : "no");
            out += std::string(", characters flying ") + (m->CharactersInFlight() ? "yes" : "no");
            out += ", drags planned " + std::to_string(game2::PlanDrags(*world_).size()) +
                   ", words found " + std::to_string(game2::LevelManager2::indexCorrectAnswer);
        }
        return out;
    }

    bool Check(Totals& totals) {
        for (auto& s : screens_) totals.screens.insert(s);
        screens_.clear();
        if (!failure.empty()) return false;
        if (!CheckStore("after random touches")) return false;
        // Whatever the touches left behind, the level on hand can still be finished, once the
        // player has closed what covers it (the built-in player does not close these).
        for (const char* close : {"HowToPlayClose", "SettingsClose"})
            for (int i = 0; i < 3; ++i)
                if (engine::Object* o = FindShown(*world_, close)) {
                    if (auto* button = o->GetComponent<engine::Button>()) button->Click();
                    Step({});
                }
        const int before = Controller::IndexLevelGenerale;
        scenes::AutoPlayer player(1);
        for (long frame = 0; frame < kFramesToFinish && !player.finished(); ++frame)
            world_->Step(1.f / 60.f, player.NextFrame(*world_));
        if (!player.finished() || player.failed())
            return Fail("the built-in player could not finish general level " +
                        std::to_string(before) + " (" + player.message() + "), screen " +
                        Screen(*world_) + LevelState());
        ++totals.levelsFinished;
        world_->store().Flush();
        return CheckStore("after finishing a level");
    }

    const scenes::GameContent& content_;
    fs::path dir_;
    std::mt19937 rng_;
    unsigned seed_;
    std::unique_ptr<engine::World> world_;
    std::map<int, engine::Vec2> down_;
    std::set<std::string> screens_;
    long sent_ = 0;
    int lastGeneral_ = 0;
    int lastScore_ = 0;
};

bool ParseNumber(const char* text, long& out) {
    const std::string s(text);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    long events = 100000, seed = 1, seeds = 1;
    fs::path dir = fs::temp_directory_path() / ("bexani-monkey-" + std::to_string(getpid()));
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        long* target = arg == "--events"  ? &events
                       : arg == "--seed"  ? &seed
                       : arg == "--seeds" ? &seeds
                                          : nullptr;
        if (target && i + 1 < argc && ParseNumber(argv[i + 1], *target)) {
            ++i;
        } else if (arg == "--data-dir" && i + 1 < argc && *argv[i + 1]) {
            dir = argv[++i];
        } else {
            std::fprintf(stderr,
                         "monkey: bad argument '%s'\nusage: monkey [--events N] [--seed S] "
                         "[--seeds K] [--data-dir DIR]\n",
                         arg.c_str());
            return 2;
        }
    }

    const fs::path contentDir = BEXANI_CONTENT_DIR;
    scenes::GameContent content;
    if (const auto problems = kinds::LoadLevels(contentDir, nullptr, content); !problems.empty()) {
        std::fprintf(stderr, "monkey: the content does not load: %s\n",
                     content::Describe(problems[0]).c_str());
        return 1;
    }

    // The game's log lines are expected noise here; only the monkey's own lines matter.
    long logLines = 0;
    std::vector<std::string> lastLines;  // shown with a failure
    engine::SetLogSink([&](std::string_view line) {
        ++logLines;
        lastLines.emplace_back(line);
        if (lastLines.size() > 12) lastLines.erase(lastLines.begin());
    });
    Totals totals;
    const long perSeed = (events + seeds - 1) / seeds;
    long failedSeeds = 0;
    for (long s = seed; s < seed + seeds; ++s) {
        std::printf("monkey: seed %ld, %ld events\n", s, perSeed);
        std::fflush(stdout);
        fs::remove_all(dir);
        Monkey monkey(content, dir, static_cast<unsigned>(s));
        const bool held = monkey.Run(perSeed, totals);
        if (!held) {
            // Reported, and the next seed goes on: one run shows every seed that breaks.
            ++failedSeeds;
            std::printf("monkey: FAILED with seed %ld after %ld phases: %s\n", s, totals.phases,
                        monkey.failure.c_str());
            for (const auto& line : lastLines) std::printf("  log: %s\n", line.c_str());
        }
    }
    fs::remove_all(dir);
    std::printf(
        "monkey: %ld events, %ld phases, %ld restarts, %ld levels finished, %zu screens, %ld game "
        "log lines\n",
        totals.events, totals.phases, totals.restarts, totals.levelsFinished, totals.screens.size(),
        logLines);
    for (const auto& screen : totals.screens) std::printf("  screen %s\n", screen.c_str());
    return failedSeeds == 0 ? 0 : 1;
}
