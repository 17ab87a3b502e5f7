// The triangle span fillers: a 512 x 512 square (two triangles) drawn
// textured and depth-tested, flat, and textured with the depth test failing,
// against memcpy of the bytes a fill writes (colour and depth words). Items
// are pixels, so items per second compare the cost per pixel.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/threedee/UVCoord.h"
#include "core/threedee/Vertex.h"
#include "core/threedee/VertexNormal.h"
#include "image/Bitmap.h"
#include "kestavel/threedee/ThreeDeeFrameBuffer.h"

using quilmar::core::threedee::UVCoord;
using quilmar::core::threedee::Vertex;
using quilmar::core::threedee::VertexNormal;
using zun::image::Bitmap;
using zun::kestavel::threedee::ThreeDeeFrameBuffer;

namespace {

constexpr int SIDE = 512;
constexpr uint32_t CLEARED = 0x84000000u;

SDL_Surface* surface(uint32_t fill) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, SIDE, SIDE, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_FillRect(s, nullptr, fill);
    return s;
}

Vertex corner(float x, float y, float z) {
    Vertex v;
    v.sx = x;
    v.sy = y;
    v.sz = z;
    return v;
}

// The square as the two triangles a mesh quad gives: (0,0),(0,S),(S,S) and (0,0),(S,S),(S,0).
struct Scene {
    SDL_Surface* colour = surface(0);
    SDL_Surface* depth = surface(CLEARED);
    std::shared_ptr<Bitmap> texture;
    VertexNormal n0{-0.5f, -0.3f, 0.8f}, n1{0.4f, -0.2f, 0.9f}, n2{0.1f, 0.6f, 0.7f};
    UVCoord uv0{0.0f, 0.0f}, uv1{0.0f, 1.0f}, uv2{1.0f, 1.0f}, uv3{1.0f, 0.0f};

    Scene() {
        ThreeDeeFrameBuffer::nativeCalcPhongMap();
        auto pixels = std::make_shared<std::vector<uint32_t>>(256 * 256);
        for (size_t i = 0; i < pixels->size(); ++i) (*pixels)[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u);
        texture = std::make_shared<Bitmap>("bench", 256, 256, pixels, Bitmap::TRANS_OPAQUE);
        texture->buildMipMaps();
    }
    ~Scene() {
        SDL_FreeSurface(colour);
        SDL_FreeSurface(depth);
    }

    // Two triangles at depth z; mapped = textured (level 0, half a texel per pixel).
    void draw(float z, bool mapped) {
        const float s = static_cast<float>(SIDE);
        const Vertex a = corner(0, 0, z), b = corner(0, s, z), c = corner(s, s, z), d = corner(s, 0, z);
        const float area = -s * s;
        if (mapped) {
            ThreeDeeFrameBuffer::nativeDrawShadedAndMappedTriangleDepthBuffered(colour, depth, a, b, c, n0, n1, n2, uv0,
                                                                                uv1, uv2, *texture, area);
            ThreeDeeFrameBuffer::nativeDrawShadedAndMappedTriangleDepthBuffered(colour, depth, a, c, d, n0, n2, n1, uv0,
                                                                                uv2, uv3, *texture, area);
        } else {
            ThreeDeeFrameBuffer::nativeDrawShadedTriangleDepthBuffered(colour, depth, a, b, c, n0, n1, n2, 0xFF808080u,
                                                                       area);
            ThreeDeeFrameBuffer::nativeDrawShadedTriangleDepthBuffered(colour, depth, a, c, d, n0, n2, n1, 0xFF808080u,
                                                                       area);
        }
    }
};

// Each draw is nearer than the last, so every pixel passes; the depth plane is
// cleared again (outside the timing) before the depth field runs out.
void runPassing(benchmark::State& state, bool mapped) {
    Scene scene;
    float z = -900.0f;
    for (auto _ : state) {
        scene.draw(z, mapped);
        z += 1.0f;
        if (z > 1000.0f) {
            state.PauseTiming();
            SDL_FillRect(scene.depth, nullptr, CLEARED);
            z = -900.0f;
            state.ResumeTiming();
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * SIDE * SIDE);
}

void BM_TexturedFill(benchmark::State& state) { runPassing(state, true); }
void BM_FlatFill(benchmark::State& state) { runPassing(state, false); }

// Every pixel fails the depth test: the cost of reading depth words alone.
void BM_TexturedFillHidden(benchmark::State& state) {
    Scene scene;
    SDL_FillRect(scene.depth, nullptr, 0x7FFE0000u);
    for (auto _ : state) {
        scene.draw(10.0f, true);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * SIDE * SIDE);
}

// Baseline: memcpy of the colour and depth words a full fill writes.
void BM_MemcpySameBytes(benchmark::State& state) {
    std::vector<uint32_t> source(static_cast<size_t>(SIDE) * SIDE * 2, 0x12345678u);
    std::vector<uint32_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size() * sizeof(uint32_t));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * SIDE * SIDE);
}

}  // namespace

BENCHMARK(BM_TexturedFill);
BENCHMARK(BM_FlatFill);
BENCHMARK(BM_TexturedFillHidden);
BENCHMARK(BM_MemcpySameBytes);
