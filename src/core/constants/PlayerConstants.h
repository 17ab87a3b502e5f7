#pragma once

#include <cstdint>

namespace quilmar::core::constants {

class PlayerConstants {
public:
    // Capacity kinds.
    static constexpr int32_t LIFT = 0;
    static constexpr int32_t PUSH = 1;
    static constexpr int32_t CARRY = 2;

    static constexpr int32_t MILLIS_TO_SEC = 1000;
    // The capacity of a kind is the strength value times its factor.
    static constexpr int32_t LIFT_FACTOR = 10000;
    static constexpr int32_t CARRY_FACTOR = 10000;
    static constexpr int32_t PUSH_FACTOR = 50000;
    static constexpr int32_t NO_LOGOUT = 60000;  // milliseconds

    PlayerConstants() = delete;
};

}  // namespace quilmar::core::constants
