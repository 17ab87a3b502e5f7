/*
 * Declares a quest condition on one skill's level, read from a quest file's MinSkillCondition
 * block.
 */
#pragma once

#include <cstdint>
#include <string>

#include "core/quests/QuestCondition.h"

namespace quilmar::core::quests {

// The player has a skill at a minimum level.
class MinSkillCondition : public QuestCondition {
public:
    MinSkillCondition(int32_t conditionID, std::string description, bool doDisplay, int16_t skillType,
                      int16_t minSkill);

    bool isFulfilled(const interfaces::PlayerInterface& player) const override;
    int16_t getSkillType() const { return skillType; }
    // The required minimum from the quest file, not the player's current level.
    int16_t getSkillLevel() const { return minSkill; }

private:
    int16_t minSkill;
    int16_t skillType;
};

}  // namespace quilmar::core::quests
