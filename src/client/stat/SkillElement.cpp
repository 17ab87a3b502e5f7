/*
 * Builds one row of the skill list from the values the server sent: a name label, a level label,
 * and a box holding the experience bar. Skills that are not magic also get a fatigue bar in that
 * box. The widths 80, 20 and 81 add up to the row width of 181, and the flow layout places them
 * left to right. After construction the row changes only through its getters, which StatPanel uses
 * to write new values.
 */
#include "client/stat/SkillElement.h"

#include "client/GUIConstants.h"
#include "gui/KWBar.h"
#include "gui/KWLabel.h"
#include "gui/layout/KWFlowLayoutManager.h"

namespace quilmar::client::stat {

using zun::gui::KWBar;
using zun::gui::KWContainer;
using zun::gui::KWLabel;
using zun::gui::layout::KWFlowLayoutManager;

SkillElement::SkillElement(int16_t type, std::string skillName, bool isMagic, int16_t levelValue, int32_t expValue,
                           int32_t maxExp, int8_t energyValue)
    : type(type), isMagic(isMagic), skillName(std::move(skillName)) {
    setLayoutManager(KWFlowLayoutManager::getInstance(0, 0));
    setBorder(GUIConstants::BLACK_LINE_BORDER());
    setBgColor(0);
    setSize(181, HEIGHT);
    // The leading space keeps the name off the left border. this->skillName is needed because the
    // parameter has already been moved into the member.
    name = std::make_shared<KWLabel>(" " + this->skillName);
    name->setHorizontalAlignment(KWLabel::LEFT_ALIGN);
    name->setSize(80, HEIGHT);
    level = std::make_shared<KWLabel>(std::to_string(levelValue));
    level->setHorizontalAlignment(KWLabel::RIGHT_ALIGN);
    level->setSize(20, HEIGHT);
    for (const auto& part : {name, level}) {
        part->setFont(GUIConstants::arial_8());
        part->setBgColor(GUIConstants::SLOT_BGCOLOR);
        add(part);
    }
    auto box = std::make_shared<KWContainer>(KWFlowLayoutManager::getInstance(3, 2));
    box->setBorder(nullptr);
    box->setBgColor(GUIConstants::SLOT_BGCOLOR);
    box->setSize(81, HEIGHT);
    const int32_t barW = GUIConstants::EXP_BAR_BORDER_WIDTH(), barH = GUIConstants::EXP_BAR_BORDER_HEIGHT();
    // Range 0..maxExp at the current value; 45 of 150 shows the bar a third full.
    exp = std::make_shared<KWBar>(KWBar::HORIZONTAL, 0, maxExp, expValue);
    exp->setText(std::string("next level"));
    exp->setFont(GUIConstants::arial_6());
    exp->setBorder(GUIConstants::EXP_BAR_BORDER());
    exp->setBgColor(0);
    exp->setSize(barW, barH);
    box->add(exp);
    if (!isMagic) {
        // The server sends energy but the bar shows fatigue, so energy 30 gives a value of 70 out
        // of 100. Magic skills leave energy null, which is why getEnergy can return null.
        energy = std::make_shared<KWBar>(KWBar::HORIZONTAL, 0, 100, 100 - energyValue);
        energy->setText(std::string("fatigue"));
        energy->setTextColor(0xFF800000u);
        energy->setFont(GUIConstants::arial_6());
        energy->setBorder(GUIConstants::EXP_BAR_BORDER());
        energy->setBgColor(0);
        energy->setSize(barW, barH);
        box->add(energy);
    }
    add(box);
}

}  // namespace quilmar::client::stat
