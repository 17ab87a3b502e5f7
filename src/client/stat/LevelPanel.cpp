/*
 * Builds and refreshes the character level strip: a top row with the level label and the overall
 * experience bar, and an empty second row below it. StatPanel drives both parts, through setLevel
 * for the label and through each skill update for the bar.
 */
#include "client/stat/LevelPanel.h"

#include <string>

#include "client/GUIConstants.h"
#include "client/stat/SkillElement.h"
#include "gui/KWBar.h"
#include "gui/KWLabel.h"
#include "gui/layout/KWFlowLayoutManager.h"

namespace quilmar::client::stat {

using zun::gui::KWBar;
using zun::gui::KWContainer;
using zun::gui::KWLabel;
using zun::gui::layout::KWFlowLayoutManager;

LevelPanel::LevelPanel() {
    setLayoutManager(KWFlowLayoutManager::getInstance(0, 2));
    setBorder(nullptr);
    setBgColor(0);
    setSize(WIDTH, 44);
    auto first = std::make_shared<KWContainer>(KWFlowLayoutManager::getInstance(0, 0));
    first->setBgColor(0);
    first->setBorder(GUIConstants::BLACK_LINE_BORDER());
    first->setSize(WIDTH, COMP_HEIGHT);
    levelText = std::make_shared<KWLabel>();
    levelText->setFont(GUIConstants::arial_8());
    levelText->setSize(92, COMP_HEIGHT);
    levelText->setBgColor(GUIConstants::SLOT_BGCOLOR);
    first->add(levelText);
    // Starts with range 0..1 and value 0, so it shows empty until the first skill update copies
    // real numbers into it.
    expBar = std::make_shared<KWBar>(KWBar::HORIZONTAL, 0, 1, 0);
    expBar->setFont(GUIConstants::arial_6());
    expBar->setBorder(GUIConstants::ALLEXP_BAR_BORDER());
    expBar->setBgColor(0);
    expBar->setSize(GUIConstants::ALLEXP_BAR_BORDER_WIDTH(), GUIConstants::ALLEXP_BAR_BORDER_HEIGHT());
    first->add(expBar);
    add(first);
    // The second row has no layout manager, and this constructor gives it no children.
    auto second = std::make_shared<KWContainer>();
    second->setLayoutManager(nullptr);
    second->setBgColor(0);
    second->setBorder(GUIConstants::BLACK_LINE_BORDER());
    second->setSize(WIDTH, COMP_HEIGHT);
    add(second);
}

void LevelPanel::updateLevel(int16_t newLevel) {
    // The 16-bit level widens into the 32-bit field, so after the first call getLevel no longer
    // returns the int32 minimum.
    level = newLevel;
    levelText->setText("Level: " + std::to_string(newLevel));
    levelText->repaint();
}

void LevelPanel::updateExpBar(const SkillElement& line) {
    // Copies the skill line's numbers rather than sharing its bar. A skill at 45 of 150 puts
    // 45/150 on this bar, with that skill's name in the text.
    expBar->setValue(line.getExp()->getValue());
    expBar->setMaximum(line.getExp()->getMaximum());
    expBar->setText("Next level (" + line.getSkillName() + ")");
    expBar->repaint();
}

}  // namespace quilmar::client::stat
