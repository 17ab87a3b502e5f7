#pragma once

#include <cstdint>
#include <memory>

#include "core/interfaces/CharacterInterface.h"
#include "core/interfaces/ContainerInterface.h"
#include "core/interfaces/SkillInterface.h"
#include "core/lists/SortedShortArray.h"

namespace quilmar::core::quests {
class QuestMonsterHelper;
}

namespace quilmar::core::interfaces {

// The local player as the rules, recipes and quests see it.
class PlayerInterface : public virtual CharacterInterface {
public:
    // The weight it can lift, push or carry (PlayerConstants LIFT 0, PUSH 1, CARRY 2).
    virtual int32_t getCapacity(int32_t kind) const = 0;
    // The weight of everything in its character slots.
    virtual int32_t getCarriageWeight() const = 0;
    virtual bool isContainerOpen(const ContainerInterface& container) const = 0;
    // Character slot slot can take item: empty, or holding the same type and not
    // unique, and not blocked by a two-handed weapon.
    virtual bool isFree(int32_t slot, const ItemInterface& item) const = 0;
    // The item needs no skill, or the player has its skill at its minimum level.
    virtual bool checkMinimumSkill(const ItemInterface& item) const = 0;
    // The container in the bag slot, or null.
    virtual std::shared_ptr<ContainerInterface> getBag() const = 0;
    // isReachable(item, 0).
    virtual bool isReachable(const ItemInterface& item) const { return isReachable(item, 0); }
    // Decided by the player's collision checker.
    virtual bool isReachable(const ItemInterface& item, int32_t range) const = 0;
    // The skill of that type, or null.
    virtual std::shared_ptr<SkillInterface> getSkill(int16_t type) const = 0;
    virtual bool getSpokenDialog(int32_t id) const = 0;
    virtual bool hasOpenQuest(int16_t quest) const = 0;
    // The finished quest types, or null.
    virtual std::shared_ptr<const lists::SortedShortArray> getFinishedQuests() const = 0;
    // The kill counter for that monster type, or null.
    virtual std::shared_ptr<quests::QuestMonsterHelper> getQuestMonster(int16_t type) const = 0;
};

}  // namespace quilmar::core::interfaces
