#include "kestavel/Kestavel.h"

#include <gtest/gtest.h>

#include <cmath>

using zun::kestavel::Kestavel;

namespace {

TEST(KestavelTest, XRayMaskIsAnEllipseOfWeights) {
    const auto& mask = Kestavel::XRAY_MASK();
    ASSERT_EQ(mask.size(), 448u * 224u);
    auto at = [&](int c, int r) { return static_cast<int>(mask[r * 448 + c]); };
    EXPECT_EQ(at(224, 112), 150);
    EXPECT_EQ(at(0, 0), 0);
    EXPECT_EQ(at(447, 223), 0);
    EXPECT_EQ(at(0, 112), 0);    // on the rim: v = 0
    EXPECT_EQ(at(224, 0), 0);
    EXPECT_GT(at(1, 112), 0);
    for (int r = 0; r < 224; ++r)
        for (int c = 0; c < 448; ++c) {
            // Against the rule in double precision: at most one off where
            // single-precision rounding decides a half.
            const double e = (r - 112) / 112.0, f = (c - 224) / 224.0, v = 1 - f * f - e * e;
            const int expected = v <= 0 ? 0 : std::sqrt(v) > 0.7 ? 150 : static_cast<int>(std::sqrt(v) / 0.7 * 150 + 0.5);
            ASSERT_LE(std::abs(at(c, r) - expected), 1) << c << "," << r;
            ASSERT_LE(at(c, r), 150);
        }
    // Rising from the rim to full strength along the middle row.
    for (int c = 1; c <= 224; ++c) ASSERT_GE(at(c, 112), at(c - 1, 112));
}

TEST(KestavelTest, MMXMaskHoldsTheOddColumnOfEachPair) {
    const auto& mask = Kestavel::XRAY_MASK();
    const auto& words = Kestavel::XRAY_MASK_MMX();
    ASSERT_EQ(words.size(), 224u * 224u);
    for (int r = 0; r < 224; ++r)
        for (int k = 0; k < 224; ++k) {
            const uint32_t m = mask[r * 448 + 2 * k + 1];
            ASSERT_EQ(words[r * 224 + k], m | m << 8 | m << 16) << k << "," << r;
        }
}

}  // namespace
