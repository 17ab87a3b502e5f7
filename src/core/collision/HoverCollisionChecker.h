#pragma once

#include <cstdint>
#include <string>

#include "core/collision/DefaultCollisionChecker.h"

namespace quilmar::core::collision {

// The rules of objects that keep their height: they pass over lower ground and
// water alike, and only a surface more than their lower tolerance above them stops them.
class HoverCollisionChecker : public DefaultCollisionChecker {
public:
    // Ignores oldCD: a step is judged like a placing at height y.
    int32_t checkBottom(interfaces::MapInterface& map, const interfaces::ItemInterface& item,
                        const CollisionDataInterface* oldCD, const CollisionDataInterface& newCD,
                        int32_t y) const override;
    // y, unless newCD's surface lies more than the lower tolerance above it.
    int32_t checkBottom(interfaces::MapInterface& map, const interfaces::ItemInterface& item,
                        const CollisionDataInterface& newCD, int32_t y) const override;
    std::string toString() const override;
};

}  // namespace quilmar::core::collision
