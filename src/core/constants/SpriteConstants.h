#pragma once

#include <cstdint>

namespace quilmar::core::constants {

// Animation states of a sprite.
class SpriteConstants {
public:
    static constexpr int8_t IDLE = 0;
    static constexpr int8_t WALK = 1;
    static constexpr int8_t HIT = 2;
    static constexpr int8_t ATTACK = 3;
    static constexpr int8_t MAX_ANIM = 4;  // number of states

    SpriteConstants() = delete;
};

}  // namespace quilmar::core::constants
