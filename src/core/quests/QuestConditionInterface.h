#pragma once

#include <cstdint>

namespace quilmar::core::interfaces {
class PlayerInterface;
}

namespace quilmar::core::quests {

// A condition of a quest: something the player must have done or hold.
class QuestConditionInterface {
public:
    virtual ~QuestConditionInterface() = default;
    virtual int32_t getConditionID() const = 0;
    virtual bool isFulfilled(const interfaces::PlayerInterface& player) const = 0;
    // Only displayed conditions appear in the condition window.
    virtual bool doDisplay() const = 0;
};

}  // namespace quilmar::core::quests
