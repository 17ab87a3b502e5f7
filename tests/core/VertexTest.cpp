/*
 * Checks Vertex and VertexNormal: how their constructors set the weighting, the position as a
 * weighted sum, and equality and hashing by position alone, with signed zeros treated alike.
 */
#include "core/threedee/Vertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <unordered_map>

#include "core/threedee/VertexNormal.h"

using quilmar::core::threedee::Vertex;
using quilmar::core::threedee::VertexNormal;
using quilmar::core::threedee::Weight;

namespace {

TEST(VertexTest, Constructors) {
    Vertex none;
    EXPECT_EQ(none.toString(), "(0.0;0.0;0.0)");
    EXPECT_FALSE(none.weighting);
    EXPECT_FALSE(Vertex(1, 2, 3).weighting);

    // Passing nullopt builds a single full weight at the position with bone -1, while an empty
    // vector is kept as given.
    Vertex unbound(1, 2, 3, std::nullopt);
    ASSERT_TRUE(unbound.weighting);
    ASSERT_EQ(unbound.weighting->size(), 1u);
    EXPECT_EQ(unbound.weighting->at(0), Weight(1.0f, 1.0f, 2.0f, 3.0f, -1));

    Vertex given(1, 2, 3, std::vector<Weight>{});
    ASSERT_TRUE(given.weighting);
    EXPECT_TRUE(given.weighting->empty());

    VertexNormal normal(0, 1, 0, std::nullopt);
    EXPECT_EQ(normal.weighting->at(0), Weight(1.0f, 0.0f, 1.0f, 0.0f, -1));
}

TEST(VertexTest, PositionIsTheWeightedSum) {
    // The position is the sum of weight times point: 0.5·1 + 0.5·4 = 2.5 for x, and likewise 3.5
    // for y and 4.5 for z.
    Vertex v(Weight::parseWeighting("0.5 1 2 3 0, 0.5 4 5 6 1"));
    EXPECT_EQ(v.x, 2.5f);
    EXPECT_EQ(v.y, 3.5f);
    EXPECT_EQ(v.z, 4.5f);
    EXPECT_EQ(v.weighting->size(), 2u);
    EXPECT_EQ(v.toString(), "(2.5;3.5;4.5)");
    v.nullify();
    EXPECT_EQ(v.toString(), "(0.0;0.0;0.0)");
}

TEST(VertexTest, EqualPositionsAreOneKey) {
    // a and b differ in weighting and sx but share a position, so they compare equal and hash
    // alike; a VertexNormal at the same point equals a too.
    Vertex a(1, 2, 3, std::vector<Weight>{Weight(1, 1, 2, 3, 0)});
    Vertex b(1, 2, 3, std::vector<Weight>{Weight(0.5f, 9, 9, 9, 4)});
    b.sx = 100;
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hashCode(), b.hashCode());
    EXPECT_EQ(VertexNormal(1, 2, 3), a);
    EXPECT_NE(Vertex(1, 2, 4), a);

    // Signed zeros: every mix of -0 and 0 is equal and hashes alike.
    const float zeros[2] = {0.0f, -0.0f};
    for (float x : zeros)
        for (float y : zeros)
            for (float z : zeros) {
                EXPECT_EQ(Vertex(x, y, z), Vertex(0, 0, 0));
                EXPECT_EQ(Vertex(x, y, z).hashCode(), 0);
            }
    EXPECT_EQ(Vertex(1, -0.0f, -1).hashCode(), Vertex(1, 0, -1).hashCode());

    // Vertex::Hash lets a Vertex key an unordered_map; the two zero vertices share one key, and so
    // do a and b.
    std::unordered_map<Vertex, int, Vertex::Hash> smoothing;
    ++smoothing[Vertex(-0.0f, -0.0f, -0.0f)];
    ++smoothing[Vertex(0, 0, 0)];
    ++smoothing[a];
    ++smoothing[b];
    EXPECT_EQ(smoothing.size(), 2u);

    // NaN is never equal to itself, so a NaN vertex does not equal even itself.
    Vertex nan(std::nanf(""), 0, 0);
    EXPECT_FALSE(nan == nan);
}

}  // namespace
