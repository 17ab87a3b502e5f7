/*
 * Bottom check for hovering objects: the height never changes, and only a surface too far above y
 * is refused. The five-argument step drops oldCD and hands over to the four-argument placing
 * check.
 */
#include "core/collision/HoverCollisionChecker.h"

#include "core/collision/CollisionDataInterface.h"
#include "core/interfaces/ItemInterface.h"

namespace quilmar::core::collision {

int32_t HoverCollisionChecker::checkBottom(interfaces::MapInterface& map, const interfaces::ItemInterface& item,
                                           const CollisionDataInterface*, const CollisionDataInterface& newCD,
                                           int32_t y) const {
    // The four-argument overload is virtual, so for a fly checker this call reaches
    // FlyCollisionChecker's version rather than the one below.
    return checkBottom(map, item, newCD, y);
}

int32_t HoverCollisionChecker::checkBottom(interfaces::MapInterface&, const interfaces::ItemInterface& item,
                                           const CollisionDataInterface& newCD, int32_t y) const {
    // With tolerance 3 and surface 10, y 6 gives a gap of 4 and so COLLISION. y 7 gives a gap of
    // 3, which is allowed, and y is returned.
    if (int64_t{item.getLowerTol()} < top(newCD) - y) return COLLISION;
    return y;
}

std::string HoverCollisionChecker::toString() const { return "quilmar.core.collision.HoverCollisionChecker"; }

}  // namespace quilmar::core::collision
