/*
 * Holder of one container delay value; it cannot be instantiated.
 */
#pragma once

#include <cstdint>

namespace quilmar::core::constants {

class ContainerConstants {
public:
    static constexpr int32_t HIDE_LOOT_DELAY = 30000;  // milliseconds

    ContainerConstants() = delete;
};

}  // namespace quilmar::core::constants
