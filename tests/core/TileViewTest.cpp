/*
 * Checks how TileView turns a view matrix, a grid size and a zoom into integer screen steps for
 * one map unit along u and v. From those steps it derives tile sizes, vector lengths and the
 * inverse determinant used by screenToMap. One worked isometric example is traced through every
 * value and through the mapping in both directions, and further cases cover rounding of halves,
 * saturation at the 32-bit limits and parallel steps. A final test checks the argument orders of
 * MapCoords4D.
 */
#include "core/math/TileView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/TileCore.h"
#include "core/math/FastMath.h"
#include "core/util/MapCoords4D.h"

using quilmar::core::math::FastMath;
using quilmar::core::math::Matrix;
using quilmar::core::math::TileView;

namespace {

// The isometric view of the worked example: x column (0.7071, 0.35, 0.6),
// y column (0, -1, 0), z column (-0.7071, 0.36, 0.6).
TileView exampleView() {
    return TileView(Matrix(0.7071f, 0.35f, 0.6f, 0, -1, 0, -0.7071f, 0.36f, 0.6f, 0, 0, 0), 80.0f, 1.0f);
}

}  // namespace

TEST(TileViewTest, WorkedExampleSteps) {
    TileView tv = exampleView();
    // Each step is roundStep(entry × 80 × 1): Ux = 0.7071 × 80 ≈ 56.57, which rounds to 57; Uy =
    // 28; Vx ≈ -56.57, which rounds to -57; Vy = 28.8, which rounds to 29.
    EXPECT_EQ(tv.getUx(), 57);
    EXPECT_EQ(tv.getUy(), 28);
    EXPECT_EQ(tv.getVx(), -57);
    EXPECT_EQ(tv.getVy(), 29);
    // The width is Ux - Vx = 114, and the height is Uy + Vy = 57.
    EXPECT_EQ(tv.getTileWidth(), 114);
    EXPECT_EQ(tv.getTileHeight(), 57);
    EXPECT_EQ(tv.getTileWidth(2, 3), 2 * 57 + 3 * 57);
    EXPECT_EQ(tv.getTileHeight(2, 3), 2 * 28 + 3 * 29);
    // The inverse determinant is 1 / (Ux × Vy - Uy × Vx) = 1 / (57 × 29 + 28 × 57) = 1 / 3249.
    EXPECT_EQ(tv.getScreenDet(), 1.0f / 3249.0f);
    // The length of u is sqrt(57² + 28²) = sqrt(4033), about 63.506; the length of v is sqrt(57² +
    // 29²) = sqrt(4090), about 63.953.
    EXPECT_NEAR(tv.getNormU(), 63.5059f, 1e-4);
    EXPECT_NEAR(tv.getNormV(), 63.9531f, 1e-4);
    EXPECT_EQ(tv.getNormVInv(), 1.0f / tv.getNormV());
    EXPECT_EQ(tv.getGridSize(), 80.0f);
    EXPECT_EQ(tv.getZoomFactor(), 1.0f);
    EXPECT_EQ(tv.getView().z1, -0.7071f);
    EXPECT_EQ(tv.toString(), "57 / 28\n-57 / 29");
}

TEST(TileViewTest, WorkedExampleConvertsBothWays) {
    TileView tv = exampleView();
    std::array<float, 2> screen = tv.mapToScreen(1, 1);
    // mapToScreen(1, 1) adds u and v: x is 57 - 57 = 0, and y is 28 + 29 = 57.
    EXPECT_EQ(screen[0], 0.0f);
    EXPECT_EQ(screen[1], 57.0f);
    std::array<float, 2> map = tv.screenToMap(0, 57);
    EXPECT_FLOAT_EQ(map[0], 1.0f);
    EXPECT_FLOAT_EQ(map[1], 1.0f);

    for (auto [u, v] : {std::pair{3.25f, -7.5f}, std::pair{120.0f, 64.0f}, std::pair{-0.4f, 0.9f}}) {
        std::array<float, 2> s = tv.mapToScreen(u, v);
        std::array<float, 2> back = tv.screenToMap(s[0], s[1]);
        // The tolerance is relative for large values and absolute below 1.
        EXPECT_NEAR(back[0], u, 1e-4f * std::max(1.0f, std::abs(u)));
        EXPECT_NEAR(back[1], v, 1e-4f * std::max(1.0f, std::abs(v)));
    }
}

TEST(TileViewTest, StepsRoundHalvesUpInSinglePrecision) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float value;
        int32_t tileStep;  // floor(v + 0.5f)
        int32_t fastRound;  // FastMath::round, halves away from zero
    };
    for (Case c : std::initializer_list<Case>{{28.5f, 29, 29},
                                              {-28.5f, -28, -29},
                                              {0.5f, 1, 1},
                                              {-0.5f, 0, -1},
                                              {2.4f, 2, 2},
                                              {-2.6f, -3, -3},
                                              // The float sum 0.49999997f + 0.5f rounds to 1.
                                              {0.49999997f, 1, 0},
                                              {nan, 0, 0},
                                              {3.0e9f, 2147483647, 2147483647},
                                              {-3.0e9f, -2147483647 - 1, -2147483647 - 1}}) {
        // roundStep is floor(v + 0.5f) in single precision; NaN becomes 0, and values out of range
        // clamp to the int32 limits.
        EXPECT_EQ(TileView::roundStep(c.value), c.tileStep) << c.value;
        EXPECT_EQ(FastMath::round(c.value), c.fastRound) << c.value;
    }

    // Grid size and zoom scale the steps; a half step rounds up.
    TileView zoomed(Matrix(0.5f, -0.35625f, 0, 0, 1, 0, -0.5f, 0.25f, 0, 0, 0, 0), 80.0f, 2.0f);
    // Zoom 2 doubles the scale to 160: 0.5 × 160 = 80, and -0.35625 × 160 = -57.
    EXPECT_EQ(zoomed.getUx(), 80);
    EXPECT_EQ(zoomed.getUy(), -57);  // -57.0
    EXPECT_EQ(zoomed.getVx(), -80);
    EXPECT_EQ(zoomed.getVy(), 40);
    TileView half(Matrix(0.35625f, -0.35625f, 0, 0, 1, 0, 0.05625f, -0.05625f, 0, 0, 0, 0), 80.0f, 1.0f);
    EXPECT_EQ(half.getUx(), 29);   // 28.5
    EXPECT_EQ(half.getUy(), -28);  // -28.5
    EXPECT_EQ(half.getVx(), 5);    // 4.5
    EXPECT_EQ(half.getVy(), -4);   // -4.5
}

TEST(TileViewTest, ParallelStepsGiveAnInfiniteDeterminant) {
    // Ux = 10, Uy = 0, Vx = 20, Vy = 0, so the determinant 10 × 0 - 0 × 20 is 0 and its inverse is
    // infinite.
    TileView flat(Matrix(1, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0), 10.0f, 1.0f);
    EXPECT_TRUE(std::isinf(flat.getScreenDet()));
}

// A map file's view may give steps that saturate at the 32-bit limits; the
// lengths and the determinant are still those of the saturated steps.
TEST(TileViewTest, SaturatedStepsGiveFiniteLengths) {
    // The negative grid size drives the x entries below the int32 minimum and Uy above the
    // maximum, so the steps clamp.
    TileView tv(Matrix(5.5f, -0.25f, 0.5f, 0, -1, 0, 0.5f, 0.25f, 0.5f, 0, 0, 0), -1.1e22f, 1.0f);
    EXPECT_EQ(tv.getUx(), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(tv.getUy(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(tv.getVx(), std::numeric_limits<int32_t>::min());
    // Ux is -2^31 and Uy is 2^31 - 1, so the length of u is about 2^31 × sqrt(2).
    const double side = 2147483648.0 * std::sqrt(2.0);
    EXPECT_FLOAT_EQ(tv.getNormU(), static_cast<float>(side));
    EXPECT_TRUE(std::isfinite(tv.getNormV()) && tv.getNormV() > 0) << tv.getNormV();
    EXPECT_TRUE(std::isfinite(tv.getScreenDet())) << tv.getScreenDet();
}

TEST(TileViewTest, MapCoordsKeepTheirArgumentOrders) {
    using quilmar::core::util::MapCoords4D;
    // The constructor takes map, x, y and z; the map is held in w.
    MapCoords4D c(3, 10, 250, 20);
    EXPECT_EQ(c.getMap(), 3);
    EXPECT_EQ(c.getX(), 10);
    EXPECT_EQ(c.getY(), 250);
    EXPECT_EQ(c.getZ(), 20);
    // Four arguments set w, x, y and z, in that order.
    c.setData(-1, 4, -9, 5);
    EXPECT_EQ(c.w, -1);
    EXPECT_EQ(c.y, -9);
    c.setData(7, 8, 9);  // x, y, z
    EXPECT_EQ(c.x, 7);
    EXPECT_EQ(c.y, 8);
    EXPECT_EQ(c.z, 9);
    c.setData(1, 2);  // x, z
    EXPECT_EQ(c.x, 1);
    EXPECT_EQ(c.z, 2);
    EXPECT_EQ(quilmar::core::TileCore::TILE_SIZE, 80.0f);
    EXPECT_EQ(quilmar::core::TileCore::HEIGHT2METER, 1.8f);
}
