// The run-length depth-buffered sprite blit against the memory floor of what it
// moves (a memcpy of the same drawn spans for colour and for depth) and against
// SDL's own blit of the same sprite as an RLE-accelerated colour-keyed surface.
// Items are the sprite's drawn pixels, so items per second compare the cost per
// pixel. Run with --benchmark_enable_random_interleaving=true and repetitions
// to time each blit and its baselines alternately.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "image/RLEImage.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/FrameBufferExt.h"

using zun::image::RLEImage;
using zun::kestavel::FrameBuffer;
using zun::kestavel::FrameBufferExt;

namespace {

constexpr int SIDE = 256;
constexpr int PLANE = SIDE + 64;
constexpr uint32_t KEY = 0x00FF00FFu;
constexpr uint32_t CLEARED = 0x84000000u;

SDL_Surface* plane(uint32_t fill) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, PLANE, PLANE, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_FillRect(s, nullptr, fill);
    return s;
}

// A sprite frame: a figure in the middle of mostly transparent rows, with one
// transparent hole in holeEvery pixels of the figure (0: none). Both the
// run-length pair and the colour-keyed surface of the same picture.
struct Sprite {
    // One drawn stretch: image row and column, length, index in both streams.
    struct Stretch {
        int y, x, n;
        size_t index;
    };
    RLEImage colour, depth;
    SDL_Surface* keyed = nullptr;
    int64_t drawn = 0;
    std::vector<Stretch> stretches;
    // The stretches of image row y are stretches[rowFirst[y]] up to stretches[rowFirst[y + 1]].
    std::vector<size_t> rowFirst;

    explicit Sprite(uint32_t holeEvery) {
        std::mt19937 rng(5);
        colour.w = depth.w = SIDE;
        colour.h = depth.h = SIDE;
        keyed = SDL_CreateRGBSurface(SDL_SWSURFACE, SIDE, SIDE, 32, 0xFF0000, 0xFF00, 0xFF, 0);
        for (int y = 0; y < SIDE; ++y) {
            colour.lineOffsets.push_back(static_cast<uint32_t>(depth.pixels.size()));
            depth.lineOffsets.push_back(static_cast<uint32_t>(depth.pixels.size()));
            int half = SIDE / 3 + static_cast<int>(rng() % 16);
            uint32_t run = 0;
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(keyed->pixels) + y * keyed->pitch);
            for (int x = 0; x < SIDE; ++x) {
                bool inside = x >= SIDE / 2 - half && x < SIDE / 2 + half && !(holeEvery && rng() % holeEvery == 0);
                if (!inside) {
                    ++run;
                    row[x] = KEY;
                    continue;
                }
                if (run) {
                    for (RLEImage* i : {&colour, &depth}) i->pixels.insert(i->pixels.end(), {0u, run});
                    run = 0;
                }
                if (stretches.empty() || stretches.back().y != y || stretches.back().x + stretches.back().n != x)
                    stretches.push_back({y, x, 0, depth.pixels.size()});
                ++stretches.back().n;
                uint32_t c = 0xFF000000u | (rng() & 0xFFFF00u);  // never the key
                colour.pixels.push_back(c);
                depth.pixels.push_back(0x00200000u + ((rng() & 63u) << 17) + 0x1234u);
                row[x] = c & 0xFFFFFF;
                ++drawn;
            }
            if (run)
                for (RLEImage* i : {&colour, &depth}) i->pixels.insert(i->pixels.end(), {0u, run});
        }
        for (int y = 0, k = 0; y <= SIDE; ++y) {
            while (k < static_cast<int>(stretches.size()) && stretches[k].y < y) ++k;
            rowFirst.push_back(static_cast<size_t>(k));
        }
        colour.nPixels = depth.nPixels = static_cast<uint32_t>(depth.pixels.size());
        colour.buildSpans();  // as a loaded frame has
        depth.buildSpans();
        SDL_SetColorKey(keyed, SDL_SRCCOLORKEY | SDL_RLEACCEL, KEY);
    }
    ~Sprite() { SDL_FreeSurface(keyed); }
};

// The sprite with the run's argument as holeEvery, over a black colour plane
// and a depth plane filled with depthFill.
struct Scene {
    Scene(const benchmark::State& state, uint32_t depthFill)
        : sprite(static_cast<uint32_t>(state.range(0))), colour(plane(0)), depth(plane(depthFill)) {}
    ~Scene() {
        SDL_FreeSurface(colour);
        SDL_FreeSurface(depth);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Sprite sprite;
    SDL_Surface* colour;
    SDL_Surface* depth;
};

// The next z0 for a rising sprite; past 511 it starts again at 0 over a
// cleared depth plane.
void nextDepth(int& z0, SDL_Surface* depth) {
    if (++z0 == 512) {
        z0 = 0;
        SDL_FillRect(depth, nullptr, CLEARED);
    }
}

// Calls blit once per 16 x 16 cell of the sprite's place with the colour
// plane's clip set to that cell, as the renderer does.
template <typename Blit>
void perCell(SDL_Surface* colour, Blit blit) {
    for (int cy = 32; cy < 32 + SIDE; cy += 16)
        for (int cx = 32; cx < 32 + SIDE; cx += 16) {
            SDL_Rect cell{static_cast<Sint16>(cx), static_cast<Sint16>(cy), 16, 16};
            SDL_SetClipRect(colour, &cell);
            blit();
        }
}

// The memory floor: the drawn stretches of the sprite at (32, 32), copied with
// memcpy from the colour stream to the colour plane and from the depth stream
// to the depth plane, cut to the colour plane's clip rectangle.
void twoStreamCopy(const Sprite& sprite, SDL_Surface* colour, SDL_Surface* depth) {
    const SDL_Rect& clip = colour->clip_rect;
    int left = clip.x - 32, right = clip.x + clip.w - 32, top = clip.y - 32, bottom = clip.y + clip.h - 32;
    auto* pc = static_cast<uint8_t*>(colour->pixels);
    auto* pd = static_cast<uint8_t*>(depth->pixels);
    for (const Sprite::Stretch& s : sprite.stretches) {
        if (s.y < top || s.y >= bottom) continue;
        int a = std::max(s.x, left), b = std::min(s.x + s.n, right);
        if (b <= a) continue;
        size_t at = static_cast<size_t>(s.y + 32) * colour->pitch + static_cast<size_t>(a + 32) * 4;
        size_t from = s.index + static_cast<size_t>(a - s.x);
        std::memcpy(pc + at, sprite.colour.pixels.data() + from, static_cast<size_t>(b - a) * 4);
        std::memcpy(pd + at, sprite.depth.pixels.data() + from, static_cast<size_t>(b - a) * 4);
    }
}

// The floor of a blit that also reads the plane's depth: the colour stretches
// copied, the depth stretches written from the stream and the plane's word
// (three streams in, two out).
// One depth stretch of it, eight words a step where the processor has AVX2
// (as the blit), four otherwise.
__attribute__((target("avx2"))) void depthStretchAVX2(uint32_t* dd, const uint32_t* sd, int n) {
    const __m256i one = _mm256_set1_epi32(1);
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sd + k));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dd + k));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dd + k), _mm256_or_si256(a, _mm256_and_si256(b, one)));
    }
    for (; k < n; ++k) dd[k] = sd[k] | (dd[k] & 1u);
}

void depthStretchSSE2(uint32_t* dd, const uint32_t* sd, int n) {
    const __m128i one = _mm_set1_epi32(1);
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sd + k));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dd + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dd + k), _mm_or_si128(a, _mm_and_si128(b, one)));
    }
    for (; k < n; ++k) dd[k] = sd[k] | (dd[k] & 1u);
}

void threeStreamCopy(const Sprite& sprite, SDL_Surface* colour, SDL_Surface* depth) {
    static const bool avx2 = __builtin_cpu_supports("avx2") != 0;
    auto* pc = static_cast<uint8_t*>(colour->pixels);
    auto* pd = static_cast<uint8_t*>(depth->pixels);
    for (const Sprite::Stretch& s : sprite.stretches) {
        size_t at = static_cast<size_t>(s.y + 32) * colour->pitch + static_cast<size_t>(s.x + 32) * 4;
        std::memcpy(pc + at, sprite.colour.pixels.data() + s.index, static_cast<size_t>(s.n) * 4);
        auto* dd = reinterpret_cast<uint32_t*>(pd + at);
        const uint32_t* sd = sprite.depth.pixels.data() + s.index;
        if (avx2)
            depthStretchAVX2(dd, sd, s.n);
        else
            depthStretchSSE2(dd, sd, s.n);
    }
}

// The same floor with a per-row index of the stretches, so that a call cut to
// one cell touches only that cell's rows: the memory floor of the per-cell form.
void twoStreamCopyRows(const Sprite& sprite, SDL_Surface* colour, SDL_Surface* depth) {
    const SDL_Rect& clip = colour->clip_rect;
    int left = clip.x - 32, right = clip.x + clip.w - 32;
    int top = std::max(clip.y - 32, 0), bottom = std::min(clip.y + clip.h - 32, SIDE);
    auto* pc = static_cast<uint8_t*>(colour->pixels);
    auto* pd = static_cast<uint8_t*>(depth->pixels);
    for (int y = top; y < bottom; ++y)
        for (size_t k = sprite.rowFirst[y]; k < sprite.rowFirst[y + 1]; ++k) {
            const Sprite::Stretch& s = sprite.stretches[k];
            int a = std::max(s.x, left), b = std::min(s.x + s.n, right);
            if (b <= a) continue;
            size_t at = static_cast<size_t>(s.y + 32) * colour->pitch + static_cast<size_t>(a + 32) * 4;
            size_t from = s.index + static_cast<size_t>(a - s.x);
            std::memcpy(pc + at, sprite.colour.pixels.data() + from, static_cast<size_t>(b - a) * 4);
            std::memcpy(pd + at, sprite.depth.pixels.data() + from, static_cast<size_t>(b - a) * 4);
        }
}

// One piece of a stretch moved inline, eight words a step and a masked last
// group, as the blit's own loop moves it: no library call per piece.
__attribute__((target("avx2"))) inline void moveInlineAVX2(uint32_t* to, const uint32_t* from, int n) {
    int k = 0;
    for (; k + 8 <= n; k += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + k),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + k)));
    if (k < n) {
        __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - k), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        _mm256_maskstore_epi32(reinterpret_cast<int*>(to + k), lanes,
                               _mm256_maskload_epi32(reinterpret_cast<const int*>(from + k), lanes));
    }
}

// twoStreamCopyRows with the pieces moved inline: the floor of a per-cell
// blit without the cost of a libc call per 16-pixel piece.
__attribute__((target("avx2"))) void twoStreamCopyRowsInline(const Sprite& sprite, SDL_Surface* colour,
                                                               SDL_Surface* depth) {
    const SDL_Rect& clip = colour->clip_rect;
    int left = clip.x - 32, right = clip.x + clip.w - 32;
    int top = std::max(clip.y - 32, 0), bottom = std::min(clip.y + clip.h - 32, SIDE);
    auto* pc = static_cast<uint8_t*>(colour->pixels);
    auto* pd = static_cast<uint8_t*>(depth->pixels);
    for (int y = top; y < bottom; ++y)
        for (size_t k = sprite.rowFirst[y]; k < sprite.rowFirst[y + 1]; ++k) {
            const Sprite::Stretch& s = sprite.stretches[k];
            int a = std::max(s.x, left), b = std::min(s.x + s.n, right);
            if (b <= a) continue;
            size_t at = static_cast<size_t>(s.y + 32) * colour->pitch + static_cast<size_t>(a + 32) * 4;
            size_t from = s.index + static_cast<size_t>(a - s.x);
            moveInlineAVX2(reinterpret_cast<uint32_t*>(pc + at), sprite.colour.pixels.data() + from, b - a);
            moveInlineAVX2(reinterpret_cast<uint32_t*>(pd + at), sprite.depth.pixels.data() + from, b - a);
        }
}

// The kernel of a run whose second argument picks it: 1 AVX2 (where the
// processor has it), 0 SSE2.
struct Kernel {
    explicit Kernel(const benchmark::State& state) { FrameBufferExt::setDepthBlitAVX2(state.range(1) != 0); }
    ~Kernel() { FrameBufferExt::setDepthBlitAVX2(true); }
};

// The whole sprite each time; the sprite's depth rises by one z unit per
// call so that every pixel passes the depth test (the depth plane is cleared
// again when z0 wraps).
void BM_DepthBlitRLE(benchmark::State& state) {
    Kernel kernel(state);
    Scene scene(state, CLEARED);
    int z0 = 0;
    for (auto _ : state) {
        FrameBuffer::nativeBlitBitmapDepthBuffered_RLE(scene.colour, scene.depth, 32, 32, z0, &scene.sprite.colour,
                                                       &scene.sprite.depth);
        nextDepth(z0, scene.depth);
        benchmark::DoNotOptimize(scene.colour->pixels);
        benchmark::DoNotOptimize(scene.depth->pixels);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * scene.sprite.drawn);
}
BENCHMARK(BM_DepthBlitRLE)->ArgsProduct({{0, 23}, {0, 1}});

// A floor: the given copy of the drawn stretches, timed as the blit is, over
// the whole sprite or cut to each 16 x 16 cell in turn.
template <void (*Copy)(const Sprite&, SDL_Surface*, SDL_Surface*), bool PER_CELL = false>
void copyFloor(benchmark::State& state) {
    Scene scene(state, CLEARED);
    for (auto _ : state) {
        if constexpr (PER_CELL)
            perCell(scene.colour, [&] { Copy(scene.sprite, scene.colour, scene.depth); });
        else
            Copy(scene.sprite, scene.colour, scene.depth);
        benchmark::DoNotOptimize(scene.colour->pixels);
        benchmark::DoNotOptimize(scene.depth->pixels);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * scene.sprite.drawn);
}

void BM_DepthBlitTwoStreamCopyBaseline(benchmark::State& state) { copyFloor<twoStreamCopy>(state); }
BENCHMARK(BM_DepthBlitTwoStreamCopyBaseline)->Arg(0)->Arg(23);

void BM_DepthBlitThreeStreamCopyBaseline(benchmark::State& state) { copyFloor<threeStreamCopy>(state); }
BENCHMARK(BM_DepthBlitThreeStreamCopyBaseline)->Arg(0)->Arg(23);

// Every pixel behind the plane: the test alone.
void BM_DepthBlitRLEHidden(benchmark::State& state) {
    Scene scene(state, 0x7FFE0000u);
    for (auto _ : state) {
        FrameBuffer::nativeBlitBitmapDepthBuffered_RLE(scene.colour, scene.depth, 32, 32, 0, &scene.sprite.colour,
                                                       &scene.sprite.depth);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * scene.sprite.drawn);
}
BENCHMARK(BM_DepthBlitRLEHidden)->Arg(0)->Arg(23);

void BM_DepthBlitRLEReadOnly(benchmark::State& state) {
    Scene scene(state, CLEARED);
    for (auto _ : state) {
        FrameBuffer::nativeBlitBitmapDepthBuffered_RLE_ZReadOnly(scene.colour, scene.depth, 32, 32, 0,
                                                                 &scene.sprite.colour, &scene.sprite.depth);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * scene.sprite.drawn);
}
BENCHMARK(BM_DepthBlitRLEReadOnly)->Arg(0)->Arg(23);

void BM_DepthBlitSDLColorKeyRLEBaseline(benchmark::State& state) {
    Scene scene(state, CLEARED);
    SDL_Rect at{32, 32, 0, 0};
    SDL_BlitSurface(scene.sprite.keyed, nullptr, scene.colour, &at);  // SDL codes the runs on the first blit
    for (auto _ : state) {
        at = {32, 32, 0, 0};
        SDL_BlitSurface(scene.sprite.keyed, nullptr, scene.colour, &at);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * scene.sprite.drawn);
}
BENCHMARK(BM_DepthBlitSDLColorKeyRLEBaseline)->Arg(0)->Arg(23);

// As the renderer draws: once per 16 x 16 cell with the clip set to the cell.
void BM_DepthBlitRLEPerCell(benchmark::State& state) {
    Kernel kernel(state);
    Scene scene(state, CLEARED);
    int z0 = 0;
    for (auto _ : state) {
        perCell(scene.colour, [&] {
            FrameBuffer::nativeBlitBitmapDepthBuffered_RLE(scene.colour, scene.depth, 32, 32, z0,
                                                           &scene.sprite.colour, &scene.sprite.depth);
        });
        nextDepth(z0, scene.depth);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * scene.sprite.drawn);
}
BENCHMARK(BM_DepthBlitRLEPerCell)->ArgsProduct({{0, 23}, {0, 1}});

// One call on a cell of the sprite's place where nothing is drawn (its top
// left corner): what a call costs before any pixel.
void BM_DepthBlitRLEEmptyCell(benchmark::State& state) {
    Kernel kernel(state);
    Scene scene(state, CLEARED);
    SDL_Rect cell{32, 32, 16, 16};
    SDL_SetClipRect(scene.colour, &cell);
    for (auto _ : state) {
        FrameBuffer::nativeBlitBitmapDepthBuffered_RLE(scene.colour, scene.depth, 32, 32, 0, &scene.sprite.colour,
                                                       &scene.sprite.depth);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DepthBlitRLEEmptyCell)->ArgsProduct({{0}, {0, 1}});

// The two-stream copy cut to each cell in turn.
void BM_DepthBlitTwoStreamCopyPerCellBaseline(benchmark::State& state) { copyFloor<twoStreamCopy, true>(state); }
BENCHMARK(BM_DepthBlitTwoStreamCopyPerCellBaseline)->Arg(0)->Arg(23);

// The two-stream copy per cell through the row index: only the cell's rows.
void BM_DepthBlitTwoStreamCopyPerCellRowsBaseline(benchmark::State& state) {
    copyFloor<twoStreamCopyRows, true>(state);
}
BENCHMARK(BM_DepthBlitTwoStreamCopyPerCellRowsBaseline)->Arg(0)->Arg(23);

// The same with inline moves (where the processor has AVX2): the real floor
// of the per-cell blit.
void BM_DepthBlitTwoStreamCopyPerCellInlineBaseline(benchmark::State& state) {
    if (!__builtin_cpu_supports("avx2")) {
        state.SkipWithError("no AVX2");
        return;
    }
    copyFloor<twoStreamCopyRowsInline, true>(state);
}
BENCHMARK(BM_DepthBlitTwoStreamCopyPerCellInlineBaseline)->Arg(0)->Arg(23);

// SDL walks the rows above the clip on every call, so lower cells flatter
// the blit; the two-stream copy per cell is the fair comparison.
void BM_DepthBlitSDLColorKeyRLEPerCellBaseline(benchmark::State& state) {
    Scene scene(state, CLEARED);
    SDL_Rect at{32, 32, 0, 0};
    SDL_BlitSurface(scene.sprite.keyed, nullptr, scene.colour, &at);
    for (auto _ : state) {
        perCell(scene.colour, [&] {
            at = {32, 32, 0, 0};
            SDL_BlitSurface(scene.sprite.keyed, nullptr, scene.colour, &at);
        });
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * scene.sprite.drawn);
}
BENCHMARK(BM_DepthBlitSDLColorKeyRLEPerCellBaseline)->Arg(0)->Arg(23);

}  // namespace
