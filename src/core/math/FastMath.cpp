/*
 * Rounds half away from zero with saturation through Convert::toInt, takes absolute values by
 * unsigned negation, wraps and compares angles, and randomises values through one lazily built
 * generator. spread uses the same RND() generator as every other caller, so all of them advance
 * one shared sequence.
 */
#include "core/math/FastMath.h"

#include <cmath>

#include "tools/Convert.h"

namespace quilmar::core::math {

MersenneTwisterFast& FastMath::RND() {
    // A function-local static is built on the first call, and the language makes that construction
    // thread-safe; later draws are serialised by the generator's own lock.
    static MersenneTwisterFast generator;
    return generator;
}

int32_t FastMath::round(float value) { return round(static_cast<double>(value)); }

int32_t FastMath::round(double value) {
    if (std::isnan(value)) return 0;
    // value +/- 0.5 truncated, without rounding the sum: compare the exact
    // fractional part (v - trunc(v) is exact) against one half instead.
    double whole = std::trunc(value);
    // Worked: 2.5 gives whole 2 and fraction 0.5, so 3; -2.5 gives -2 and -0.5, so -3; 2.4 stays
    // 2.
    double fraction = value - whole;
    double result = whole;
    if (value > 0) {
        if (fraction >= 0.5) result += 1.0;
    } else if (fraction <= -0.5) {
        result -= 1.0;
    }
    return zun::tools::Convert::toInt(result);
}

int32_t FastMath::abs(int32_t value) {
    // Negating in unsigned arithmetic wraps modulo 2^32 instead of overflowing: INT32_MIN gives
    // 2^31, which converts back to INT32_MIN.
    return value > 0 ? value : static_cast<int32_t>(0u - static_cast<uint32_t>(value));
}

float FastMath::abs(float value) { return value > 0 ? value : -value; }

int64_t FastMath::abs(int64_t value) {
    return value > 0 ? value : static_cast<int64_t>(uint64_t{0} - static_cast<uint64_t>(value));
}

int16_t FastMath::abs(int16_t value) {
    return value > 0 ? value : static_cast<int16_t>(static_cast<uint16_t>(0u - static_cast<uint16_t>(value)));
}

float FastMath::clipAngle(float angle) {
    if (angle > PI) return angle - PI_2;
    if (angle < -PI) return angle + PI_2;
    return angle;
}

int32_t FastMath::compareAngles(float angle1, float angle2) {
    // Worked: 7.0 becomes about 0.7168; -7.0 is compared as it is.
    if (angle1 >= PI_2) angle1 = static_cast<float>(std::fmod(static_cast<double>(angle1), static_cast<double>(PI_2)));
    if (angle2 >= PI_2) angle2 = static_cast<float>(std::fmod(static_cast<double>(angle2), static_cast<double>(PI_2)));
    if (angle1 > angle2) return 1;
    if (angle1 < angle2) return -1;
    return 0;
}

// Since nextFloat is in [0, 1), p = 0.1 gives a factor in [0.9, 1.1).
float FastMath::spread(float x, float p) { return x * (2.0f * p * RND().nextFloat() + 1.0f - p); }

// Worked: 1.234f gives 123.4, rounded to 123, then 1.23.
float FastMath::round100(float x) { return static_cast<float>(round(x * 100.0f)) / 100.0f; }

}  // namespace quilmar::core::math
