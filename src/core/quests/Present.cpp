/*
 * Takes a present's items from the player. giveIt first runs the inherited checkBag and returns
 * without any change when it fails. Then take removes the amount, taking slot stacks before nested
 * containers and sharing one visited set, so each container is searched at most once.
 */
#include "core/quests/Present.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/interfaces/ContainerInterface.h"
#include "core/interfaces/PlayerInterface.h"
#include "core/util/VisitedContainers.h"

namespace quilmar::core::quests {

Present::Present(int32_t conditionID, std::string description, int16_t itemTyp, int16_t menge)
    : ItemCondition(conditionID, std::move(description), false, itemTyp, menge) {}

void Present::giveIt(const interfaces::PlayerInterface& player) const {
    std::shared_ptr<interfaces::ContainerInterface> bag = player.getBag();
    if (!checkBag(bag, 0)) return;
    util::VisitedContainers visited("Present");
    take(*bag, menge, visited, 0);
}

int32_t Present::take(const interfaces::ContainerInterface& container, int32_t rest,
                      util::VisitedContainers& visited, int32_t depth) const {
    if (!visited.enter(container, depth)) return rest;
    const int32_t slots = container.getMaxSlots();
    for (int32_t slot = 0; slot < slots && rest > 0; ++slot) {
        std::shared_ptr<interfaces::ItemInterface> item = container.get(slot);
        if (item == nullptr || item->getType() != itemTyp) continue;
        const int32_t amount = item->getMenge();
        // Example with rest 5: a stack of 8 is cut to 3 and rest becomes 0; a stack of 3 is
        // removed and rest becomes 2.
        if (amount > rest) {
            item->setMenge(static_cast<int16_t>(amount - rest));
            item->sendMengeToPlayersInView();
            rest = 0;
        } else {
            // A stack of no items is taken away without paying off anything.
            item->removeItem();
            rest -= std::max(amount, 0);
        }
    }
    for (int32_t slot = 0; slot < slots && rest > 0; ++slot) {
        std::shared_ptr<interfaces::ItemInterface> item = container.get(slot);
        if (item == nullptr || !item->isContainer()) continue;
        if (auto* inner = dynamic_cast<const interfaces::ContainerInterface*>(item.get())) {
            // Unlike checkBag, the rest carries from one container to the next, so several
            // containers together can pay it off.
            rest = take(*inner, rest, visited, depth + 1);
        }
    }
    return rest;
}

}  // namespace quilmar::core::quests
