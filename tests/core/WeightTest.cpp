/*
 * Checks Weight parsing, equality, hashing and text form, as well as UVCoord parsing.
 */
#include "core/threedee/Weight.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "core/threedee/UVCoord.h"
#include "tools/Exception.h"

using quilmar::core::threedee::UVCoord;
using quilmar::core::threedee::Weight;

namespace {

TEST(WeightTest, ParseWeighting) {
    // Each comma-separated group holds a weight, then x, y and z, then an integer bone.
    std::vector<Weight> one = Weight::parseWeighting("1 0 0 0 -1");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], Weight(1.0f, 0.0f, 0.0f, 0.0f, -1));

    std::vector<Weight> two = Weight::parseWeighting("0.5 1 2 3 0, 0.5 4 5 6 1");
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], Weight(0.5f, 1.0f, 2.0f, 3.0f, 0));
    EXPECT_EQ(two[1], Weight(0.5f, 4.0f, 5.0f, 6.0f, 1));

    EXPECT_TRUE(Weight::parseWeighting("").empty());
    // Tabs separate numbers; doubled commas and further tokens change nothing.
    EXPECT_EQ(Weight::parseWeighting("1\t2 3 4 5 9,,").at(0), Weight(1.0f, 2.0f, 3.0f, 4.0f, 5));
}

TEST(WeightTest, BadWeightsFail) {
    // Each line fails: it has only four numbers, a non-numeric bone, a fractional bone, or a
    // second group that is too short.
    for (const char* line : {"1 2 3 4", "1 2 3 4 x", "1 2 3 4 1.5", "1 2 3 4 5, 1 2"}) {
        EXPECT_THROW(Weight::parseWeighting(line), zun::tools::NumberFormatException) << line;
    }
}

TEST(WeightTest, EqualWeightsHashAlike) {
    Weight a(0.5f, 0.0f, 1.0f, 2.0f, 3);
    // Equality treats -0 and 0 as the same coordinate, and the bone takes part in it.
    EXPECT_EQ(Weight(0.5f, -0.0f, 1.0f, 2.0f, 3), a);
    EXPECT_NE(Weight(0.5f, 0.0f, 1.0f, 2.0f, 4), a);
    // (y + x) + z + weight = 3.5, whose bits are 0x40600000, plus the bone.
    EXPECT_EQ(a.hashCode(), 0x40600000 + 3);
    // All-zero weights: -0 and 0 sum to different zeros but hash alike.
    EXPECT_EQ(Weight(-0.0f, -0.0f, -0.0f, -0.0f, 1).hashCode(), Weight(0.0f, 0.0f, 0.0f, 0.0f, 1).hashCode());
    // The set keeps one element, so Hash agrees with equality across signed zeros.
    std::unordered_set<Weight, Weight::Hash> set{a, Weight(0.5f, -0.0f, 1.0f, 2.0f, 3)};
    EXPECT_EQ(set.size(), 1u);
}

TEST(WeightTest, ToString) {
    EXPECT_EQ(Weight(0.5f, 1.0f, 2.5f, -3.0f, 7).toString(), "(1.0;2.5;-3.0), 0.5, bone: 7\n");
}

TEST(WeightTest, ParseUVCoord) {
    // Leading, trailing and tab whitespace is skipped and tokens past the second are ignored;
    // fewer than two numbers or a non-numeric v throws.
    UVCoord uv = UVCoord::parseUVCoord("  0.25\t0.75 9 ");
    EXPECT_EQ(uv.u, 0.25f);
    EXPECT_EQ(uv.v, 0.75f);
    EXPECT_THROW(UVCoord::parseUVCoord("0.5"), zun::tools::NumberFormatException);
    EXPECT_THROW(UVCoord::parseUVCoord("0.5 v"), zun::tools::NumberFormatException);
}

}  // namespace
