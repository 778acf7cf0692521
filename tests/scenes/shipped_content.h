#pragma once
// The levels the game ships, loaded as the game loads them, for the tests that play whole scenes.
#include <gtest/gtest.h>

#include <filesystem>

#include "content/game1_content.h"
#include "content/game2_content.h"
#include "content/game3_content.h"
#include "content_dir.h"
#include "scenes/scenes.h"

namespace scenes {

inline ::testing::AssertionResult LoadShippedContent(GameContent& out) {
    const std::filesystem::path dir = BEXANI_CONTENT_DIR;
    auto g1 = content::LoadGame1(dir / "game1.json");
    auto g2 = content::LoadGame2(dir / "game2.json");
    auto g3 = content::LoadGame3(dir / "game3.json");
    if (!g1.ok() || !g2.ok() || !g3.ok())
        return ::testing::AssertionFailure() << "the shipped levels in " << dir << " do not load";
    out.game1 = *g1.content;
    out.game2 = *g2.content;
    out.game3 = *g3.content;
    return ::testing::AssertionSuccess();
}

}  // namespace scenes
