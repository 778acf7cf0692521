/*
 * Hides the effect object every frame and, for barNumder 1 to 3, sets orderToDestroy to that
 * number, or to 0 without CorrectTouhe.
 */
#include "game2/picture_values.h"

namespace game2 {

void ImagesVManager::FirstRun() {
    if (auto* o = effect.get()) o->SetActive(false);
}

void ImagesVManager::Update() {
    if (auto* o = effect.get()) o->SetActive(false);
    if (barNumder >= 1 && barNumder <= 3) orderToDestroy = CorrectTouhe ? barNumder : 0;
}

}  // namespace game2
