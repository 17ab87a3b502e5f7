// The 2D bitmap blit of an in-memory ARGB bitmap and the glyph routine of text
// drawing, each against memcpy of the bytes they write.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "image/Bitmap.h"
#include "kestavel/FrameBuffer.h"
#include "sdl/SDLWrapper.h"
#include "tools/Logger.h"

using zun::image::Bitmap;
using zun::kestavel::FrameBuffer;

namespace {

constexpr int SIDE = 256;
constexpr int PLANE = 512;
constexpr int AT = 100;

std::unique_ptr<FrameBuffer> makePlane() {
    zun::tools::Logger::setLogLevel(zun::tools::Logger::WARNING);  // the grid's size line
    return std::make_unique<FrameBuffer>(PLANE, PLANE, 32);
}

// A SIDE x SIDE ARGB bitmap of random colours; with holes, one pixel in
// eight has alpha 0 and the others random alpha.
std::shared_ptr<Bitmap> argbBitmap(int8_t transparency, bool holes) {
    std::mt19937 rng(7);
    auto pixels = std::make_shared<std::vector<uint32_t>>(SIDE * SIDE);
    for (uint32_t& p : *pixels) p = holes ? (rng() % 8 == 0 ? rng() & 0xFFFFFF : rng()) : 0xFF000000u | rng();
    return std::make_shared<Bitmap>("bench", SIDE, SIDE, pixels, transparency);
}

// The argument: the transparency mode (0 solid, 1 colour key, 2 alpha).
void BM_BlitBitmapARGB(benchmark::State& state) {
    auto plane = makePlane();
    const auto mode = static_cast<int8_t>(state.range(0));
    auto bitmap = argbBitmap(mode, mode != Bitmap::TRANS_OPAQUE);
    for (auto _ : state) {
        plane->blitBitmap(AT, AT, *bitmap, 255);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * SIDE * SIDE * 4);
}
BENCHMARK(BM_BlitBitmapARGB)->Arg(Bitmap::TRANS_OPAQUE)->Arg(Bitmap::TRANS_COLOR_KEY)->Arg(Bitmap::TRANS_ALPHA);

// A solid surface image of the plane's layout: rows copied without SDL's blitter.
void BM_BlitSurfaceBitmap(benchmark::State& state) {
    auto plane = makePlane();
    SDL_Surface* image = quilmar::sdl::SDLWrapper::createScreenSurface(SIDE, SIDE, false);
    std::mt19937 rng(7);
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(image->pixels) + y * image->pitch)[x] = rng();
    auto bitmap = std::make_shared<Bitmap>("bench", image);
    for (auto _ : state) {
        plane->blitBitmap(AT, AT, *bitmap, 255);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * SIDE * SIDE * 4);
    bitmap->unload();
}
BENCHMARK(BM_BlitSurfaceBitmap);

// The same rows copied into the same plane with memcpy.
void BM_BlitMemcpyBaseline(benchmark::State& state) {
    auto plane = makePlane();
    auto bitmap = argbBitmap(Bitmap::TRANS_OPAQUE, false);
    SDL_Surface* s = plane->sdlSurfacePtr;
    const uint32_t* src = bitmap->pixels->data();
    for (auto _ : state) {
        for (int y = 0; y < SIDE; ++y) {
            std::memcpy(static_cast<uint8_t*>(s->pixels) + (AT + y) * s->pitch + AT * 4, src + y * SIDE, SIDE * 4);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * SIDE * SIDE * 4);
}
BENCHMARK(BM_BlitMemcpyBaseline);

// A glyph-like sheet: in every 16 x 16 cell, key background with one
// vertical and one horizontal stroke of full ink, edged by grey levels.
void glyphSheet(SDL_Surface* sheet, std::mt19937& rng) {
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x) {
            int cx = x % 16, cy = y % 16;
            int stem = 2 + static_cast<int>((x / 16 * 7 + y / 16 * 3) % 4);
            int bar = 5 + static_cast<int>((x / 16 + y / 16 * 5) % 6);
            uint8_t v = 0;
            if ((cx >= stem && cx < stem + 2 && cy >= 3 && cy < 13) || (cy == bar && cx >= 1 && cx < 7))
                v = 255;
            else if ((cx == stem - 1 || cx == stem + 2) && cy >= 3 && cy < 13)
                v = static_cast<uint8_t>(64 + rng() % 128);
            static_cast<uint8_t*>(sheet->pixels)[y * sheet->pitch + x] = v;
        }
}

// 256 glyphs of 8 x 13 pixels from a sheet of grey levels. Argument: 0 for
// random grey levels with one pixel in three the key, 1 for a glyph-like sheet.
void BM_DrawChar(benchmark::State& state) {
    auto plane = makePlane();
    SDL_Surface* sheet = quilmar::sdl::SDLWrapper::createSurface8(SIDE, SIDE, false);
    SDL_Color colors[256];
    for (int i = 0; i < 256; ++i) colors[i] = {static_cast<Uint8>(i), static_cast<Uint8>(i), static_cast<Uint8>(i), 0};
    colors[0] = {255, 0, 255, 0};
    SDL_SetPalette(sheet, SDL_LOGPAL | SDL_PHYSPAL, colors, 0, 256);
    std::mt19937 rng(3);
    if (state.range(0) == 1)
        glyphSheet(sheet, rng);
    else
        for (int y = 0; y < SIDE; ++y)
            for (int x = 0; x < SIDE; ++x)
                static_cast<uint8_t*>(sheet->pixels)[y * sheet->pitch + x] = rng() % 3 == 0 ? 0 : rng() & 0xFF;
    for (auto _ : state) {
        for (int c = 0; c < 256; ++c) {
            FrameBuffer::nativeDrawChar(plane->sdlSurfacePtr, sheet, c % 16 * 16, c / 16 * 16 + 3, 8, 13, c % 32 * 9,
                                        c / 32 * 14, 0xFF204080);
        }
        benchmark::DoNotOptimize(plane->sdlSurfacePtr->pixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 256 * 8 * 13 * 4);
    SDL_FreeSurface(sheet);
}
BENCHMARK(BM_DrawChar)->Arg(0)->Arg(1);

// The same glyph rectangles of the plane written with memcpy.
void BM_DrawCharMemcpyBaseline(benchmark::State& state) {
    auto plane = makePlane();
    SDL_Surface* s = plane->sdlSurfacePtr;
    std::vector<uint32_t> glyph(8 * 13, 0xFF204080u);
    for (auto _ : state) {
        for (int c = 0; c < 256; ++c) {
            for (int y = 0; y < 13; ++y) {
                std::memcpy(static_cast<uint8_t*>(s->pixels) + (c / 32 * 14 + y) * s->pitch + c % 32 * 9 * 4,
                            glyph.data() + y * 8, 8 * 4);
            }
        }
        benchmark::DoNotOptimize(s->pixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 256 * 8 * 13 * 4);
}
BENCHMARK(BM_DrawCharMemcpyBaseline);

}  // namespace
