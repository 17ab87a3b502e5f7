/*
 * Builds rows for the skill, an "Offense" heading, "two handed" and one row per fight kind. On
 * setInfos each row shows only when it applies: the skill when the item has a skill type, "two
 * handed" for two-handed weapons, and the heading and fight rows once the item is identified. Each
 * fight row also needs an offense of at least 1.
 */
#include "client/info/WeaponPanel.h"

#include <any>
#include <cmath>
#include <limits>
#include <string>

#include "client/InfoLabel.h"
#include "client/TitledInfoLabel.h"
#include "core/constants/FightvectorConstants.h"
#include "kestavel/Item.h"
#include "kestavel/SkillType.h"
#include "kestavel/Weapon.h"

namespace quilmar::client::info {

using quilmar::core::constants::FightvectorConstants;

WeaponPanel::WeaponPanel() {
    skill = std::make_shared<TitledInfoLabel>("Skill:");
    header = std::make_shared<InfoLabel>(std::string("Offense"));
    header->setFgColor(InfoLabel::HEADING_COLOR);
    twoHanded = std::make_shared<TitledInfoLabel>("two handed");
    container->add(skill);
    container->add(header);
    container->add(twoHanded);
    // Row i belongs to fight kind i, which getOffense(i) reads in setInfos. NAMES needs at least
    // KINDS entries.
    for (int32_t i = 0; i < KINDS; ++i) {
        fightvector[i] = std::make_shared<TitledInfoLabel>(std::string(FightvectorConstants::NAMES[i]) + ":", true);
        container->add(fightvector[i]);
    }
}

int32_t WeaponPanel::toDisplayValue(float value) {
    // NaN fails every comparison, so it is tested first. For example, 0.7 gives 0 and hides the
    // row, and 3.9 gives 3.
    if (std::isnan(value) || value < 1.0f) return 0;
    // Every float below 2^31 fits in int32, so the cast below never overflows.
    if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

void WeaponPanel::showSkill(const zun::kestavel::Item& object) {
    const int16_t skillType = object.getSkillType();
    // A skill type of -1 marks an item without a skill requirement.
    if (skillType == -1) {
        skill->setVisible(false);
        return;
    }
    const std::any nameValue = zun::kestavel::SkillType::getTypeValue(skillType, "name");
    // A missing or non-string name shows as "null", as in "null (20)".
    const auto* name = std::any_cast<std::string>(&nameValue);
    skill->setValue((name ? *name : std::string("null")) + " (" + std::to_string(object.getMinimumSkill()) + ")");
    skill->setVisible(true);
}

void WeaponPanel::setInfos(const ItemPtr& newItem, bool identified) {
    ItemPanel::setInfos(newItem, identified);
    if (!newItem) return;
    showSkill(*newItem);
    const auto* weapon = dynamic_cast<const zun::kestavel::Weapon*>(newItem.get());
    twoHanded->setVisible(weapon != nullptr && weapon->isTwoHanded());
    header->setVisible(identified);
    for (int32_t i = 0; i < KINDS; ++i) {
        // An item that is not a Weapon shows 0 in every fight row, so all of those rows stay
        // hidden.
        const int32_t value = weapon != nullptr ? toDisplayValue(weapon->getOffense(i)) : 0;
        fightvector[i]->setValue(std::to_string(value));
        fightvector[i]->setVisible(identified && value >= 1);
    }
}

}  // namespace quilmar::client::info
