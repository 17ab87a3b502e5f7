#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/math/Matrix.h"
#include "core/math/Vector3D.h"
#include "kestavel/particles/Particle.h"

namespace zun::kestavel::particles {

// The particle source of an effect: emission rate and volume, the parameters
// of new particles with their random spreads, a fixed pool of slots, and the
// state that meters emission over the engine clock (milliseconds).
class Emitter {
public:
    using Vector3D = quilmar::core::math::Vector3D;
    using Matrix = quilmar::core::math::Matrix;

    // The largest pool an emitter keeps; larger requests are logged and cut to it.
    static constexpr int32_t MAX_POOL_SIZE = 10000;

    // Origin (0, 0, 0), noise (0.2, 0, 0.2), ten particles a second, a pool of 100, endless.
    static const Emitter& DEFAULT();

    Emitter(const Vector3D& origin, const Vector3D& noise, const Vector3D& rotation, float rate, int32_t maxParticles,
            int32_t loops);
    Emitter(const Vector3D& origin, const Vector3D& noise, const Vector3D& rotation, float rate,
            std::vector<Particle> particles, int32_t loops);
    virtual ~Emitter() = default;

    // Active, nothing emitted, birth and last emission at Map::now.
    virtual void start();
    virtual bool isActive() const { return active; }
    virtual int64_t getBirthDate() const { return birth; }
    virtual std::vector<Particle>& getParticles() { return particles; }
    virtual const std::vector<Particle>& getParticles() const { return particles; }

    // The particles due since the last emission; see the metering rules.
    virtual int32_t getMaxNewParticles(int64_t now);
    // Fills slot dst with a new particle born at now around the effect origin
    // (ou, oy, ov); nine draws of FastMath::RND. Stops the emitter instead once
    // loops x pool size particles were made.
    virtual void emmitParticle(int32_t dst, int64_t now, float ou, float oy, float ov);

    // Equal parameters and a fresh pool, inactive.
    virtual std::unique_ptr<Emitter> copy() const;
    // Equal parameters, copies of the particles and the emission state.
    virtual std::unique_ptr<Emitter> deepCopy() const;

    virtual void setRate(float value) { rate = value; }
    virtual float getRate() const { return rate; }
    virtual void setOrigin(float x, float y, float z) { origin.setData(x, y, z); }
    virtual Vector3D& getOrigin() { return origin; }
    virtual void setNoise(float x, float y, float z) { noise.setData(x, y, z); }
    virtual Vector3D& getNoise() { return noise; }
    virtual void setRotation(float x, float y, float z) { rotation.setData(x, y, z); }
    virtual Vector3D& getRotation() { return rotation; }
    virtual void setParticlePositionVelocity(float x, float y, float z, float length, float lengthNoise);
    virtual Vector3D& getParticlePositionVelocity() { return posVelocity; }
    virtual float getParticlePositionVelLength() const { return posVelAmount; }
    virtual float getParticlePositionVelLengthNoise() const { return posVelAmountNoise; }
    virtual void setParticlePositionVelAmount(float value) { posVelAmount = value; }
    virtual void setParticlePositionVelAmountNoise(float value) { posVelAmountNoise = value; }
    virtual void setParticlePositionVelNoise(float x, float y, float z) { posVelNoise.setData(x, y, z); }
    virtual Vector3D& getParticlePositionVelNoise() { return posVelNoise; }
    virtual void setParticlePositionAxel(float x, float y, float z) { posAxel.setData(x, y, z); }
    virtual Vector3D& getParticlePositionAxel() { return posAxel; }
    virtual void setParticleRotationVelocity(float x, float y, float z) { rotVelocity.setData(x, y, z); }
    virtual Vector3D& getParticleRotationVelocity() { return rotVelocity; }
    virtual void setParticleRotationAxel(float x, float y, float z) { rotAxel.setData(x, y, z); }
    virtual Vector3D& getParticleRotationAxel() { return rotAxel; }
    virtual void setParticleAlphaStart(float value) { alphaStart = value; }
    virtual float getParticleAlphaStart() const { return alphaStart; }
    virtual void setParticleAlphaVelocity(float value) { alphaVelocity = value; }
    virtual float getParticleAlphaVelocity() const { return alphaVelocity; }
    virtual void setParticleAlphaAxel(float value) { alphaAxel = value; }
    virtual float getParticleAlphaAxel() const { return alphaAxel; }
    virtual void setParticleSizeStart(float value) { sizeStart = value; }
    virtual float getParticleSizeStart() const { return sizeStart; }
    virtual void setParticleSizeNoise(float value) { sizeNoise = value; }
    virtual float getParticleSizeNoise() const { return sizeNoise; }
    virtual void setParticleSizeVelocity(float value) { sizeVelocity = value; }
    virtual float getParticleSizeVelocity() const { return sizeVelocity; }
    virtual void setParticleSizeAxel(float value) { sizeAxel = value; }
    virtual float getParticleSizeAxel() const { return sizeAxel; }
    virtual void setLifeTime(int32_t value) { lifeTime = value; }
    virtual int32_t getLifeTime() const { return lifeTime; }
    virtual void setLifeNoise(float value) { lifeNoise = value; }
    virtual float getLifeNoise() const { return lifeNoise; }
    virtual void setLoops(int32_t value) { loops = value; }
    virtual int32_t getLoops() const { return loops; }
    // A new pool of that many fresh particles; negative gives none, more than
    // MAX_POOL_SIZE is logged and cut.
    virtual void setMaxParticles(int32_t value);
    virtual int32_t getMaxParticles() const { return maxParticles; }
    virtual int32_t getEmittedParticles() const { return emittedParticles; }
    virtual int64_t getLastEmission() const { return lastEmission; }

private:
    Emitter(const Emitter&) = default;

    float rate;
    Vector3D origin;
    Vector3D noise;
    Vector3D rotation;
    Vector3D posVelocity{0.0f, 100.0f, 0.0f};
    Vector3D posVelNoise;
    float posVelAmount = 0.075f;
    float posVelAmountNoise = 0;
    Vector3D posAxel;
    Vector3D rotVelocity;
    Vector3D rotAxel;
    float alphaStart = 1.0f;
    float alphaVelocity = 0;
    float alphaAxel = 0;
    float sizeStart = 1.0f;
    float sizeNoise = 0;
    float sizeVelocity = 0;
    float sizeAxel = 0;
    int32_t lifeTime = 5000;
    float lifeNoise = 0.2f;
    std::vector<Particle> particles;
    int32_t maxParticles = 0;
    int32_t loops;
    int32_t emittedParticles = 0;
    bool active = false;
    int64_t lastEmission = 0;
    int64_t birth = 0;
    Matrix matrix;
};

}  // namespace zun::kestavel::particles
