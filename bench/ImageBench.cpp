// Run-length decoding and surface scaling, each against memcpy of the bytes it
// produces (and scaling also against SDL's own stretch).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "image/Bitmap.h"
#include "tools/Logger.h"

using zun::image::Bitmap;

namespace {

// Side of every square sprite and surface here: 256 x 256 words of 4 bytes, so 262,144 bytes per
// frame, the figure the RLE benchmarks report per iteration.
constexpr int SIDE = 256;

// A sprite frame: a figure in the middle of mostly transparent rows, with a
// transparent hole in one of holeEvery pixels of the figure (0: none).
std::shared_ptr<Bitmap> codedSprite(uint32_t holeEvery) {
    // A fixed seed, so each run codes the same figure and hole pattern.
    std::mt19937 rng(5);
    auto pixels = std::make_shared<std::vector<uint32_t>>(SIDE * SIDE, 0u);
    for (int y = 0; y < SIDE; ++y) {
        // The half-width is 85 to 100 (256 / 3 plus 0 to 15), so a row's figure covers 170 to 200
        // pixels centred on column 128, with transparent margins left and right.
        int half = SIDE / 3 + static_cast<int>(rng() % 16);
        for (int x = SIDE / 2 - half; x < SIDE / 2 + half; ++x)
            (*pixels)[y * SIDE + x] = holeEvery && rng() % holeEvery == 0 ? 0 : 0xFF000000u | (rng() & 0xFFFFFF);
    }
    auto bitmap = std::make_shared<Bitmap>("sprite", SIDE, SIDE, pixels, Bitmap::TRANS_ALPHA);
    zun::tools::Logger::setLogLevel(zun::tools::Logger::WARNING);  // the coder's size line
    // Once coded, the decode benchmark reads bitmap->pixels as the coded stream and lineOffsets as
    // each row's start in it.
    bitmap->doRLE();
    return bitmap;
}

// The argument: one transparent hole in that many pixels of the figure (0: a solid figure).
void BM_RLEDecode(benchmark::State& state) {
    auto sprite = codedSprite(static_cast<uint32_t>(state.range(0)));
    std::vector<uint32_t> out(SIDE * SIDE);
    const uint32_t* stream = sprite->pixels->data();
    // The end of the whole stream, passed to each row's decode as its bound.
    const uint32_t* end = stream + sprite->pixels->size();
    for (auto _ : state) {
        // Each iteration decodes all 256 rows, row y into out at y * SIDE.
        for (int y = 0; y < SIDE; ++y)
            Bitmap::decodeRow(stream + (*sprite->lineOffsets)[y], end, out.data() + y * SIDE, SIDE);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * SIDE * SIDE * 4);
}
// With 23, about one figure pixel in 23 is a hole, which splits the opaque runs; with 0 they stay
// whole.
BENCHMARK(BM_RLEDecode)->Arg(0)->Arg(23);

void BM_RLEDecodeMemcpyBaseline(benchmark::State& state) {
    // A constant opaque word: only the byte count matters, equal to one decoded frame.
    std::vector<uint32_t> in(SIDE * SIDE, 0xFF123456u), out(SIDE * SIDE);
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size() * 4);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * SIDE * SIDE * 4);
}
BENCHMARK(BM_RLEDecodeMemcpyBaseline);

SDL_Surface* texture() {
    // A 32-bit surface with alpha in the top byte, then red, green and blue.
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, SIDE, SIDE, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    std::mt19937 rng(3);
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] = rng();
    return s;
}

// The argument is the new side; the texture is 256 x 256.
void BM_NativeScale(benchmark::State& state) {
    SDL_Surface* source = texture();
    int side = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // The scaled surface is made and freed inside the timed loop, as the surface is in both
        // baselines, so allocation cost is in every figure.
        SDL_Surface* scaled = Bitmap::nativeScale(source, side, side);
        benchmark::DoNotOptimize(scaled->pixels);
        SDL_FreeSurface(scaled);
    }
    // Bytes count the output, not the input: at side 512 that is 1,048,576 bytes per iteration.
    state.SetBytesProcessed(int64_t(state.iterations()) * side * side * 4);
    SDL_FreeSurface(source);
}
BENCHMARK(BM_NativeScale)->Arg(128)->Arg(512);

void BM_NativeScaleSDLStretchBaseline(benchmark::State& state) {
    SDL_Surface* source = texture();
    int side = static_cast<int>(state.range(0));
    for (auto _ : state) {
        SDL_Surface* scaled = SDL_CreateRGBSurface(SDL_SWSURFACE, side, side, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
        // Null rectangles stretch the whole source over the whole destination.
        SDL_SoftStretch(source, nullptr, scaled, nullptr);
        benchmark::DoNotOptimize(scaled->pixels);
        SDL_FreeSurface(scaled);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * side * side * 4);
    SDL_FreeSurface(source);
}
BENCHMARK(BM_NativeScaleSDLStretchBaseline)->Arg(128)->Arg(512);

void BM_NativeScaleMemcpyBaseline(benchmark::State& state) {
    int side = static_cast<int>(state.range(0));
    // Widened to size_t before multiplying.
    std::vector<uint32_t> in(static_cast<size_t>(side) * side, 0xFF123456u);
    for (auto _ : state) {
        SDL_Surface* copy = SDL_CreateRGBSurface(SDL_SWSURFACE, side, side, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
        std::memcpy(copy->pixels, in.data(), in.size() * 4);
        benchmark::DoNotOptimize(copy->pixels);
        SDL_FreeSurface(copy);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * side * side * 4);
}
BENCHMARK(BM_NativeScaleMemcpyBaseline)->Arg(128)->Arg(512);

}  // namespace
