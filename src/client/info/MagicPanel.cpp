/*
 * Shows a spell's facts in a vertical scroll list that setInfos rebuilds from nothing each time:
 * comment, mana, reload, then class-specific properties, skills and ingredients. The class switch
 * picks one printer, and each printer checks the spell's real type with dynamic_cast, so a class
 * value that does not match the object adds nothing. Item and skill type names are looked up by
 * type id, with "null" shown when none is found.
 */
#include "client/info/MagicPanel.h"

#include <string>

#include "client/InfoLabel.h"
#include "client/TitledInfoLabel.h"
#include "core/constants/FightvectorConstants.h"
#include "core/constants/MagicConstants.h"
#include "core/util/IngredientHelper.h"
#include "core/util/SkillHelper.h"
#include "gui/KWScrollBar.h"
#include "gui/KWScrollPane.h"
#include "gui/layout/KWFlowLayoutManager.h"
#include "kestavel/ItemType.h"
#include "kestavel/SkillType.h"
#include "kestavel/magic/Bonus.h"
#include "kestavel/magic/Fight.h"
#include "kestavel/magic/MagicLight.h"
#include "kestavel/magic/MagicType.h"
#include "kestavel/magic/Production.h"

namespace quilmar::client::info {

using quilmar::core::constants::FightvectorConstants;
using quilmar::core::constants::MagicConstants;
using zun::gui::layout::KWFlowLayoutManager;
using zun::kestavel::magic::MagicType;

namespace {

// The item type's name, or "null" when getTypeText returns none.
std::string itemTypeNameOrNull(int16_t type) {
    return zun::kestavel::ItemType::getTypeText(type, "name").value_or("null");
}

// The skill type's name when its value holds a std::string, otherwise "null", which includes an
// empty any.
std::string skillName(int16_t type) {
    const std::any value = zun::kestavel::SkillType::getTypeValue(type, "name");
    const auto* name = std::any_cast<std::string>(&value);
    return name ? *name : std::string("null");
}

}  // namespace

MagicPanel::MagicPanel() : KWContainer(KWFlowLayoutManager::getInstance(2, 2)) {
    setBgColor(0);
    setBorder(nullptr);
    setSize(WIDTH, HEIGHT);
    container = std::make_shared<zun::gui::KWContainer>(KWFlowLayoutManager::getInstance(2, 0));
    container->setBgColor(0);
    container->setBorder(nullptr);
    container->setSize(188, HEIGHT);
    scroll = std::make_shared<zun::gui::KWScrollPane>(container, zun::gui::KWScrollPane::NEVER,
                                                      zun::gui::KWScrollPane::AS_NEEDED);
    scroll->getVerticalScrollBar()->setUnitIncrement(20);
    scroll->getVerticalScrollBar()->setBlockIncrement(20);
    scroll->setBgColor(0);
    // Unlike ItemPanel, the view takes the full panel height.
    scroll->setSize(196, HEIGHT);
    add(scroll);
}

void MagicPanel::addLabel(const std::string& text) { container->add(std::make_shared<InfoLabel>(text)); }

void MagicPanel::addHeading(const std::string& text) {
    auto label = std::make_shared<InfoLabel>(text);
    label->setFgColor(InfoLabel::HEADING_COLOR);
    container->add(label);
}

void MagicPanel::setInfos(const MagicType& magictype) {
    // Every row is dropped and made again, so nothing from the previous spell remains.
    container->removeAll();
    if (!magictype.getComment().empty()) addLabel(magictype.getComment());
    container->add(std::make_shared<TitledInfoLabel>("Mana costs: ", std::to_string(magictype.getMana()), false));
    // The delay is divided by 1000 and rounded down, so 1500 shows as "1 sec".
    container->add(
        std::make_shared<TitledInfoLabel>("Reloading: ", std::to_string(magictype.getDelay() / 1000) + " sec", false));
    addHeading("Special properties");
    switch (magictype.getMagicClass()) {
        case MagicConstants::BONUS_MAGIC: printBonusProperties(magictype); break;
        case MagicConstants::FIGHT_MAGIC: printFightProperties(magictype); break;
        case MagicConstants::PRODUCTION_MAGIC: printProductionProperties(magictype); break;
        case MagicConstants::LIGHT_MAGIC: printLightProperties(magictype); break;
        // Any other class shows only the heading, with no properties under it.
        default: break;
    }
    printSkills(magictype);
    printIngredients(magictype);
    container->setLayoutRequired(true);
    // The list starts at the top for every spell.
    scroll->getVerticalScrollBar()->setValue(0);
    repaint();
}

void MagicPanel::printBonusProperties(const MagicType& magictype) {
    const auto* bonus = dynamic_cast<const zun::kestavel::magic::Bonus*>(&magictype);
    if (bonus == nullptr) return;
    const int32_t duration = bonus->getDuration();
    // A duration of -1 reads "permanent"; any other value shows in seconds, so 30 shows as "30
    // sec".
    container->add(std::make_shared<TitledInfoLabel>(
        "Duration: ", duration == -1 ? std::string("permanent") : std::to_string(duration) + " sec", false));
}

void MagicPanel::printFightProperties(const MagicType& magictype) {
    const auto* fight = dynamic_cast<const zun::kestavel::magic::Fight*>(&magictype);
    if (fight == nullptr) return;
    container->add(std::make_shared<TitledInfoLabel>("Range: ", std::to_string(fight->getDistance()), false));
    container->add(std::make_shared<TitledInfoLabel>("Radius: ", std::to_string(fight->getRadius()), false));
    addHeading("Offense");
    const auto& values = fight->getOffenceValues();
    for (int32_t i = 0; i < FightvectorConstants::SIZE; ++i) {
        // Only positive offence values get a row, so values 0, 5 and 0 in the first three kinds
        // show just the second kind's row.
        if (values[i] <= 0) continue;
        container->add(std::make_shared<TitledInfoLabel>(std::string(FightvectorConstants::NAMES[i]) + ":",
                                                         std::to_string(values[i]), true));
    }
}

void MagicPanel::printProductionProperties(const MagicType& magictype) {
    const auto* production = dynamic_cast<const zun::kestavel::magic::Production*>(&magictype);
    if (production == nullptr) return;
    container->add(std::make_shared<TitledInfoLabel>("Product: ", itemTypeNameOrNull(production->getProduct()), false));
}

void MagicPanel::printLightProperties(const MagicType& magictype) {
    const auto* light = dynamic_cast<const zun::kestavel::magic::MagicLight*>(&magictype);
    if (light == nullptr) return;
    container->add(
        std::make_shared<TitledInfoLabel>("Duration: ", std::to_string(light->getDuration()) + " sec", false));
}

void MagicPanel::printSkills(const MagicType& magictype) {
    const auto& skills = magictype.getSkills();
    // No skills means no heading; null entries are skipped, but the heading stays.
    if (skills.size() == 0) return;
    addHeading("Skills");
    for (const auto& skill : skills) {
        if (!skill) continue;
        addLabel(std::string(INFO_INDENT) + skillName(skill->getType()) + " (" + std::to_string(skill->getMinSkill()) +
                 ")");
    }
}

void MagicPanel::printIngredients(const MagicType& magictype) {
    const auto& ingredients = magictype.getIngredients();
    if (ingredients.empty()) return;
    addHeading("Ingredients");
    for (const auto& ingredient : ingredients) {
        // Ingredients that are null or have no types are skipped. Each other one shows its
        // getMenge value and first type, such as "3  name" with the two-space indent, then one
        // "or" row for each further type.
        if (!ingredient || ingredient->getTypes().empty()) continue;
        const auto& types = ingredient->getTypes();
        addLabel(std::to_string(ingredient->getMenge()) + std::string(INFO_INDENT) + itemTypeNameOrNull(types[0]));
        for (size_t i = 1; i < types.size(); ++i) addLabel("or " + itemTypeNameOrNull(types[i]));
    }
}

}  // namespace quilmar::client::info
