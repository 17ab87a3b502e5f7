// The walking placement's rounding pass over 10,000 scenery places (the demo
// world's count) against the same offsets worked out one at a time with
// Map::round, as the placement did before the pass.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "kestavel/Map.h"

using zun::kestavel::Map;

namespace {

constexpr size_t COUNT = 10000;

struct Places {
    std::vector<float> u, v;
    std::vector<int32_t> m, n;
    Places() : u(COUNT), v(COUNT), m(COUNT), n(COUNT) {
        std::mt19937 random(18);
        std::uniform_real_distribution<float> place(-40.0f, 40.0f);
        for (size_t k = 0; k < COUNT; ++k) {
            u[k] = 100.0f + place(random);
            v[k] = 100.0f + place(random);
        }
    }
};

constexpr float U0 = 100.37f, V0 = 99.61f, UX = 44.0f, VX = 24.0f, UY = -12.0f, VY = 22.0f;

void BM_PlacementRoundPlaces(benchmark::State& state) {
    Places p;
    for (auto _ : state) {
        Map::PlacedScenery::roundPlaces(p.u.data(), p.v.data(), COUNT, U0, V0, UX, VX, UY, VY, p.m.data(), p.n.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * COUNT));
}
BENCHMARK(BM_PlacementRoundPlaces);

void BM_PlacementRoundOneAtATimeBaseline(benchmark::State& state) {
    Places p;
    for (auto _ : state) {
        for (size_t k = 0; k < COUNT; ++k) {
            const float du = p.u[k] - U0;
            const float dv = p.v[k] - V0;
            p.m[k] = Map::round(du * UX + dv * VX);
            p.n[k] = Map::round(du * UY + dv * VY);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * COUNT));
}
BENCHMARK(BM_PlacementRoundOneAtATimeBaseline);

// The walking placement's pass over 10,000 listed sources that stay put: the
// rounding, the keys of the absolute places and the x-ray window test, against
// the rounding pass alone above (eight at a time where the processor has AVX2).
void passSources(benchmark::State& state, bool fourAtATime) {
    Places p;
    Map::PlacedScenery placed;
    for (size_t k = 0; k < COUNT; ++k)
        placed.sources.push_back({nullptr, p.u[k], p.v[k], static_cast<int32_t>(k % 7) * 16, 24, -22, -80, 64, 96, true});
    placed.listSources(544, 360);
    const Map::PlacedScenery::SourcesFrame frame{U0, V0, UX, VX, UY, VY, 4410, -1210, 0, true, true};
    auto pass = [&] { return fourAtATime ? placed.passSourcesSse2(frame) : placed.passSources(frame); };
    pass();
    for (auto _ : state) {
        benchmark::DoNotOptimize(pass());
        benchmark::ClobberMemory();
    }
    state.counters["listed"] = static_cast<double>(placed.listedCount);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * COUNT));
}
void BM_PlacementPassSources(benchmark::State& state) { passSources(state, false); }
BENCHMARK(BM_PlacementPassSources);
// Its four-at-a-time form (the one taken without AVX2).
void BM_PlacementPassSourcesFourAtATime(benchmark::State& state) { passSources(state, true); }
BENCHMARK(BM_PlacementPassSourcesFourAtATime);

}  // namespace
