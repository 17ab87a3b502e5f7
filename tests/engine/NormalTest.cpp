/*
 * Checks that a normal built from three corners is the unnormalised cross product (v2 − v0) × (v1
 * − v0), and that normalize scales it to unit length.
 */
#include "kestavel/threedee/Normal.h"

#include <gtest/gtest.h>

#include "core/threedee/Vertex.h"

using quilmar::core::threedee::Vertex;
using zun::kestavel::threedee::Normal;

namespace {

TEST(NormalTest, TheCrossProductRunsFromCornerTwoOntoCornerOneAndIsNotNormalised) {
    // (v2 - v0) x (v1 - v0) with v2 - v0 = (0, 0, 2) and v1 - v0 = (3, 0, 0).
    Normal n(Vertex(1, 1, 1), Vertex(4, 1, 1), Vertex(1, 1, 3));
    EXPECT_EQ(n.x, 0.0f);
    EXPECT_EQ(n.y, 6.0f);
    EXPECT_EQ(n.z, 0.0f);
}

TEST(NormalTest, NormalizeDividesByTheLength) {
    // The length of (3, 0, −4) is 5, so normalize gives (0.6, 0, −0.8). Only the divided parts are
    // compared with EXPECT_FLOAT_EQ.
    Normal n(3.0f, 0.0f, -4.0f);
    n.normalize();
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_EQ(n.y, 0.0f);
    EXPECT_FLOAT_EQ(n.z, -0.8f);
}

}  // namespace
