/*
 * Holder of small integer codes for map entries; it cannot be instantiated.
 */
#pragma once

#include <cstdint>

namespace quilmar::core::constants {

// Occlusion roles and flag bits of map entries.
class MapEntryConstants {
public:
    static constexpr int8_t OCCLUDER = 1;
    static constexpr int8_t OCCLUDEE = 2;
    // BOTH equals OCCLUDER | OCCLUDEE, because 1 | 2 = 3.
    static constexpr int8_t BOTH = 3;

    // The flag values are distinct powers of two, so several can be combined with bitwise or and
    // tested with bitwise and.
    static constexpr int32_t SHAPE_SHIFTER = 1;
    static constexpr int32_t WATER = 2;
    static constexpr int32_t INDOOR_TRIGGER = 4;
    static constexpr int32_t HAS_GROUPS = 8;
    static constexpr int32_t PORTAL = 16;

    MapEntryConstants() = delete;
};

}  // namespace quilmar::core::constants
