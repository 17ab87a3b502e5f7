#pragma once

#include <cstdint>
#include <memory>

#include "client/quest/QuestElement.h"
#include "core/lists/TypeSortedList.h"
#include "gui/KWContainer.h"

namespace quilmar::client::quest {


// The quest log: one line per quest the server reported, green when fulfilled.
class QuestPanel : public zun::gui::KWContainer {
public:
    static constexpr int32_t HEIGHT = 200;

    QuestPanel();

    // Appends a line for the quest; an id the quest data does not know adds nothing.
    virtual void addQuest(int16_t questId, bool fulfilled);
    // The quest's line changes colour; an id without line changes nothing.
    virtual void updateQuest(int16_t questId, bool fulfilled);

    const quilmar::core::lists::TypeSortedList<QuestElement>& getQuests() const { return quests; }
    const std::shared_ptr<zun::gui::KWContainer>& getContainer() const { return container; }

private:
    quilmar::core::lists::TypeSortedList<QuestElement> quests;
    std::shared_ptr<zun::gui::KWContainer> container;
};

}  // namespace quilmar::client::quest
