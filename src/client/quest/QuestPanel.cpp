/*
 * Builds the quest log window: a vertically scrolling column of QuestElement lines, also kept in a
 * type-sorted list keyed by quest id. addQuest resolves the id through Quest::getQuest; an unknown
 * id is logged and skipped, otherwise a new line is appended. updateQuest finds the line by id and
 * only recolours it.
 */
#include "client/quest/QuestPanel.h"

#include <string>

#include "client/GUIConstants.h"
#include "client/quest/QuestElement.h"
#include "core/quests/Quest.h"
#include "gui/KWScrollBar.h"
#include "gui/KWScrollPane.h"
#include "gui/layout/KWFlowLayoutManager.h"
#include "tools/Logger.h"

namespace quilmar::client::quest {

using zun::gui::KWContainer;
using zun::gui::KWScrollPane;
using zun::gui::layout::KWFlowLayoutManager;
using zun::tools::Logger;

QuestPanel::QuestPanel() {
    setLayoutManager(KWFlowLayoutManager::getInstance(0, 1));
    setBgColor(GUIConstants::PANEL_BGCOLOR);
    setBorder(GUIConstants::PANEL_BORDER());
    setBounds(814, 90, 206, 212);
    setVisible(false);
    container = std::make_shared<KWContainer>(KWFlowLayoutManager::getInstance(0, 1));
    // The container is 192 wide and HEIGHT (200) tall, inside a panel 212 tall.
    container->setBounds(0, 0, 192, HEIGHT);
    container->setBorder(nullptr);
    container->setBgColor(0);
    auto scroll = std::make_shared<KWScrollPane>(container, KWScrollPane::NEVER, KWScrollPane::ALWAYS);
    scroll->setSize(194, HEIGHT);
    // The step of 30 matches a QuestElement's height, so one scroll step moves one line.
    scroll->getVerticalScrollBar()->setUnitIncrement(30);
    add(scroll);
}

void QuestPanel::addQuest(int16_t questId, bool fulfilled) {
    std::shared_ptr<quilmar::core::quests::Quest> quest = quilmar::core::quests::Quest::getQuest(questId);
    if (!quest) {
        Logger::println("QuestPanel.addQuest: unknown quest " + std::to_string(questId), Logger::WARNING);
        return;
    }
    auto element = std::make_shared<QuestElement>(quest, fulfilled);
    // No check for an existing line of the same id is made, so calling addQuest twice for one
    // quest adds two lines.
    quests.add(element);
    container->add(element);
    // A relayout is requested so the new line gets its place in the flow before the repaint.
    container->setLayoutRequired(true);
    repaint();
}

void QuestPanel::updateQuest(int16_t questId, bool fulfilled) {
    // getByType gives null when no line has this id, and then nothing changes.
    if (std::shared_ptr<QuestElement> element = quests.getByType(questId)) element->setStatus(fulfilled);
}

}  // namespace quilmar::client::quest
