// Progress survives a kill at any moment: a child process plays the first levels on the real
// SQLite store and is killed right after its k-th write reached the disk, for every k. The store
// it leaves must be consistent, never behind the state before that write, and the game started on
// it again must still finish its levels.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ads/ad_manager.h"
#include "ads/simulated_client.h"
#include "engine/shared_state.h"
#include "engine/store.h"
#include "engine/world.h"
#include "kinds/kinds.h"
#include "scenes/autoplay.h"
#include "scenes/scenes.h"
#include "scenes/shipped_content.h"
#include "shell/controller.h"

namespace {

namespace fs = std::filesystem;
using shell::Controller;

const char* const kKeys[] = {"ARABARA", "ARABA1", "ARABA2", "ARABA4", "SCORA", "FORSA"};
constexpr int kLevels = 3;  // one level of each kind

using State = std::map<std::string, int32_t>;

State Read(engine::KeyValueStore& store) {
    State state;
    for (const char* key : kKeys) state[key] = store.GetInt(key);
    return state;
}

std::string Show(const State& state) {
    std::string out;
    for (auto& [key, value] : state) out += key + "=" + std::to_string(value) + " ";
    return out;
}

// Forwards to a real store and calls `after` with the number of each write once it is made.
class CountingStore final : public engine::KeyValueStore {
  public:
    CountingStore(std::unique_ptr<engine::KeyValueStore> inner, std::function<void(int)> after)
        : inner_(std::move(inner)), after_(std::move(after)) {}
    int32_t GetInt(std::string_view key) override { return inner_->GetInt(key); }
    bool HasKey(std::string_view key) override { return inner_->HasKey(key); }
    void SetInt(std::string_view key, int32_t value) override {
        inner_->SetInt(key, value);
        after_(++writes_);
    }
    void SetInts(std::span<const engine::KeyValue> writes) override {
        inner_->SetInts(writes);
        after_(++writes_);
    }
    bool Durable() override { return inner_->Durable(); }
    void Flush() override { inner_->Flush(); }
    std::string Problem() override { return inner_->Problem(); }
    engine::KeyValueStore& inner() { return *inner_; }

  private:
    std::unique_ptr<engine::KeyValueStore> inner_;
    std::function<void(int)> after_;
    int writes_ = 0;
};

class KillTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(scenes::LoadShippedContent(content_));
        dir_ = fs::temp_directory_path() / ("bexani-kill-" + std::to_string(getpid()));
        fs::remove_all(dir_);
    }
    void TearDown() override {
        ads::AdManager::client = nullptr;
        engine::ResetSharedState();
        fs::remove_all(dir_);
    }

    // Plays until general level `until` is reached; true if the built-in player got there.
    bool PlayUntil(std::unique_ptr<engine::KeyValueStore> store, int until) {
        engine::ResetSharedState();
        engine::World world;
        const int from = store->GetInt("ARABARA");
        if (from >= until) return true;
        world.SetStore(std::move(store));
        auto& client = world.CreateObject("Adverts").AddComponent<ads::SimulatedAdClient>();
        ads::AdManager::client = &client;
        scenes::RegisterScenes(world, content_);
        world.LoadSceneNow("Menu");
        scenes::AutoPlayer player(until - from);
        for (long frame = 0; frame < 60L * 60 * 10 && !player.finished(); ++frame)
            world.Step(1.f / 60.f, player.NextFrame(world));
        world.store().Flush();
        ads::AdManager::client = nullptr;
        // Said here: in a child process only the exit status reaches the test.
        if (!player.finished() || player.failed())
            std::fprintf(stderr, "the built-in player stopped after %ld frames: %s\n",
                         static_cast<long>(world.frameCount()),
                         player.finished() ? player.message().c_str() : "out of frames");
        return player.finished() && !player.failed();
    }

    // Runs `body` in a child process; its exit status, or 128 + the signal that ended it.
    static int InChild(const std::function<int()>& body) {
        const pid_t pid = fork();
        if (pid == 0) _exit(body());
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    }

    scenes::GameContent content_;
    fs::path dir_;
};

TEST_F(KillTest, AKillAfterAnyWriteLeavesAConsistentStoreTheGameCanGoOnFrom) {
    // The same play in memory: the state after each write.
    std::vector<State> after{State{}};
    for (const char* key : kKeys) after[0][key] = 0;
    {
        auto memory = std::make_unique<engine::MemoryStore>();
        engine::MemoryStore* held = memory.get();
        auto counting = std::make_unique<CountingStore>(std::move(memory),
                                                        [&](int) { after.push_back(Read(*held)); });
        ASSERT_TRUE(PlayUntil(std::move(counting), kLevels));
    }
    const int total = static_cast<int>(after.size()) - 1;
    ASSERT_GT(total, kLevels);
    ASSERT_EQ(after.back().at("ARABARA"), kLevels);

    for (int k = 1; k <= total; ++k) {
        SCOPED_TRACE("killed after write " + std::to_string(k) + " of " + std::to_string(total));
        fs::remove_all(dir_);
        const fs::path path = dir_ / "progress.db";
        const int status = InChild([&] {
            engine::KeyValueStore* real = nullptr;
            auto real_store = engine::OpenSqliteStore(path);
            real = real_store.get();
            auto store = std::make_unique<CountingStore>(std::move(real_store), [&](int n) {
                if (n < k) return;
                real->Flush();  // the k-th write is on disk; nothing after it is
                raise(SIGKILL);
            });
            PlayUntil(std::move(store), kLevels);
            return 3;  // never killed
        });
        ASSERT_EQ(status, 128 + SIGKILL);

        // What the next launch finds, read as the game reads it.
        State found;
        {
            auto reopened = engine::OpenSqliteStore(path);
            found = Read(*reopened);
        }
        EXPECT_EQ(found, after[k]) << "found " << Show(found) << "; expected " << Show(after[k]);
        for (const kit::PuzzleKind* kind : kinds::All())
            EXPECT_EQ(found.at(*kind->levelIndexKey),
                      Controller::ExpectedIndexAfter(kinds::All(), *kind, found.at("ARABARA")))
                << Show(found);
        EXPECT_LE(found.at("FORSA"), found.at("SCORA")) << Show(found);
        for (const char* key : kKeys) EXPECT_GE(found.at(key), after[k - 1].at(key)) << key;

        // The game started again on what was left finishes the same levels.
        const int resumed =
            InChild([&] { return PlayUntil(engine::OpenSqliteStore(path), kLevels) ? 0 : 1; });
        EXPECT_EQ(resumed, 0);
        auto final_store = engine::OpenSqliteStore(path);
        EXPECT_EQ(final_store->GetInt("ARABARA"), kLevels);
        if (::testing::Test::HasFailure()) break;  // one broken boundary says enough
    }
}

}  // namespace
