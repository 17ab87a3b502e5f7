// Particle effects: particles updated and painted per second (a 16 x 16
// sprite at about its own size over an engine-sized screen and depth plane),
// against memcpy of the same sprite bytes per particle; and the scaled
// depth-tested blit of one sprite, against copies of the same size.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/math/FastMath.h"
#include "core/math/Matrix.h"
#include "core/math/MersenneTwisterFast.h"
#include "core/math/TileView.h"
#include "image/Bitmap.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/Map.h"
#include "kestavel/particles/Emitter.h"
#include "kestavel/particles/ParticleEffect.h"
#include "tools/Logger.h"

using quilmar::core::math::Vector3D;
using zun::kestavel::FrameBuffer;
using zun::kestavel::Map;
using zun::kestavel::particles::Emitter;
using zun::kestavel::particles::ParticleEffect;

namespace {

constexpr int SPRITE = 16;
constexpr const char* SPRITE_NAME = "bench:spark";

std::unique_ptr<ParticleEffect> fountain() {
    zun::tools::Logger::setLogLevel(zun::tools::Logger::ERROR);
    auto pixels = std::make_shared<std::vector<uint32_t>>(SPRITE * SPRITE, 0x80FFC040u);
    ParticleEffect::SPRITES()[SPRITE_NAME] =
        std::make_shared<zun::image::Bitmap>(SPRITE_NAME, SPRITE, SPRITE, pixels, zun::image::Bitmap::TRANS_ALPHA);
    auto emitter = std::make_unique<Emitter>(Vector3D(0, 0, 0), Vector3D(30, 0, 30), Vector3D(0, 0, 0), 1.0f, 2000, 0);
    emitter->setParticlePositionVelocity(0, 100, 0, 0.1f, 0.3f);
    emitter->setParticlePositionVelNoise(40, 0, 40);
    emitter->setParticleAlphaVelocity(-0.0004f);
    emitter->setLifeTime(2000);
    quilmar::core::math::FastMath::RND().setSeed(5);
    Map::now = 1000000;
    auto effect = std::make_unique<ParticleEffect>(0, 0, 0, std::move(emitter), SPRITE_NAME, true, false);
    effect->setOrigin(0, 0, 0);
    return effect;
}

const quilmar::core::math::TileView& view() {
    static const quilmar::core::math::TileView tv(
        quilmar::core::math::Matrix(0.5f, -0.25f, -0.25f, 0, -1, 0, 0.5f, 0.25f, 0.25f, 0, 0, 0), 80, 1);
    return tv;
}

// Baseline: memcpy of one sprite's bytes per particle painted.
void BM_ParticleBaseline_MemcpySprite(benchmark::State& state) {
    std::vector<uint32_t> src(SPRITE * SPRITE, 1u), dst(SPRITE * SPRITE);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), sizeof(uint32_t) * SPRITE * SPRITE);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParticleBaseline_MemcpySprite);

// One paint per iteration of the effect, a 16 ms frame each, after 200
// frames have filled its pool.
void paintFrames(benchmark::State& state, ParticleEffect& effect) {
    FrameBuffer screen(1024, 650, 32);
    FrameBuffer depth(1088, 720, 32);
    depth.clear(0x84000000u);
    for (int i = 0; i < 200; ++i) {
        Map::now += 16;
        effect.paint(view(), screen, depth);
    }
    int64_t painted = 0;
    for (auto _ : state) {
        Map::now += 16;
        effect.paint(view(), screen, depth);
        painted += effect.getActiveParticles();
    }
    state.SetItemsProcessed(painted);
    state.counters["particles/frame"] = static_cast<double>(painted) / static_cast<double>(state.iterations());
    Map::now = 0;
}

// A 2000-particle fountain.
void BM_ParticleEffect_Paint(benchmark::State& state) { paintFrames(state, *fountain()); }
BENCHMARK(BM_ParticleEffect_Paint)->Unit(benchmark::kMicrosecond);

// The same fountain far beside the screen: every particle is aged, placed and
// clipped away, none drawn (the set-up cost alone, as for effects off the view).
void BM_ParticleEffect_PaintBesideScreen(benchmark::State& state) {
    auto effect = fountain();
    effect->setOrigin(5000, 0, -5000);
    paintFrames(state, *effect);
}
BENCHMARK(BM_ParticleEffect_PaintBesideScreen)->Unit(benchmark::kMicrosecond);

// A screenful of small effects beside the view, as on an idle frame of the
// demo world: 18 pools of 64 sparks, painted after 8 MB of other memory
// traffic has pushed them out of the nearer caches.
void BM_ParticleEffect_PaintBesideScreenCold(benchmark::State& state) {
    zun::tools::Logger::setLogLevel(zun::tools::Logger::ERROR);
    auto pixels = std::make_shared<std::vector<uint32_t>>(8 * 8, 0x80FFC040u);
    ParticleEffect::SPRITES()["bench:small"] =
        std::make_shared<zun::image::Bitmap>("bench:small", 8, 8, pixels, zun::image::Bitmap::TRANS_ALPHA);
    quilmar::core::math::FastMath::RND().setSeed(7);
    Map::now = 1000000;
    std::vector<std::unique_ptr<ParticleEffect>> effects;
    for (int i = 0; i < 18; ++i) {
        auto emitter =
            std::make_unique<Emitter>(Vector3D(0, 0, 0), Vector3D(2, 2, 2), Vector3D(0, 0, 0), 0.05f, 64, 0);
        emitter->setParticlePositionVelocity(0, 1, 0, 0.05f, 0.01f);
        emitter->setParticlePositionVelNoise(0.2f, 0.2f, 0.2f);
        emitter->setParticleAlphaVelocity(-0.0005f);
        emitter->setLifeTime(2000);
        emitter->setLifeNoise(0.2f);
        effects.push_back(std::make_unique<ParticleEffect>(0, 0, 0, std::move(emitter), "bench:small", true, false));
        effects.back()->setOrigin(5000.0f + static_cast<float>(i), 0, -5000);
    }
    FrameBuffer screen(1024, 650, 32);
    FrameBuffer depth(1088, 720, 32);
    std::vector<char> traffic(8 << 20), sink(8 << 20);
    for (int i = 0; i < 300; ++i) {
        Map::now += 16;
        for (auto& e : effects) e->paint(view(), screen, depth);
    }
    int64_t painted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(sink.data(), traffic.data(), traffic.size());
        benchmark::ClobberMemory();
        Map::now += 16;
        state.ResumeTiming();
        for (auto& e : effects) {
            e->paint(view(), screen, depth);
            painted += e->getActiveParticles();
        }
    }
    state.SetItemsProcessed(painted);
    state.counters["particles/frame"] = static_cast<double>(painted) / static_cast<double>(state.iterations());
    Map::now = 0;
}
BENCHMARK(BM_ParticleEffect_PaintBesideScreenCold)->Unit(benchmark::kMicrosecond);

// Baseline of the above: each particle's age and life read, as the paint must.
void BM_ParticleBaseline_ReadAges(benchmark::State& state) {
    auto effect = fountain();
    const std::vector<zun::kestavel::particles::Particle>& pool = effect->getEmitter().getParticles();
    for (auto _ : state) {
        int64_t sum = 0;
        for (const auto& p : pool) sum += p.birth + p.life;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pool.size()));
}
BENCHMARK(BM_ParticleBaseline_ReadAges);

// ---- The scaled blit -----------------------------------------------------------

// An 8 x 8 spark (alpha falling from the centre, 0 in the corners) over an
// engine-sized screen, and a depth plane nearer than the sprite over its top
// quarter rows.
struct BlitScene {
    FrameBuffer screen{1024, 650, 32};
    FrameBuffer depth{1088, 720, 32};
    SDL_Surface* sprite = nullptr;
    static constexpr int32_t X = 300, Y = 200, Z = 10, BORDER = 32;

    explicit BlitScene(int32_t n) {
        SDL_Surface* argb = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const double r = std::hypot(x - 3.5, y - 3.5) / 4.0;
                const uint32_t a = r >= 1.0 ? 0u : static_cast<uint32_t>(255.0 * (1.0 - r * r));
                static_cast<uint32_t*>(argb->pixels)[y * 8 + x] = a << 24 | 0xFFD040u;
            }
        sprite = SDL_ConvertSurface(argb, screen.sdlSurfacePtr->format, SDL_SWSURFACE);
        SDL_FreeSurface(argb);
        screen.clear(0xFF203040u);
        depth.clear(0x84000000u);
        depth.clear(X + BORDER, Y + BORDER, n, n / 4, static_cast<uint32_t>(Z + 1) << 21);
    }
    ~BlitScene() { SDL_FreeSurface(sprite); }
};

// One blit of the sprite scaled to n x n (the form the player sees), at 80 % opacity.
void BM_ParticleBlit_Scaled(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    BlitScene scene(n);
    for (auto _ : state) {
        FrameBuffer::nativeBlitScaledBitmapDepthBuffered_MMX(scene.screen.sdlSurfacePtr, scene.depth.sdlSurfacePtr,
                                                             BlitScene::X, BlitScene::Y, BlitScene::Z, scene.sprite, n,
                                                             n, 204, BlitScene::BORDER, BlitScene::BORDER);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_ParticleBlit_Scaled)->Arg(8)->Arg(16)->Arg(48)->Arg(96);

// Baseline: SDL's own nearest-neighbour stretch of the same sprite to the same size, a plain copy.
void BM_ParticleBlitBaseline_Stretch(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    BlitScene scene(n);
    for (auto _ : state) {
        SDL_Rect to{static_cast<Sint16>(BlitScene::X), static_cast<Sint16>(BlitScene::Y), static_cast<Uint16>(n),
                    static_cast<Uint16>(n)};
        SDL_SoftStretch(scene.sprite, nullptr, scene.screen.sdlSurfacePtr, &to);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_ParticleBlitBaseline_Stretch)->Arg(8)->Arg(16)->Arg(48)->Arg(96);

// Baseline: memcpy of the same n rows of n words into the screen.
void BM_ParticleBlitBaseline_CopyRows(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    BlitScene scene(n);
    std::vector<uint32_t> rows(static_cast<size_t>(n) * n, 0x80FFD040u);
    SDL_Surface* s = scene.screen.sdlSurfacePtr;
    for (auto _ : state) {
        for (int32_t r = 0; r < n; ++r)
            std::memcpy(static_cast<uint8_t*>(s->pixels) + (BlitScene::Y + r) * s->pitch + BlitScene::X * 4,
                        rows.data() + static_cast<size_t>(r) * n, static_cast<size_t>(n) * 4);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_ParticleBlitBaseline_CopyRows)->Arg(8)->Arg(16)->Arg(48)->Arg(96);

}  // namespace
