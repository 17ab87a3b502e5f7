#pragma once

#include <array>
#include <cstdint>
#include <numbers>

#include "core/constants/Tables.h"

namespace quilmar::core::constants {

class ItemConstants {
public:
    static constexpr int32_t NO_MINIMUM_SKILL = -1;

    // The facing angle of an object looking in direction DOWN 0, RIGHT 1, UP 2, LEFT 3.
    static constexpr std::array<float, 4> ANGLES{0.0f, static_cast<float>(std::numbers::pi / 2),
                                                 static_cast<float>(std::numbers::pi),
                                                 static_cast<float>(3 * std::numbers::pi / 2)};

    // An object whose id is at or below this is a shop item.
    static constexpr int64_t FIRST_SHOP_ITEM_ID = -50000;
    // The id given to projectiles that the client creates.
    static constexpr int64_t BULLET_ID = -40000;
    static constexpr int64_t EDITOR_ID = 1;

    ItemConstants() = delete;

    // The angle of a direction code, or 0 outside 0..3.
    static constexpr float getAngle(int32_t direction) { return Tables::at(ANGLES, direction); }
};

}  // namespace quilmar::core::constants
