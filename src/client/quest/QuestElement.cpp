/*
 * Builds one clickable quest-log line: a label filling the 180x30 line shows the quest name with
 * underscores as spaces, coloured by setStatus. Only the label registers this line as its mouse
 * listener. A left-button release clears any old item selection and opens the quest in the shared
 * QuestConditionPanel. getType returns the quest's id, so a TypeSortedList can find the line by
 * quest id.
 */
#include "client/quest/QuestElement.h"

#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "client/SlotMouseListener.h"
#include "client/quest/QuestConditionPanel.h"
#include "client/quest/QuestConstants.h"
#include "core/Messages.h"
#include "core/quests/Quest.h"
#include "gui/KWLabel.h"
#include "gui/event/KWEvent.h"

namespace quilmar::client::quest {

QuestElement::QuestElement(std::shared_ptr<quilmar::core::quests::Quest> quest, bool fulfilled)
    : quest(std::move(quest)) {
    setLayoutManager(nullptr);
    setBorder(nullptr);
    setBgColor(GUIConstants::SLOT_BGCOLOR);
    setSize(w, h);
    questName = std::make_shared<zun::gui::KWLabel>(
        quilmar::core::Messages::replaceAll(this->quest->getName().value_or("null"), "_", " "));
    questName->setFont(GUIConstants::arial_10());
    questName->setBgColor(0);
    questName->setBorder(nullptr);
    questName->setSize(w, h);
    questName->setFgColor(QuestConstants::QUEST_NOT_FINISHED);
    questName->addMouseListener(this);
    add(questName);
    setStatus(fulfilled);
}

void QuestElement::setStatus(bool fulfilled) {
    questName->setFgColor(fulfilled ? QuestConstants::QUEST_FINISHED : QuestConstants::QUEST_NOT_FINISHED);
    questName->repaint();
}

void QuestElement::mousePressed(zun::gui::KWComponent*, int32_t, int32_t, int32_t) {}

void QuestElement::mouseReleased(zun::gui::KWComponent*, int32_t, int32_t, int32_t mods) {
    // Releases without the left button do nothing.
    if ((mods & zun::gui::event::KWEvent::LEFT_BUTTON_MASK) == 0) return;
    SlotMouseListener::unselectOldItem(true);
    if (EngineFrame::QUEST_CONDITION_PANEL) EngineFrame::QUEST_CONDITION_PANEL->show(quest);
}

// The quest id is used as the sort and lookup key in QuestPanel's list.
int16_t QuestElement::getType() const { return quest->getID(); }

}  // namespace quilmar::client::quest
