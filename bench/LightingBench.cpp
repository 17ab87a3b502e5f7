// The deferred lighting pass over engine-sized planes (1088 x 720): a full
// relight in both vector widths and by the per-pixel kernel, and the
// incremental relight of a walking frame, against a baseline that reads the
// three planes and writes one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "kestavel/FrameBuffer.h"
#include "kestavel/Map.h"
#include "kestavel/lighting/Light.h"
#include "kestavel/lighting/LightCells.h"
#include "kestavel/lighting/LightingKernel.h"
#include "kestavel/lighting/Sun.h"
#include "tools/Logger.h"

using zun::kestavel::FrameBuffer;
using zun::kestavel::Map;
using zun::kestavel::lighting::Light;
using zun::kestavel::lighting::LightCell;
using zun::kestavel::lighting::LightCells;
using zun::kestavel::lighting::Sun;
namespace kernel = zun::kestavel::lighting::kernel;

namespace {

constexpr int W = 1088;
constexpr int H = 720;
constexpr int64_t PIXELS = static_cast<int64_t>(W) * H;
constexpr int32_t ONE = 32768;

// Memory planes with a scene-like content: random colours, depths, normals
// from a few hundred directions and shadowed patches; eight lights. A flat
// scene has one normal per 64 x 32 tile instead, as floors give.
struct Scene {
    FrameBuffer colour{W, H, 32, nullptr};
    FrameBuffer depth{W, H, 32, nullptr};
    FrameBuffer out{W, H, 32, nullptr};
    LightCells cells{&colour, &depth, &out};
    Sun sun{0, 0, 0, 60, 60, 70, 200, 190, 170, 140, 255};
    std::vector<std::shared_ptr<Light>> lights;

    explicit Scene(bool flat = false) {
        std::mt19937 rng(7);
        for (size_t i = 0; i < colour.pixelBuffer.size(); ++i) {
            colour.pixelBuffer[i] = rng() | 0xFF000000u;
            const uint32_t pick = flat ? static_cast<uint32_t>((i / W) / 32 * 97 + (i % W) / 64) : rng();
            const uint32_t normal = (pick % 300) * 211 & 0xFFFFu;
            const uint32_t shadow = ((i / W) % 64 < 20 && (i % W) % 96 < 30) ? 0x10000u : 0u;
            depth.pixelBuffer[i] = ((rng() % 200) << 21) | shadow | normal;
        }
        sun.sx = 120, sun.sy = -180, sun.sz = 110;
        for (int i = 0; i < 8; ++i) {
            auto l = std::make_shared<Light>(0, 0, 0, int16_t(255), int16_t(200 - i * 10), int16_t(120), int16_t(180 + i * 10));
            l->sx = 100 + i * 120, l->sy = 90 + (i % 3) * 220, l->sz = 60;
            l->r = l->dr, l->g = l->dg, l->b = l->db;
            lights.push_back(std::move(l));
        }
        fillCells();
    }

    // The frame's light queue, assigned to the cells by the map's rule.
    void fillCells() {
        Map::numLights = 0;
        for (auto& l : lights) Map::lights[static_cast<size_t>(Map::numLights++)] = l;
        map.fillLightCells(cells);
    }
    Map map{0, "bench"};
};

// Baseline: one read of each of the three planes and one write per pixel.
void BM_LightingBaseline_ReadThreeWriteOne(benchmark::State& state) {
    zun::tools::Logger::setLogLevel(zun::tools::Logger::WARNING);
    Scene s;
    const uint32_t* a = s.colour.pixelBuffer.data();
    const uint32_t* b = s.depth.pixelBuffer.data();
    const uint32_t* c = s.out.pixelBuffer.data();
    std::vector<uint32_t> dst(static_cast<size_t>(PIXELS));
    for (auto _ : state) {
        for (int64_t i = 0; i < PIXELS; ++i) dst[static_cast<size_t>(i)] = a[i] + (b[i] ^ c[i]);
        benchmark::ClobberMemory();
    }
    state.counters["ns/pixel"] = benchmark::Counter(static_cast<double>(PIXELS), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * PIXELS);
}
BENCHMARK(BM_LightingBaseline_ReadThreeWriteOne)->Unit(benchmark::kMillisecond);

// Every cell dirty: the whole render plane relit; the first argument 0 lights
// the scene by the sun alone, 1 adds its eight local lights; the second picks
// the vector width, 0 for four pixels a step, 1 for eight where the processor
// has AVX2; the third, 1 for the flat scene.
void BM_LightCells_FullRelight(benchmark::State& state) {
    zun::tools::Logger::setLogLevel(zun::tools::Logger::WARNING);
    Scene s(state.range(2) != 0);
    if (state.range(0) == 0) {
        s.lights.clear();
        s.fillCells();
    }
    kernel::setWideVectorsAllowed(state.range(1) != 0);
    for (auto _ : state) {
        s.colour.markDirtyRegion(0, 0, W, H);
        s.cells.render(s.sun, ONE, 0, 0, ONE, 0);
        benchmark::ClobberMemory();
    }
    kernel::setWideVectorsAllowed(true);
    state.counters["ns/pixel"] = benchmark::Counter(static_cast<double>(PIXELS), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * PIXELS);
}
BENCHMARK(BM_LightCells_FullRelight)
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The per-pixel kernel over the same planes and cells, as the relight lit
// them before the vector forms: the figure to compare the relight with.
void BM_LightingKernel_PerPixelReference(benchmark::State& state) {
    zun::tools::Logger::setLogLevel(zun::tools::Logger::WARNING);
    Scene s;
    if (state.range(0) == 0) {
        s.lights.clear();
        s.fillCells();
    }
    const kernel::Plane colour = kernel::planeOf(&s.colour);
    const kernel::Plane depth = kernel::planeOf(&s.depth);
    const kernel::Plane out = kernel::planeOf(&s.out);
    const kernel::SunTerms sun(s.sun);
    const kernel::ViewFactors view{ONE, 0, 0, ONE};
    const auto* normals = kernel::normalTerms().data();
    const int32_t* norms = Light::NORMS().data();
    for (auto _ : state) {
        for (int32_t r = 0; r < s.cells.getHeight(); ++r)
            for (int32_t c = 0; c < s.cells.getWidth(); ++c) {
                LightCell& cell = s.cells.getCells()[static_cast<size_t>(r * s.cells.getWidth() + c)];
                cell.getMostImportantLights(16 * c, 16 * r, ONE, 0, 0, ONE);
                kernel::CellLight lights[LightCell::MAX_LIGHTS_PER_CELL];
                const int32_t n = kernel::prepareCell(cell, lights);
                for (int32_t y = 16 * r; y < 16 * r + 16; ++y)
                    for (int32_t x = 16 * c; x < 16 * c + 16; ++x)
                        out.row(y)[x] = kernel::litWord(n, colour.row(y)[x], depth.row(y)[x], x, y, sun, view, lights,
                                                        normals, norms);
            }
        benchmark::ClobberMemory();
    }
    state.counters["ns/pixel"] = benchmark::Counter(static_cast<double>(PIXELS), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * PIXELS);
}
BENCHMARK(BM_LightingKernel_PerPixelReference)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A walking frame: the player's block and a moving carried light dirty about
// a tenth of the cells; the rest is sample-checked with the rotating patterns.
// Frames of a scene lit whole once: each fills the cells after step(frame),
// redraws the rectangle (x, y, w, h) and lights with the frame's pattern.
template <typename Step>
void walkingFrames(benchmark::State& state, Scene& s, int32_t x, int32_t y, int32_t w, int32_t h, Step step) {
    Map::now = 1000000;
    s.colour.markDirtyRegion(0, 0, W, H);
    s.cells.render(s.sun, ONE, 0, 0, ONE, 0);
    s.colour.clearDirtyRegions();
    int frame = 0;
    int64_t relit = 0;
    for (auto _ : state) {
        Map::now += 16;
        step(frame);
        s.fillCells();
        s.colour.markDirtyRegion(x, y, w, h);
        FrameBuffer::cellUpdates = 0;
        s.cells.render(s.sun, ONE, 0, 0, ONE, frame % 5);
        relit += FrameBuffer::cellUpdates;
        s.colour.clearDirtyRegions();
        ++frame;
        benchmark::ClobberMemory();
    }
    state.counters["cells relit/frame"] = static_cast<double>(relit) / static_cast<double>(state.iterations());
    Map::now = 0;
}

void BM_LightCells_WalkingFrame(benchmark::State& state) {
    zun::tools::Logger::setLogLevel(zun::tools::Logger::WARNING);
    Scene s;
    walkingFrames(state, s, 448, 256, 192, 256, [&](int frame) { s.lights[0]->sx = 480 + (frame % 32); });
}
BENCHMARK(BM_LightCells_WalkingFrame)->Unit(benchmark::kMicrosecond);

// A walking frame under still lights, as most walking frames are: a block of
// 84 cells around the player redrawn, every other cell answered unread. The
// argument 0 lights the same block with every cell read afresh, the figure
// the remembered checks are measured against.
void BM_LightCells_StillLightsWalkingFrame(benchmark::State& state) {
    zun::tools::Logger::setLogLevel(zun::tools::Logger::WARNING);
    Scene s;
    LightCells::setChecksRemembered(state.range(0) != 0);
    walkingFrames(state, s, 448, 256, 12 * 16, 7 * 16, [](int) {});
    LightCells::setChecksRemembered(true);
}
BENCHMARK(BM_LightCells_StillLightsWalkingFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
