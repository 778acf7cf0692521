#pragma once
// Builders for the coins and hints: the balance with the hint, the hint button of each game panel,
// the coin counter, the offer of coins leading to the reward-coins panel, and the store links.
// Each opens its own build scope, so authored fields are set before the behaviours wake.
#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/render.h"

namespace engine {
class World;
}  // namespace engine

namespace kit {
struct PuzzleKind;
}  // namespace kit

namespace economy {

class AideDisplayer;
class AdsManager;
class detedter;
class pointsManager;

inline constexpr int kStartCoins = 100;     // the balance at every start of the app
inline constexpr int kCoinsPerAdvert = 20;  // flying coins in one payment: one hint's worth

// The balance and the hint, on an object under `parent`. Put it where it is shown during play
// (the panel holding the game panels): its per-frame rule follows which game is on screen.
AideDisplayer& BuildAideDisplayer(engine::World& world, engine::Object& parent,
                                  engine::Object* game1, engine::Object* game2,
                                  engine::Object* game3, int startCoins = kStartCoins);

// A coin counter centred at `position` under `parent`: shows the balance and counts every flying
// coin that reaches it. `colour` is the number's: the dark gold reads on light cards.
detedter& BuildCoinCounter(engine::World& world, engine::Object& parent, AideDisplayer& aide,
                           engine::Vec2 position, float height = 56,
                           engine::Color colour = engine::Color::Bytes(244, 183, 64));

// The four store-page buttons in a row centred at `position` under `parent`; returns the row.
engine::Object& BuildLinkButtons(engine::World& world, engine::Object& parent, AideDisplayer& aide,
                                 engine::Vec2 position);

struct BuyCoins {
    engine::Object* offer = nullptr;   // PanelBuyCoins
    engine::Object* reward = nullptr;  // the reward-coins panel
    pointsManager* points = nullptr;
    detedter* counter = nullptr;  // where the flying coins go
};
// The offer of coins (PanelBuyCoins, with the store links as the aide's PacksPanel) and the
// reward-coins panel with its counter and flying coins: two hidden full-screen panels under
// `parent` (centred on the canvas). Make them the last children of the scene's root so they draw
// above everything and can open wherever the player is when coins are paid.
BuyCoins BuildBuyCoinsPanel(engine::World& world, engine::Object& parent, AideDisplayer& aide);

// The hint button (with AdsManager) and a coin counter on `gamePanel`, of `kind`, in the strip of
// its level manager's hint controls. Build the game panel first.
AdsManager& BuildHintButton(engine::World& world, engine::Object& gamePanel,
                            const kit::PuzzleKind& kind, AideDisplayer& aide,
                            engine::Object& panelBuyCoins);

}  // namespace economy
