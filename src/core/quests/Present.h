#pragma once

#include <cstdint>
#include <string>

#include "core/quests/ItemCondition.h"

namespace quilmar::core::quests {

// Items the player hands over for a quest: an item condition that is never displayed.
class Present : public ItemCondition {
public:
    Present(int32_t conditionID, std::string description, int16_t itemTyp, int16_t menge);

    // The rule shared with the server (no caller in the client): when the
    // player's bag fulfils the condition, menge items of the type are taken from
    // it, the bag's own slots first, then each container in it in slot order;
    // each container is searched once.
    void giveIt(const interfaces::PlayerInterface& player) const;

private:
    // Takes up to rest items from container and the containers in it; the rest still owed.
    int32_t take(const interfaces::ContainerInterface& container, int32_t rest, util::VisitedContainers& visited,
                 int32_t depth) const;
};

}  // namespace quilmar::core::quests
