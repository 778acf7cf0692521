#include "game1/game1_solver.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/game1_content.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game1/game_manager.h"
#include "game1/levels_manager.h"
#include "game1/onmouve.h"
#include "kit/word_paths.h"
#include "shell/controller.h"

namespace game1 {

namespace {

struct TileView {
    engine::Vec2 centre;
    float size = 0;
    std::u16string letter;
    bool free = false;
};

constexpr std::size_t kPathsPerWord = 24;
constexpr float kEdgeMargin = 2;  // hit tests include a tile's edge; keep strokes off it

// Entering any other free lettered tile on the way would add its letter.
bool StrokeIsClear(const std::vector<TileView>& tiles, int from, int to) {
    const engine::Vec2 a = tiles[from].centre, b = tiles[to].centre;
    for (int t = 0; t < static_cast<int>(tiles.size()); ++t) {
        if (t == from || t == to || !tiles[t].free || tiles[t].letter.empty()) continue;
        const TileView& c = tiles[t];
        if (content::SegmentEntersSquare(a.x, a.y, b.x, b.y, c.centre.x, c.centre.y,
                                         c.size + 2 * kEdgeMargin))
            return false;
    }
    return true;
}

}  // namespace

std::vector<std::vector<engine::Vec2>> PlanSwipes(engine::World& world) {
    auto* manager = world.FindObjectOfType<LevelsManager>();
    if (!manager) {
        engine::Log("game 1 player: no game 1 panel is shown");
        return {};
    }
    GameManager* holder = manager->CurrentLevel();
    if (!holder) {
        engine::Log("game 1 player: game 1 level " +
                    std::to_string(shell::Controller::IndexLevelInGame1) + " is not shown");
        return {};
    }
    if (holder->dealt() < static_cast<int>(holder->OgjectToMouve.size())) return {};

    std::vector<TileView> tiles;
    for (auto& ref : holder->OgjectToMouve) {
        engine::Object* tile = ref.get();
        auto* swipe = tile ? tile->GetComponent<onmouve>() : nullptr;
        if (!swipe || !tile->activeInHierarchy()) continue;
        const engine::Vec3 scale = tile->lossyScale();
        TileView view;
        view.centre = tile->position().xy();
        view.size = std::max(tile->size.x * std::abs(scale.x), tile->size.y * std::abs(scale.y));
        if (auto* label = swipe->thisCharacter.get()) view.letter = label->text;
        view.free = !swipe->CharactersBlocked;
        tiles.push_back(std::move(view));
    }
    kit::WordBoard board;
    for (const TileView& tile : tiles) {
        board.centres.push_back(tile.centre);
        board.letters.push_back(tile.free ? tile.letter : std::u16string());
    }
    board.canStep = [&tiles](int from, int to) { return StrokeIsClear(tiles, from, to); };
    return kit::PlanWordPaths(board, manager->lliB9a, kPathsPerWord, [](const std::string& word) {
        engine::Log("game 1 player: no swipe spells \"" + word + "\" on the free tiles");
    });
}

}  // namespace game1
