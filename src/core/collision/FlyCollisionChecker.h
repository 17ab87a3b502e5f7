#pragma once

#include <cstdint>
#include <string>

#include "core/collision/HoverCollisionChecker.h"

namespace quilmar::core::collision {

// The rules of flying objects: they keep their height over lower ground and
// rise by their whole lower tolerance over a surface within reach of it.
class FlyCollisionChecker : public HoverCollisionChecker {
public:
    // y over a surface at or below y; y plus the lower tolerance when that
    // clears the surface; otherwise COLLISION.
    int32_t checkBottom(interfaces::MapInterface& map, const interfaces::ItemInterface& item,
                        const CollisionDataInterface& newCD, int32_t y) const override;
    using HoverCollisionChecker::checkBottom;
    bool isYVariable() const override;
    std::string toString() const override;
};

}  // namespace quilmar::core::collision
