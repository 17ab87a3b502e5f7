/*
 * Checks Arrays::getMax over empty, single, repeated-maximum and all-negative inputs; an empty
 * vector yields the smallest int32_t.
 */
#include "tools/Arrays.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

TEST(ArraysTest, GetMax) {
    using V = std::vector<int32_t>;
    const std::pair<V, int32_t> cases[] = {
        {{}, std::numeric_limits<int32_t>::min()},
        {{-5}, -5},
        {{3, 9, -2, 9, 1}, 9},
        {{-7, -3, -9}, -3},
        {{std::numeric_limits<int32_t>::min()}, std::numeric_limits<int32_t>::min()},
    };
    for (const auto& [values, max] : cases) EXPECT_EQ(zun::tools::Arrays::getMax(values), max);
}

}  // namespace
