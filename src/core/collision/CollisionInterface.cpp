/*
 * Builds the three stateless rule sets once, as function-local statics on first use, and maps
 * checker values, result codes and direction codes to them and to their text tables.
 */
#include "core/collision/CollisionInterface.h"

#include "core/collision/DefaultCollisionChecker.h"
#include "core/collision/FlyCollisionChecker.h"
#include "core/collision/HoverCollisionChecker.h"
#include "core/constants/Tables.h"
#include "tools/Logger.h"

namespace quilmar::core::collision {

const std::array<const CollisionInterface*, 3>& CollisionInterface::COL_CHECKERS() {
    static const DefaultCollisionChecker walking;
    static const HoverCollisionChecker hovering;
    static const FlyCollisionChecker flying;
    // The order walking, hovering, flying follows WALKING, HOVERING and FLYING, so a checker value
    // is its own index.
    static const std::array<const CollisionInterface*, 3> checkers{&walking, &hovering, &flying};
    return checkers;
}

const CollisionInterface& CollisionInterface::DEFAULT_COL() { return *COL_CHECKERS()[WALKING]; }

const CollisionInterface& CollisionInterface::getChecker(int64_t value) {
    const auto& checkers = COL_CHECKERS();
    // A value of 1 gives the hovering rules; 3 or -1 logs the warning and falls back to walking.
    if (constants::Tables::contains(checkers, value)) return *checkers[static_cast<size_t>(value)];
    zun::tools::Logger::println("CollisionInterface.getChecker: no collision checker " + std::to_string(value) +
                                    ", walking rules used",
                                zun::tools::Logger::WARNING);
    return DEFAULT_COL();
}

std::string_view CollisionInterface::getErrorText(int32_t code) {
    // Negated in 64 bits: COLLISION has no 32-bit negation.
    return constants::Tables::at(ERRORS, -int64_t{code} - 1);
}

std::string_view CollisionInterface::getDirectionText(int32_t direction) {
    return constants::Tables::at(DIRECTIONS, direction);
}

}  // namespace quilmar::core::collision
