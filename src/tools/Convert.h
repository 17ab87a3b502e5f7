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
