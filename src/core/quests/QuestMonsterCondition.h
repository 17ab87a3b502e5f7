#pragma once

#include <cstdint>
#include <string>

#include "core/quests/QuestCondition.h"

namespace quilmar::core::quests {

// The player has killed at least menge monsters of one type.
class QuestMonsterCondition : public QuestCondition {
public:
    QuestMonsterCondition(int32_t conditionID, std::string description, bool doDisplay, int16_t type, int16_t menge);

    // The player's kill counter for type exists and has reached menge.
    bool isFulfilled(const interfaces::PlayerInterface& player) const override;
    bool isQuestMonsterCondition() const override { return true; }
    int16_t getType() const { return type; }
    int16_t getAmount() const { return menge; }

private:
    int16_t type;
    int16_t menge;
};

}  // namespace quilmar::core::quests
