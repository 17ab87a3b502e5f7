/*
 * Tests Karmastone's value, which falls linearly from max on the stone's tile to min at the
 * radius, counted as |dx| + |dz|, and is 0 beyond it. Max and min are held scaled by 4096 and
 * delta is the truncated step per tile, so the cases pin down how negative values round down, the
 * value at the edge, and ranges at the limits of int16. Height plays no part, and a radius of 0 is
 * refused.
 */
#include "core/Karmastone.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "tools/Exception.h"

namespace {

using quilmar::core::Karmastone;

// One stone's max, min and radius, the asking tile's x and z, and the value expected there.
struct Case {
    int16_t max, min, radius;
    int16_t x, z;
    int32_t expected;
};

TEST(KarmastoneTest, ValueFallsOffLinearlyToTheEdgeAndVanishesBeyond) {
    // Stones at (10, 10); the asking tile varies.
    const std::vector<Case> cases = {
        {100, 20, 4, 10, 10, 100}, {100, 20, 4, 11, 10, 80}, {100, 20, 4, 11, 11, 60}, {100, 20, 4, 13, 10, 40},
        {100, 20, 4, 12, 12, 20},  {100, 20, 4, 14, 10, 20}, {100, 20, 4, 15, 10, 0},  {100, 20, 4, 12, 13, 0},
        {100, 20, 4, 6, 10, 20},   {100, 20, 4, 9, 7, 20},
        // Truncated delta 13653: 10, 6, 3, then exactly min at the edge.
        {10, 0, 3, 10, 10, 10}, {10, 0, 3, 11, 10, 6}, {10, 0, 3, 12, 10, 3}, {10, 0, 3, 13, 10, 0},
        // Negative values round to the next lower whole number.
        {0, -10, 3, 10, 10, 0}, {0, -10, 3, 10, 11, -4}, {0, -10, 3, 10, 12, -7}, {0, -10, 3, 10, 13, -10},
        {0, -10, 3, 10, 14, 0},
        // Growing towards the edge.
        {5, 50, 9, 10, 10, 5}, {5, 50, 9, 14, 10, 25}, {5, 50, 9, 19, 10, 50}, {5, 50, 9, 20, 10, 0},
        // A negative radius gives nothing, even on the stone's own tile.
        {100, 20, -1, 10, 10, 0}, {100, 20, -1, 11, 10, 0},
    };
    // The stone sits at (10, 10), so (11, 11) is two tiles off and gets 100 - 2 × 20 = 60.
    for (const Case& c : cases) {
        Karmastone stone(10, 10, 0, c.max, c.min, c.radius);
        EXPECT_EQ(stone.getValue(c.x, c.z), c.expected)
            << "max " << c.max << " min " << c.min << " radius " << c.radius << " at " << c.x << "," << c.z;
    }
}

TEST(KarmastoneTest, FixedPointFieldsAndDelta) {
    Karmastone stone(10, 10, 7, 100, 20, 4);
    EXPECT_EQ(stone.getMax(), 100 * 4096);
    EXPECT_EQ(stone.getMin(), 20 * 4096);
    // 81920 is (100 - 20) × 4096 / 4; with radius 3 the step 40960 / 3 truncates to 13653.
    EXPECT_EQ(stone.getDelta(), 81920);
    EXPECT_EQ(Karmastone(0, 0, 0, 10, 0, 3).getDelta(), 13653);
    EXPECT_EQ(Karmastone(0, 0, 0, 0, -10, 3).getDelta(), -10 * 4096 / -3);
}

TEST(KarmastoneTest, HeightNeverChangesTheValue) {
    Karmastone low(3, 4, -100000, 50, 10, 5);
    Karmastone high(3, 4, 100000, 50, 10, 5);
    for (int16_t x = -3; x <= 10; ++x) EXPECT_EQ(low.getValue(x, 4), high.getValue(x, 4));
}

TEST(KarmastoneTest, ExtremeValuesAndCoordinatesStayExact) {
    // The widest spread over the widest radius: no overflow in delta or d × delta.
    Karmastone wide(32767, 0, 0, 32767, -32768, 32767);
    // 65535 × 4096 / 32767 truncates to 8192. At the edge (0, 0) the value is min, -32768, though
    // max less 32767 steps would give -32767.
    EXPECT_EQ(wide.getDelta(), 8192);
    EXPECT_EQ(wide.getValue(32767, 0), 32767);
    EXPECT_EQ(wide.getValue(32766, 0), 32765);
    EXPECT_EQ(wide.getValue(1, 0), -32765);
    EXPECT_EQ(wide.getValue(0, 0), -32768);
    EXPECT_EQ(wide.getValue(-1, 0), 0);
    EXPECT_EQ(wide.getValue(-32768, -32768), 0);

    // With radius 1, the far corner is 131070 tiles away and still counts as out of range.
    Karmastone corner(-32768, -32768, 0, 32767, -32768, 1);
    EXPECT_EQ(corner.getValue(-32768, -32768), 32767);
    EXPECT_EQ(corner.getValue(-32767, -32768), -32768);
    EXPECT_EQ(corner.getValue(32767, 32767), 0);
}

TEST(KarmastoneTest, RadiusZeroIsRefused) {
    EXPECT_THROW(Karmastone(0, 0, 0, 10, 5, 0), zun::tools::IllegalArgumentException);
}

}  // namespace
