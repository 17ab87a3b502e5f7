#pragma once

#include <cstdint>
#include <memory>

#include "core/lists/TypeSortedInterface.h"
#include "gui/KWContainer.h"
#include "gui/event/KWMouseListener.h"

namespace zun::gui {
class KWLabel;
}
namespace quilmar::core::quests {
class Quest;
}

namespace quilmar::client::quest {

// One line of the quest log; a left click opens the quest's condition window.
class QuestElement : public zun::gui::KWContainer,
                     public zun::gui::event::KWMouseListener,
                     public quilmar::core::lists::TypeSortedInterface {
public:
    const int32_t w = 180;
    const int32_t h = 30;

    // The line of a known quest (the caller looks it up).
    QuestElement(std::shared_ptr<quilmar::core::quests::Quest> quest, bool fulfilled);

    // Green name when fulfilled, else red.
    virtual void setStatus(bool fulfilled);
    void mousePressed(zun::gui::KWComponent* source, int32_t x, int32_t y, int32_t mods) override;
    void mouseReleased(zun::gui::KWComponent* source, int32_t x, int32_t y, int32_t mods) override;
    int16_t getType() const override;

    const std::shared_ptr<quilmar::core::quests::Quest>& getQuest() const { return quest; }
    const std::shared_ptr<zun::gui::KWLabel>& getQuestName() const { return questName; }

private:
    std::shared_ptr<quilmar::core::quests::Quest> quest;
    std::shared_ptr<zun::gui::KWLabel> questName;
};

}  // namespace quilmar::client::quest
