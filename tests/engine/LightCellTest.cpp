// The lighting of one pixel (ambient, sun, shadow, the two nearest local
// lights, far lights, hostile values) and the choice of a cell's lights.
#include "kestavel/lighting/LightCell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "PlaneWords.h"
#include "image/NormalMap.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/Map.h"
#include "kestavel/lighting/Light.h"
#include "kestavel/lighting/LightCells.h"
#include "kestavel/lighting/Sun.h"

using zun::kestavel::FrameBuffer;
using zun::kestavel::Map;
using zun::kestavel::lighting::Light;
using zun::kestavel::lighting::LightCell;
using zun::kestavel::lighting::LightCells;
using zun::kestavel::lighting::Sun;

namespace {

// Memory planes have no surface: their words are read and written directly.
using testsupport::at;
using testsupport::ONE;
using testsupport::put;

constexpr uint32_t NORMAL_Z = 0x0000;  // packed (0, 0, 1): components (0, 0, 254)
constexpr uint32_t NORMAL_Y = 0x007E;  // packed (0, 1, 0): components (0, 254, 0)
constexpr uint32_t COLOUR = 0xFFC08040u;
constexpr int32_t PX = 5, PY = 7;

// One 16 x 16 cell over memory planes; the pixel (PX, PY) carries the word under test.
struct OneCell {
    FrameBuffer colour{16, 16, 32, nullptr};
    FrameBuffer depth{16, 16, 32, nullptr};
    FrameBuffer out{16, 16, 32, nullptr};
    LightCells cells{&colour, &depth, &out};

    uint32_t light(uint32_t depthWord, const Sun& sun, const std::vector<Light*>& lights, int32_t ux = ONE,
                   int32_t uy = 0, int32_t vx = 0, int32_t vy = ONE) {
        put(colour, PX, PY, COLOUR);
        put(colour, 8, 8, COLOUR);
        put(depth, PX, PY, depthWord);
        put(depth, 8, 8, depthWord);
        LightCell& cell = cells.getCells()[0];
        cell.clearQueue();
        for (Light* l : lights) cell.addLightToQueue(l);
        cell.getMostImportantLights(0, 0, ux, uy, vx, vy);
        cells.nativeRenderCells(0, 0, sun, ux, uy, vx, vy, 16, 0);
        return at(out, PX, PY);
    }
};

Sun ambient(int16_t a) { return Sun(0, 0, 0, a, a, a, 0, 0, 0, 256, 255); }

// A light at screen position (sx, sy, sz) with per-frame colour (r, g, b).
std::unique_ptr<Light> lightAt(int32_t sx, int32_t sy, int32_t sz, int16_t r, int16_t g, int16_t b,
                               int16_t radius = 300) {
    auto l = std::make_unique<Light>(0, 0, 0, r, g, b, radius);
    l->sx = sx, l->sy = sy, l->sz = sz;
    l->r = r, l->g = g, l->b = b;
    return l;
}

}  // namespace

TEST(LightCellTest, NormalsUsedByTheTableDecodeAsExpected) {
    const auto& decoded = zun::image::NormalMap::DECODED_NORMALS();
    EXPECT_EQ(decoded[NORMAL_Z], 0x8080FFu);
    EXPECT_EQ(decoded[NORMAL_Y], 0x80FF80u);
}

TEST(LightCellTest, OnePixelTable) {
    Sun sunBelow(0, 0, 0, 0, 0, 0, 32767, 32767, 32767, 256, 255);
    sunBelow.sz = 1;  // dot product 254: below the 256 threshold
    Sun sunAbove = sunBelow;
    sunAbove.sz = 2;  // dot product 508: adds the colour once
    Sun bright(0, 0, 0, 0, 0, 0, 255, 255, 255, 128, 255);
    bright.sz = 255;  // dot product 64770: factor 252
    Sun negative = ambient(-10);
    // Red, green and blue of the sun apart: 127 times each colour at the normal (0, 0, 1).
    Sun coloured(0, 0, 0, 0, 0, 0, 200, 100, 40, 256, 255);
    coloured.sz = 128;
    const Sun dark = ambient(0);
    const Sun shadowed(0, 0, 0, 128, 128, 128, 0, 0, 0, 0, 255);

    auto atPixel = lightAt(PX, PY, 0, 255, 255, 255);
    auto above = lightAt(PX, PY + 10, 0, 255, 128, 0);       // k = 100
    // Radius 150 doubles the distance's index: k = 200, where radius 300 gives 100.
    auto aboveSmall = lightAt(PX, PY + 10, 0, 255, 128, 0, 150);
    auto justInRange = lightAt(PX, PY + 299, 0, 255, 255, 255);  // k = 89401
    auto outOfRange = lightAt(PX, PY + 300, 0, 255, 255, 255);   // k = 90000

    struct Case {
        const char* name;
        const Sun* sun;
        uint32_t depthWord;
        std::vector<Light*> lights;
        uint32_t expected;
    };
    const Case cases[] = {
        {"ambient 128", nullptr, NORMAL_Z, {}, 0x00604020u},
        {"sun below threshold", &sunBelow, NORMAL_Z, {}, 0x00000000u},
        {"sun at threshold", &sunAbove, NORMAL_Z, {}, 0x005F3F1Fu},
        // Red passes 2^31 in the product; the unsigned word is the intended result.
        {"bright sun", &bright, NORMAL_Z, {}, 0x00BD7E3Fu},
        {"coloured sun", &coloured, NORMAL_Z, {}, 0x004A1804u},
        {"bright sun in shadow", &bright, NORMAL_Z | 0x10000u, {}, 0x005E3F1Fu},
        {"light above", &dark, NORMAL_Y, {above.get()}, 0x00BD3F00u},
        {"light of radius 150 above", &dark, NORMAL_Y, {aboveSmall.get()}, 0x00852C00u},
        // Shadow takes the ambient light away, never the local light.
        {"light above, pixel in shadow", &shadowed, NORMAL_Y | 0x10000u, {above.get()}, 0x00BD3F00u},
        {"light at the pixel", nullptr, NORMAL_Y, {atPixel.get()}, 0x00604020u},
        {"light just in range", &dark, NORMAL_Y, {justInRange.get()}, 0x000B0703u},
        {"light out of range", &dark, NORMAL_Y, {outOfRange.get()}, 0x00000000u},
        {"negative ambient", &negative, NORMAL_Z, {}, 0x00000000u},
    };
    const Sun gray = ambient(128);
    for (const Case& c : cases) {
        OneCell cell;
        const uint32_t got = cell.light(c.depthWord, c.sun ? *c.sun : gray, c.lights);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(LightCellTest, OnlyTheTwoNearestLightsLightTheCell) {
    auto farBright = lightAt(8, 8 + 100, 0, 255, 255, 255);
    auto near = lightAt(8, 8 + 10, 0, 0, 0, 255);
    auto mid = lightAt(8, 8 + 20, 0, 0, 255, 0);
    OneCell cell;
    const Sun sun = ambient(0);
    cell.light(NORMAL_Y, sun, {farBright.get(), near.get(), mid.get()});
    const LightCell& lc = cell.cells.getCells()[0];
    ASSERT_EQ(lc.getNumLights(), 2);
    EXPECT_EQ(lc.getLight(0), near.get());
    EXPECT_EQ(lc.getLight(1), mid.get());
    EXPECT_EQ(lc.getLight(2), farBright.get());
    EXPECT_EQ(near->idleCosts, 100);
    EXPECT_EQ(farBright->idleCosts, 10000);
    // The far light is red only: no red reaches the pixel.
    EXPECT_EQ(at(cell.out, 8, 8) & 0xFF0000u, 0u);
    EXPECT_NE(at(cell.out, 8, 8) & 0xFFFFu, 0u);
}

TEST(LightCellTest, QueueGrowsByTwo) {
    LightCell cell(nullptr, nullptr);
    std::vector<std::unique_ptr<Light>> lights;
    for (int i = 0; i < 7; ++i) {
        lights.push_back(lightAt(i, 0, 0, 1, 1, 1));
        cell.addLightToQueue(lights.back().get());
    }
    EXPECT_EQ(cell.getLightQueueSize(), 7);
    EXPECT_EQ(cell.getLightQueueCapacity(), 8);
    cell.clearQueue();
    EXPECT_EQ(cell.getLightQueueSize(), 0);
    EXPECT_EQ(cell.getLightQueueCapacity(), 8);
}

// Distance terms that pass 32 bits must never reach the attenuation table:
// in 32 bits b^2 = 46341^2 wraps negative and indexes before it.
TEST(LightCellTest, HugeDistancesAddNothing) {
    const Sun sun = ambient(128);
    struct Case {
        int32_t sx, sy, sz, ux, uy, vx, vy;
    };
    const Case cases[] = {
        {PX, PY + 46341, 0, ONE, 0, 0, ONE},
        {PX, PY - 46341, 0, ONE, 0, 0, ONE},
        {INT32_MAX, INT32_MIN, INT32_MAX, ONE, 0, 0, ONE},
        {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN},
        {PX + 3, PY, 0, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
    };
    for (const Case& c : cases) {
        auto l = lightAt(c.sx, c.sy, c.sz, 255, 255, 255);
        for (int16_t radius : {int16_t{30}, int16_t{300}}) {
            l->setRadius(radius);
            OneCell cell;
            const uint32_t lit = cell.light(NORMAL_Y, sun, {l.get()}, c.ux, c.uy, c.vx, c.vy);
            if (c.ux == ONE) {
                EXPECT_EQ(lit, 0x00604020u) << c.sx << "," << c.sy;
            }
        }
    }
}

// The sort key is a^2 + b^2 + c^2 as a signed 32-bit value, wrapping: a light
// 50,000 pixels off sorts ahead of one 10 pixels off, as the key says.
TEST(LightCellTest, IdleCostsWrapInThirtyTwoBits) {
    auto far = lightAt(8, 8 + 50000, 0, 255, 0, 0);
    auto farther = lightAt(8, 8 + 69992, 0, 255, 0, 0);
    auto near = lightAt(8, 8 + 10, 0, 0, 0, 255);
    OneCell cell;
    cell.light(NORMAL_Y, ambient(0), {near.get(), farther.get(), far.get()});
    EXPECT_EQ(far->idleCosts, -1794967296);
    EXPECT_EQ(farther->idleCosts, 603912768);
    EXPECT_EQ(near->idleCosts, 100);
    const LightCell& lc = cell.cells.getCells()[0];
    EXPECT_EQ(lc.getLight(0), far.get());
    EXPECT_EQ(lc.getLight(1), near.get());
}
