// Assigning a frame's lights to the 16 x 16 light cells of engine-sized planes
// (1088 x 720): the map's rule, which visits only the cells in a light's
// reach, against the plain test of every light at every cell.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "kestavel/FrameBuffer.h"
#include "kestavel/Map.h"
#include "kestavel/lighting/Light.h"
#include "kestavel/lighting/LightCells.h"
#include "tools/Logger.h"

using zun::kestavel::FrameBuffer;
using zun::kestavel::Map;
using zun::kestavel::lighting::Light;
using zun::kestavel::lighting::LightCell;
using zun::kestavel::lighting::LightCells;

namespace {

struct Frame {
    FrameBuffer colour{1088, 720, 32, nullptr};
    FrameBuffer depth{1088, 720, 32, nullptr};
    FrameBuffer out{1088, 720, 32, nullptr};
    LightCells cells{&colour, &depth, &out};
    Map map{0, "bench"};

    // count lights of assorted radii spread over the planes and their margin.
    explicit Frame(int count) {
        zun::tools::Logger::setLogLevel(zun::tools::Logger::WARNING);
        std::mt19937 rng(11);
        Map::numLights = 0;
        for (int i = 0; i < count; ++i) {
            auto l = std::make_shared<Light>(0.0f, 0.0f, 0.0f, 0xFFFFFF);
            l->setRadius(static_cast<int16_t>(30 + rng() % 271));
            l->sx = static_cast<int32_t>(rng() % 1400) - 150;
            l->sy = static_cast<int32_t>(rng() % 1000) - 150;
            Map::lights[static_cast<size_t>(Map::numLights++)] = l;
        }
    }
    ~Frame() {
        Map::lights.fill(nullptr);
        Map::numLights = 0;
    }
};

// Baseline: every light tested at every cell centre.
void BM_LightCellFillBaseline_EveryCell(benchmark::State& state) {
    Frame f(static_cast<int>(state.range(0)));
    const int64_t limit = Light::MAX_RANGE_SQUARED_CENTER();
    for (auto _ : state) {
        for (int32_t r = 0; r < f.cells.getHeight(); ++r)
            for (int32_t c = 0; c < f.cells.getWidth(); ++c) {
                LightCell& cell = f.cells.getCells()[static_cast<size_t>(r * f.cells.getWidth() + c)];
                cell.clearQueue();
                for (int32_t i = 0; i < Map::numLights; ++i) {
                    Light* l = Map::lights[static_cast<size_t>(i)].get();
                    const int64_t dx = l->sx - (16 * c + 8), dy = l->sy - (16 * r + 8);
                    const int64_t d2 = dx * dx + dy * dy;
                    if (d2 <= limit && ((d2 * l->rScale) >> 5) <= limit) cell.addLightToQueue(l);
                }
            }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LightCellFillBaseline_EveryCell)->Arg(8)->Arg(256)->Unit(benchmark::kMicrosecond);

void BM_Map_FillLightCells(benchmark::State& state) {
    Frame f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        f.map.fillLightCells(f.cells);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Map_FillLightCells)->Arg(8)->Arg(256)->Unit(benchmark::kMicrosecond);

}  // namespace
