#pragma once
// The answer holder of one game 1 level: its four or five words, its tile places and tiles, the
// deal-in, and the completion report.
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/ui.h"
#include "game1/game1_state.h"

namespace game1 {

class LevelsManager;

class GameManager final : public engine::Cloneable<GameManager, engine::Behaviour> {
  public:
    static constexpr float kDealSeconds = 0.04f;

    // --- authored ---
    std::u16string TrueAnswer1, TrueAnswer2, TrueAnswer3, TrueAnswer4, TrueAnswer5;  // 5: "" in a
                                                                                     // 4-word level
    std::vector<engine::ObjectRef> OgjectTransforms;  // the tiles' places
    std::vector<engine::ObjectRef> OgjectToMouve;     // the tiles, dealt onto their places
    engine::SoundClip click;
    bool tashkeel = true;
    bool hinduNumbers = true;

    std::vector<std::u16string> TrueAnswerA;  // display forms of the words
    int allAnswersNumber = 0;

    // The shown level's words, copied every frame for the tiles' check.
    static inline std::u16string& TrueAnswer11 = Shared().answers.TrueAnswer11;
    static inline std::u16string& TrueAnswer22 = Shared().answers.TrueAnswer22;
    static inline std::u16string& TrueAnswer33 = Shared().answers.TrueAnswer33;
    static inline std::u16string& TrueAnswer44 = Shared().answers.TrueAnswer44;
    static inline std::u16string& TrueAnswer55 = Shared().answers.TrueAnswer55;

    void FirstRun() override;
    void Shown() override;
    void Hidden() override { dealing_ = false; }
    void Update() override;

    // Fills the level manager's word lists with this level's words.
    void setupThrueAnswerA();
    void shareWords();
    // The deal-in; its two arguments are not used.
    engine::Sequence Wait(std::u16string sceneName, float seconds);

    // True until the level's completion has been reported.
    bool reportPending() const { return go; }
    // Number of tiles already on their places.
    int dealt() const { return dealt_; }
    void RemapReferences(const engine::CloneMap& map) override;

  private:
    engine::Ref<engine::SoundPlayer> source;
    engine::Ref<LevelsManager> levelsManager;
    bool go = true;
    int dealt_ = 0;
    bool dealing_ = false;
};

}  // namespace game1
