/*
 * Joins the hint button to the advert state and the coin balance: Update refreshes the button each
 * frame, and a press ends in the AideDisplayer, the offer panel or a log line.
 */
#include "economy/ads_manager.h"

#include "ads/ad_manager.h"
#include "economy/aide_displayer.h"
#include "engine/log.h"
#include "engine/ui.h"

namespace economy {

void AdsManager::Update() {
    auto* manager = ads::AdManager::instance.get();
    const bool usable = manager && manager->RewardLoaded;
    if (auto* button = object().GetComponent<engine::Button>()) button->interactable = usable;
    if (auto* image = object().GetComponent<engine::Image>(); image && image->enabled() != usable)
        image->SetEnabled(usable);
}

void AdsManager::OnClickRequestAide() {
    auto* aide = aideDisplayer.get();
    if (!aide) {
        engine::Log("hint button " + object().name() + ": no coin balance to pay with");
        return;
    }
    // InplementAide takes the price without testing the balance, so this test keeps it from going
    // below 0: 20 coins pass and leave 0, 19 open the offer.
    if (aide->Coins >= AideDisplayer::kHintPrice) {
        aide->InplementAide();
    } else if (auto* offer = PanelBuyCoins.get()) {
        offer->SetActive(true);
    } else {
        engine::Log("hint button " + object().name() + ": too few coins and no offer of coins");
    }
}

void AdsManager::RemapReferences(const engine::CloneMap& map) {
    map.Remap(aideDisplayer);
    map.Remap(PanelBuyCoins);
}

}  // namespace economy
