/*
 * Adds a distance weapon's reload time, range and an ammunition list to the weapon rows. The list
 * is rebuilt on each setInfos, while its heading label is made once and added again each time.
 */
#include "client/info/DistanceWeaponPanel.h"

#include <string>

#include "client/InfoLabel.h"
#include "client/TitledInfoLabel.h"
#include "gui/layout/KWFlowLayoutManager.h"
#include "kestavel/DistanceWeapon.h"
#include "kestavel/ItemType.h"

namespace quilmar::client::info {

namespace {
constexpr int32_t AMMO_LINE_HEIGHT = 22;
}

DistanceWeaponPanel::DistanceWeaponPanel() {
    reloadTime = std::make_shared<TitledInfoLabel>("Reloading:");
    distance = std::make_shared<TitledInfoLabel>("Range:");
    ammotypes = std::make_shared<zun::gui::KWContainer>(zun::gui::layout::KWFlowLayoutManager::getInstance(0, 2));
    ammotypes->setBorder(nullptr);
    ammotypes->setBgColor(0);
    heading = std::make_shared<InfoLabel>(std::string("Ammunition"));
    heading->setFgColor(InfoLabel::HEADING_COLOR);
    container->add(reloadTime);
    container->add(distance);
    container->add(ammotypes);
}

void DistanceWeaponPanel::setInfos(const ItemPtr& newItem, bool identified) {
    WeaponPanel::setInfos(newItem, identified);
    const auto* weapon = dynamic_cast<const zun::kestavel::DistanceWeapon*>(newItem.get());
    // Emptied first so no labels from the previous item remain, even when the new item is not a
    // distance weapon.
    ammotypes->removeAll();
    if (weapon == nullptr) {
        ammotypes->setVisible(false);
        return;
    }
    // The reload time is divided by 1000 and rounded down, so 2500 shows as "2 sec".
    reloadTime->setValue(std::to_string(weapon->getReloadTime() / 1000) + " sec");
    distance->setValue(std::to_string(weapon->getDistance()));
    const auto* ammo = weapon->getAmmo();
    if (identified && weapon->needsAmmo() && ammo != nullptr) {
        ammotypes->add(heading);
        for (int16_t type : *ammo) {
            const auto name = zun::kestavel::ItemType::getTypeText(type, "name");
            ammotypes->add(std::make_shared<InfoLabel>(std::string(INFO_INDENT) + name.value_or("null")));
        }
        // One 22-pixel line per ammunition type plus one for the heading: three types give 4 × 22
        // = 88. The sum is computed in 64 bits and capped at INT32_MAX.
        const int64_t height = static_cast<int64_t>(ammo->size()) * AMMO_LINE_HEIGHT + AMMO_LINE_HEIGHT;
        ammotypes->setSize(150, static_cast<int32_t>(std::min<int64_t>(height, INT32_MAX)));
        ammotypes->setVisible(true);
    } else {
        ammotypes->setVisible(false);
    }
    // A relayout is needed because the list's size and visibility changed.
    container->setLayoutRequired(true);
}

}  // namespace quilmar::client::info
