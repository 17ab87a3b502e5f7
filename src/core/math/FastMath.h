#pragma once

#include <cstdint>

#include "core/math/MersenneTwisterFast.h"

namespace quilmar::core::math {

// Float constants, rounding and angle helpers, and the process-wide random generator.
class FastMath {
public:
    static constexpr float PI = 3.1415927f;
    // Two pi, not pi halved.
    static constexpr float PI_2 = 6.2831855f;
    static constexpr float DEG2RAD = 0.017453292f;
    static constexpr float RAD2DEG = 57.29578f;

    FastMath() = delete;

    // The process-wide generator, made on first use and seeded with the wall clock.
    static MersenneTwisterFast& RND();

    // Halves away from zero: value + 0.5 above 0, value - 0.5 otherwise, the sum
    // taken exactly and truncated toward zero; saturates at the 32-bit limits,
    // NaN gives 0. 0.49999997f gives 0.
    static int32_t round(float value);
    static int32_t round(double value);

    // v when v > 0, else -v; the most negative value of each width comes back unchanged.
    static int32_t abs(int32_t value);
    static float abs(float value);
    static int64_t abs(int64_t value);
    static int16_t abs(int16_t value);

    // One step of wrapping into [-PI, PI]: above PI subtract PI_2, below -PI add PI_2.
    static float clipAngle(float angle);
    // Angles of PI_2 or more are first reduced modulo PI_2 (negative ones are
    // left alone); then 1, -1 or 0 (also for NaN).
    static int32_t compareAngles(float angle1, float angle2);

    // x * (2 * p * RND().nextFloat() + 1 - p): uniform in [x(1 - p), x(1 + p)).
    static float spread(float x, float p);
    // round(x * 100) / 100.
    static float round100(float x);
};

}  // namespace quilmar::core::math
