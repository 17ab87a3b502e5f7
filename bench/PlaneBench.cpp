// Frame buffer plane primitives on an engine-sized plane (1088 x 720), each
// against memcpy, memset or an in-place memmove of the same bytes in the same
// run (and SDL's own blitter where it does the same work).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "kestavel/FrameBuffer.h"
#include "kestavel/FrameBufferExt.h"
#include "sdl/SDLWrapper.h"
#include "tools/Logger.h"

using quilmar::sdl::SDLWrapper;
using zun::kestavel::FrameBuffer;
using zun::kestavel::FrameBufferExt;

namespace {

constexpr int W = 1088;
constexpr int H = 720;
constexpr size_t BYTES = static_cast<size_t>(W) * H * 4;

std::unique_ptr<FrameBuffer> plane(uint32_t seed) {
    zun::tools::Logger::setLogLevel(zun::tools::Logger::WARNING);  // the grid's INFO line
    auto fb = std::make_unique<FrameBuffer>(W, H, 32);
    std::mt19937 rng(seed);
    for (int y = 0; y < H; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(fb->sdlSurfacePtr->pixels) +
                                                y * fb->sdlSurfacePtr->pitch);
        for (int x = 0; x < W; ++x) row[x] = rng();
    }
    return fb;
}

void setBytes(benchmark::State& state, size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

// Baseline: memcpy of the plane's bytes.
void BM_Memcpy(benchmark::State& state) {
    std::vector<uint32_t> a(BYTES / 4, 1u), b(BYTES / 4, 2u);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), BYTES);
        benchmark::ClobberMemory();
    }
    setBytes(state, BYTES);
}
BENCHMARK(BM_Memcpy);

void BM_Memset(benchmark::State& state) {
    std::vector<uint32_t> a(BYTES / 4, 1u);
    for (auto _ : state) {
        std::memset(a.data(), 0x84, BYTES);
        benchmark::ClobberMemory();
    }
    setBytes(state, BYTES);
}
BENCHMARK(BM_Memset);

// The renderer's clear of a depth plane.
void BM_PlaneFill(benchmark::State& state) {
    auto fb = plane(1);
    for (auto _ : state) {
        fb->clear(0x84000000u);
        benchmark::ClobberMemory();
    }
    setBytes(state, BYTES);
}
BENCHMARK(BM_PlaneFill);

// Argument: 1 for the MMX form.
void BM_PlaneFillAlpha(benchmark::State& state) {
    SDLWrapper::setHasMMX(state.range(0) != 0);
    auto fb = plane(2);
    for (auto _ : state) {
        fb->fillRect(0, 0, W, H, 0x80336699u);
        benchmark::ClobberMemory();
    }
    setBytes(state, BYTES);
}
BENCHMARK(BM_PlaneFillAlpha)->Arg(0)->Arg(1);

void BM_PlaneCopy(benchmark::State& state) {
    auto src = plane(3);
    auto dst = plane(4);
    for (auto _ : state) {
        FrameBuffer::copy(*src, 0, 0, W, H, *dst, 0, 0);
        benchmark::ClobberMemory();
    }
    setBytes(state, BYTES);
}
BENCHMARK(BM_PlaneCopy);

// The copy of the frame onto a display surface that SDL asks to lock: rows
// copied under the lock. A pixel offset makes SDL_MUSTLOCK hold without a display.
void BM_PlaneCopyToLockedSurface(benchmark::State& state) {
    auto src = plane(3);
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, W, H + 1, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    s->h = H;
    s->offset = s->pitch;
    SDL_SetClipRect(s, nullptr);
    {
        FrameBuffer dst(W, H, 32, s);
        for (auto _ : state) {
            FrameBuffer::copy(*src, 0, 0, W, H, dst, 0, 0);
            benchmark::ClobberMemory();
        }
    }
    s->offset = 0;
    s->h = H + 1;
    SDL_FreeSurface(s);
    setBytes(state, BYTES);
}
BENCHMARK(BM_PlaneCopyToLockedSurface);

// SDL's own blit of the same planes.
void BM_SDLBlit(benchmark::State& state) {
    auto src = plane(3);
    auto dst = plane(4);
    for (auto _ : state) {
        SDL_Rect d{0, 0, 0, 0};
        SDL_BlitSurface(src->sdlSurfacePtr, nullptr, dst->sdlSurfacePtr, &d);
        benchmark::ClobberMemory();
    }
    setBytes(state, BYTES);
}
BENCHMARK(BM_SDLBlit);

// One scroll step of the renderer: 16 pixels right and down, alternating with
// the way back so that the content stays varied. Bytes: the moved block.
void BM_PlaneScroll(benchmark::State& state) {
    auto fb = plane(5);
    int sign = 1;
    for (auto _ : state) {
        fb->scroll(16 * sign, 16 * sign);
        sign = -sign;
        benchmark::ClobberMemory();
    }
    setBytes(state, static_cast<size_t>(W - 16) * (H - 16) * 4);
}
BENCHMARK(BM_PlaneScroll);

// Horizontal-only scroll, the hardest case for the row moves (overlap in a row).
void BM_PlaneScrollX(benchmark::State& state) {
    auto fb = plane(5);
    int sign = 1;
    for (auto _ : state) {
        fb->scroll(16 * sign, 0);
        sign = -sign;
        benchmark::ClobberMemory();
    }
    setBytes(state, static_cast<size_t>(W - 16) * H * 4);
}
BENCHMARK(BM_PlaneScrollX);

// Baseline for the scrolls: the same block moved in place in one plane with a
// memmove per row (rows taken in the order that keeps the overlap sound).
void memmoveScroll(uint32_t* base, int dx, int dy) {
    const size_t bytes = static_cast<size_t>(W - (dx < 0 ? -dx : dx)) * 4;
    const int rows = H - (dy < 0 ? -dy : dy);
    for (int k = 0; k < rows; ++k) {
        int y = dy > 0 ? rows - 1 - k : k;  // source row
        uint32_t* from = base + static_cast<size_t>(y + (dy < 0 ? -dy : 0)) * W + (dx < 0 ? -dx : 0);
        uint32_t* to = base + static_cast<size_t>(y + (dy > 0 ? dy : 0)) * W + (dx > 0 ? dx : 0);
        std::memmove(to, from, bytes);
    }
}

void BM_MemmoveScrollBaseline(benchmark::State& state) {
    std::vector<uint32_t> a(BYTES / 4, 1u);
    int sign = 1;
    for (auto _ : state) {
        memmoveScroll(a.data(), 16 * sign, 16 * sign);
        sign = -sign;
        benchmark::DoNotOptimize(a.data());
        benchmark::ClobberMemory();
    }
    setBytes(state, static_cast<size_t>(W - 16) * (H - 16) * 4);
}
BENCHMARK(BM_MemmoveScrollBaseline);

void BM_MemmoveScrollXBaseline(benchmark::State& state) {
    std::vector<uint32_t> a(BYTES / 4, 1u);
    int sign = 1;
    for (auto _ : state) {
        memmoveScroll(a.data(), 16 * sign, 0);
        sign = -sign;
        benchmark::DoNotOptimize(a.data());
        benchmark::ClobberMemory();
    }
    setBytes(state, static_cast<size_t>(W - 16) * H * 4);
}
BENCHMARK(BM_MemmoveScrollXBaseline);

// Argument: 1 for the MMX form.
void BM_PlaneDepthScroll(benchmark::State& state) {
    SDLWrapper::setHasMMX(state.range(0) != 0);
    auto fb = plane(6);
    int sign = 1;
    for (auto _ : state) {
        fb->scroll(16 * sign, 16 * sign, 2 * sign);
        sign = -sign;
        benchmark::ClobberMemory();
    }
    setBytes(state, static_cast<size_t>(W - 16) * (H - 16) * 4);
}
BENCHMARK(BM_PlaneDepthScroll)->Arg(0)->Arg(1);

// The x-ray blend of the engine's 448 x 224 window. Arguments: 1 for the MMX
// form, then 1 for the AVX2 kernels (where the processor has them), 0 for SSE2.
void BM_XRayBlend(benchmark::State& state) {
    SDLWrapper::setHasMMX(state.range(0) != 0);
    FrameBufferExt::setPlaneAVX2(state.range(1) != 0);
    auto screen = plane(7);
    zun::tools::Logger::setLogLevel(zun::tools::Logger::WARNING);
    FrameBuffer xRay(512, 288, 32);
    for (auto _ : state) {
        screen->blend(xRay, 0, 0, 336, 160);
        benchmark::ClobberMemory();
    }
    setBytes(state, 448u * 224u * 4u);
    FrameBufferExt::setPlaneAVX2(true);
}
BENCHMARK(BM_XRayBlend)->ArgsProduct({{0, 1}, {0, 1}});

// Baseline for the blend: memcpy of the same 448 x 224 rows into the screen.
void BM_XRayBlendMemcpyBaseline(benchmark::State& state) {
    auto screen = plane(7);
    std::vector<uint32_t> xRay(512u * 288u, 0u);
    auto* base = static_cast<uint8_t*>(screen->sdlSurfacePtr->pixels);
    const int pitch = screen->sdlSurfacePtr->pitch;
    for (auto _ : state) {
        for (int y = 0; y < 224; ++y)
            std::memcpy(base + static_cast<size_t>(160 + y) * pitch + 336 * 4, xRay.data() + y * 512, 448 * 4);
        benchmark::DoNotOptimize(base);
        benchmark::ClobberMemory();
    }
    setBytes(state, 448u * 224u * 4u);
}
BENCHMARK(BM_XRayBlendMemcpyBaseline);

// The engine view's present with the x-ray window: the lit view (1024 x 650 words of the
// 1088 x 720 plane) copied into a 1024 x 768 screen and the 448 x 224 window mixed in.
// Arguments: 1 for the blend folded into the copy, 0 for the copy then the blend; then
// 1 for the AVX2 kernels (where the processor has them), 0 for SSE2.
void BM_ViewCopyBlend(benchmark::State& state) {
    SDLWrapper::setHasMMX(true);
    FrameBufferExt::setPlaneAVX2(state.range(1) != 0);
    auto lit = plane(8);
    FrameBuffer screen(1024, 768, 32);
    FrameBuffer xRay(512, 288, 32);
    for (auto _ : state) {
        if (state.range(0) != 0) {
            FrameBuffer::copyBlend(*lit, 32, 32, 1024, 650, screen, 0, 40, xRay, 0, 0, 336, 160);
        } else {
            FrameBuffer::copy(*lit, 32, 32, 1024, 650, screen, 0, 40);
            screen.blend(xRay, 0, 0, 336, 160);
        }
        benchmark::ClobberMemory();
    }
    setBytes(state, 1024u * 650u * 4u);
    FrameBufferExt::setPlaneAVX2(true);
}
BENCHMARK(BM_ViewCopyBlend)->ArgsProduct({{0, 1}, {0, 1}});

// Baseline for it: memcpy of the same 1024 x 650 rows.
void BM_ViewCopyMemcpyBaseline(benchmark::State& state) {
    auto lit = plane(8);
    FrameBuffer screen(1024, 768, 32);
    auto* from = static_cast<const uint8_t*>(lit->sdlSurfacePtr->pixels);
    auto* to = static_cast<uint8_t*>(screen.sdlSurfacePtr->pixels);
    const size_t fromPitch = static_cast<size_t>(lit->sdlSurfacePtr->pitch);
    const size_t toPitch = static_cast<size_t>(screen.sdlSurfacePtr->pitch);
    for (auto _ : state) {
        for (size_t y = 0; y < 650; ++y) std::memcpy(to + (40 + y) * toPitch, from + (32 + y) * fromPitch + 128, 4096);
        benchmark::DoNotOptimize(to);
        benchmark::ClobberMemory();
    }
    setBytes(state, 1024u * 650u * 4u);
}
BENCHMARK(BM_ViewCopyMemcpyBaseline);

}  // namespace
