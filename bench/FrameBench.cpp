// One frame of the demo world (1024 x 650 view, planes 1088 x 720, fixed
// clock and seed): idle, walking, full redraw, 50 moving figures, and 256
// extra lights with 256 extra effects. Each run reports the median and 95th
// percentile per phase of Map::draw in microseconds (fill, sort, transform,
// render = mark, clear and draw, light, present = copy, blend and particles),
// against a memcpy of the view's bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "DemoScene.h"
#include "core/World.h"
#include "kestavel/EntryCells.h"
#include "kestavel/FrameBufferExt.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Map.h"
#include "kestavel/MapArchiveEntry.h"
#include "kestavel/ScratchArea.h"
#include "kestavel/lighting/LightCells.h"
#include "kestavel/modelentries/ModelEntry.h"
#include "tools/Logger.h"

using quilmar::render::DemoScene;
using zun::kestavel::Map;

namespace {

// The sample data, generated once per run into a scratch folder that becomes the working folder.
void prepare() {
    static const bool done = [] {
        zun::tools::Logger::setLogLevel(zun::tools::Logger::ERROR);
        std::filesystem::current_path(benchsupport::sampleRoot());
        return true;
    }();
    (void)done;
}

enum class Kind { IDLE, WALKING, FULL, FIGURES, LIGHTS, CROWD };

void report(benchmark::State& state, std::vector<std::vector<int64_t>>& phases, const std::string& prefix = "") {
    static const char* const NAMES[] = {"fill", "sort", "transform", "render", "light", "present", "total"};
    for (size_t p = 0; p < phases.size(); ++p) {
        auto& v = phases[p];
        if (v.empty()) continue;
        std::sort(v.begin(), v.end());
        state.counters[prefix + NAMES[p] + "_med_us"] = static_cast<double>(v[v.size() / 2]) / 1000.0;
        state.counters[prefix + NAMES[p] + "_p95_us"] = static_cast<double>(v[v.size() * 95 / 100]) / 1000.0;
    }
}

// fresh: every frame places the scenery afresh, as if an entry had moved
// (the same-binary baseline of the kept placements and cell lists).
// crowd: the characters standing on the 13 x 13 tiles around the player (Kind::CROWD).
void runFrames(benchmark::State& state, Kind kind, bool fresh = false, int32_t crowd = 0) {
    prepare();
    quilmar::core::World::getWorld().clear();
    zun::kestavel::MapArchiveEntry::resetForTests();
    DemoScene scene(kind == Kind::FIGURES ? 50 : 0, 1);
    if (!scene.ready()) {
        state.SkipWithError("the demo world did not load");
        return;
    }
    if (kind == Kind::LIGHTS) {
        scene.addLights(256);
        scene.addEffects(256);
    }
    if (kind == Kind::CROWD) {
        // Ten seconds on: the crowd has arrived and its characters play their idle animations.
        scene.addStandingCharacters(crowd);
        scene.setStep(1000);
        for (int i = 0; i < 10; ++i) scene.frame();
        scene.setStep(DemoScene::FRAME_STEP);
    }
    for (int i = 0; i < 3; ++i) scene.frame();
    std::vector<std::vector<int64_t>> phases(7);
    std::vector<std::vector<int64_t>> xRayPhases(7);  // the frames with the x-ray view on
    int32_t frame = 0;
    int16_t direction = 1;
    for (auto _ : state) {
        state.PauseTiming();
        if (kind == Kind::WALKING && frame % 13 == 0) {
            if (frame % 104 == 0) direction = static_cast<int16_t>(-direction);
            scene.stepPlayer(direction);
        }
        if (kind == Kind::FIGURES && frame % 13 == 0) scene.stepFigures();
        if (kind == Kind::FULL) scene.forceFullRedraw();
        if (fresh) ++zun::kestavel::modelentries::ModelEntry::placeChanges;
        ++frame;
        state.ResumeTiming();
        scene.frame();
        const Map::FrameTimes& t = scene.getMap().frameTimes;
        const int64_t values[] = {t.fill, t.sort, t.transform, t.render, t.light, t.present,
                                  t.fill + t.sort + t.transform + t.render + t.light + t.present};
        for (size_t p = 0; p < phases.size(); ++p) phases[p].push_back(values[p]);
        if (Map::isPlayerOccluded)
            for (size_t p = 0; p < xRayPhases.size(); ++p) xRayPhases[p].push_back(values[p]);
    }
    report(state, phases);
    report(state, xRayPhases, "xray_");
    state.counters["cells"] = scene.getMap().redrawnCells;
}

// Baseline: a memcpy of the view's pixels (1024 x 650 words).
void BM_FrameViewMemcpy(benchmark::State& state) {
    std::vector<uint32_t> a(1024 * 650, 1), b(1024 * 650, 2);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(a.size() * 4));
}
BENCHMARK(BM_FrameViewMemcpy);

void BM_FrameIdle(benchmark::State& state) { runFrames(state, Kind::IDLE); }
BENCHMARK(BM_FrameIdle)->Iterations(400)->Unit(benchmark::kMicrosecond);
void BM_FrameWalking(benchmark::State& state) { runFrames(state, Kind::WALKING); }
BENCHMARK(BM_FrameWalking)->Iterations(400)->Unit(benchmark::kMicrosecond);
void BM_FrameFullRedraw(benchmark::State& state) { runFrames(state, Kind::FULL); }
BENCHMARK(BM_FrameFullRedraw)->Iterations(200)->Unit(benchmark::kMicrosecond);
void BM_Frame50MovingFigures(benchmark::State& state) { runFrames(state, Kind::FIGURES); }
BENCHMARK(BM_Frame50MovingFigures)->Iterations(400)->Unit(benchmark::kMicrosecond);
void BM_Frame256LightsAndEffects(benchmark::State& state) { runFrames(state, Kind::LIGHTS); }
BENCHMARK(BM_Frame256LightsAndEffects)->Iterations(400)->Unit(benchmark::kMicrosecond);

// Characters standing packed around the player, by their number: the cost per frame grows with it linearly.
void BM_FrameStandingCrowd(benchmark::State& state) {
    runFrames(state, Kind::CROWD, false, static_cast<int32_t>(state.range(0)));
}
BENCHMARK(BM_FrameStandingCrowd)->Arg(750)->Arg(1500)->Arg(3000)->Iterations(10)->Unit(benchmark::kMillisecond);

// Baselines for fill and transform: the scenery placed and its cells' lists made afresh each frame.
void BM_FrameIdleFreshPlacement(benchmark::State& state) { runFrames(state, Kind::IDLE, true); }
BENCHMARK(BM_FrameIdleFreshPlacement)->Iterations(400)->Unit(benchmark::kMicrosecond);

// Baseline for the draw pass: every place of the queue visited, none passed over by its kept rectangle.
void BM_FrameWalkingEveryEntry(benchmark::State& state) {
    zun::kestavel::EntryCells::setUsed(false);
    runFrames(state, Kind::WALKING);
    zun::kestavel::EntryCells::setUsed(true);
}
BENCHMARK(BM_FrameWalkingEveryEntry)->Iterations(400)->Unit(benchmark::kMicrosecond);

// Baseline for the x-ray view's present and character images: the copy then the blend, and
// the character's scratch images filled and blitted whole.
void BM_FrameWalkingWholeScratchTwoStepBlend(benchmark::State& state) {
    zun::kestavel::FrameBufferExt::setFoldedBlend(false);
    zun::kestavel::ScratchArea::setUsed(false);
    runFrames(state, Kind::WALKING);
    zun::kestavel::ScratchArea::setUsed(true);
    zun::kestavel::FrameBufferExt::setFoldedBlend(true);
}
BENCHMARK(BM_FrameWalkingWholeScratchTwoStepBlend)->Iterations(400)->Unit(benchmark::kMicrosecond);

// Baselines for the light phase: every clean cell's samples checked afresh each frame.
void freshChecks(benchmark::State& state, Kind kind) {
    zun::kestavel::lighting::LightCells::setChecksRemembered(false);
    runFrames(state, kind);
    zun::kestavel::lighting::LightCells::setChecksRemembered(true);
}
void BM_FrameIdleFreshChecks(benchmark::State& state) { freshChecks(state, Kind::IDLE); }
BENCHMARK(BM_FrameIdleFreshChecks)->Iterations(400)->Unit(benchmark::kMicrosecond);
void BM_FrameWalkingFreshChecks(benchmark::State& state) { freshChecks(state, Kind::WALKING); }
BENCHMARK(BM_FrameWalkingFreshChecks)->Iterations(400)->Unit(benchmark::kMicrosecond);

}  // namespace
