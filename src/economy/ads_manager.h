#pragma once
// The hint button: buys a hint, or opens the offer of coins when the balance is short. It is usable
// only while a rewarded advert is loaded.
#include "engine/behaviour.h"

namespace economy {

class AideDisplayer;

class AdsManager final : public engine::Cloneable<AdsManager, engine::Behaviour> {
  public:
    // --- authored ---
    engine::Ref<AideDisplayer> aideDisplayer;
    engine::ObjectRef PanelBuyCoins;

    void Update() override;
    // The button's press.
    void OnClickRequestAide();

    void RemapReferences(const engine::CloneMap& map) override;
};

}  // namespace economy
