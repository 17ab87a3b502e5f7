#pragma once

#include <cmath>

namespace quilmar::core::math {

// sin, cos, acos and sqrt of a float, taken in double precision and rounded once to
// float: the results the rotations and norms are built on, the same on every
// platform's libm.
class FloatMath {
public:
    FloatMath() = delete;

    static float sin(float angle) { return static_cast<float>(std::sin(static_cast<double>(angle))); }
    static float cos(float angle) { return static_cast<float>(std::cos(static_cast<double>(angle))); }
    static float acos(float value) { return static_cast<float>(std::acos(static_cast<double>(value))); }
    static float sqrt(float value) { return static_cast<float>(std::sqrt(static_cast<double>(value))); }
};

}  // namespace quilmar::core::math
