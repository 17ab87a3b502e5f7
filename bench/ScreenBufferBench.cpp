// The pointer backup of the screen buffer: saving a pointer-sized rectangle of
// a 1024 x 768 plane and copying it back, against memcpy of the same rows.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "kestavel/ScreenBuffer.h"
#include "tools/Logger.h"

using zun::kestavel::ScreenBuffer;

namespace {

constexpr int AT_X = 300;
constexpr int AT_Y = 200;

std::unique_ptr<ScreenBuffer> makeScreen() {
    zun::tools::Logger::setLogLevel(zun::tools::Logger::WARNING);  // the grid's size line
    return std::make_unique<ScreenBuffer>(1024, 768, 32);
}

// The argument: the side of the square saved and restored (32 a bare pointer,
// 128 a carried picture with a tooltip).
void BM_PointerBackupAndRestore(benchmark::State& state) {
    auto screen = makeScreen();
    const int side = static_cast<int>(state.range(0));
    for (auto _ : state) {
        screen->getBackup(AT_X, AT_Y, side, side);
        screen->restoreBackup(AT_X, AT_Y, side, side);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * side * side * 4 * 2);
}
BENCHMARK(BM_PointerBackupAndRestore)->Arg(32)->Arg(128);

// The same rows copied out and back with memcpy.
void BM_PointerBackupMemcpyBaseline(benchmark::State& state) {
    auto screen = makeScreen();
    const int side = static_cast<int>(state.range(0));
    SDL_Surface* s = screen->sdlSurfacePtr;
    std::vector<uint32_t> saved(static_cast<size_t>(side) * side);
    for (auto _ : state) {
        auto* base = static_cast<uint8_t*>(s->pixels) + AT_Y * s->pitch + AT_X * 4;
        for (int y = 0; y < side; ++y) std::memcpy(saved.data() + y * side, base + y * s->pitch, side * 4);
        for (int y = 0; y < side; ++y) std::memcpy(base + y * s->pitch, saved.data() + y * side, side * 4);
        benchmark::DoNotOptimize(saved.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * side * side * 4 * 2);
}
BENCHMARK(BM_PointerBackupMemcpyBaseline)->Arg(32)->Arg(128);

}  // namespace
