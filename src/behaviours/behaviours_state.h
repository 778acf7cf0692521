#pragma once
// The scene behaviours' shared state, read and written through their static names.
#include "engine/shared_state.h"

namespace behaviours {

struct BehavioursState {
    // Which advert chains the menu's ad panel touches (Adspanel).
    struct AdsPanel {
        bool Ads1 = false;
        bool Ads2 = false;
    } adsPanel;
    // Shared by every car: gogo() starts them all (car).
    struct Cars {
        bool go = false;
    } cars;
};

inline BehavioursState& Shared() { return engine::SharedState<BehavioursState>(); }

}  // namespace behaviours
