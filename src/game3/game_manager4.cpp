/*
 * Brings one word-building level to life. On creation it hands its tiles to the letter
 * distributor; the first run builds the answer arrays, writes the letters and starts a sequence
 * that shows the tiles one by one. When the last is out, the distributor is asked to deal. Hiding
 * the level midway leaves a flag, from which the next showing resumes the sequence.
 */
#include "game3/game_manager4.h"

#include "engine/log.h"
#include "engine/world.h"
#include "game3/dmas.h"
#include "game3/levels_controller.h"
#include "game3/scene_util.h"
#include "shell/controller.h"
#include "text/display_form.h"

namespace game3 {

std::u16string GameManager4::Letter(std::size_t i) const {
    return i < Kalima.size() ? Kalima.substr(i, 1) : std::u16string();
}

void GameManager4::Created() {
    controller = world().FindObjectOfType<shell::Controller>();
    levelsController = world().FindObjectOfType<LevelsController>();
    dmas = world().FindObjectOfType<Dmas>();
    if (auto* d = dmas.get())
        d->objects = OgjectToMouve;
    else
        engine::Log("game 3 level " + object().name() + ": no letter distributor in the scene");
}

void GameManager4::Shown() {
    // Hidden while its tiles were appearing (back to the menu at once): let the rest appear now,
    // or the level could never be played.
    if (interrupted_) {
        interrupted_ = false;
        StartSequence(Appear());
    }
}

void GameManager4::Hidden() {
    if (appearing_) {
        appearing_ = false;
        interrupted_ = true;
    }
}

void GameManager4::FirstRun() {
    source = object().GetComponent<engine::SoundPlayer>();
    SetupAnswers();
    for (std::size_t i = 0; i < OgjectToMouve.size() && i < Kalima.size(); ++i)
        if (auto* label = FirstChildLabel(OgjectToMouve[i].get())) label->SetText(Letter(i));
    StartSequence(Appear());
}

void GameManager4::SetupAnswers() {
    const std::size_t n = ReversedAnswer.size();
    if (!levelsController) levelsController = world().FindObjectOfType<LevelsController>();
    LevelsController* levels = levelsController.get();
    // The controller's list outlives a level, so words left from the one before go first.
    if (levels) levels->LKALIMAT_LLI_BA9YAN.clear();
    NormaleAnswer.assign(n, std::u16string());
    BoolNormaleAnswer.assign(n, false);
    used.assign(n, false);
    DernierMot.assign(n, 0);
    allAnswersNumber = static_cast<int>(n);
    for (std::size_t k = 0; k < n; ++k) {
        NormaleAnswer[k] = text::DisplayForm(ReversedAnswer[k], {tashkeel, hinduNumbers});
        DernierMot[k] = static_cast<int>(ReversedAnswer[k].size()) - 1;
        if (levels) levels->LKALIMAT_LLI_BA9YAN.push_back(NormaleAnswer[k]);
    }
}

engine::Sequence GameManager4::Appear() {
    appearing_ = true;
    // appeared_ is a member and not a local, so a resumed sequence goes on with the first tile not
    // yet shown. It is raised before the wait: cut off after tile 3 of 10, the next run starts at
    // tile 4. An empty reference still takes its turn, and the wait after the last tile delays the
    // sound and the deal by one step.
    while (appeared_ < OgjectToMouve.size()) {
        if (engine::Object* tile = OgjectToMouve[appeared_].get()) tile->SetActive(true);
        ++appeared_;
        co_await engine::WaitSeconds(kAppearSeconds);
    }
    appearing_ = false;
    if (shell::Controller::sound)
        if (auto* player = source.get()) player->PlayOneShot(CharacterSound);
    if (auto* d = dmas.get()) d->distributeurCharacters();
}

void GameManager4::RemapReferences(const engine::CloneMap& map) {
    map.Remap(OgjectTransforms);
    map.Remap(OgjectToMouve);
    map.Remap(source);
    map.Remap(controller);
    map.Remap(levelsController);
    map.Remap(dmas);
}

}  // namespace game3
