/*
 * A particle source that meters emission over the engine clock and fills a fixed pool of particle
 * slots. start sets the birth and last-emission times. getMaxNewParticles(now) then gives how many
 * particles are due, and emmitParticle fills one slot each time it is called, drawing nine random
 * values. copy gives an inactive twin with an empty pool; deepCopy keeps everything. Pools are
 * never larger than MAX_POOL_SIZE.
 */
#include "kestavel/particles/Emitter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "core/math/FastMath.h"
#include "core/math/MersenneTwisterFast.h"
#include "kestavel/Map.h"
#include "tools/Convert.h"
#include "tools/Logger.h"

namespace zun::kestavel::particles {

using quilmar::core::math::FastMath;
using zun::tools::Convert;
using zun::tools::Logger;

// A rate of 0.01 per millisecond is ten particles a second. A loops value of 0 never stops the
// emitter.
const Emitter& Emitter::DEFAULT() {
    static const Emitter value(Vector3D(0, 0, 0), Vector3D(0.2f, 0, 0.2f), Vector3D(0, 0, 0), 0.01f, 100, 0);
    return value;
}

Emitter::Emitter(const Vector3D& origin, const Vector3D& noise, const Vector3D& rotation, float rate,
                 int32_t maxParticles, int32_t loops)
    : rate(rate), origin(origin), noise(noise), rotation(rotation), loops(loops) {
    setMaxParticles(maxParticles);
}

// Here the pool size, after the cut, decides maxParticles.
Emitter::Emitter(const Vector3D& origin, const Vector3D& noise, const Vector3D& rotation, float rate,
                 std::vector<Particle> pool, int32_t loops)
    : rate(rate), origin(origin), noise(noise), rotation(rotation), particles(std::move(pool)), loops(loops) {
    if (particles.size() > static_cast<size_t>(MAX_POOL_SIZE)) {
        Logger::println("Emitter: pool of " + std::to_string(particles.size()) + " particles cut to " +
                            std::to_string(MAX_POOL_SIZE),
                        Logger::WARNING);
        particles.resize(static_cast<size_t>(MAX_POOL_SIZE));
    }
    maxParticles = static_cast<int32_t>(particles.size());
}

void Emitter::start() {
    active = true;
    emittedParticles = 0;
    birth = lastEmission = zun::kestavel::Map::now;
}

// Example: at rate 0.01, an elapsed time of 300 ms gives 3 and moves lastEmission to now. A gap
// longer than one second only resets the clock and returns 0, so there is no burst.
int32_t Emitter::getMaxNewParticles(int64_t now) {
    const int64_t elapsed = now - lastEmission;
    if (elapsed > 1000) {
        lastEmission = now;
        return 0;
    }
    const int32_t n = Convert::toInt(static_cast<double>(static_cast<float>(elapsed) * rate));
    // When nothing is due, lastEmission stays put, so the time keeps adding up until a whole
    // particle is due.
    if (n >= 1) lastEmission = now;
    return n;
}

void Emitter::emmitParticle(int32_t dst, int64_t now, float ou, float oy, float ov) {
    // Example: with loops 2 and a pool of 100, the call after the 200th emission stops the
    // emitter. The product is taken in 64 bits so that it cannot overflow.
    if (loops != 0 && static_cast<int64_t>(emittedParticles) >= static_cast<int64_t>(loops) * maxParticles) {
        active = false;
        return;
    }
    // A slot outside the pool is ignored, and nothing is counted.
    if (dst < 0 || static_cast<size_t>(dst) >= particles.size()) return;
    Particle& p = particles[static_cast<size_t>(dst)];
    p.ox = ou;
    p.oy = oy;
    p.oz = ov;
    // Saturates, so the counter stays at INT32_MAX instead of overflowing.
    if (emittedParticles < INT32_MAX) ++emittedParticles;
    p.birth = now;

    auto& rnd = FastMath::RND();
    const float r1 = rnd.nextFloat();
    // Life is lifeTime plus or minus lifeTime times lifeNoise. Example: 5000 with noise 0.2 spans
    // 4000 to 6000, and r1 = 0.75 gives 5000 + 5000·0.5·0.2 = 5500.
    const int64_t life = static_cast<int64_t>(lifeTime) +
                         Convert::toInt(static_cast<double>(static_cast<float>(lifeTime) * (2.0f * r1 - 1.0f) * lifeNoise));
    p.life = Convert::clampToInt(life);

    const float r2 = rnd.nextFloat();
    const float r3 = rnd.nextFloat();
    const float r4 = rnd.nextFloat();
    // Each axis is spread evenly over origin plus or minus noise. The effect origin (ou, oy, ov)
    // is stored apart in ox, oy and oz and is not added here.
    const float px = origin.x + (r2 - 0.5f) * noise.x * 2.0f;
    const float py = origin.y + (r3 - 0.5f) * noise.y * 2.0f;
    const float pz = origin.z + (r4 - 0.5f) * noise.z * 2.0f;
    // The angles grow with the emitter's age since start, so the emission volume turns at the
    // rotation rates per millisecond.
    const float age = static_cast<float>(now - birth);
    matrix.deriveEulerMatrix(age * rotation.x, age * rotation.y, age * rotation.z);
    // Rotates the spread point by the matrix, one row of the matrix per output axis.
    p.pos.setData(matrix.x1 * px + matrix.y1 * py + matrix.z1 * pz, matrix.x2 * px + matrix.y2 * py + matrix.z2 * pz,
                  matrix.x3 * px + matrix.y3 * py + matrix.z3 * pz);

    const float r5 = rnd.nextFloat();
    const float r6 = rnd.nextFloat();
    const float r7 = rnd.nextFloat();
    // The direction is posVelocity plus or minus posVelNoise, then scaled to length
    // posVelAmount·(1 ± posVelAmountNoise). With the defaults, (0, 100, 0) becomes (0, 0.075, 0).
    const float dx = posVelocity.x + (r5 - 0.5f) * posVelNoise.x * 2.0f;
    const float dy = posVelocity.y + (r6 - 0.5f) * posVelNoise.y * 2.0f;
    const float dz = posVelocity.z + (r7 - 0.5f) * posVelNoise.z * 2.0f;
    const float r8 = rnd.nextFloat();
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A direction of zero length has no unit vector: such particles stand still.
    const float s = length > 0.0f ? posVelAmount * (posVelAmountNoise * (2.0f * r8 - 1.0f) + 1.0f) / length : 0.0f;
    p.posVelocity.setData(dx * s, dy * s, dz * s);

    // Acceleration, rotation and alpha values are copied to the particle as they are, without
    // spread.
    p.posAcceleration = posAxel;
    p.rotVelocity = rotVelocity;
    p.rotAcceleration = rotAxel;
    p.alpha = alphaStart;
    p.alphaVelocity = alphaVelocity;
    p.alphaAcceleration = alphaAxel;

    const float r9 = rnd.nextFloat();
    // The size spreads over sizeStart·(1 ± sizeNoise).
    p.size = sizeStart * (sizeNoise * (2.0f * r9 - 1.0f) + 1.0f);
    p.sizeVelocity = sizeVelocity;
    p.sizeAcceleration = sizeAxel;
}

// Copies every parameter, then gives the copy a fresh pool of maxParticles particles with its
// emission state reset.
std::unique_ptr<Emitter> Emitter::copy() const {
    std::unique_ptr<Emitter> e(new Emitter(*this));
    e->particles.assign(static_cast<size_t>(maxParticles), Particle());
    e->emittedParticles = 0;
    e->active = false;
    e->lastEmission = 0;
    e->birth = 0;
    e->matrix = Matrix();
    return e;
}

// Also keeps the particles, the active flag, the times and the matrix.
std::unique_ptr<Emitter> Emitter::deepCopy() const { return std::unique_ptr<Emitter>(new Emitter(*this)); }

// Sets the velocity direction and its length; the length noise is applied as a fraction of that
// length.
void Emitter::setParticlePositionVelocity(float x, float y, float z, float length, float lengthNoise) {
    posVelocity.setData(x, y, z);
    posVelAmount = length;
    posVelAmountNoise = lengthNoise;
}

// The value is clamped to 0 to MAX_POOL_SIZE, and the pool is replaced, so any live particles are
// lost.
void Emitter::setMaxParticles(int32_t value) {
    if (value > MAX_POOL_SIZE) {
        Logger::println("Emitter: pool of " + std::to_string(value) + " particles cut to " +
                            std::to_string(MAX_POOL_SIZE),
                        Logger::WARNING);
        value = MAX_POOL_SIZE;
    }
    if (value < 0) value = 0;
    maxParticles = value;
    particles.assign(static_cast<size_t>(value), Particle());
}

}  // namespace zun::kestavel::particles
