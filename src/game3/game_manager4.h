#pragma once
// One word-building level: its words and letters, its tiles and their appearance, and the found
// flags that the answer check keeps.
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/ui.h"

namespace shell {
class Controller;
}

namespace game3 {

class Dmas;
class LevelsController;

class GameManager4 final : public engine::Cloneable<GameManager4, engine::Behaviour> {
  public:
    static constexpr float kAppearSeconds = 0.04f;

    // --- authored ---
    std::vector<std::u16string> ReversedAnswer;  // the words, in selection order; word k owns row k
    std::u16string Kalima;                       // the level letters, one UTF-16 unit per tile
    std::vector<engine::ObjectRef> OgjectTransforms;  // nothing reads it
    std::vector<engine::ObjectRef> OgjectToMouve;     // the tiles, in tile order, hidden at first
    engine::SoundClip InstintiateSound, NajmaSound, scoreSound;  // nothing plays them
    engine::SoundClip CharacterSound;                            // once the last tile has appeared
    bool tashkeel = true;
    bool hinduNumbers = true;

    // --- built when the level first runs ---
    std::vector<std::u16string> NormaleAnswer;  // display forms of the words
    std::vector<int> DernierMot;                // nothing reads it
    std::vector<bool> BoolNormaleAnswer;        // word k has been found
    int allAnswersNumber = 0;
    std::vector<bool> used;  // nothing reads it
    int kamBool = 0;         // words found, as the last stage check counted them

    void Created() override;
    void Shown() override;
    void Hidden() override;
    void FirstRun() override;

    // Fills the answer arrays and the level controller's list of words still to find.
    void SetupAnswers();

    // Letter i of Kalima as a one-unit string, or "" past its end.
    std::u16string Letter(std::size_t i) const;
    bool Found(std::size_t k) const { return k < BoolNormaleAnswer.size() && BoolNormaleAnswer[k]; }

    // The answers are set up and the tiles have all appeared.
    bool ready() const { return hasRunFirst() && !appearing_ && appeared_ >= OgjectToMouve.size(); }
    bool appearing() const { return appearing_; }
    // Set by the level controller when it reports the level complete: a level completes once.
    bool completed = false;

    void RemapReferences(const engine::CloneMap& map) override;

  private:
    engine::Sequence Appear();

    engine::Ref<engine::SoundPlayer> source;
    engine::Ref<shell::Controller> controller;
    engine::Ref<LevelsController> levelsController;
    engine::Ref<Dmas> dmas;
    std::size_t appeared_ = 0;
    bool appearing_ = false;
    bool interrupted_ = false;
};

}  // namespace game3
