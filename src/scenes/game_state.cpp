/*
 * Puts the shared statics of the shell, the three games, the economy and the adverts back to their
 * starting values, class by class. It takes no world and changes no scene, so objects already
 * built stay as they are.
 */
#include "scenes/game_state.h"

#include "ads/ad_manager.h"
#include "economy/benefits.h"
#include "game1/game_manager.h"
#include "game1/levels_manager.h"
#include "game1/onmouve.h"
#include "game2/level_manager2.h"
#include "game2/onmouve2.h"
#include "game2/translate_scripte.h"
#include "game3/levels_controller.h"
#include "game3/onmouve4.h"
#include "game3/sound_on_animation4.h"
#include "shell/controller.h"

namespace scenes {

void ResetGameState() {
    shell::Controller::ResetStatics();
    game1::onmouve::ResetStatics();
    game1::GameManager::ResetStatics();
    game1::LevelsManager::ResetStatics();
    game2::onmouve2::ResetStatics();
    game2::LevelManager2::ResetStatics();
    game2::TranslateScripte::ResetStatics();
    game3::onmouve4::ResetStatics();
    game3::LevelsController::ResetStatics();
    game3::SoundOnAnimation4::ResetStatics();
    economy::BenificesScipte::ResetStatics();
    // AdManager's two statics are put back here one by one.
    ads::AdManager::instance.reset();
    ads::AdManager::PlayerNeedHelp = false;
}

}  // namespace scenes
