#pragma once
// Game 1's level manager, on the game 1 panel: sets up the current level, records the words found,
// shows a found-word button and a score point per word, and reports the completed level.
#include <functional>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/ui.h"
#include "game1/game1_state.h"

namespace shell {
class Controller;
}
namespace progression {
class AdmobNative;
}

namespace game1 {

class GameManager;

class LevelsManager final : public engine::Cloneable<LevelsManager, engine::Behaviour> {
  public:
    static constexpr float kSuccessDelay = 2;

    // --- authored ---
    engine::ObjectRef BJPanel;
    engine::ObjectRef Questionanel;
    engine::ObjectRef DisplayerAidePanel;  // the hint display
    engine::ObjectRef AidePanel;
    std::vector<engine::ObjectRef> RawPanel;         // one per level
    std::vector<engine::Ref<engine::RawImage>> Raw;  // one per level
    std::vector<engine::ObjectRef> Levels;           // the level objects
    std::vector<engine::ObjectRef> TrueAnswerBtn;    // found-word buttons
    std::vector<engine::ObjectRef> scorePoints;      // score point stars
    engine::SoundClip InstintiateSound;
    engine::SoundClip scoreSound;
    engine::ObjectRef ScoreGeneraleInGameTransform;
    engine::Ref<engine::Label> ScoreGeneraleInGame;
    engine::Ref<engine::Label> LevelNumberInGame;
    bool tashkeel = true;
    bool hinduNumbers = true;
    // When set, levels are built on set-up: it builds level `index`'s objects into Levels,
    // RawPanel and Raw and says whether there is such a level; a retired level's objects are
    // destroyed.
    std::function<bool(LevelsManager&, int index)> BuildLevelAt;
    // When set, starts making the content of level `index` ahead of its set-up (a generated one
    // off the frame) and says whether it is made; BuildLevelAt then takes it as made.
    std::function<bool(int index)> MakeLevelAhead;

    // --- the current level ---
    std::vector<std::u16string> answersInversed;  // its words as authored
    std::vector<std::u16string> answersNormal;    // found words, display form, in finding order
    std::vector<std::u16string> lliB9a;           // words not yet found; the hint shows the first

    // --- shared ---
    static inline int& firstTime = Shared().levels.firstTime;
    static inline std::u16string& textToShare = Shared().levels.textToShare;
    static inline int& allAnswersNumberToPartage = Shared().levels.allAnswersNumberToPartage;
    static inline bool& AnswerIsTrue = Shared().levels.AnswerIsTrue;
    static inline bool& WordIsComplet = Shared().levels.WordIsComplet;
    static inline int& indexCorrectAnswer =
        Shared().levels.indexCorrectAnswer;  // words found in the current level
    static inline int& CorrectAnswerIs = Shared().levels.CorrectAnswerIs;
    static inline bool& RequestForRemoveAnswers = Shared().levels.RequestForRemoveAnswers;

    void Shown() override;
    void FirstRun() override;
    void Update() override;

    // Sets up the level at IndexLevelInGame1.
    void LevelManager();
    // Records the word the finished swipe spelled, if it is one of the level's.
    void verificationAnswers();
    // Schedules the success panel.
    void BeforSucces1();
    void after();
    void AnswerButtonManager();

    // Reached through its kind (kit::PuzzleKind): the success panel retires a finished level
    // and sets up the next.
    // A level built on set-up is destroyed with it, or, given `leftovers`, its objects are
    // handed there for the caller to destroy.
    void RetireLevel(int index, std::vector<engine::ObjectRef>* leftovers = nullptr);
    // The current level made ahead of SetUpLevel, a step a call: its content, then its objects
    // (hidden). True once it is ready, or when this panel builds no levels.
    bool PrepareLevel();
    void SetUpLevel() { LevelManager(); }

    // The shown level's answer holder, or null.
    GameManager* CurrentLevel() const;
    void RemapReferences(const engine::CloneMap& map) override;

    bool yes = false, go = false;  // set at each set-up; nothing reads them
    int adsCounter = 0;            // nothing uses it

  private:
    void SettleScorePoints();

    engine::Ref<engine::SoundPlayer> source;
    engine::Ref<shell::Controller> controller;
    engine::Ref<progression::AdmobNative> admobNative;
    int loggedOverflowAt_ = 0;  // the count past the buttons last logged
    bool successOwed_ = false;  // the level ended while the panel was hidden
};

}  // namespace game1
