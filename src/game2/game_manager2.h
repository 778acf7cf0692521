#pragma once
// The answer holder of one grid level: its up to six words and their pictures, the deal-in of its
// cells, and the completion report.
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/ui.h"

namespace shell {
class Controller;
}

namespace game2 {

class LevelManager2;

class GameManager2 final : public engine::Cloneable<GameManager2, engine::Behaviour> {
  public:
    static constexpr float kDealSeconds = 0.04f;
    static constexpr int kSlots = 6;

    // --- authored ---
    // The words in the order their cells are selected; "" for a slot the level does not use.
    std::u16string ReversedAnswer1, ReversedAnswer2, ReversedAnswer3, ReversedAnswer4,
        ReversedAnswer5, ReversedAnswer6;
    int allAnswersNumber = 0;
    std::vector<engine::ObjectRef> OgjectTransforms;  // the cells' places
    std::vector<engine::ObjectRef> OgjectToMouve;     // the cells, dealt onto their places
    engine::SoundClip InstintiateSound;

    // --- bound at the end of the deal-in ---
    engine::ObjectRef Image1, Image2, Image3, Image4, Image5, Image6;
    std::vector<std::u16string> LLiBa9i;  // words not found yet, in slot order; the hint shows
                                          // the first
    bool go = false;                      // the completion report is armed

    void FirstRun() override;
    void Shown() override;
    void Hidden() override { dealing_ = false; }
    void Update() override;

    // The deal-in; its two arguments are not used.
    engine::Sequence Wait(std::u16string sceneName, float seconds);
    void FindImages();

    // Slot 1..6.
    const std::u16string& Answer(int slot) const;
    engine::ObjectRef& Image(int slot);

    // The cells are on their places and the pictures are bound.
    bool dealtIn() const { return dealDone_; }
    int dealt() const { return dealt_; }

    void RemapReferences(const engine::CloneMap& map) override;

  private:
    engine::Ref<engine::SoundPlayer> source;
    engine::Ref<shell::Controller> controller;
    engine::Ref<LevelManager2> levelManager2;
    int dealt_ = 0;
    bool dealing_ = false;
    bool dealDone_ = false;
};

}  // namespace game2
