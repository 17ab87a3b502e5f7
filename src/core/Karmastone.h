#pragma once

#include <cstdint>

namespace quilmar::core {

// A source of karma on a map: largest on the stone's own tile, falling off
// linearly with the walking distance to min at the edge of its radius, and
// nothing beyond. Values are kept in fixed point with FIXED_MATH_SHIFT fraction bits.
class Karmastone {
public:
    static constexpr int32_t FIXED_MATH_SHIFT = 12;

    // max and min are the file's values; a radius of 0 would divide by zero and
    // throws IllegalArgumentException.
    Karmastone(int16_t x, int16_t z, int32_t y, int16_t max, int16_t min, int16_t radius);

    // The karma at tile (xPlayer, zPlayer): max on the stone's tile, exactly min
    // at the edge, the floor of the linear fall-off between, 0 beyond the radius.
    int32_t getValue(int16_t xPlayer, int16_t zPlayer) const;

    int16_t getX() const { return x; }
    int16_t getZ() const { return z; }
    int32_t getY() const { return y; }
    // The fixed-point forms (the file's values shifted left by FIXED_MATH_SHIFT).
    int32_t getMax() const { return max; }
    int32_t getMin() const { return min; }
    int16_t getRadius() const { return radius; }
    int32_t getDelta() const { return delta; }

private:
    int16_t x;
    int16_t z;
    int32_t y;
    int32_t max;
    int32_t min;
    int16_t radius;
    int32_t delta;
};

}  // namespace quilmar::core
