/*
 * Bottom check for flying objects. Over a surface at or below y, the height stays y. Otherwise the
 * object is lifted by its whole lower tolerance, and if even that leaves it under the surface, the
 * result is COLLISION.
 */
#include "core/collision/FlyCollisionChecker.h"

#include "core/collision/CollisionDataInterface.h"
#include "core/interfaces/ItemInterface.h"

namespace quilmar::core::collision {

int32_t FlyCollisionChecker::checkBottom(interfaces::MapInterface&, const interfaces::ItemInterface& item,
                                         const CollisionDataInterface& newCD, int32_t y) const {
    const int64_t surface = top(newCD);
    if (y >= surface) return y;
    // The sum is 64-bit so that y plus the tolerance cannot overflow. With surface 10 and y 4,
    // tolerance 8 gives 12 and then toHeight; tolerance 5 gives 9, which is COLLISION.
    const int64_t risen = int64_t{y} + item.getLowerTol();
    if (risen < surface) return COLLISION;
    return toHeight(risen);
}

bool FlyCollisionChecker::isYVariable() const { return true; }

std::string FlyCollisionChecker::toString() const { return "quilmar.core.collision.FlyCollisionChecker"; }

}  // namespace quilmar::core::collision
