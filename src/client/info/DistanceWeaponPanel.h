/*
 * Declares the distance weapon panel, which adds reload time, range and an ammunition list with
 * its own heading to what WeaponPanel shows; the getters expose these rows.
 */
#pragma once

#include <memory>

#include "client/info/WeaponPanel.h"

namespace quilmar::client::info {

// A distance weapon's reload time, range and, once identified, its ammunition types.
class DistanceWeaponPanel : public WeaponPanel {
public:
    DistanceWeaponPanel();

    void setInfos(const ItemPtr& item, bool identified) override;

    const std::shared_ptr<TitledInfoLabel>& getReloadTime() const { return reloadTime; }
    const std::shared_ptr<TitledInfoLabel>& getDistance() const { return distance; }
    const std::shared_ptr<zun::gui::KWContainer>& getAmmotypes() const { return ammotypes; }

private:
    std::shared_ptr<TitledInfoLabel> reloadTime;
    std::shared_ptr<TitledInfoLabel> distance;
    std::shared_ptr<zun::gui::KWContainer> ammotypes;
    // The Ammunition heading, created once and added to the list again on each fill.
    std::shared_ptr<InfoLabel> heading;
};

}  // namespace quilmar::client::info
