#include "core/Karmastone.h"

#include <string>

#include "tools/Exception.h"

namespace quilmar::core {

namespace {

int32_t fixedPoint(int16_t value) { return static_cast<int32_t>(value) * (int32_t{1} << Karmastone::FIXED_MATH_SHIFT); }

int32_t deltaOf(int32_t max, int32_t min, int16_t radius) {
    if (radius == 0) throw zun::tools::IllegalArgumentException("Karmastone: radius 0");
    // |max - min| < 2^28, so the difference and the quotient fit in 32 bits.
    return (max - min) / radius;
}

}  // namespace

Karmastone::Karmastone(int16_t x, int16_t z, int32_t y, int16_t max, int16_t min, int16_t radius)
    : x(x), z(z), y(y), max(fixedPoint(max)), min(fixedPoint(min)), radius(radius),
      delta(deltaOf(this->max, this->min, radius)) {}

int32_t Karmastone::getValue(int16_t xPlayer, int16_t zPlayer) const {
    int32_t dx = static_cast<int32_t>(xPlayer) - x;
    int32_t dz = static_cast<int32_t>(zPlayer) - z;
    int32_t d = (dx < 0 ? -dx : dx) + (dz < 0 ? -dz : dz);
    if (d > radius) return 0;
    if (d == 0) return max >> FIXED_MATH_SHIFT;
    if (d == radius) return min >> FIXED_MATH_SHIFT;
    // 0 < d < radius, so d * delta stays within max - min.
    return (max - d * delta) >> FIXED_MATH_SHIFT;
}

}  // namespace quilmar::core
