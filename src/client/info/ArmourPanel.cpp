/*
 * Adds armour rows after the common item rows: a skill line, and under a Defense heading one
 * titled label for each fight-vector kind. All rows are created once and are only shown or hidden
 * for each item.
 */
#include "client/info/ArmourPanel.h"

#include <any>
#include <string>

#include "client/InfoLabel.h"
#include "client/TitledInfoLabel.h"
#include "client/info/WeaponPanel.h"
#include "core/constants/FightvectorConstants.h"
#include "kestavel/Armour.h"
#include "kestavel/SkillType.h"

namespace quilmar::client::info {

using quilmar::core::constants::FightvectorConstants;

ArmourPanel::ArmourPanel() {
    skill = std::make_shared<TitledInfoLabel>("Skill:");
    header = std::make_shared<InfoLabel>(std::string("Defense"));
    header->setFgColor(InfoLabel::HEADING_COLOR);
    container->add(skill);
    container->add(header);
    for (int32_t i = 0; i < KINDS; ++i) {
        fightvector[i] = std::make_shared<TitledInfoLabel>(std::string(FightvectorConstants::NAMES[i]) + ":", true);
        container->add(fightvector[i]);
    }
}

void ArmourPanel::setInfos(const ItemPtr& newItem, bool identified) {
    ItemPanel::setInfos(newItem, identified);
    if (!newItem) return;
    const int16_t skillType = newItem->getSkillType();
    // A skill type of -1 hides the skill row. Otherwise the row shows the skill's name and its
    // minimum, such as "name (5)", with "null" when the type has no string name.
    if (skillType == -1) {
        skill->setVisible(false);
    } else {
        const std::any nameValue = zun::kestavel::SkillType::getTypeValue(skillType, "name");
        const auto* name = std::any_cast<std::string>(&nameValue);
        skill->setValue((name ? *name : std::string("null")) + " (" + std::to_string(newItem->getMinimumSkill()) +
                        ")");
        skill->setVisible(true);
    }
    const auto* armour = dynamic_cast<const zun::kestavel::Armour*>(newItem.get());
    header->setVisible(identified);
    for (int32_t i = 0; i < KINDS; ++i) {
        // An item that is not Armour shows 0 everywhere. A row shows only once the item is
        // identified and its display value is at least 1, so zero defenses stay hidden.
        const int32_t value = armour != nullptr ? WeaponPanel::toDisplayValue(armour->getDefense(i)) : 0;
        fightvector[i]->setValue(std::to_string(value));
        fightvector[i]->setVisible(identified && value >= 1);
    }
}

}  // namespace quilmar::client::info
