/*
 * Checks whether the player's skill of the stored type reaches the minimum level; the base quest
 * id argument is always 0.
 */
#include "core/quests/MinSkillCondition.h"

#include <memory>
#include <utility>

#include "core/interfaces/PlayerInterface.h"

namespace quilmar::core::quests {

MinSkillCondition::MinSkillCondition(int32_t conditionID, std::string description, bool doDisplay, int16_t skillType,
                                     int16_t minSkill)
    : QuestCondition(conditionID, std::move(description), doDisplay, 0), minSkill(minSkill), skillType(skillType) {}

bool MinSkillCondition::isFulfilled(const interfaces::PlayerInterface& player) const {
    std::shared_ptr<interfaces::SkillInterface> skill = player.getSkill(skillType);
    // A missing skill is not fulfilled; with minSkill 5, level 5 is.
    return skill != nullptr && skill->getLevel() >= minSkill;
}

}  // namespace quilmar::core::quests
