// Time to make one generated level of each kind from the shipped word data: the game makes one
// when a panel sets up a level past the authored ones, so this is a hitch the player could feel.
// The index runs on through the levels, so the figure is over many different levels.
#include <benchmark/benchmark.h>

#include <memory>

#include "content/game_content.h"
#include "content_dir.h"
#include "kinds/kinds.h"

namespace {

// The generator the game would make from the shipped levels and word list; null when they do
// not load.
const content::LevelGenerator* Generator() {
    static const std::unique_ptr<content::GameContent> shipped = [] {
        const std::filesystem::path dir = BEXANI_CONTENT_DIR;
        auto content = std::make_unique<content::GameContent>();
        if (!kinds::LoadLevels(dir, nullptr, *content).empty())
            return std::unique_ptr<content::GameContent>();
        auto words = content::LoadWordList(dir / "words");
        if (!words.ok()) return std::unique_ptr<content::GameContent>();
        content->words = std::move(*words.content);
        return content;
    }();
    return shipped ? &shipped->supply().generator() : nullptr;
}

// `Make` is the generator's maker for one kind.
template <auto Make>
void BM_GenerateLevel(benchmark::State& state) {
    const auto* generator = Generator();
    if (!generator) {
        state.SkipWithError("the shipped levels or word list do not load");
        return;
    }
    // One level per repetition, so the median is the median level; the index goes on between
    // repetitions.
    static int index = 0;
    long made = 0;
    for (auto _ : state) {
        const bool ok = (generator->*Make)(index).has_value();
        made += ok;
        benchmark::DoNotOptimize(ok);
        index = (index + 1) % 3000;
    }
    if (made != state.iterations()) state.SkipWithError("the generator made no level");
}

// The word data is indexed once, when the "All" scene first asks for a generated level.
void BM_IndexWordData(benchmark::State& state) {
    const auto* generator = Generator();
    if (!generator) {
        state.SkipWithError("the shipped levels or word list do not load");
        return;
    }
    for (auto _ : state) {
        content::LevelGenerator fresh(generator->data());
        benchmark::DoNotOptimize(fresh.game3Sets());
    }
}

}  // namespace

BENCHMARK(BM_GenerateLevel<&content::LevelGenerator::Game1>)
    ->Name("GenerateLevel/word_swipe")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(300)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_GenerateLevel<&content::LevelGenerator::Game2>)
    ->Name("GenerateLevel/grid")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(300)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_GenerateLevel<&content::LevelGenerator::Game3>)
    ->Name("GenerateLevel/word_building")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(300)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_IndexWordData)->Unit(benchmark::kMillisecond);
