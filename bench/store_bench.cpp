// Cost of the progress store on a real file: every SetInt waits for the disk (synchronous=FULL).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/store.h"

namespace {

namespace fs = std::filesystem;

// A fresh store file in its own temp folder, removed afterwards.
class BenchStore {
  public:
    explicit BenchStore(const char* name)
        : dir_(fs::temp_directory_path() /
               ("store_bench-" + std::to_string(getpid()) + "-" + name)) {
        // A folder left by an earlier process with the same id is cleared, so the benchmark starts
        // with no saved keys.
        fs::remove_all(dir_);
        store_ = engine::OpenSqliteStore(dir_ / "progress.db");
    }
    ~BenchStore() {
        // Members are destroyed only after this body ends, so the store is reset here to let go of
        // its file before the folder is removed.
        store_.reset();
        std::error_code ec;
        // This overload reports a failure in ec instead of throwing, and a throw out of a
        // destructor would end the process.
        fs::remove_all(dir_, ec);
    }
    engine::KeyValueStore& operator*() { return *store_; }

  private:
    fs::path dir_;
    std::unique_ptr<engine::KeyValueStore> store_;
};

// Keys shaped like the game's: a few hundred levels' worth.
std::vector<std::string> Keys(int count) {
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) keys.push_back("level." + std::to_string(i) + ".stars");
    return keys;
}

void BM_SqliteSetInt(benchmark::State& state) {
    engine::RecordingLog quiet;
    BenchStore store("set");
    const auto keys = Keys(static_cast<int>(state.range(0)));
    // The counter picks the key and is also the value: with 500 keys, step 0 writes 0 to the first
    // key and step 500 writes 500 to it, so successive writes to a key differ.
    size_t i = 0;
    for (auto _ : state) {
        (*store).SetInt(keys[i % keys.size()], static_cast<int32_t>(i));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
// Waiting for the disk is not CPU time, so wall time sets the iterations and the rate.
BENCHMARK(BM_SqliteSetInt)->Arg(1)->Arg(500)->UseRealTime();

void BM_SqliteGetInt(benchmark::State& state) {
    engine::RecordingLog quiet;
    BenchStore store("get");
    const auto keys = Keys(500);
    // Filled before the timed loop, so the writes stay out of the result and the lookups find
    // their keys.
    for (size_t i = 0; i < keys.size(); ++i) (*store).SetInt(keys[i], static_cast<int32_t>(i));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize((*store).GetInt(keys[i % keys.size()]));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteGetInt);

void BM_SqliteGetIntMissing(benchmark::State& state) {
    engine::RecordingLog quiet;
    BenchStore store("missing");
    (*store).SetInt("present", 1);
    for (auto _ : state) benchmark::DoNotOptimize((*store).GetInt("level.999.stars"));
}
BENCHMARK(BM_SqliteGetIntMissing);

// Same keys and same cycling as BM_SqliteGetInt, so the two can be compared.
void BM_MemoryGetInt(benchmark::State& state) {
    engine::MemoryStore store;
    const auto keys = Keys(500);
    for (size_t i = 0; i < keys.size(); ++i) store.SetInt(keys[i], static_cast<int32_t>(i));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.GetInt(keys[i % keys.size()]));
        ++i;
    }
}
BENCHMARK(BM_MemoryGetInt);

}  // namespace
