#pragma once
// The one app-wide controller: shared game state, progress loading, the level schedule, the menu
// and switching between the three game panels.
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/shared_state.h"

namespace kit {
struct PuzzleKind;
}  // namespace kit
namespace engine {
class KeyValueStore;
}  // namespace engine

namespace shell {

class Controller;

// The state every game reads and writes directly, through Controller's static names.
struct ShellState {
    engine::Ref<Controller> Instance;
    int score = 0;
    int GameNumber = 0;
    bool sound = true;
    bool vibration = true;
    bool music = true;
    int GameActive = 0;  // the shown kind's activeGame (1, 2 or 4); 0 until a panel is shown
    const kit::PuzzleKind* KindShown = nullptr;  // the shown game panel's kind, set with GameActive
    int IndexLevelInGame1 = 0;
    int IndexLevelInGame2 = 0;  // advances by 2
    int IndexLevelInGame3 = 0;
    int IndexLevelGenerale = 0;
    int indexSetting = 0;
    int firstTime = 0;
    int First_Score = 0;
    std::string TypeHelp;
    bool playOnArrival = false;
};

inline ShellState& Shared() { return engine::SharedState<ShellState>(); }

class Controller final : public engine::Cloneable<Controller, engine::Behaviour> {
  public:
    // --- shared game state (read and written directly by the games) ---
    static inline engine::Ref<Controller>& Instance = Shared().Instance;
    static inline int& score = Shared().score;
    static inline int& GameNumber = Shared().GameNumber;
    static inline bool& sound = Shared().sound;
    static inline bool& vibration = Shared().vibration;
    static inline bool& music = Shared().music;
    static inline int& GameActive = Shared().GameActive;
    static inline const kit::PuzzleKind*& KindShown = Shared().KindShown;
    static inline int& IndexLevelInGame1 = Shared().IndexLevelInGame1;
    static inline int& IndexLevelInGame2 = Shared().IndexLevelInGame2;
    static inline int& IndexLevelInGame3 = Shared().IndexLevelInGame3;
    static inline int& IndexLevelGenerale = Shared().IndexLevelGenerale;
    static inline int& indexSetting = Shared().indexSetting;
    static inline int& firstTime = Shared().firstTime;
    static inline int& First_Score = Shared().First_Score;
    static const std::string IndexLevelGenerale_Playerbref_Name;   // "ARABARA"
    static const std::string IndexLevelInGame1_Playerbref_Name;    // "ARABA1"
    static const std::string IndexLevelInGame2_Playerbref_Name;    // "ARABA2"
    static const std::string IndexLevelInGame3_Playerbref_Name;    // "ARABA4"
    static const std::string Score_Playerbref_Name;                // "SCORA"
    static const std::string First_Time_in_begen_Playerbref_Name;  // "ONETIME"
    static const std::string First_Score_Playerbref_Name;          // "FORSA"
    static inline std::string& TypeHelp = Shared().TypeHelp;
    // Set by the way into "All" from the start menu or the level map: its controller starts play
    // at once instead of showing its menu, which would be a second title screen.
    static inline bool& playOnArrival = Shared().playOnArrival;

    // A kind's panel shows: it becomes the shown kind and the active game.
    static void RecordShown(const kit::PuzzleKind& kind);

    // --- authored ---
    engine::ObjectRef MenuPanel, AllPanel, Game1, Game2, Game3;
    // The puzzle kinds in the order the schedule rotates through them (the kinds table); each
    // kind's panel is the one of Game1..Game3 named as the kind says.
    std::span<const kit::PuzzleKind* const> kinds;
    int ActiveGame = 0;
    std::vector<int> Games;  // the level schedule (kind numbers); its length is the level count
    // General levels go on past the schedule's end, in the same rotation of kinds.
    bool endless = false;
    int zz = 0;  // the kind number the rotation gives next
    std::vector<engine::ObjectRef> Levels, Levs;

    void Created() override;
    void FirstRun() override;
    void Update() override;

    // Menu shown, every game panel hidden.
    void ShowMenuOnly();
    void Play();
    void ReturnToMenu();
    void Rate();
    void More();
    void Quitt();

    // Loads the general index, each kind's index and the other keys (the controller's first run).
    void LoadProgress(engine::KeyValueStore& store);
    void BuildSchedule();
    // Brings loaded values that cannot be right back to the nearest consistent state, with a log
    // line each, and stores the result. Needs the schedule.
    void RepairProgress(engine::KeyValueStore& store);
    // The index of `kind` once `completed` general levels are done, the schedule rotating through
    // `rotation` (0 for a kind not in it).
    static int ExpectedIndexAfter(std::span<const kit::PuzzleKind* const> rotation,
                                  const kit::PuzzleKind& kind, int completed);
    // The success panel's count-up runs from FORSA to SCORA at most this far.
    static constexpr int kMaxCountUp = 1000;
    // The kind of general level `index`, or nullptr past the end of the schedule (unless
    // endless), for a negative index or a schedule entry that is no kind.
    const kit::PuzzleKind* KindOf(int index) const;
    // The number of that kind, or 0 where KindOf gives none.
    int KindAt(int index) const;
    // How many levels of the schedule are of `kind`.
    int HowMatchInGames(const kit::PuzzleKind& kind) const;
    // Of `panels`, the one named as `kind`'s panel, or nullptr.
    static engine::Object* PanelOf(const kit::PuzzleKind& kind,
                                   std::initializer_list<engine::Object*> panels);

    // One point: score + 1, stored at once.
    static void GainPoint(engine::KeyValueStore& store);

    void RemapReferences(const engine::CloneMap& map) override;
};

}  // namespace shell
