/*
 * Hands out the first quiz round as a pointer into the controller's own list, so changing that
 * list can invalidate it.
 */
#include "behaviours/quiz_data.h"

#include "engine/log.h"

namespace behaviours {

const RoundData* DataController::GetCurrentRoundData() const {
    if (allRoundData.empty()) {
        engine::Log("DataController on " + object().name() + ": no rounds");
        return nullptr;
    }
    return &allRoundData[0];
}

}  // namespace behaviours
