#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace zun::tools {

// Float-to-integer conversion with one platform-neutral rule: truncate toward
// zero, NaN gives 0, values beyond the range saturate.
class Convert {
public:
    static constexpr int32_t toInt(double value) { return saturate<int32_t>(value); }
    static constexpr int64_t toLong(double value) { return saturate<int64_t>(value); }
    // A 64-bit integer held to the 32-bit range, so that far-off values stay far off.
    static constexpr int32_t clampToInt(int64_t value) {
        return value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
    }
    // floor(v + 0.5) with the sum in double precision (halves go up), then toInt.
    static int32_t roundHalfUpToInt(float value) { return toInt(std::floor(static_cast<double>(value) + 0.5)); }
    // floor(v + 0.5) in double precision (halves go up), then toLong.
    static int64_t roundHalfUpToLong(double value) { return toLong(std::floor(value + 0.5)); }

private:
    template <typename T>
    static constexpr T saturate(double value) {
        if (value != value) return 0;
        // Both limits are exact as doubles: -2^(n-1) and 2^(n-1).
        constexpr double low = static_cast<double>(std::numeric_limits<T>::min());
        constexpr double high = -low;
        if (value <= low) return std::numeric_limits<T>::min();
        if (value >= high) return std::numeric_limits<T>::max();
        return static_cast<T>(value);
    }
};

}  // namespace zun::tools
