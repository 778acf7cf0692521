#pragma once
// The one app-wide controller: shared game state, progress loading, the level schedule, the menu
// and switching between the three game panels.
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/store.h"

namespace shell {

class Controller final : public engine::Cloneable<Controller, engine::Behaviour> {
  public:
    // --- shared game state (read and written directly by the games) ---
    static engine::Ref<Controller> Instance;
    static int score;
    static int GameNumber;
    static bool sound;
    static bool vibration;
    static bool music;
    static int GameActive;  // 1, 2 or 4 (game 3); 0 until a game panel is first shown
    static int IndexLevelInGame1;
    static int IndexLevelInGame2;  // advances by 2
    static int IndexLevelInGame3;
    static int IndexLevelGenerale;
    static int indexSetting;
    static int firstTime;
    static int First_Score;
    static const std::string IndexLevelGenerale_Playerbref_Name;   // "ARABARA"
    static const std::string IndexLevelInGame1_Playerbref_Name;    // "ARABA1"
    static const std::string IndexLevelInGame2_Playerbref_Name;    // "ARABA2"
    static const std::string IndexLevelInGame3_Playerbref_Name;    // "ARABA4"
    static const std::string Score_Playerbref_Name;                // "SCORA"
    static const std::string First_Time_in_begen_Playerbref_Name;  // "ONETIME"
    static const std::string First_Score_Playerbref_Name;          // "FORSA"
    static std::string TypeHelp;

    // --- authored ---
    engine::ObjectRef MenuPanel, AllPanel, Game1, Game2, Game3;
    int HowMatch1InGames = 0, HowMatch2InGames = 0, HowMatch3InGames = 0;
    int ActiveGame = 0;
    std::vector<int> Games;  // the level schedule; its length is the number of general levels
    int zz = 0;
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

    // Loads the seven keys and builds the schedule (the controller's first run).
    void LoadProgress(engine::KeyValueStore& store);
    void BuildSchedule();
    // Brings loaded values that cannot be right back to the nearest consistent state, with a log
    // line each, and stores the result. Needs the schedule.
    void RepairProgress(engine::KeyValueStore& store);
    struct Progress {
        int general, kind1, kind2, kind3;
    };
    // The per-kind indexes once `completed` general levels are done.
    static Progress ExpectedAfter(int completed);
    // The success panel's count-up runs from FORSA to SCORA at most this far.
    static constexpr int kMaxCountUp = 1000;
    // Kind (1..3) of general level `index`, or 0 past the end of the schedule.
    int KindAt(int index) const;

    // One point: score + 1, stored at once.
    static void GainPoint(engine::KeyValueStore& store);
    // Back to a fresh process's state (tests and a new world).
    static void ResetStatics();

    void RemapReferences(const engine::CloneMap& map) override;
};

}  // namespace shell
