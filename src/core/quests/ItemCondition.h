#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/quests/QuestCondition.h"

namespace quilmar::core::interfaces {
class ContainerInterface;
}

namespace quilmar::core::util {
class VisitedContainers;
}

namespace quilmar::core::quests {

// The player's bag holds at least menge items of type itemTyp.
class ItemCondition : public QuestCondition {
public:
    ItemCondition(int32_t conditionID, std::string description, bool doDisplay, int16_t itemTyp, int16_t menge);

    // Logs the item type at INFO, then checks the player's bag.
    bool isFulfilled(const interfaces::PlayerInterface& player) const override;
    int16_t getType() const { return itemTyp; }
    int16_t getAmount() const { return menge; }

    // The rule shared with the server: count starts at the given value; the
    // amounts of the bag's own items of the type are added first, true as soon
    // as menge is reached; then each container in the bag, in slot order, is
    // checked the same way starting from the count reached in the bag (not from
    // the count of the containers before it). False without a bag. Each
    // container is searched once, so one that holds itself ends the search.
    bool checkBag(const std::shared_ptr<interfaces::ContainerInterface>& bag, int64_t count) const;

protected:
    bool checkBag(const interfaces::ContainerInterface& bag, int64_t count, util::VisitedContainers& visited,
                  int32_t depth) const;

    int16_t itemTyp;
    int16_t menge;
};

}  // namespace quilmar::core::quests
