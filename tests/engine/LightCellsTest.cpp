// The lighting pass over the grid: first lighting, the sample thresholds and
// the 250 ms rule, dirty blocks, run counting, and the grid's rotation on scroll.
#include "kestavel/lighting/LightCells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "kestavel/FrameBuffer.h"
#include "kestavel/Map.h"
#include "kestavel/lighting/Light.h"
#include "kestavel/lighting/LightCell.h"
#include "kestavel/lighting/LightingKernel.h"
#include "kestavel/lighting/Sun.h"

using zun::kestavel::FrameBuffer;
using zun::kestavel::Map;
using zun::kestavel::lighting::Light;
using zun::kestavel::lighting::LightCell;
using zun::kestavel::lighting::LightCells;
using zun::kestavel::lighting::Sun;

namespace {

// Memory planes have no surface: their words are read and written directly.
uint32_t at(const FrameBuffer& fb, int32_t x, int32_t y) { return fb.pixelBuffer[static_cast<size_t>(y * fb.width + x)]; }
void fill(FrameBuffer& fb, uint32_t v) { std::fill(fb.pixelBuffer.begin(), fb.pixelBuffer.end(), v); }

constexpr int32_t ONE = 32768;

// Memory planes of w x h pixels: pure red colour, depth words with normal (0, 0, 1).
struct Planes {
    FrameBuffer colour, depth, out;
    LightCells cells;
    Planes(int32_t w, int32_t h)
        : colour(w, h, 32, nullptr), depth(w, h, 32, nullptr), out(w, h, 32, nullptr), cells(&colour, &depth, &out) {
        fill(colour, 0x00FF0000u);
        fill(depth, 0u);
        colour.clearDirtyRegions();
    }
    // One frame with the given ambient level; returns the cells relit.
    int32_t frame(int16_t level, int32_t pattern = 0) {
        Sun sun(0, 0, 0, level, level, level, 0, 0, 0, 256, 255);
        FrameBuffer::cellUpdates = 0;
        cells.render(sun, ONE, 0, 0, ONE, pattern);
        return FrameBuffer::cellUpdates;
    }
    uint32_t red() const { return (at(out, 4, 4) >> 16) & 0xFFu; }
};

}  // namespace

TEST(LightCellsTest, GridSizeAndThresholdTables) {
    Planes p(48, 40);
    EXPECT_EQ(p.cells.getWidth(), 3);
    EXPECT_EQ(p.cells.getHeight(), 3);
    EXPECT_EQ(p.cells.getCells().size(), 9u);
    struct Case {
        int v, t;
    };
    for (const Case& c : {Case{0, 8}, Case{31, 8}, Case{32, 7}, Case{63, 7}, Case{64, 6}, Case{96, 5}, Case{127, 5},
                          Case{128, 4}, Case{255, 4}}) {
        EXPECT_EQ(LightCell::BLUE_THRESHOLDS()[c.v], c.t) << c.v;
        EXPECT_EQ(LightCell::GREEN_THRESHOLDS()[c.v], c.t << 8) << c.v;
        EXPECT_EQ(LightCell::RED_THRESHOLDS()[c.v], c.t << 16) << c.v;
    }
}

TEST(LightCellsTest, SampleThresholdsAndTheQuarterSecondRule) {
    Map::now = 100000;
    Planes p(16, 16);
    // Never lit: relit as soon as a sample is not 0. Factor 41 gives red 40.
    EXPECT_EQ(p.frame(41), 1);
    EXPECT_EQ(p.red(), 40u);
    EXPECT_EQ(p.frame(41), 0);  // nothing changed

    // Within 250 ms: 40 -> 47 (threshold 7 at 47) stays, 40 -> 48 relights.
    Map::now += 100;
    EXPECT_EQ(p.frame(48), 0);
    EXPECT_EQ(p.red(), 40u);
    EXPECT_EQ(p.frame(49), 1);
    EXPECT_EQ(p.red(), 48u);
    // A change down is measured against the threshold at the stored value (7 at 48).
    EXPECT_EQ(p.frame(42), 0);
    EXPECT_EQ(p.frame(41), 1);
    EXPECT_EQ(p.red(), 40u);

    // A one-step change waits until more than 250 ms have passed.
    const int64_t lit = Map::now;
    Map::now = lit + 250;
    EXPECT_EQ(p.frame(42), 0);
    Map::now = lit + 251;
    EXPECT_EQ(p.frame(42), 1);
    EXPECT_EQ(p.red(), 41u);
    Map::now = 0;
}

TEST(LightCellsTest, DirtyBlocksAreRelitInRunsAndNothingElse) {
    Map::now = 5000;
    Planes p(64, 16);
    EXPECT_EQ(p.frame(100), 4);
    EXPECT_EQ(p.frame(100), 0);
    // Cells 0, 1 and 3 dirty, their image unchanged: a run ended by a clean
    // cell and a run ended by the row's end.
    fill(p.out, 0u);
    p.colour.markDirtyRegion(0, 0, 32, 16);
    p.colour.markDirtyRegion(48, 0, 16, 16);
    EXPECT_EQ(p.frame(100), 3);
    for (int32_t x : {0, 15, 16, 31, 48, 63}) EXPECT_EQ(at(p.out, x, 9), 0x00630000u) << x;
    for (int32_t x : {32, 47}) EXPECT_EQ(at(p.out, x, 9), 0u) << x;
    Map::now = 0;
}

TEST(LightCellsTest, ScrollRotatesTheGrid) {
    Planes p(48, 48);
    auto tag = [&] {
        for (size_t i = 0; i < p.cells.getCells().size(); ++i) p.cells.getCells()[i].lastUpdate = static_cast<int64_t>(i);
    };
    auto tags = [&] {
        std::vector<int64_t> t;
        for (const LightCell& c : p.cells.getCells()) t.push_back(c.lastUpdate);
        return t;
    };
    tag();
    p.cells.scrollLightCells(16, 0);
    EXPECT_EQ(tags(), (std::vector<int64_t>{2, 0, 1, 5, 3, 4, 8, 6, 7}));
    tag();
    p.cells.scrollLightCells(0, -32);
    EXPECT_EQ(tags(), (std::vector<int64_t>{6, 7, 8, 0, 1, 2, 3, 4, 5}));
    tag();
    p.cells.scrollLightCells(-16, 16);
    EXPECT_EQ(tags(), (std::vector<int64_t>{7, 8, 6, 1, 2, 0, 4, 5, 3}));
    tag();
    p.cells.scrollLightCells(15, -1);  // below a cell along x; any negative delta is a step
    EXPECT_EQ(tags(), (std::vector<int64_t>{3, 4, 5, 6, 7, 8, 0, 1, 2}));
}

// A frame counter that has wrapped gives a negative pattern index: it is taken
// modulo 5 into 0..4, so the sample table is never read outside its rows.
TEST(LightCellsTest, NegativePatternIndexIsTakenModuloFive) {
    Map::now = 100000;
    Planes p(16, 16);
    EXPECT_EQ(p.frame(41, INT32_MIN), 1);
    Map::now += 10;
    // Pattern -2 is pattern 3, which samples (0, 0): a change there alone relights.
    p.colour.pixelBuffer[0] = 0x00000000u;
    EXPECT_EQ(p.frame(41, -2), 1);
    p.colour.pixelBuffer[17] = 0x00000000u;  // (1, 1): no pattern samples it
    for (int32_t pattern : {-1, -5, -7, 4}) EXPECT_EQ(p.frame(41, pattern), 0) << pattern;
    Map::now = 0;
}

// A whole pass over planes wider than the kernel's batches of cells, with a
// scene's lights queued as the world engine queues them: every word of the
// render plane is the per-pixel kernel's for its cell's two nearest lights.
TEST(LightCellsTest, FullPassMatchesThePerPixelKernel) {
    namespace kernel = zun::kestavel::lighting::kernel;
    Planes p(720, 48);
    std::mt19937 rng(5);
    for (size_t i = 0; i < p.colour.pixelBuffer.size(); ++i) {
        p.colour.pixelBuffer[i] = rng();
        p.depth.pixelBuffer[i] = rng() & 0xFFF1FFFFu;
    }
    std::vector<std::unique_ptr<Light>> lights;
    for (int32_t i = 0; i < 6; ++i) {
        auto l = std::make_unique<Light>(0, 0, 0, int16_t(255), int16_t(40 * i), int16_t(200), int16_t(60 + 45 * i));
        l->sx = 40 + 120 * i, l->sy = 10 + 20 * (i % 3), l->sz = 100 * i - 250;
        l->r = l->dr, l->g = l->dg, l->b = l->db;
        lights.push_back(std::move(l));
    }
    for (int32_t r = 0; r < p.cells.getHeight(); ++r)
        for (int32_t c = 0; c < p.cells.getWidth(); ++c) {
            LightCell& cell = p.cells.getCells()[static_cast<size_t>(r * p.cells.getWidth() + c)];
            for (auto& l : lights) {
                const int64_t dx = l->sx - (16 * c + 8), dy = l->sy - (16 * r + 8);
                const int64_t d2 = dx * dx + dy * dy;
                if (d2 <= Light::MAX_RANGE_SQUARED_CENTER() &&
                    ((d2 * l->rScale) >> 5) <= Light::MAX_RANGE_SQUARED_CENTER())
                    cell.addLightToQueue(l.get());
            }
        }
    Sun sun(0, 0, 0, 50, 40, 60, 210, 180, 160, 120, 255);
    sun.sx = 100, sun.sy = -150, sun.sz = 140;
    const int32_t ux = 36636, uy = 18318, vx = -36636, vy = 18318;
    p.colour.markDirtyRegion(0, 0, 720, 48);
    p.cells.render(sun, ux, uy, vx, vy, 0);

    const kernel::SunTerms sunTerms(sun);
    const kernel::ViewFactors view{ux, uy, vx, vy};
    for (int32_t r = 0; r < p.cells.getHeight(); ++r)
        for (int32_t c = 0; c < p.cells.getWidth(); ++c) {
            kernel::CellLight cl[LightCell::MAX_LIGHTS_PER_CELL];
            const int32_t n =
                kernel::prepareCell(p.cells.getCells()[static_cast<size_t>(r * p.cells.getWidth() + c)], cl);
            for (int32_t y = 16 * r; y < 16 * r + 16; ++y)
                for (int32_t x = 16 * c; x < 16 * c + 16; ++x) {
                    const size_t i = static_cast<size_t>(y * 720 + x);
                    const uint32_t want =
                        kernel::litWord(n, p.colour.pixelBuffer[i], p.depth.pixelBuffer[i], x, y, sunTerms, view, cl,
                                        kernel::normalTerms().data(), Light::NORMS().data());
                    ASSERT_EQ(at(p.out, x, y), want) << "pixel (" << x << ", " << y << ") lights " << n;
                }
        }
}
