/*
 * Checks FastMath's float and double rounding to int32, integer and float abs, the angle wrap and
 * comparison, spread, two-decimal rounding and the shared random generator. Each table passes
 * values through one call and compares exact results, so values just below 0.5 and near the int32
 * limits are where a change shows first.
 */
#include "core/math/FastMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using quilmar::core::math::FastMath;

TEST(FastMathTest, RoundsHalvesAwayFromZero) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float value;
        int32_t expected;
    };
    // Halves go away from zero, results clamp to the int32 range and NaN gives 0. 0.49999997f +
    // 0.5f rounds to 1.0f, and 8388609.0f + 0.5f is a tie that rounds to the even 8388610.0f, so
    // these expectations rule out computing the result by adding 0.5 first.
    for (Case c : std::initializer_list<Case>{{0.5f, 1},
                                              {-0.5f, -1},
                                              {-0.49f, 0},
                                              {2.5f, 3},
                                              {-2.5f, -3},
                                              {-0.3f, 0},
                                              {0.0f, 0},
                                              {-0.0f, 0},
                                              {0.49999997f, 0},
                                              {-0.49999997f, 0},
                                              {1.4999999f, 1},
                                              {8388609.0f, 8388609},
                                              {3.0e9f, 2147483647},
                                              {-3.0e9f, -2147483647 - 1},
                                              {nan, 0},
                                              {std::numeric_limits<float>::infinity(), 2147483647}}) {
        EXPECT_EQ(FastMath::round(c.value), c.expected) << c.value;
    }
}

TEST(FastMathTest, RoundsDoublesWithoutRoundingTheSum) {
    struct Case {
        double value;
        int32_t expected;
    };
    // 0.49999999999999994 is the largest double below 0.5, and adding 0.5 to it rounds to exactly
    // 1.0, so the expected 0 requires that round does not add first. -2147483648.5 would round
    // half away to -2147483649, so it clamps to the int32 minimum.
    for (Case c : std::initializer_list<Case>{{0.49999999999999994, 0},
                                              {-0.49999999999999994, 0},
                                              {2.5, 3},
                                              {-2.5, -3},
                                              {4503599627370497.0, 2147483647},
                                              {2147483646.5, 2147483647},
                                              {2147483647.5, 2147483647},
                                              {-2147483648.4, -2147483647 - 1},
                                              {-2147483648.5, -2147483647 - 1},
                                              {-1e300, -2147483647 - 1},
                                              {std::nan(""), 0}}) {
        EXPECT_EQ(FastMath::round(c.value), c.expected) << c.value;
    }
}

TEST(FastMathTest, AbsKeepsTheMostNegativeValues) {
    EXPECT_EQ(FastMath::abs(int32_t{-7}), 7);
    // Negating the most negative value does not fit the type, and for each width the test expects
    // that value back unchanged.
    EXPECT_EQ(FastMath::abs(std::numeric_limits<int32_t>::min()), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(FastMath::abs(int64_t{-7}), 7);
    EXPECT_EQ(FastMath::abs(std::numeric_limits<int64_t>::min()), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(FastMath::abs(int16_t{-7}), 7);
    EXPECT_EQ(FastMath::abs(std::numeric_limits<int16_t>::min()), std::numeric_limits<int16_t>::min());
    EXPECT_EQ(FastMath::abs(-2.5f), 2.5f);
    // -0.0f == 0.0f, so only signbit can show that abs cleared the sign.
    EXPECT_FALSE(std::signbit(FastMath::abs(-0.0f)));
}

TEST(FastMathTest, ClipAngleTakesOneStep) {
    EXPECT_FLOAT_EQ(FastMath::clipAngle(7.0f), 7.0f - FastMath::PI_2);
    // 10 minus one PI_2 is still above PI, so clipAngle shifts by PI_2 at most once. PI itself is
    // left as it is.
    EXPECT_GT(FastMath::clipAngle(10.0f), FastMath::PI);
    EXPECT_FLOAT_EQ(FastMath::clipAngle(-4.0f), -4.0f + FastMath::PI_2);
    EXPECT_EQ(FastMath::clipAngle(FastMath::PI), FastMath::PI);
    EXPECT_EQ(FastMath::clipAngle(1.0f), 1.0f);
}

TEST(FastMathTest, CompareAnglesWrapsOnlyLargePositiveAngles) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // PI_2 is wrapped down to compare equal with 0, and PI_2 + 1 wraps to 1, which is above 0.5.
    // -0.1 is not lifted, so it stays below 6.2, and NaN against 1.0 gives 0.
    EXPECT_EQ(FastMath::compareAngles(FastMath::PI_2, 0.0f), 0);
    EXPECT_EQ(FastMath::compareAngles(-0.1f, 6.2f), -1);
    EXPECT_EQ(FastMath::compareAngles(FastMath::PI_2 + 1.0f, 0.5f), 1);
    EXPECT_EQ(FastMath::compareAngles(0.5f, FastMath::PI_2 + 1.0f), -1);
    EXPECT_EQ(FastMath::compareAngles(nan, 1.0f), 0);
}

TEST(FastMathTest, SpreadAndRound100) {
    for (int i = 0; i < 100; ++i) {
        // Over 100 draws, spread(10, 0.2) stays within 10 ± 20 %, with the lower bound included
        // and the upper bound excluded.
        float v = FastMath::spread(10.0f, 0.2f);
        EXPECT_GE(v, 8.0f);
        EXPECT_LT(v, 12.0f);
    }
    // EXPECT_FLOAT_EQ is needed because two-decimal values such as 1.23 have no exact float.
    EXPECT_FLOAT_EQ(FastMath::round100(1.23456f), 1.23f);
    EXPECT_FLOAT_EQ(FastMath::round100(-1.235f), -1.24f);
}

// Both calls return the same object, so every caller draws from one generator state.
TEST(FastMathTest, RndIsOneSharedGenerator) { EXPECT_EQ(&FastMath::RND(), &FastMath::RND()); }
