#pragma once
// The levels the game ships, loaded as the game loads them, for the tests that play whole scenes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ads/ad_manager.h"
#include "ads/simulated_client.h"
#include "content_dir.h"
#include "engine/world.h"
#include "kinds/kinds.h"
#include "scenes/scenes.h"

namespace scenes {

inline ::testing::AssertionResult LoadShippedContent(GameContent& out) {
    const std::filesystem::path dir = BEXANI_CONTENT_DIR;
    const auto problems = kinds::LoadLevels(dir, nullptr, out);
    if (!problems.empty())
        return ::testing::AssertionFailure() << "the shipped levels in " << dir
                                             << " do not load: " << content::Describe(problems[0]);
    return ::testing::AssertionSuccess();
}

// The shipped levels' scenes registered in `world`, with a simulated advert network set by
// `adSettings` (as --ads takes them) standing in for the real one; `client` is that network.
inline ::testing::AssertionResult StartShippedScenes(engine::World& world, GameContent& content,
                                                     const char* adSettings,
                                                     ads::SimulatedAdClient*& client) {
    if (auto loaded = LoadShippedContent(content); !loaded) return loaded;
    client = &world.CreateObject("Adverts").AddComponent<ads::SimulatedAdClient>();
    std::string error;
    if (!client->settings.Parse(adSettings, &error))
        return ::testing::AssertionFailure() << "advert settings " << adSettings << ": " << error;
    ads::AdManager::client = client;
    RegisterScenes(world, content);
    return ::testing::AssertionSuccess();
}

}  // namespace scenes
