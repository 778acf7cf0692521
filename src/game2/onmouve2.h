#pragma once
// A letter cell of the grid puzzle. Pressing a free cell starts a selection; every free cell the
// finger enters joins it in the current word colour; the release hands the letters to the level
// manager, which keeps a right word marked and undoes a wrong one.
#include <string>

#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/ui.h"
#include "game2/game2_state.h"

namespace game2 {

class LevelManager2;
class GameManager2;

class onmouve2 final : public engine::Cloneable<onmouve2, engine::Behaviour> {
  public:
    // --- authored ---
    int Number = 0;                            // names its lines and its flying character
    engine::Ref<engine::Label> thisCharacter;  // the cell's letter ("" for a blank position)
    engine::SoundClip clikk;

    // --- state ---
    engine::Ref<engine::Image> image;
    bool Selected = false;
    bool Colored = false;
    bool Scaled = false;  // only ever cleared here (DeScale)
    engine::Ref<LevelManager2> levelManager2;
    engine::Ref<engine::SoundPlayer> source;

    // --- shared by every cell ---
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

    // The marked look: outline in `colour`, no shadow; and back.
    void Mark(engine::Color colour);
    void Unmark();
    std::u16string Letter() const;
    void RemapReferences(const engine::CloneMap& map) override;

  private:
    LevelManager2* Manager();
    // The answer holder of the level this cell belongs to.
    GameManager2* Level() const;
    void Click();
};

}  // namespace game2
