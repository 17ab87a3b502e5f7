// The lighting pass over the grid: first lighting, the sample thresholds and
// the 250 ms rule, dirty blocks, run counting, and the grid's rotation on scroll.
#include "kestavel/lighting/LightCells.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "PlaneWords.h"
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
using testsupport::at;
using testsupport::fill;
using testsupport::ONE;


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


// Random colour and depth planes (depth words masked) under a fixed sun and
// view, lit by the lights a test adds.
struct LitPlanes {
    Planes p{96, 48};
    std::vector<std::shared_ptr<Light>> lights;
    Sun sun{0, 0, 0, 50, 40, 60, 210, 180, 160, 120, 255};
    int32_t ux = 36636, uy = 18318, vx = -36636, vy = 18318;
    LitPlanes(uint32_t seed, uint32_t depthMask) {
        std::mt19937 rng(seed);
        for (size_t i = 0; i < p.colour.pixelBuffer.size(); ++i) {
            p.colour.pixelBuffer[i] = rng();
            p.depth.pixelBuffer[i] = rng() & depthMask;
        }
        sun.sx = 100, sun.sy = -150, sun.sz = 140;
    }
    // A light at its full colour on screen place (sx, sy, sz).
    void addLight(std::shared_ptr<Light> l, int32_t sx, int32_t sy, int32_t sz) {
        l->sx = sx, l->sy = sy, l->sz = sz;
        l->r = l->dr, l->g = l->dg, l->b = l->db;
        lights.push_back(std::move(l));
    }
    void fillQueues() { p.cells.fillQueues(lights.data(), static_cast<int32_t>(lights.size())); }
    // One frame: lights queued on every cell within reach, then (after
    // between) the pass; returns the cells relit.
    int32_t frame(bool remembered, int32_t pattern, const std::function<void()>& between = {}) {
        LightCells::setChecksRemembered(remembered);
        fillQueues();
        if (between) between();
        FrameBuffer::cellUpdates = 0;
        p.cells.render(sun, ux, uy, vx, vy, pattern);
        LightCells::setChecksRemembered(true);
        p.colour.clearDirtyRegions();
        return FrameBuffer::cellUpdates;
    }
};
// A pass that reuses remembered checks lights every frame exactly as one that
// checks every clean cell afresh, through idle frames (which fill the memo),
// a light moving into remembered cells, a light's colour changing, the sun and
// the view changing, plane words rewritten without a dirty mark (as a depth
// scroll does), a scroll of the grid, a redraw and the 250 ms rule.
TEST(LightCellsTest, RememberedChecksNeverServeStaleLight) {
    struct Run : LitPlanes {
        Run() : LitPlanes(9, 0xFFF1FFFFu) {
            // The third light stands where the first does: the two tie in every
            // cell, and their queue order decides which of them is applied.
            for (int32_t i = 0; i < 3; ++i)
                addLight(std::make_shared<Light>(0, 0, 0, int16_t(255), int16_t(120 - 40 * (i / 2)), int16_t(60),
                                                 int16_t(60)),
                         8 + 70 * (i % 2), 8, 0);
        }
    };
    Run memo, fresh;
    auto both = [&](auto&& change) {
        change(memo);
        change(fresh);
    };
    auto remembered = [&] {
        int32_t n = 0;
        for (const LightCell& c : memo.p.cells.getCells()) n += c.remembersCheck(0) ? 1 : 0;
        return n;
    };
    Map::now = 100000;
    int32_t pattern = 0;
    auto step = [&](const char* what) {
        Map::now += 40;
        ++pattern;
        const int32_t a = memo.frame(true, pattern), b = fresh.frame(false, pattern);
        ASSERT_EQ(a, b) << what;
        ASSERT_EQ(memo.p.out.pixelBuffer, fresh.p.out.pixelBuffer) << what;
    };
    both([](Run& r) { r.p.colour.markDirtyRegion(0, 0, 96, 48); });
    for (int32_t i = 0; i < 10; ++i) step("idle");
    ASSERT_GT(remembered(), 0);

    both([](Run& r) { r.lights[0]->sx += 20, r.lights[0]->sy += 16; });
    step("light moved into remembered cells");
    both([](Run& r) { r.lights[1]->sz -= 40; });
    step("light moved in depth");
    both([](Run& r) { r.lights[1]->r = 30, r.lights[1]->rScale = 64; });
    step("light colour and range");
    both([](Run& r) { r.sun.ar = 90; });
    step("sun");
    both([](Run& r) { r.ux = 30000; });
    step("view");
    for (int32_t i = 0; i < 5; ++i) step("idle again");
    both([](Run& r) { r.sun.ar = 120; });
    step("sun after idle frames");
    for (int32_t i = 0; i < 5; ++i) step("idle after the sun");
    // The smallest changes of the lights the kept queues and rankings rest on.
    both([](Run& r) { r.lights[0]->sx += 1; });
    step("light moved one pixel");
    both([](Run& r) { r.lights[1]->sz += 1; });
    step("light moved one step in depth");
    both([](Run& r) { r.lights[2]->g ^= 1; });
    step("one channel of a light");
    for (int32_t i = 0; i < 5; ++i) step("idle after the light changes");
    both([](Run& r) { std::swap(r.lights[0], r.lights[2]); });
    step("tied lights swapped in the queue");
    both([](Run& r) { r.lights.push_back(nullptr); });
    step("a null light");
    both([](Run& r) {
        r.lights.back() = std::make_shared<Light>(0, 0, 0, int16_t(30), int16_t(250), int16_t(90), int16_t(120));
        r.lights.back()->sx = 40, r.lights.back()->sy = 30, r.lights.back()->sz = -10;
        r.lights.back()->r = 30, r.lights.back()->g = 250, r.lights.back()->b = 90;
    });
    for (int32_t i = 0; i < 3; ++i) step("light added");
    both([](Run& r) { r.lights.erase(r.lights.begin()); });
    for (int32_t i = 0; i < 3; ++i) step("light removed");
    // A fill that no pass follows leaves its queues unranked.
    both([](Run& r) {
        r.lights[0]->sx -= 1;
        r.fillQueues();
    });
    for (int32_t i = 0; i < 3; ++i) step("filled without a pass");
    // A redrawn block with other depths ranks its lights afresh, from queue
    // order: lights a (queued first) and b tie for the second place at depth
    // 100 and not at 104, so a ranking kept from 104 would apply b at 100.
    both([](Run& r) {
        const int32_t place[3][2] = {{24, 100}, {50, 120}, {38, 120}};  // sy, sz of c, a, b at x 40
        for (const auto& [sy, sz] : place) {
            r.lights.push_back(std::make_shared<Light>(0, 0, 0, int16_t(255), int16_t(90 + sy), int16_t(40),
                                                       int16_t(60)));
            Light& l = *r.lights.back();
            l.sx = 40, l.sy = sy, l.sz = sz;
            l.r = l.dr, l.g = l.dg, l.b = l.db;
        }
    });
    for (const int32_t z : {100, 104, 100}) {
        both([z](Run& r) {
            for (int32_t y = 16; y < 32; ++y)
                for (int32_t x = 32; x < 48; ++x) {
                    uint32_t& w = r.p.depth.pixelBuffer[static_cast<size_t>(y * 96 + x)];
                    w = static_cast<uint32_t>(z) << 21 | (w & 0x1FFFFFu);
                }
            r.p.colour.markDirtyRegion(32, 16, 16, 16);
        });
        for (int32_t i = 0; i < 3; ++i) step("depth redrawn");
    }
    // Many lights over a level plane: the view and the grid's place decide each cell's ranking.
    both([](Run& r) {
        std::mt19937 rng(5);
        for (int32_t i = 0; i < 10; ++i) {
            r.lights.push_back(std::make_shared<Light>(0, 0, 0, int16_t(255), int16_t(60 + 15 * i),
                                                       int16_t(200 - 15 * i), int16_t(50 + 10 * i)));
            Light& l = *r.lights.back();
            l.sx = static_cast<int32_t>(rng() % 96), l.sy = static_cast<int32_t>(rng() % 48);
            l.sz = static_cast<int32_t>(rng() % 30) + 13;
            l.r = l.dr, l.g = l.dg, l.b = l.db;
        }
        for (uint32_t& w : r.p.depth.pixelBuffer) w = 3u << 21;
        r.p.colour.markDirtyRegion(0, 0, 96, 48);
    });
    for (int32_t i = 0; i < 5; ++i) step("many lights");
    // Every cell relit under a light nudged below the thresholds, checked once
    // with the nudge kept, then the nudge undone: a check made under the nudge
    // must not answer when its pattern comes round again past 250 ms.
    // A scroll by less than a cell keeps the grid in place but not its queues.
    both([](Run& r) { r.p.cells.scrollLightCells(0, 0); });
    step("scrolled by less than a cell");
    both([](Run& r) {
        r.lights.back()->g += 4;
        r.p.colour.markDirtyRegion(0, 0, 96, 48);
    });
    step("light nudged, all redrawn");
    step("nudge kept");
    both([](Run& r) { r.lights.back()->g -= 4; });
    for (int32_t i = 0; i < 4; ++i) step("nudge undone");
    Map::now += 100;
    step("pattern round again");
    both([](Run& r) { r.ux = 36636, r.vy = 26000, r.vx = -20000; });
    for (int32_t i = 0; i < 5; ++i) step("view turned over many lights");
    both([](Run& r) { r.p.cells.scrollLightCells(-16, 16); });
    for (int32_t i = 0; i < 5; ++i) step("grid scrolled over a level plane");
    // A depth scroll rewrites every depth word without marking anything dirty;
    // like every write outside the dirty cells, it is counted.
    for (int32_t i = 0; i < 6; ++i) step("idle before the depth shift");
    both([](Run& r) {
        for (uint32_t& w : r.p.depth.pixelBuffer) w += 3u << 21;
        ++FrameBuffer::outsideWrites;
    });
    for (int32_t i = 0; i < 6; ++i) step("depth shifted");
    both([](Run& r) {
        for (size_t i = 0; i < r.p.colour.pixelBuffer.size(); i += 7) r.p.colour.pixelBuffer[i] ^= 0x00010101u;
        ++FrameBuffer::outsideWrites;
    });
    for (int32_t i = 0; i < 5; ++i) step("colour nudged below the thresholds");
    Map::now += 300;
    step("250 ms later");
    // The grid and the image scroll together, the lights with them: the memo is kept.
    both([](Run& r) {
        r.p.cells.scrollLightCells(16, 0);
        for (FrameBuffer* fb : {&r.p.colour, &r.p.depth, &r.p.out})
            for (int32_t y = 0; y < fb->height; ++y) {
                auto row = fb->pixelBuffer.begin() + static_cast<std::ptrdiff_t>(y * fb->width);
                std::rotate(row, row + fb->width - 16, row + fb->width);
            }
        for (auto& l : r.lights) l->sx += 16;
    });
    for (int32_t i = 0; i < 5; ++i) step("grid scrolled with the image");
    // The grid alone scrolls: every cell sees other words.
    both([](Run& r) { r.p.cells.scrollLightCells(16, -16); });
    for (int32_t i = 0; i < 5; ++i) step("grid scrolled");
    // A whole-plane write, counted as a clear counts it, with a few cells marked besides.
    both([](Run& r) {
        std::fill(r.p.colour.pixelBuffer.begin(), r.p.colour.pixelBuffer.end(), 0x00406080u);
        ++FrameBuffer::outsideWrites;
        r.p.colour.markDirtyRegion(16, 16, 32, 16);
    });
    for (int32_t i = 0; i < 5; ++i) step("redrawn");
    Map::now = 0;
}

// Planes over surfaces, written by the plane operations themselves: every write
// outside the dirty cells leaves the same image as fresh checks give, also when
// the clean cells' checks were being answered unread before it.
TEST(LightCellsTest, WritesOutsideTheDirtyCellsEndRememberedChecks) {
    struct Run {
        FrameBuffer colour{96, 48, 32}, depth{96, 48, 32}, out{96, 48, 32};
        LightCells cells{&colour, &depth, &out};
        std::shared_ptr<Light> light = std::make_shared<Light>(0, 0, 0, int16_t(255), int16_t(200), int16_t(90),
                                                               int16_t(60));
        Sun sun{0, 0, 0, 50, 40, 60, 210, 180, 160, 120, 255};
        Run() {
            std::mt19937 rng(3);
            for (FrameBuffer* fb : {&colour, &depth})
                for (int32_t y = 0; y < 48; ++y)
                    for (int32_t x = 0; x < 96; ++x)
                        zun::kestavel::lighting::kernel::planeOf(fb).row(y)[x] =
                            fb == &colour ? rng() : (rng() & 0x0FF1FFFFu);
            light->sx = 40, light->sy = 20, light->sz = 10;
            light->r = light->dr, light->g = light->dg, light->b = light->db;
            sun.sx = 100, sun.sy = -150, sun.sz = 140;
            colour.markDirtyRegion(0, 0, 96, 48);
        }
        std::vector<uint32_t> frame(bool remembered, int32_t pattern) {
            LightCells::setChecksRemembered(remembered);
            cells.fillQueues(&light, 1);
            cells.render(sun, 36636, 18318, -36636, 18318, pattern);
            LightCells::setChecksRemembered(true);
            colour.clearDirtyRegions();
            std::vector<uint32_t> image;
            for (int32_t y = 0; y < 48; ++y) {
                const uint32_t* row = zun::kestavel::lighting::kernel::planeOf(&out).row(y);
                image.insert(image.end(), row, row + 96);
            }
            return image;
        }
    };
    // A drawing into pixels x0 .. x1 - 1, y0 .. y1 - 1 of one plane, noted on that plane alone.
    static const auto draw = [](FrameBuffer& fb, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x) {
                uint32_t& w = zun::kestavel::lighting::kernel::planeOf(&fb).row(y)[x];
                w = (w ^ 0x00A05030u) + (3u << 21);
            }
        fb.noteOutsideWrite(x0, y0, x1, y1);
    };
    static const auto scrollAll = [](Run& r, int32_t dx, int32_t dz) {
        r.colour.scroll(dx, 0);
        r.depth.scroll(dx, 0, dz);
        r.out.scroll(dx, 0);
        r.cells.scrollLightCells(dx, 0, dz);
        r.light->sx += dx, r.light->sz += dz;
        r.colour.markDirtyRegion(dx > 0 ? 0 : 96 + dx, 0, dx > 0 ? dx : -dx, 48);
    };
    static const auto flip = [](Run& r, int32_t sx, int32_t sy) {
        for (int32_t y = sy; y < 48; y += 16)
            for (int32_t x = sx; x < 96; x += 16)
                zun::kestavel::lighting::kernel::planeOf(&r.colour).row(y)[x] ^= 0x00C0C0C0u;
    };
    using Write = void (*)(Run&);
    const std::pair<const char*, Write> writes[] = {
        // The planes, the grid and the light scroll together, as the map scrolls
        // them: the remembered checks follow, except where a depth leaves its field.
        {"planes scrolled in depth with the light", [](Run& r) { scrollAll(r, -16, -5); }},
        {"planes scrolled in depth past the field's top", [](Run& r) { scrollAll(r, 16, 1000); }},
        // A scroll with one pattern's pixel of every cell changed besides (a pass
        // compares every remembered pattern after a scroll); twice, since the
        // pattern read first sees its own change.
        {"planes scrolled, pattern 3's pixel changed", [](Run& r) { scrollAll(r, 16, 0), flip(r, 0, 0); }},
        {"planes scrolled, pattern 1's pixel changed", [](Run& r) { scrollAll(r, -16, 0), flip(r, 12, 4); }},
        {"depth scrolled in depth", [](Run& r) { r.depth.scroll(0, 0, 2); }},
        {"colour scrolled by a pixel", [](Run& r) { r.colour.scroll(1, 0); }},
        {"depth scrolled by a row", [](Run& r) { r.depth.scroll(0, -1, 0); }},
        {"colour cleared", [](Run& r) { r.colour.clear(0x00305070u); }},
        {"depth cleared", [](Run& r) { r.depth.clear(5u << 21); }},
        // Areas noted on the plane drawn into: the cells under them, and only
        // those, are read afresh; one pixel column into a cell counts for it.
        {"colour drawn into a block", [](Run& r) { draw(r.colour, 20, 4, 33, 30); }},
        {"depth drawn into a block", [](Run& r) { draw(r.depth, 40, 16, 65, 48); }},
        {"colour drawn into the last cells", [](Run& r) { draw(r.colour, 80, 32, 96, 48); }},
        // One area more than a plane holds: the grid reads every cell afresh.
        {"more areas than a plane holds", [](Run& r) {
             for (size_t i = 0; i < FrameBuffer::MAX_OUTSIDE_AREAS; ++i) r.colour.noteOutsideWrite(95, 47, 96, 48);
             draw(r.colour, 0, 0, 1, 16);
         }},
    };
    Run memo, fresh;
    Map::now = 5000;
    int32_t pattern = 0;
    auto step = [&](const char* what) {
        Map::now += 40;
        ++pattern;
        ASSERT_EQ(memo.frame(true, pattern), fresh.frame(false, pattern)) << what;
    };
    for (const auto& [what, write] : writes) {
        // Six passes: the checks of all five patterns are answered unread by the last.
        for (int32_t i = 0; i < 6; ++i) step("idle");
        write(memo);
        write(fresh);
        for (int32_t i = 0; i < 6; ++i) step(what);
    }
    Map::now = 0;
}

// Once every cell would answer its check unread, a pass over unchanged inputs
// is left out whole; each input it rests on, changed alone (also between the
// fill and the pass), lights as fresh checks do.
TEST(LightCellsTest, APassOverUnchangedInputsIsLeftOutOnlyWhileNothingChanges) {
    struct Run : LitPlanes {
        Run() : LitPlanes(11, 0x0FF1FFFFu) {
            for (int32_t i = 0; i < 2; ++i)
                addLight(std::make_shared<Light>(0, 0, 0, int16_t(255), int16_t(160), int16_t(60), int16_t(80)),
                         20 + 50 * i, 24, 10);
            p.colour.markDirtyRegion(0, 0, 96, 48);
        }
        int32_t frame(bool remembered, int32_t pattern, void (*between)(Run&)) {
            return LitPlanes::frame(remembered, pattern, [&] {
                if (between != nullptr) between(*this);
            });
        }
    };
    // Pixels of a plane rewritten, the words' depth field kept.
    static const auto rewrite = [](FrameBuffer& fb, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x) fb.pixelBuffer[static_cast<size_t>(y * fb.width + x)] ^= 0x00E0A050u;
    };
    using Change = void (*)(Run&);
    struct Case {
        const char* what;
        Change before;   // before the frame's fill
        Change between;  // between the fill and the pass
    };
    const Case cases[] = {
        {"sun's ambient", [](Run& r) { r.sun.ar = 140; }, nullptr},
        {"sun's direction", [](Run& r) { r.sun.sx = -120; }, nullptr},
        {"view", [](Run& r) { r.ux -= 6000; }, nullptr},
        {"light moved", [](Run& r) { r.lights[0]->sx += 5; }, nullptr},
        {"light's colour", [](Run& r) { r.lights[1]->r = 20; }, nullptr},
        {"light removed", [](Run& r) { r.lights.pop_back(); }, nullptr},
        {"a cell redrawn",
         [](Run& r) { rewrite(r.p.colour, 16, 16, 32, 32), r.p.colour.markDirtyRegion(16, 16, 16, 16); }, nullptr},
        {"colour drawn in a noted area",
         [](Run& r) { rewrite(r.p.colour, 40, 0, 60, 20), r.p.colour.noteOutsideWrite(40, 0, 60, 20); }, nullptr},
        {"depth drawn in a noted area",
         [](Run& r) { rewrite(r.p.depth, 0, 30, 30, 48), r.p.depth.noteOutsideWrite(0, 30, 30, 48); }, nullptr},
        {"colour written and counted",
         [](Run& r) { rewrite(r.p.colour, 64, 16, 96, 48), ++FrameBuffer::outsideWrites; }, nullptr},
        {"grid scrolled after the fill", nullptr, [](Run& r) { r.p.cells.scrollLightCells(16, 0); }},
    };
    Run memo, fresh;
    Map::now = 7000;
    int32_t pattern = 0;
    auto step = [&](const char* what, Change between) {
        Map::now += 40;
        ++pattern;
        const int32_t a = memo.frame(true, pattern, between), b = fresh.frame(false, pattern, between);
        EXPECT_EQ(a, b) << what;
        EXPECT_EQ(memo.p.out.pixelBuffer, fresh.p.out.pixelBuffer) << what;
        return b;
    };
    for (const Case& c : cases) {
        for (int32_t i = 0; i < 6; ++i) step("idle", nullptr);
        // Every cell answers every pattern unread: the passes are being left out.
        for (const LightCell& cell : memo.p.cells.getCells())
            for (int32_t p = 0; p < LightCell::NUM_PATTERNS; ++p) ASSERT_TRUE(cell.remembersCheck(p)) << c.what;
        for (Run* r : {&memo, &fresh})
            if (c.before != nullptr) c.before(*r);
        EXPECT_GT(step(c.what, c.between), 0) << c.what << ": the change relights nothing";
        for (int32_t i = 0; i < 5; ++i) step(c.what, nullptr);
    }
    Map::now = 0;
}

// engine_tests links with --wrap=SDL_UnlockSurface: the surfaces unlocked
// while unlockLog is set are listed in order.
namespace {
std::vector<SDL_Surface*>* unlockLog = nullptr;
}  // namespace
extern "C" void __real_SDL_UnlockSurface(SDL_Surface* surface);
extern "C" void __wrap_SDL_UnlockSurface(SDL_Surface* surface) {
    if (unlockLog != nullptr) unlockLog->push_back(surface);
    __real_SDL_UnlockSurface(surface);
}

// Surfaces that must be locked are locked for the relighting and unlocked in
// the order colour, depth, render.
TEST(LightCellsTest, RelightingUnlocksColourDepthAndRenderInThatOrder) {
    // A surface with an offset must be locked (SDL adds the offset to the pixel
    // pointer while locked): one spare row ahead, the picture below it.
    auto surface = [] {
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 32, 17, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u);
        if (s != nullptr) s->h = 16, s->offset = s->pitch;
        return s;
    };
    SDL_Surface* c = surface();
    SDL_Surface* d = surface();
    SDL_Surface* r = surface();
    ASSERT_TRUE(c && d && r);
    ASSERT_TRUE(SDL_MUSTLOCK(c));
    {
        FrameBuffer colour(32, 16, 32, c), depth(32, 16, 32, d), out(32, 16, 32, r);
        LightCells cells(&colour, &depth, &out);
        Sun sun(0, 0, 0, 100, 100, 100, 0, 0, 0, 256, 255);
        std::vector<SDL_Surface*> unlocked;
        unlockLog = &unlocked;
        cells.nativeRenderCells(0, 0, sun, ONE, 0, 0, ONE, 32, 0);
        unlockLog = nullptr;
        EXPECT_EQ(unlocked, (std::vector<SDL_Surface*>{c, d, r}));
        EXPECT_EQ(c->locked + d->locked + r->locked, 0);
    }
    for (SDL_Surface* s : {c, d, r}) {
        s->offset = 0, s->h = 17;
        SDL_FreeSurface(s);
    }
}
