// Particle effects: particles updated and painted per second (a 16 x 16
// sprite at about its own size over an engine-sized screen and depth plane),
// against memcpy of the same sprite bytes per particle.
#include <benchmark/benchmark.h>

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

// One paint per iteration of a 2000-particle fountain, a 16 ms frame each.
void BM_ParticleEffect_Paint(benchmark::State& state) {
    auto effect = fountain();
    FrameBuffer screen(1024, 650, 32);
    FrameBuffer depth(1088, 720, 32);
    depth.clear(0x84000000u);
    for (int i = 0; i < 200; ++i) {  // fill the pool
        Map::now += 16;
        effect->paint(view(), screen, depth);
    }
    int64_t painted = 0;
    for (auto _ : state) {
        Map::now += 16;
        effect->paint(view(), screen, depth);
        painted += effect->getActiveParticles();
    }
    state.SetItemsProcessed(painted);
    state.counters["particles/frame"] = static_cast<double>(painted) / static_cast<double>(state.iterations());
    Map::now = 0;
}
BENCHMARK(BM_ParticleEffect_Paint)->Unit(benchmark::kMicrosecond);

}  // namespace
