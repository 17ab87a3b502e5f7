/*
 * Finds the largest value in one scan that starts from INT32_MIN, so an empty span returns
 * INT32_MIN.
 */
#include "tools/Arrays.h"

#include <limits>

namespace zun::tools {

int32_t Arrays::getMax(std::span<const int32_t> values) {
    int32_t max = std::numeric_limits<int32_t>::min();
    for (int32_t v : values) {
        if (v > max) max = v;
    }
    return max;
}

}  // namespace zun::tools
