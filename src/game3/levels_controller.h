#pragma once
// The word-building level controller, on the game 3 panel: sets up the current level and its word
// rows, keeps the selection's tiles and lines, checks a released selection against the words,
// reveals a right word one slot per second, scores every stage check and ends the level.
#include <functional>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/ui.h"
#include "game3/game3_state.h"

namespace shell {
class Controller;
}
namespace progression {
class AdmobNative;
}

namespace game3 {

class Dmas;
class GameManager4;

class LevelsController final : public engine::Cloneable<LevelsController, engine::Behaviour> {
  public:
    static constexpr int kRows = 11;      // Word0 to Word10
    static constexpr int kBuilders = 10;  // builder0 to builder9
    static constexpr int kMinWords = 3;
    static constexpr int kMaxWords = 10;
    static constexpr float kRevealSeconds = 1;  // per slot, game time
    static constexpr const char* kUncoveredSprite = "btnn";

    // --- authored ---
    engine::ObjectRef BJPanel, Questionanel;  // nothing uses them
    engine::ObjectRef AidePanel;
    engine::ObjectRef AideDesplayer;
    engine::ObjectRef AidePack;
    engine::ObjectRef builder0, builder1, builder2, builder3, builder4, builder5, builder6,
        builder7, builder8, builder9;
    std::vector<engine::ObjectRef> LevelsStage1;
    std::vector<std::string> CareauxSelectedNamesL;
    std::vector<engine::ObjectRef> Lines;
    std::vector<engine::ObjectRef> Backgrounds;  // nothing reads it
    engine::SoundClip InstintiateSound;
    engine::SoundClip NajmaSound, CharacterSound, scoreSound, startSound;  // nothing plays them
    engine::ObjectRef camera;
    std::vector<engine::SoundClip> CameraSounds;  // nothing plays them
    std::vector<engine::ObjectRef> CareauxSelected;
    std::vector<std::string> CareauxSelectedNumbers;
    std::vector<engine::ObjectRef> CharacterAnimator;  // the tile positions
    std::vector<engine::Vec2> oldpos;                  // their saved places, as many entries
    static inline bool& AnswerIsTrue = Shared().levels.AnswerIsTrue;
    engine::Ref<engine::Label> LevelNumberInGame;
    engine::Ref<engine::Label> ScoreGeneraleInGame;
    engine::ObjectRef SettingPanel;
    bool tashkeel = true, hinduNumbers = true;  // nothing reads them
    engine::ObjectRef HorizontalLayout;         // the slot template
    engine::ObjectRef HorizontalLayout2, VerticalalLayoutToLeft, VerticalalLayout;  // unread
    engine::ObjectRef Animt;                          // the effect cloned onto an uncovered slot
    std::vector<std::u16string> LKALIMAT_LLI_BA9YAN;  // display forms of the words still to find
    std::vector<engine::ObjectRef> Word0, Word1, Word2, Word3, Word4, Word5, Word6, Word7, Word8,
        Word9, Word10;
    engine::Ref<Dmas> dmas;
    // When set, levels are built on set-up: it builds level `index` into LevelsStage1 and says
    // whether there is such a level; a retired level's objects are destroyed.
    std::function<bool(LevelsController&, int index)> BuildLevelAt;
    // When set, starts making the content of level `index` ahead of its set-up (a generated one
    // off the frame) and says whether it is made; BuildLevelAt then takes it as made.
    std::function<bool(int index)> MakeLevelAhead;

    void Shown() override;
    void Hidden() override;
    void FirstRun() override;
    void Update() override;

    // --- level set-up ---
    void ShowLevel();
    void SetupDisplayersStagte1();
    // The word rows of `level` (at `index`), shown or not yet.
    void BuildRows(const GameManager4& level, int index);
    void SetupCharacterAnimator();
    void VieweSettingPanel();
    void ToStage();

    // --- selection ---
    void AddLines();
    void RemoveLines();
    void HideLines();
    void DeScale();
    void DeSelecte();

    // --- answer check ---
    void VerificationAnswers();
    void Verification_If_Level_Finish_Or_No();
    void BeforSucces1();

    // --- reached through its kind: the success panel retires a finished level, sets up the next
    // ---
    // A level built on set-up is destroyed with it, or, given `leftovers`, its objects are
    // handed there for the caller to destroy.
    void RetireLevel(int index, std::vector<engine::ObjectRef>* leftovers = nullptr);
    // The current level made ahead of SetUpLevel, a step a call: its content, then its objects
    // (hidden). True once it is ready, or when this panel builds no levels.
    bool PrepareLevel();
    void SetUpLevel() { ShowLevel(); }

    // Word row k (0..10) and builder k (0..9); null out of range.
    std::vector<engine::ObjectRef>* WordRow(int k);
    engine::ObjectRef* Builder(int k);
    // The current level's data (entry IndexLevelInGame3 of LevelsStage1), or null.
    GameManager4* CurrentLevel() const;
    // Word reveals still running.
    int revealsRunning() const { return reveals_; }
    void RemapReferences(const engine::CloneMap& map) override;

  private:
    engine::Sequence WaitStage1(std::u16string name, float seconds);
    void StageCheck();
    void UncoverSlot(engine::Object& slot);
    void SetLines(bool shown);
    void SaveCharacterAnimatorPositions();
    void destroylists();
    void Play(const engine::SoundClip& clip);

    engine::Ref<engine::SoundPlayer> source;
    engine::Ref<engine::SoundPlayer> camerasource;  // nothing plays on it
    engine::Ref<shell::Controller> controller;      // nothing reads it
    engine::Ref<progression::AdmobNative> admobNative;
    bool positionsSaved_ = false;
    int rowsBuiltFor_ = -1;  // the level whose rows are in Word0..Word9
    int reveals_ = 0;
};

}  // namespace game3
