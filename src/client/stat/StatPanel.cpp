/*
 * Assembles the stats window and applies the server's stat and skill messages to it. The window
 * stacks a scrollable skill list, a separator, six attribute rows and the level strip. Attribute
 * updates write into the fixed rows, refresh the hitpoints panel and, for strength, the capacity
 * bar. Skill updates find a line by type, or create one from the skill type data, then point the
 * level strip's bar at the skill with the highest experience ratio. hasMinSkill reads a skill's
 * level back from its label text.
 */
#include "client/stat/StatPanel.h"

#include <string>

#include "client/EngineFrame.h"
#include "client/Equipment.h"
#include "client/PlayerHitpointsPanel.h"
#include "client/GUIConstants.h"
#include "client/magic/MagicPanel.h"
#include "client/stat/LevelPanel.h"
#include "client/stat/SkillElement.h"
#include "client/stat/StatElement.h"
#include "core/constants/StatConstants.h"
#include "core/util/TypeEntry.h"
#include "gui/KWBar.h"
#include "gui/KWLabel.h"
#include "gui/KWScrollBar.h"
#include "gui/KWScrollPane.h"
#include "gui/layout/KWFlowLayoutManager.h"
#include "kestavel/SkillType.h"
#include "tools/Logger.h"
#include "tools/NumberParser.h"

namespace quilmar::client::stat {

using quilmar::core::constants::StatConstants;
using zun::gui::KWContainer;
using zun::gui::KWLabel;
using zun::gui::KWScrollPane;
using zun::gui::layout::KWFlowLayoutManager;
using zun::tools::Logger;

StatPanel::StatPanel() {
    setLayoutManager(KWFlowLayoutManager::getInstance(2, 2));
    setBgColor(GUIConstants::PANEL_BGCOLOR);
    setBorder(GUIConstants::PANEL_BORDER());
    setBounds(814, 90, 206, 346);
    setVisible(false);

    skillElements = std::make_shared<KWContainer>(KWFlowLayoutManager::getInstance(0, 1));
    skillElements->setBounds(0, 0, 192, 200);
    skillElements->setBorder(nullptr);
    skillElements->setBgColor(0);
    // The pane wraps skillElements, so lines added later scroll vertically; one scroll step equals
    // one skill row height of 30.
    auto scroll = std::make_shared<KWScrollPane>(skillElements, KWScrollPane::NEVER, KWScrollPane::ALWAYS);
    scroll->setSize(192, 200);
    scroll->getVerticalScrollBar()->setUnitIncrement(SkillElement::HEIGHT);
    add(scroll);

    auto separator = std::make_shared<KWLabel>(GUIConstants::SEPARATOR_LARGE());
    separator->setSize(192, 20);
    separator->setBgColor(0);
    add(separator);

    // Stat numbers 0..5 index both this array and the StatConstants names, which is the range that
    // update checks.
    for (int32_t stat = 0; stat < STATS; ++stat) {
        statElements[stat] = std::make_shared<StatElement>(" " + std::string(StatConstants::getStatShortName(stat)));
        statElements[stat]->setToolTip(std::string(StatConstants::getStatName(stat)));
        add(statElements[stat]);
    }
    levelPanel = std::make_shared<LevelPanel>();
    add(levelPanel);
}

void StatPanel::update(int8_t stat, int16_t level, int32_t exp, int32_t maxExp) {
    if (stat < 0 || stat >= STATS) {
        Logger::println("StatPanel.update: no stat " + std::to_string(stat), Logger::WARNING);
        return;
    }
    const std::shared_ptr<StatElement>& element = statElements[stat];
    element->getLevel()->setText(std::to_string(level));
    element->getLevel()->repaint();
    element->getBar()->setMaximum(maxExp);
    element->getBar()->setValue(exp);
    element->getBar()->repaint();
    // Any attribute change refreshes the hitpoints panel, and only strength also updates the
    // capacity bar. Each panel is skipped while it is null.
    if (EngineFrame::HITPOINTS_PANEL) EngineFrame::HITPOINTS_PANEL->refresh();
    if (stat == StatConstants::STRENGTH && EngineFrame::equipment) EngineFrame::equipment->updateCapacityBar();
}

void StatPanel::update(int16_t skill, int16_t level, int32_t exp, int32_t maxExp, int8_t energy) {
    // An existing line is updated in place. Energy changes only a line that has a fatigue bar;
    // energy 25 shows fatigue 75.
    if (std::shared_ptr<SkillElement> line = skills.getByType(skill)) {
        line->getLevel()->setText(std::to_string(level));
        line->getExp()->setValue(exp);
        line->getExp()->setMaximum(maxExp);
        if (line->getEnergy()) line->getEnergy()->setValue(100 - energy);
        line->repaint();
    } else {
        std::shared_ptr<quilmar::core::util::TypeEntry> entry = zun::kestavel::SkillType::getTypeEntry(skill);
        const zun::tools::parser::BlockEntry* name = entry ? entry->getEntry(zun::kestavel::SkillType::NAME) : nullptr;
        const zun::tools::parser::BlockEntry* magic =
            entry ? entry->getEntry(zun::kestavel::SkillType::IS_MAGIC) : nullptr;
        // Without both entries no line can be built. The update is dropped and the overall bar is
        // left as it was.
        if (name == nullptr || magic == nullptr) {
            Logger::println("StatPanel.update: skill " + std::to_string(skill) + " has no name or isMagic entry",
                            Logger::WARNING);
            return;
        }
        auto created =
            std::make_shared<SkillElement>(skill, name->getString(), magic->getBooleanValue(), level, exp, maxExp, energy);
        // The line goes into the scrolled container for display and into the type-sorted list for
        // lookup by type. The container is then marked as needing a new layout.
        skillElements->add(created);
        skillElements->setLayoutRequired(true);
        skills.add(created);
        // Only a newly created skill refreshes the magic panel; updates of existing lines do not.
        if (EngineFrame::MAGIC_PANEL) EngineFrame::MAGIC_PANEL->update();
    }
    // The overall bar follows the skill nearest its next level; the first of equals wins.
    double best = -1.0;
    std::shared_ptr<SkillElement> nearest;
    for (int32_t i = 0; i < skills.size(); ++i) {
        std::shared_ptr<SkillElement> line = skills.get(i);
        double ratio = static_cast<double>(line->getExp()->getValue()) / line->getExp()->getMaximum();
        // Lines at 30/100 and 45/150 both give 0.3, so the earlier one in list order stays
        // nearest. Any ratio of 0 or more beats the start value of -1.
        if (ratio > best) {
            best = ratio;
            nearest = line;
        }
    }
    if (nearest) levelPanel->updateExpBar(*nearest);
}

bool StatPanel::hasMinSkill(int16_t type, int16_t minimum) {
    std::shared_ptr<SkillElement> line = skills.getByType(type);
    if (!line) return false;
    // The level is parsed back from the label text within the 16-bit range. Text "12" with minimum
    // 10 gives true; text that does not parse gives false.
    std::optional<int64_t> level =
        zun::tools::NumberParser::tryParse(line->getLevel()->getText().value_or(""), INT16_MIN, INT16_MAX);
    return level && *level >= minimum;
}

void StatPanel::setLevel(int16_t level) { levelPanel->updateLevel(level); }

int32_t StatPanel::getLevel() { return levelPanel->getLevel(); }

}  // namespace quilmar::client::stat
