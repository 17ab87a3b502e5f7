// The walking placement's rounding pass: every offset it gives equals
// Map::round of the same float expression, on the ties, at -0, at the edges of
// the int range, for NaN and infinities, in groups and in the tail.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "kestavel/Map.h"

using zun::kestavel::Map;

namespace {

struct Projection {
    float u0, v0, ux, vx, uy, vy;
};

void expectAsRound(const std::vector<float>& u, const std::vector<float>& v, const Projection& p) {
    const size_t count = u.size();
    // One slot past the end shows a write beyond the count.
    std::vector<int32_t> m(count + 1, 12345), n(count + 1, 12345);
    Map::PlacedScenery::roundPlaces(u.data(), v.data(), count, p.u0, p.v0, p.ux, p.vx, p.uy, p.vy, m.data(),
                                    n.data());
    for (size_t k = 0; k < count; ++k) {
        const float du = u[k] - p.u0;
        const float dv = v[k] - p.v0;
        EXPECT_EQ(m[k], Map::round(du * p.ux + dv * p.vx)) << "m at " << k << ", u " << u[k] << ", v " << v[k];
        EXPECT_EQ(n[k], Map::round(du * p.uy + dv * p.vy)) << "n at " << k << ", u " << u[k] << ", v " << v[k];
    }
    EXPECT_EQ(m[count], 12345);
    EXPECT_EQ(n[count], 12345);
}

}  // namespace

TEST(MapPlacedSceneryTest, RoundedOffsetsAreMapRoundOfTheSameExpression) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float nan = std::nanf("");
    // With u0 = v0 = 0, ux = 1, vx = 0 the m offset rounds u itself; n rounds -u.
    const Projection identity{0.0f, 0.0f, 1.0f, 0.0f, -1.0f, 0.0f};
    const std::vector<float> edges = {
        0.5f,          -0.5f,          1.5f,           -1.5f,          2.5f,          -2.5f,
        0.49999997f,   -0.49999997f,   -0.0f,          0.0f,           1e-30f,        -1e-30f,
        2147483520.0f, -2147483520.0f, 2147483648.0f,  -2147483648.0f, 2147483904.0f, -2147483904.0f,
        3e9f,          -3e9f,          inf,            -inf,           8388607.5f,    -8388607.5f,
    };
    expectAsRound(edges, std::vector<float>(edges.size(), 0.0f), identity);
    // A NaN in a group of four and in the tail; its neighbours keep their answers.
    const std::vector<float> withNan = {1.5f, nan, -2.5f, 7.25f, -3.5f, 4.5f, nan};
    expectAsRound(withNan, std::vector<float>(withNan.size(), 0.0f), identity);

    // Tile places around a player between tiles, on the default projection and
    // on a larger one, at every count from 0 to 11 (groups and tails).
    std::mt19937 random(18);
    std::uniform_real_distribution<float> place(-40.0f, 40.0f);
    const Projection projections[] = {
        {3.37f, -12.61f, 44.0f, 24.0f, -12.0f, 22.0f},
        {1000.125f, 977.5f, 132.0f, 72.0f, -36.0f, 66.0f},
    };
    for (const Projection& p : projections)
        for (size_t count = 0; count <= 11; ++count) {
            std::vector<float> u(count), v(count);
            for (size_t k = 0; k < count; ++k) {
                u[k] = p.u0 + place(random);
                v[k] = p.v0 + place(random);
            }
            expectAsRound(u, v, p);
        }
    // Quarter tiles land on exact halves: the ties on both sides of zero.
    std::vector<float> u, v;
    for (int32_t i = -40; i <= 40; ++i) {
        u.push_back(static_cast<float>(i) * 0.25f);
        v.push_back(static_cast<float>(-i) * 0.25f);
    }
    expectAsRound(u, v, {0.0f, 0.0f, 2.0f, 1.0f, -2.0f, 6.0f});
}
