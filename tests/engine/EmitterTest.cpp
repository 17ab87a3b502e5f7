// Emission metering, loops, the nine draws of an emission from the shared
// generator, life spread, velocity and the two copies.
#include "kestavel/particles/Emitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "core/math/FastMath.h"
#include "core/math/MersenneTwisterFast.h"
#include "kestavel/Map.h"
#include "support/Capture.h"

using quilmar::core::math::FastMath;
using quilmar::core::math::MersenneTwisterFast;
using quilmar::core::math::Vector3D;
using zun::kestavel::Map;
using zun::kestavel::particles::Emitter;
using zun::kestavel::particles::Particle;

namespace {

// Builds an emitter whose particle positions spread by 0.2 in x and z with no turning; the rate
// counts per millisecond, so 0.01 is ten particles a second, and it is followed by the pool size
// and the loop count.
Emitter make(float rate, int32_t pool, int32_t loops) {
    return Emitter(Vector3D(0, 0, 0), Vector3D(0.2f, 0, 0.2f), Vector3D(0, 0, 0), rate, pool, loops);
}

}  // namespace

TEST(EmitterTest, MeteringOverTheClock) {
    Map::now = 1000;
    Emitter e = make(0.01f, 100, 0);
    e.start();
    struct Step {
        int64_t now;
        int32_t due;
        int64_t lastEmission;
    };
    // The steps run in order on one emitter, each starting from the last emission the previous
    // step left: at 1250, 250 ms × 0.01 = 2.5 gives 2; at 2000, -851 ms gives -8.51, cut to -8.
    const Step steps[] = {
        {1250, 2, 1250},  // 250 ms at ten a second
        {1300, 0, 1250},  // 50 ms: nothing yet, the time keeps counting
        {1350, 1, 1350},  // 100 ms since the last emission; the fraction is dropped
        {2851, 0, 2851},  // a gap of more than a second is not made up
        {2000, -8, 2851}, // the clock went back: no particles, the point stays
        {3851, 10, 3851}, // exactly a second is no gap yet: ten particles
        {4852, 0, 4852},  // 1001 ms is
    };
    for (const Step& s : steps) {
        EXPECT_EQ(e.getMaxNewParticles(s.now), s.due) << s.now;
        EXPECT_EQ(e.getLastEmission(), s.lastEmission) << s.now;
    }
    // Map::now is shared static state; it goes back to 0 for the next test.
    Map::now = 0;
}

TEST(EmitterTest, LoopsStopTheEmitterAfterWholePools) {
    // Two loops of a ten-slot pool allow 20 emissions; the 21st deactivates the emitter and writes
    // nothing, so slot 0 keeps the particle from i = 10, born at 110 with ox 1.
    Emitter e = make(0.01f, 10, 2);
    e.start();
    for (int i = 0; i < 20; ++i) e.emmitParticle(i % 10, 100 + i, 1, 2, 3);
    EXPECT_TRUE(e.isActive());
    EXPECT_EQ(e.getEmittedParticles(), 20);
    const Particle before = e.getParticles()[0];
    e.emmitParticle(0, 999, 7, 8, 9);
    EXPECT_FALSE(e.isActive());
    EXPECT_EQ(e.getEmittedParticles(), 20);
    EXPECT_EQ(e.getParticles()[0].birth, before.birth);
    EXPECT_EQ(e.getParticles()[0].ox, 1.0f);
}

TEST(EmitterTest, OneEmissionMakesNineDrawsInOrder) {
    Emitter e = make(0.01f, 4, 0);
    e.setParticlePositionVelNoise(10, 0, 20);
    e.setParticlePositionVelocity(0, 100, 0, 0.075f, 0.5f);
    e.setParticleSizeNoise(0.25f);
    e.setParticleAlphaStart(0.75f);
    e.setParticleAlphaVelocity(-0.001f);
    e.setParticlePositionAxel(0, -0.0001f, 0);
    Map::now = 500;
    e.start();
    FastMath::RND().setSeed(4711);
    // A second generator with the same seed replays the shared one: r[0] is the life, r[1] to r[3]
    // the position, r[4] to r[6] the velocity noise, r[7] the speed, r[8] the size, and r[9] the
    // first draw after the emission.
    MersenneTwisterFast reference(4711);
    float r[10];
    for (float& v : r) v = reference.nextFloat();

    e.emmitParticle(2, 700, 4.5f, 60, 7.5f);
    const Particle& p = e.getParticles()[2];
    EXPECT_EQ(p.birth, 700);
    EXPECT_EQ(p.ox, 4.5f);
    EXPECT_EQ(p.oy, 60.0f);
    EXPECT_EQ(p.oz, 7.5f);
    EXPECT_EQ(p.life, 5000 + static_cast<int32_t>(5000.0f * (2 * r[0] - 1) * 0.2f));
    EXPECT_FLOAT_EQ(p.pos.x, (r[1] - 0.5f) * 0.2f * 2);
    EXPECT_FLOAT_EQ(p.pos.y, 0.0f);
    EXPECT_FLOAT_EQ(p.pos.z, (r[3] - 0.5f) * 0.2f * 2);
    // The noisy direction is normalised and scaled to a speed of 0.075, varied by up to half of
    // that through r[7]; y has no noise, so r[5] is drawn but leaves no trace.
    const float dx = (r[4] - 0.5f) * 10 * 2, dy = 100, dz = (r[6] - 0.5f) * 20 * 2;
    const float s = 0.075f * (0.5f * (2 * r[7] - 1) + 1) / std::sqrt(dx * dx + dy * dy + dz * dz);
    EXPECT_FLOAT_EQ(p.posVelocity.x, dx * s);
    EXPECT_FLOAT_EQ(p.posVelocity.y, dy * s);
    EXPECT_FLOAT_EQ(p.posVelocity.z, dz * s);
    EXPECT_FLOAT_EQ(p.size, 1.0f + 0.25f * (2 * r[8] - 1));
    EXPECT_EQ(p.alpha, 0.75f);
    EXPECT_EQ(p.alphaVelocity, -0.001f);
    EXPECT_EQ(p.posAcceleration, Vector3D(0, -0.0001f, 0));
    // Exactly nine draws were taken.
    EXPECT_EQ(FastMath::RND().nextFloat(), r[9]);
    Map::now = 0;
}

TEST(EmitterTest, EmissionVolumeTurnsWithTheEmittersAge) {
    Emitter e(Vector3D(1, 0, 0), Vector3D(0, 0, 0), Vector3D(0, 0, 0.001f), 0.01f, 2, 0);
    Map::now = 0;
    e.start();
    // pi / 2 after 1570.8 ms about z: (1, 0, 0) turns to (0, 1, 0).
    e.emmitParticle(0, 1571, 0, 0, 0);
    EXPECT_NEAR(e.getParticles()[0].pos.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.getParticles()[0].pos.y, 1.0f, 1e-3f);
}

TEST(EmitterTest, LivesSpreadAndDefaultVelocity) {
    FastMath::RND().setSeed(99);
    // A one-slot pool with loops 0 is refilled 2000 times without stopping; lives must stay from
    // 4000 up to but not including 6000 and come within 100 of both ends, and the velocity
    // defaults to 0.075 straight up in y.
    Emitter e = make(0.01f, 1, 0);
    e.start();
    int32_t lo = INT32_MAX, hi = INT32_MIN;
    for (int i = 0; i < 2000; ++i) {
        e.emmitParticle(0, i, 0, 0, 0);
        const Particle& p = e.getParticles()[0];
        lo = std::min(lo, p.life), hi = std::max(hi, p.life);
        ASSERT_LE(std::fabs(p.pos.x), 0.2f);
        ASSERT_LE(std::fabs(p.pos.z), 0.2f);
        ASSERT_EQ(p.pos.y, 0.0f);
        ASSERT_FLOAT_EQ(p.posVelocity.y, 0.075f);
        ASSERT_EQ(p.posVelocity.x, 0.0f);
    }
    EXPECT_GE(lo, 4000);
    EXPECT_LT(hi, 6000);
    EXPECT_LT(lo, 4100);
    EXPECT_GT(hi, 5900);
    e.setLifeNoise(0);
    e.emmitParticle(0, 1, 0, 0, 0);
    EXPECT_EQ(e.getParticles()[0].life, 5000);
}

TEST(EmitterTest, CopiesAndPoolLimits) {
    Emitter e = make(0.02f, 3, 4);
    e.setParticleAlphaVelocity(-0.0005f);
    Map::now = 100;
    e.start();
    e.emmitParticle(1, 150, 1, 2, 3);
    // deepCopy keeps the running state, birth date and particles; copy keeps only the settings and
    // starts inactive, with every slot at LIVE_FOREVER.
    auto deep = e.deepCopy();
    EXPECT_TRUE(deep->isActive());
    EXPECT_EQ(deep->getEmittedParticles(), 1);
    EXPECT_EQ(deep->getBirthDate(), 100);
    EXPECT_EQ(deep->getParticles()[1].birth, 150);
    EXPECT_EQ(deep->getParticles()[1].alphaVelocity, -0.0005f);
    auto fresh = e.copy();
    EXPECT_FALSE(fresh->isActive());
    EXPECT_EQ(fresh->getEmittedParticles(), 0);
    EXPECT_EQ(fresh->getParticles()[1].life, Particle::LIVE_FOREVER);
    EXPECT_EQ(fresh->getRate(), 0.02f);
    EXPECT_EQ(fresh->getLoops(), 4);
    EXPECT_EQ(fresh->getParticleAlphaVelocity(), -0.0005f);

    testsupport::LogCapture log;
    // Pool sizes are clamped: one too large goes to MAX_POOL_SIZE with a warning, a negative one
    // to 0, after which an emission finds no slot.
    e.setMaxParticles(2000000000);
    EXPECT_EQ(e.getMaxParticles(), Emitter::MAX_POOL_SIZE);
    EXPECT_TRUE(log.contains("WARNING"));
    e.setMaxParticles(-3);
    EXPECT_EQ(e.getMaxParticles(), 0);
    e.emmitParticle(0, 1, 0, 0, 0);  // no slot: nothing happens
    // loops x pool size is counted in 64 bits.
    Emitter wide = make(0.01f, 10000, 300000);
    wide.start();
    wide.emmitParticle(0, 1, 0, 0, 0);
    EXPECT_TRUE(wide.isActive());
    Map::now = 0;
}
