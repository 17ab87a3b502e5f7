/*
 * Gives collision elements their debug text and a checked way from an element to the world object
 * behind it.
 */
#include "core/collision/CollisionDataInterface.h"

#include "core/interfaces/ItemInterface.h"

namespace quilmar::core::collision {

std::string CollisionDataInterface::toString() const {
    std::string text = std::to_string(getY()) + "/" + std::to_string(getHeight()) + "/" + std::to_string(getAvgHeight());
    if (isItem()) text += " item";
    if (isWater()) text += " water";
    return text;
}

const interfaces::ItemInterface* CollisionDataInterface::itemOf(const CollisionDataInterface& element) {
    if (!element.isItem()) return nullptr;
    // isItem is tested first, so a static element never reaches the cast; an item element that is
    // not an ItemInterface still gives null.
    return dynamic_cast<const interfaces::ItemInterface*>(&element);
}

}  // namespace quilmar::core::collision
