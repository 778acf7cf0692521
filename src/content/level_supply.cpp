/*
 * Answers each request from that kind's authored levels while the index falls among them, and
 * sends later ones to one shared generator. That generator is built from words_ and cellSize_ on
 * first need, so play within the authored levels does not pay for it.
 */
#include "content/level_supply.h"

namespace content {

namespace {
// With no authored levels this falls back to 160, the same as LevelGenerator's default.
float CellSizeOf(const Game2Content& content) {
    return content.levels.empty() ? 160.f : content.levels.front().cellSize;
}

template <class Level, class Generate>
std::optional<Level> Take(const std::vector<Level>& authored, int index, Generate generate) {
    if (index < 0) return std::nullopt;
    // With 10 authored levels, index 9 is the last of them and index 12 becomes generated level 2.
    const auto count = static_cast<int>(authored.size());
    if (index < count) return authored[static_cast<std::size_t>(index)];
    return generate(index - count);
}
}  // namespace

// grid2_ and cellSize_ read the member game2_, since the parameter has been moved from by then;
// game2_ must therefore stay declared before them.
LevelSupply::LevelSupply(Game1Content game1, Game2Content game2, Game3Content game3, WordData words)
    : game1_(std::move(game1)),
      game2_(std::move(game2)),
      game3_(std::move(game3)),
      words_(std::move(words)),
      grid2_(GridOf(game2_)),
      cellSize_(CellSizeOf(game2_)) {}

const LevelGenerator& LevelSupply::generator() const {
    // Levels may be made ahead on another thread.
    std::call_once(generatorMade_,
                   [&] { generator_ = std::make_unique<const LevelGenerator>(words_, cellSize_); });
    return *generator_;
}

bool LevelSupply::Generated1(int index) const {
    return index >= static_cast<int>(game1_.levels.size());
}

bool LevelSupply::Generated2(int index) const {
    return index >= static_cast<int>(game2_.levels.size());
}

bool LevelSupply::Generated3(int index) const {
    return index >= static_cast<int>(game3_.levels.size());
}

std::optional<Game1Level> LevelSupply::Game1(int index) const {
    return Take(game1_.levels, index, [&](int i) { return generator().Game1(i); });
}

std::optional<Game2Level> LevelSupply::Game2(int index) const {
    return Take(game2_.levels, index, [&](int i) { return generator().Game2(i); });
}

std::optional<Game3Level> LevelSupply::Game3(int index) const {
    return Take(game3_.levels, index, [&](int i) { return generator().Game3(i); });
}

}  // namespace content
