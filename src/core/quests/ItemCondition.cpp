/*
 * Counts the player's items of one type through the bag and, recursively, the containers inside
 * it. A visited set is created for each check, so a container reached twice is skipped.
 */
#include "core/quests/ItemCondition.h"

#include <utility>

#include "core/interfaces/ContainerInterface.h"
#include "core/interfaces/PlayerInterface.h"
#include "core/util/VisitedContainers.h"
#include "tools/Logger.h"

namespace quilmar::core::quests {

ItemCondition::ItemCondition(int32_t conditionID, std::string description, bool doDisplay, int16_t itemTyp,
                             int16_t menge)
    : QuestCondition(conditionID, std::move(description), doDisplay, 0), itemTyp(itemTyp), menge(menge) {}

bool ItemCondition::isFulfilled(const interfaces::PlayerInterface& player) const {
    zun::tools::Logger::println("check ItemCondition for type = " + std::to_string(itemTyp));
    return checkBag(player.getBag(), 0);
}

bool ItemCondition::checkBag(const std::shared_ptr<interfaces::ContainerInterface>& bag, int64_t count) const {
    if (bag == nullptr) return false;
    util::VisitedContainers visited("ItemCondition");
    return checkBag(*bag, count, visited, 0);
}

bool ItemCondition::checkBag(const interfaces::ContainerInterface& bag, int64_t count,
                             util::VisitedContainers& visited, int32_t depth) const {
    if (!visited.enter(bag, depth)) return false;
    const int32_t slots = bag.getMaxSlots();
    for (int32_t slot = 0; slot < slots; ++slot) {
        std::shared_ptr<interfaces::ItemInterface> item = bag.get(slot);
        if (item == nullptr || item->getType() != itemTyp) continue;
        count += item->getMenge();
        // The test runs only after a matching stack is added, so a bag without the type gives
        // false even when menge is 0.
        if (count >= menge) return true;
    }
    for (int32_t slot = 0; slot < slots; ++slot) {
        std::shared_ptr<interfaces::ItemInterface> item = bag.get(slot);
        if (item == nullptr || !item->isContainer()) continue;
        auto* inner = dynamic_cast<const interfaces::ContainerInterface*>(item.get());
        // count is passed by value: with menge 10, 4 in the bag, 3 in the first box and 5 in the
        // second, the boxes reach 7 and 9, so the result is false.
        if (inner != nullptr && checkBag(*inner, count, visited, depth + 1)) return true;
    }
    return false;
}

}  // namespace quilmar::core::quests
