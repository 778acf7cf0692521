#pragma once
// A letter tile of the word swipe. Pressing a tile starts a swipe; every tile entered while the
// finger is down adds its letter to the selection shared by all tiles; the release on the first
// tile checks the selection against the level's words.
#include <string>

#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/ui.h"
#include "game1/game1_state.h"

namespace game1 {

class LevelsManager;

class onmouve final : public engine::Cloneable<onmouve, engine::Behaviour> {
  public:
    // Swipe colours by the number of words already found, so each found word has its own.
    // Opaque and light: the dark letters must read on each.
    static constexpr engine::Color kWordColours[6] = {
        engine::Color::Bytes(255, 236, 110), engine::Color::Bytes(255, 150, 215),
        engine::Color::Bytes(140, 196, 255), engine::Color::Bytes(110, 235, 180),
        engine::Color::Bytes(170, 240, 130), engine::Color::Bytes(200, 215, 214),
    };
    static constexpr engine::Color kBlankColour{0.25490198f, 0.1764706f, 0.36862746f, 0};
    static constexpr float kGrow = 0.05f;
    static constexpr float kHighlightDistance = 100;

    // --- shared by every tile ---
    static inline int& indexEnter = Shared().swipe.indexEnter;
    static inline bool& ismouved = Shared().swipe.ismouved;
    static inline std::u16string& SelectionedCharacter = Shared().swipe.SelectionedCharacter;
    static inline std::u16string& AllSelectionedCharacter = Shared().swipe.AllSelectionedCharacter;
    static inline float& timer = Shared().swipe.timer;
    static inline bool& yesTimer = Shared().swipe.yesTimer;

    // --- per tile ---
    bool CurseurEntre = false;
    bool CharactersBlocked = false;
    engine::Ref<engine::Label> thisCharacter;  // authored: the tile's letter ("" for a blank)
    engine::SoundClip clikk;
    int scale = 0;
    float speed = 500;  // kept for the scene; nothing reads it
    std::u16string xx;  // kept for the scene; nothing reads it

    bool HandlesPointer() const override { return true; }
    void PointerDown() override { Down(); }
    void PointerEnter() override { Enter(); }
    void PointerUp() override { Up(); }

    void FirstRun() override;
    void Update() override;

    void Down();
    void Enter();
    void Up();

    bool HasLetter() const;
    // White with a letter, the blank colour without.
    engine::Color RestingColour() const;
    float pointerDistance() const { return distance; }

    void RemapReferences(const engine::CloneMap& map) override;

  private:
    static bool SelectionIsALevelWord();
    void Grow(float by);
    // The swipe colour for the words found so far (the blank colour for a tile without a letter).
    void Highlight();

    engine::Ref<engine::Image> image;
    float distance = 0;
    engine::Ref<engine::SoundPlayer> source;
    engine::Ref<engine::Label> za;
    engine::Ref<LevelsManager> levelsManager;
};

}  // namespace game1
