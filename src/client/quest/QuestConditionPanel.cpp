/*
 * Shows one quest's conditions in an absolutely positioned window: a name label across the top, a
 * close button, and a scrolling flow container of condition lines. show resets the window for a
 * quest. If the local player has finished the quest, it lists every condition as fulfilled.
 * Otherwise it asks the server dispatcher for condition states, which later arrive through update.
 * update adds a line only for conditions that belong to the quest stored by the last show. That
 * stored quest is the state linking show to the later update calls. addCondition builds each line,
 * coloured by fulfilled.
 */
#include "client/quest/QuestConditionPanel.h"

#include <algorithm>
#include <string>

#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "client/quest/QuestConstants.h"
#include "core/Messages.h"
#include "core/quests/Quest.h"
#include "core/quests/QuestCondition.h"
#include "gui/KWButton.h"
#include "gui/KWLabel.h"
#include "gui/KWMemoField.h"
#include "gui/KWScrollBar.h"
#include "gui/KWScrollPane.h"
#include "gui/layout/KWFlowLayoutManager.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Player.h"
#include "network/client/ServerEventDispatcher.h"
#include "tools/Logger.h"

namespace quilmar::client::quest {

using quilmar::core::quests::Quest;
using quilmar::core::quests::QuestCondition;
using zun::gui::KWContainer;
using zun::gui::KWScrollPane;
using zun::tools::Logger;

QuestConditionPanel::QuestConditionPanel() {
    // With no layout manager, the children keep the bounds set below: the label at the top, the
    // button at 470,5, and the scroll area from y 50.
    setLayoutManager(nullptr);
    setBgColor(GUIConstants::PANEL_BGCOLOR);
    setBorder(GUIConstants::PANEL_BORDER());
    setBounds(310, 270, 500, 300);
    setVisible(false);

    questname = std::make_shared<zun::gui::KWLabel>();
    questname->setFont(GUIConstants::arial_10());
    questname->setBgColor(0);
    questname->setBorder(GUIConstants::PANEL_BORDER());
    questname->setBounds(0, 0, 500, 40);
    add(questname);

    closeButton = std::make_shared<zun::gui::KWButton>(GUIConstants::CLOSE_GFX());
    closeButton->addActionListener(this);
    closeButton->setBounds(470, 5, 24, 24);
    closeButton->setBgColor(0);
    add(closeButton);

    conditions = std::make_shared<KWContainer>(zun::gui::layout::KWFlowLayoutManager::getInstance(10, 3));
    conditions->setSize(470, 240);
    conditions->setBorder(nullptr);
    conditions->setBgColor(0);
    auto scroll = std::make_shared<KWScrollPane>(conditions, KWScrollPane::NEVER, KWScrollPane::ALWAYS);
    scroll->setBounds(0, 50, 490, 240);
    scroll->getVerticalScrollBar()->setUnitIncrement(30);
    add(scroll);
}

void QuestConditionPanel::show(const std::shared_ptr<Quest>& shown) {
    // A null quest leaves the window and the stored quest untouched.
    if (!shown) return;
    EngineFrame::hideOverlappingPanels();
    setVisible(true);
    quest = shown;
    // Underscores in the name become spaces; a quest with no name shows "null".
    questname->setText(quilmar::core::Messages::replaceAll(quest->getName().value_or("null"), "_", " "));
    // Old lines are removed before either branch, so reopening the window never stacks lines of
    // two quests.
    conditions->removeAll();
    std::shared_ptr<zun::kestavel::Player> player = zun::kestavel::Kestavel::getEngine()->getPlayer();
    // Without a player, the quest is treated as not finished and the server is asked.
    if (player && quest->isFinished(*player)) {
        questname->setFgColor(QuestConstants::QUEST_FINISHED);
        for (const std::shared_ptr<QuestCondition>& condition : quest->getConditions()) addCondition(condition, true);
    } else {
        questname->setFgColor(QuestConstants::QUEST_NOT_FINISHED);
        // No lines are added here; they come from update. Without a dispatcher, the list stays
        // empty.
        if (EngineFrame::sed != nullptr) EngineFrame::sed->requestConditionUpdate(quest->getID());
    }
    // Layout is requested even when no line was added, so that the cleared container is laid out
    // again.
    conditions->setLayoutRequired(true);
    repaint();
}

void QuestConditionPanel::update(int32_t conditionId, bool fulfilled) {
    // An id that Quest::getConditionByID does not know yields null and is ignored.
    std::shared_ptr<QuestCondition> condition = Quest::getConditionByID(conditionId);
    if (!condition) return;
    // Only the conditions of the quest on show get lines: a late answer for
    // another quest would mix its conditions in.
    const std::vector<std::shared_ptr<QuestCondition>> own =
        quest ? quest->getAll() : std::vector<std::shared_ptr<QuestCondition>>();
    // Membership is checked against quest->getAll() by shared_ptr equality. Before any show, quest
    // is null, the list is empty, and every condition is refused with a warning.
    if (std::find(own.begin(), own.end(), condition) == own.end()) {
        Logger::println("QuestConditionPanel.update: condition " + std::to_string(conditionId) +
                            " is not one of the quest shown",
                        Logger::WARNING);
        return;
    }
    // No existing line is looked up, so a second answer for the same condition appends another
    // line.
    addCondition(condition, fulfilled);
}

// Only the close button registers this listener, so any action event closes the window.
void QuestConditionPanel::actionPerformed(zun::gui::event::KWActionEvent&) { close(); }

void QuestConditionPanel::close() { setVisible(false); }

void QuestConditionPanel::addCondition(const std::shared_ptr<QuestCondition>& condition, bool fulfilled) {
    // Conditions whose doDisplay is false get no line, whether fulfilled or not.
    if (!condition || !condition->doDisplay()) return;
    auto line = std::make_shared<zun::gui::KWMemoField>(condition->getDescription());
    line->setFont(GUIConstants::arial_8());
    line->setBgColor(0);
    line->setBorder(GUIConstants::CONDITION_BORDER());
    // Only the width is fixed here: 450 of the 470-wide container, leaving room for the flow gaps.
    line->setSize(450, 0);
    line->setFgColor(fulfilled ? QuestConstants::QUEST_FINISHED : QuestConstants::QUEST_NOT_FINISHED);
    conditions->add(line);
    // Each line triggers its own relayout and repaint, since answers arrive one at a time.
    conditions->setLayoutRequired(true);
    repaint();
}

}  // namespace quilmar::client::quest
