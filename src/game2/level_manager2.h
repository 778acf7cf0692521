#pragma once
// Game 2's level manager, on the game 2 panel: sets up the current level, owns the lines, the word
// colours and the flying characters, checks every selection, launches the characters of a right
// word and reports the completed level.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/ui.h"
#include "game2/game2_state.h"

namespace shell {
class Controller;
}
namespace progression {
class AdmobNative;
}

namespace game2 {

class GameManager2;

class LevelManager2 final : public engine::Cloneable<LevelManager2, engine::Behaviour> {
  public:
    static constexpr float kSuccessDelay = 4;
    static constexpr float kLaunchSpacing = 0.2f;
    // The word colours, in the order words are found.
    static constexpr engine::Color kPalette[6] = {
        // Deep enough for 4.5 : 1 on the white cells.
        engine::Color::Bytes(196, 0, 106), engine::Color::Bytes(179, 89, 0),
        engine::Color::Bytes(0, 41, 255),  engine::Color::Bytes(0, 96, 168),
        engine::Color::Bytes(42, 122, 26), engine::Color::Bytes(176, 28, 166),
    };

    // --- authored ---
    engine::ObjectRef BJPanel;
    engine::ObjectRef Questionanel;
    engine::ObjectRef DisplayerAidePanel;  // the hint display
    engine::ObjectRef AidePanel;
    std::vector<engine::ObjectRef> ImageToFind;  // by game 2 level index
    std::vector<engine::ObjectRef> levels;       // by game 2 level index; each has a GameManager2
    engine::SoundClip InstintiateSound;          // kept for the scene; not played here
    engine::SoundClip scoreSound;                // kept for the scene; not played here
    std::vector<engine::ObjectRef> Lines;        // named "a-b" after the two cells they join
    std::vector<engine::Color> myColor = std::vector<engine::Color>(6);
    std::vector<engine::ObjectRef> CharacterAnimator;  // one per cell number
    engine::Ref<engine::Label> ScoreGeneraleInGame;
    engine::Ref<engine::Label> LevelNumberInGame;
    int adsCounter = 0;  // nothing uses it
    // When set, levels are built on set-up: it builds the level at `index` (even) into levels
    // and ImageToFind and says whether there is such a level; a retired level's objects are
    // destroyed.
    std::function<bool(LevelManager2&, int index)> BuildLevelAt;
    // When set, starts making the content of level `index` ahead of its set-up (a generated one
    // off the frame) and says whether it is made; BuildLevelAt then takes it as made.
    std::function<bool(int index)> MakeLevelAhead;

    // --- the selection in progress (filled by the cells) ---
    std::vector<engine::ObjectRef> CareauxSelected;
    std::vector<std::string> CareauxSelectedNumbers;
    std::vector<std::string> CareauxSelectedNamesL;
    std::vector<std::string> CareauxSelectedNamesR;

    int IndexColor = -1;
    engine::Color perfectColor{};
    std::vector<engine::Vec2> OldPosCharacterAnimator;

    // --- shared ---
    static inline bool& AnswerIsTrue = Shared().levels.AnswerIsTrue;
    static inline int& indexCorrectAnswer =
        Shared().levels.indexCorrectAnswer;  // words found in the current level

    void Shown() override;
    void Hidden() override;
    void FirstRun() override;
    void Update() override;

    // Sets up the level at IndexLevelInGame2.
    void ShowQuestion();
    void RandomColor();
    void AddLines();
    void RemoveLines();
    void Decolor();
    void DeSelecte();
    void DeScale();
    void VerificationAnswers();
    void CharacterAnimatorManager();
    void BeforSucces1();
    void after();
    void HideLines();
    void SetupPositionsCharacterAnimator();
    void SetupCharacterAnimator();
    // The launch of the characters of a right word; its two arguments are not used.
    engine::Sequence WaitCharacterAnimatorManager(std::u16string sceneName, float seconds);

    // Reached through its kind (kit::PuzzleKind): the success panel retires a finished level
    // and sets up the next.
    // A level built on set-up is destroyed with it, or, given `leftovers`, its objects are
    // handed there for the caller to destroy.
    void RetireLevel(int index, std::vector<engine::ObjectRef>* leftovers = nullptr);
    // The current level made ahead of SetUpLevel, a step a call: its content, then its objects
    // (hidden). True once it is ready, or when this panel builds no levels.
    bool PrepareLevel();
    void SetUpLevel() { ShowQuestion(); }

    // The shown level's answer holder, or null.
    GameManager2* CurrentLevel() const;
    // A launch still has characters to show, or a character is on its way.
    bool CharactersInFlight() const;
    void RemapReferences(const engine::CloneMap& map) override;

  private:
    struct Launch {
        std::vector<engine::ObjectRef> left;  // characters not shown yet, in launch order
        std::vector<std::u16string> letters;  // their cells' letters
    };
    void ShowLinesOfSelection(bool show);
    void StartLaunch(std::shared_ptr<Launch> launch);
    engine::Sequence RunLaunch(std::shared_ptr<Launch> launch);

    engine::Ref<engine::SoundPlayer> source;
    engine::Ref<shell::Controller> controller;
    engine::Ref<progression::AdmobNative> admobNative;
    std::vector<std::shared_ptr<Launch>> launches_;
    bool successOwed_ = false;  // the level ended while the panel was hidden
};

}  // namespace game2
