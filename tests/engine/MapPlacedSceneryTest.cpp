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
#include "support/VectorState.h"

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

namespace {

std::vector<int32_t> listedSources(const Map::PlacedScenery& placed) {
    return {placed.listed.begin(), placed.listed.begin() + static_cast<std::ptrdiff_t>(placed.listedCount)};
}

bool bitOf(const std::vector<uint64_t>& bits, size_t k) { return ((bits[k / 64] >> (k % 64)) & 1) != 0; }

}  // namespace

// The pass over the listed sources: a source is placed again when its absolute
// place moved or it left the x-ray window, listed for the x-ray test while it
// stays put inside the window, and passed over while it stays put outside. The
// window's edges are met exactly, and offsets too large for the keys are
// rounded one by one and reported.
TEST(MapPlacedSceneryTest, ThePassPlacesWhatMovedOrLeftTheWindowAndListsWhatLiesInIt) {
    using Pass = bool (Map::PlacedScenery::*)(const Map::PlacedScenery::SourcesFrame&);
    for (const Pass pass : {&Map::PlacedScenery::passSourcesSse2, &Map::PlacedScenery::passSourcesAvx2}) {
        if (pass == &Map::PlacedScenery::passSourcesAvx2 && !Map::PlacedScenery::hasAvx2()) continue;
        SCOPED_TRACE(pass == &Map::PlacedScenery::passSourcesAvx2 ? "eight at a time" : "four at a time");
        // m = round(u - u0) and n = round(v) give the rectangle's corner; 10 x 10 rectangles.
        struct Case {
            float u, v;
            bool outside;
        };
        const Case cases[] = {{816, 300, false}, {817, 300, true}, {358, 300, false}, {357, 300, true},
                              {500, 416, false}, {500, 417, true}, {500, 182, false}, {500, 181, true}};
        Map::PlacedScenery placed;
        for (const Case& c : cases) placed.sources.push_back({nullptr, c.u, c.v, 0, 0, 0, 0, 10, 10, true});
        placed.sources.push_back({nullptr, 0.0f, 0.0f, 0, 0, 0, 0, 0, 0, false});  // not placed: always listed
        placed.listSources(0, 0);
        ASSERT_TRUE(placed.windowsFit);
        using Frame = Map::PlacedScenery::SourcesFrame;
        const Frame first{0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0, 0, 0, true, false};

        // Without the last placement every source is listed, every placed one placed.
        ASSERT_TRUE((placed.*pass)(first));
        EXPECT_EQ(listedSources(placed), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
        for (size_t k = 0; k < std::size(cases); ++k) {
            EXPECT_TRUE(bitOf(placed.placeBits, k)) << k;
            EXPECT_EQ(bitOf(placed.outsideBits, k), cases[k].outside) << k;
            EXPECT_EQ(placed.roundedM[k], static_cast<int32_t>(cases[k].u)) << k;
            EXPECT_EQ(placed.roundedN[k], static_cast<int32_t>(cases[k].v)) << k;
        }
        EXPECT_TRUE(bitOf(placed.unplacedBits, 8));
        EXPECT_FALSE(bitOf(placed.placeBits, 8));

        // The same frame again: only the sources inside the window are listed.
        Frame again = first;
        again.holds = true;
        ASSERT_TRUE((placed.*pass)(again));
        EXPECT_EQ(listedSources(placed), (std::vector<int32_t>{0, 2, 4, 6, 8}));
        EXPECT_EQ(placed.placeBits[0], 0u);

        // The player one pixel on: the absolute places stay, the window moves. The
        // source at 357 left it and is placed again; the one at 817 entered it.
        Frame moved = again;
        moved.u0 = 1.0f;
        moved.playerSX = 1;
        ASSERT_TRUE((placed.*pass)(moved));
        EXPECT_EQ(listedSources(placed), (std::vector<int32_t>{0, 1, 2, 4, 6, 8}));
        EXPECT_TRUE(bitOf(placed.placeBits, 2));
        EXPECT_FALSE(bitOf(placed.placeBits, 1));
        EXPECT_TRUE(bitOf(placed.candidateBits, 1));

        // A depth one off (a rounding that jitters) moves every absolute place.
        Frame jitter = moved;
        jitter.originZ = 1;
        ASSERT_TRUE((placed.*pass)(jitter));
        for (size_t k = 0; k < std::size(cases); ++k) EXPECT_TRUE(bitOf(placed.placeBits, k)) << k;

        // Without view planes nothing is outside: every placed source is listed.
        Frame noPlanes = jitter;
        noPlanes.codeOutside = false;
        ASSERT_TRUE((placed.*pass)(noPlanes));
        EXPECT_EQ(placed.listedCount, 9u);
        EXPECT_EQ(placed.outsideBits[0], 0u);

        // Offsets beyond the bound, a NaN among them: the group is rounded as
        // Map::round does, placed again, and the pass reports it.
        Map::PlacedScenery far;
        for (float u : {1e8f, 5.0f, std::nanf(""), -3e9f, 7.5f})
            far.sources.push_back({nullptr, u, 0.0f, 0, 0, 0, 0, 10, 10, true});
        far.listSources(0, 0);
        EXPECT_FALSE((far.*pass)(first));
        const std::vector<int32_t> expected{100000000, 5, 0, std::numeric_limits<int32_t>::min(), 8};
        for (size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(far.roundedM[k], expected[k]) << k;
            EXPECT_TRUE(bitOf(far.placeBits, k)) << k;
        }
    }
}

// The eight-at-a-time pass answers as the four-at-a-time one, frame after
// frame of a walk with jitters, NaN and far places, and leaves the upper
// vector halves clear.
TEST(MapPlacedSceneryTest, TheEightSourcePassAnswersAsTheFourSourcePass) {
    if (!Map::PlacedScenery::hasAvx2()) GTEST_SKIP() << "no AVX2";
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-30.0f, 30.0f);
    std::uniform_int_distribution<int32_t> size(0, 200);
    Map::PlacedScenery four;
    for (int32_t k = 0; k < 1000; ++k) {
        float u = 50.0f + place(random), v = 50.0f + place(random);
        if (k % 97 == 5) u = std::nanf("");
        if (k % 89 == 7) v = 1e9f;
        four.sources.push_back({nullptr, u, v, size(random) - 100, size(random) - 100, size(random) - 100,
                                size(random) - 300, size(random), size(random), k % 13 != 0});
    }
    four.listSources(544, 360);
    Map::PlacedScenery eight = four;
    Map::PlacedScenery::SourcesFrame f{50.0f, 50.0f, 44.0f, 24.0f, -12.0f, 22.0f, 2300, 500, 0, true, false};
    for (int32_t frame = 0; frame < 60; ++frame) {
        f.u0 += 0.037f * static_cast<float>(frame % 7);
        f.v0 -= 0.05f;
        f.playerSX = Map::round(f.u0 * f.ux + f.v0 * f.vx);
        f.originZ = Map::round(f.u0 * f.uy + f.v0 * f.vy);
        f.height = frame % 11 == 3 ? 40 : 0;
        f.codeOutside = frame % 17 != 9;
        const bool fourInRange = four.passSourcesSse2(f);
        testsupport::clearUpperVectorHalves();
        const bool eightInRange = eight.passSourcesAvx2(f);
        ASSERT_FALSE(testsupport::upperVectorHalvesInUse()) << frame;
        ASSERT_EQ(fourInRange, eightInRange) << frame;
        ASSERT_EQ(listedSources(four), listedSources(eight)) << frame;
        ASSERT_EQ(four.keyX, eight.keyX) << frame;
        ASSERT_EQ(four.keyZ, eight.keyZ) << frame;
        ASSERT_EQ(four.placeBits, eight.placeBits) << frame;
        ASSERT_EQ(four.candidateBits, eight.candidateBits) << frame;
        ASSERT_EQ(four.outsideBits, eight.outsideBits) << frame;
        for (size_t k = 0; k < four.sources.size(); ++k)
            if (bitOf(four.placeBits, k)) {
                ASSERT_EQ(four.roundedM[k], eight.roundedM[k]) << frame << " at " << k;
                ASSERT_EQ(four.roundedN[k], eight.roundedN[k]) << frame << " at " << k;
            }
        f.holds = true;
    }
}
