#pragma once
// A letter tile of the word-building game. Pressing a tile starts a selection; each tile entered
// while the finger is down joins it, grows and draws a line from the tile before; the release hands
// the selection to the level controller and puts every tile of it back to normal at once.
#include <string>

#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/ui.h"
#include "game3/game3_state.h"

namespace game3 {

class LevelsController;

class onmouve4 final : public engine::Cloneable<onmouve4, engine::Behaviour> {
  public:
    static constexpr float kGrow = 0.2f;

    // --- per tile ---
    int Number = 0;  // authored, then the number of the tile position each re-deal lands it on
    bool Selected = false;
    bool Colored = false;  // nothing reads it
    bool Scaled = false;
    engine::Ref<engine::Label> thisCharacter;  // authored: the tile's letter label
    engine::SoundClip clikk;

    // --- shared by every tile ---
    static inline bool& ismouved = Shared().swipe.ismouved;
    static inline int& indexEnter = Shared().swipe.indexEnter;
    static inline std::u16string& SelectionedCharacter = Shared().swipe.SelectionedCharacter;
    static inline std::u16string& AllSelectionedCharacter = Shared().swipe.AllSelectionedCharacter;

    bool HandlesPointer() const override { return true; }
    void PointerDown() override { Down(); }
    void PointerEnter() override { Enter(); }
    void PointerUp() override { Up(); }

    void FirstRun() override;

    void Down();
    void Enter();
    void Up();

    // The letter the tile shows now ("" without a label).
    std::u16string Letter() const;
    void RemapReferences(const engine::CloneMap& map) override;

  private:
    LevelsController* Controller();
    void Enlarge();
    void Play(const engine::SoundClip& clip);

    engine::Ref<engine::Image> image;  // nothing uses it
    engine::Ref<LevelsController> levelsController;
    engine::Ref<engine::SoundPlayer> source;
};

}  // namespace game3
