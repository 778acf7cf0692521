#pragma once
// The success panel: counts the score up from the last completion, advances and stores the
// progress, and leads on to the next general level.
#include <optional>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/store.h"
#include "engine/ui.h"

namespace kit {
struct PuzzleKind;
}
namespace shell {
class Controller;
}

namespace progression {

// A sprite by resource name with the tint it is drawn in.
struct Sprite {
    std::string name = "button";
    engine::Color tint = engine::kWhite;
};

class AdmobNative final : public engine::Cloneable<AdmobNative, engine::Behaviour> {
  public:
    // --- authored ---
    engine::ObjectRef PanelNextLevel;
    engine::Ref<engine::Button> CloseButton;
    Sprite spriteWhenTrueInteracteble;
    Sprite spriteWhenFalseInteracteble;
    engine::ObjectRef Game1, Game2, Game3;
    engine::Ref<engine::Label> ScoreGeneraleInSucces;
    engine::Ref<engine::Label> LevelNumberInSucces;
    engine::SoundClip NajmaSound;
    engine::SoundClip ScoreSound;
    engine::SoundClip LevelSound;
    std::vector<engine::ObjectRef> Najmat;

    void Created() override;
    void Update() override;
    // A count-up cut off by hiding the panel starts again when it is shown: the level's progress
    // is stored only at its end, and the continue button waits for that.
    void Shown() override;
    void Hidden() override {
        if (counting_) countUpCut_ = true;
        counting_ = false;
    }

    // Opens the panel and starts the count-up.
    void RequestNative();
    // The count-up; its two arguments are not used.
    engine::Sequence Wait2(std::u16string sceneName, float seconds);
    // The continue button.
    void NextGame();

    // True from RequestNative until the progress has been stored.
    bool counting() const { return counting_; }

    void RemapReferences(const engine::CloneMap& map) override;

  private:
    // The kind of general level `index` in the schedule, nullptr when there is none.
    const kit::PuzzleKind* KindOf(int index) const;
    // Of Game1..Game3, the panel of `kind`, or nullptr.
    engine::Object* PanelOf(const kit::PuzzleKind& kind) const;
    // Retires the level just finished and advances its kind's index; the write that stores it.
    std::optional<engine::KeyValue> RetireFinishedLevel();
    // The continue button becomes usable once the completion is on disk and the next level is
    // made; `prepare` takes a step of making it (not in the frame that stores the completion,
    // which has work enough).
    void EnableContinueWhenReady(bool prepare);
    // A step of making the next general level ahead of NextGame; true once it is ready.
    bool PrepareNextLevel();
    // The same, taken in the count-up's frames, which have little else to do: only when the next
    // level is on another kind's panel, whose index the completion does not move.
    void PrepareDuringCountUp();
    // Destroys the next of the finished levels' objects, one a frame, from the frame after a
    // continue on.
    void DropALeftover();
    void Play(const engine::SoundClip& clip);

    engine::Ref<engine::SoundPlayer> source;
    engine::Ref<shell::Controller> controller;
    bool counting_ = false;
    bool awaitingDisk_ = false;
    bool preparing_ = false;  // the next level is still being made ahead
    bool countUpCut_ = false;
    bool madeDuringCountUp_ = false;  // nothing left to make for the next level
    // Finished levels' objects, hidden, still to destroy: those retired since the last continue,
    // and those whose continue has come. And the frame of the last continue.
    std::vector<engine::ObjectRef> retired_, leftovers_;
    long continuedAt_ = -1;
};

}  // namespace progression
