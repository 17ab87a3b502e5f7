#pragma once

#include <cstdint>
#include <memory>

#include "gui/KWContainer.h"
#include "gui/event/KWActionListener.h"

namespace zun::gui {
class KWButton;
class KWLabel;
}  // namespace zun::gui
namespace quilmar::core::quests {
class Quest;
class QuestCondition;
}  // namespace quilmar::core::quests

namespace quilmar::client::quest {

// The quest condition window: a quest's name and its displayed conditions,
// green when fulfilled. A finished quest lists its conditions at once; for
// any other the server is asked and its answers arrive one by one.
class QuestConditionPanel : public zun::gui::KWContainer, public zun::gui::event::KWActionListener {
public:
    QuestConditionPanel();

    // Closes the other middle windows and shows the quest.
    virtual void show(const std::shared_ptr<quilmar::core::quests::Quest>& quest);
    // The server's state of one condition of the shown quest; a condition of
    // another quest or an unknown id is ignored.
    virtual void update(int32_t conditionId, bool fulfilled);
    // The close button.
    void actionPerformed(zun::gui::event::KWActionEvent& event) override;
    virtual void close();

    // Appends the condition's line unless it is not displayed.
    void addCondition(const std::shared_ptr<quilmar::core::quests::QuestCondition>& condition, bool fulfilled);

    const std::shared_ptr<zun::gui::KWLabel>& getQuestname() const { return questname; }
    const std::shared_ptr<zun::gui::KWContainer>& getConditions() const { return conditions; }
    const std::shared_ptr<zun::gui::KWButton>& getCloseButton() const { return closeButton; }
    // The quest shown last, or null.
    const std::shared_ptr<quilmar::core::quests::Quest>& getQuest() const { return quest; }

private:
    std::shared_ptr<zun::gui::KWButton> closeButton;
    std::shared_ptr<zun::gui::KWLabel> questname;
    std::shared_ptr<zun::gui::KWContainer> conditions;
    std::shared_ptr<quilmar::core::quests::Quest> quest;
};

}  // namespace quilmar::client::quest
