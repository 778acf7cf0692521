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
    // Where the hint word is written: the label on the hint card of the kind on screen, when its
    // card has one, or this one.
    engine::Ref<engine::Label> DisplayerAide;
    bool tashkeel = true;
    bool hinduNumbers = true;
    engine::ObjectRef PacksPanel;          // shown exactly while no kind that hides it is shown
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

    // The kind whose panel (of Game1..Game3) is on screen, the lowest hint rank first; nullptr
    // for none.
    const kit::PuzzleKind* KindOnScreen() const;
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
    // Of Game1..Game3, the panel of `kind`, or nullptr.
    engine::Object* Panel(const kit::PuzzleKind& kind) const;
    // Writes `word` into the label for `kind` on `panel`; false (with a log line) when there is
    // none.
    bool Write(const kit::PuzzleKind& kind, engine::Object& panel, const std::u16string& word);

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
