#pragma once
// The coin balance and the hint: shows, for 4 seconds, a word still missing in the level of the
// game on screen, for 20 coins. Also the links to the store pages.
#include <array>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/ui.h"

namespace shell {
class Controller;
}

namespace kit {
struct PuzzleKind;
}  // namespace kit

namespace economy {

class AideDisplayer final : public engine::Cloneable<AideDisplayer, engine::Behaviour> {
  public:
    static constexpr int kHintPrice = 20;
    static constexpr float kHideSeconds = 4;
    static constexpr const char* kHideCall = "HideIt";
    // The balance in the store; a missing key leaves the authored start balance.
    static constexpr const char* kCoinsKey = "COINS";

    // --- authored ---
    int Coins = 0;  // the balance: the authored start until the store holds one
    engine::ObjectRef Game1, Game2, Game3;
    engine::SoundClip clip;
    // Where the hint word is written: the label of the hint display of the game on screen
    // (DisplayerAideGame1..3, when authored) or this one.
    engine::Ref<engine::Label> DisplayerAide;
    engine::Ref<engine::Label> DisplayerAideGame1, DisplayerAideGame2, DisplayerAideGame3;
    bool tashkeel = true;
    bool hinduNumbers = true;
    engine::ObjectRef PacksPanel;          // shown exactly while game 3 is not on screen
    engine::ObjectRef DisplayerAidePanel;  // nothing uses it

    void FirstRun() override;
    void Update() override;

    // Shows the hint for the game on screen and takes 20 coins; the caller tests the balance.
    void InplementAide();
    // The timed call "HideIt", 4 seconds after each hint.
    void HideIt();

    void UrlQadrol();
    void UrlBexani();
    void UrlFenwit3adia();
    void UrlFenwitPhotos();

    // 1, 2 or 3: the game kind on screen, tested in the order 2, 1, 3; 0 for none.
    int GameOnScreen() const;
    // Adds coins, stopping at the largest balance instead of overflowing.
    void AddCoins(int count);

    void RemapReferences(const engine::CloneMap& map) override;

  private:
    // Reads the stored balance once, the first time it is needed.
    void LoadCoins();
    // Writes the balance to the store when it differs from what was written last.
    void SaveCoins();
    // Shows the hint for `kind` on its panel; false (with a log line) when it cannot.
    bool Hint(const kit::PuzzleKind& kind);
    // The panel of game `kind` (1 to 3), or nullptr.
    engine::Object* Panel(int kind) const;
    // Writes `word` into the label for game `kind`; false (with a log line) when there is none.
    bool Write(int kind, const std::u16string& word);

    engine::Ref<engine::SoundPlayer> source;
    engine::Ref<shell::Controller> controller;  // nothing reads it
    bool coinsLoaded_ = false;
    int coinsStored_ = 0;
};

// Authored hint data; nothing reads or writes it.
class AideNot final : public engine::Cloneable<AideNot, engine::Behaviour> {
  public:
    std::vector<std::u16string> Aide;
    bool AidePossible = false;
};

}  // namespace economy
