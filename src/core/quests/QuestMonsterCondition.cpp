/*
 * Implements the kill-count condition: it reuses the base constructor and is fulfilled when the
 * player's counter for one monster type has reached the required amount.
 */
#include "core/quests/QuestMonsterCondition.h"

#include <memory>
#include <utility>

#include "core/interfaces/PlayerInterface.h"
#include "core/quests/QuestMonsterHelper.h"

namespace quilmar::core::quests {

QuestMonsterCondition::QuestMonsterCondition(int32_t conditionID, std::string description, bool doDisplay,
                                             int16_t type, int16_t menge)
    : QuestCondition(conditionID, std::move(description), doDisplay, 0), type(type), menge(menge) {}

bool QuestMonsterCondition::isFulfilled(const interfaces::PlayerInterface& player) const {
    std::shared_ptr<QuestMonsterHelper> kills = player.getQuestMonster(type);
    // No counter means no kills of that type, so false; with menge 5, a count of 5 or more passes.
    return kills != nullptr && kills->getMenge() >= menge;
}

}  // namespace quilmar::core::quests
