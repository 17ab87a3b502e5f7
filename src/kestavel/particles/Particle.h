#pragma once

#include <cstdint>

#include "core/math/Vector3D.h"

namespace zun::kestavel::particles {

// One slot of an emitter's pool: the particle's values at birth and their rates
// of change; its state at any age is evaluated in closed form. A fresh slot
// (birth 0, life -1) is dead.
class Particle {
public:
    using Vector3D = quilmar::core::math::Vector3D;

    static constexpr int32_t LIVE_FOREVER = -1;

    Particle() = default;
    Particle copy() const { return *this; }

    Vector3D pos, posVelocity, posAcceleration;
    Vector3D rot, rotVelocity, rotAcceleration;
    float ox = 0, oy = 0, oz = 0;
    float size = 1.0f, sizeVelocity = 0, sizeAcceleration = 0;
    float alpha = 1.0f, alphaVelocity = 0, alphaAcceleration = 0;
    int64_t birth = 0;
    int32_t life = LIVE_FOREVER;
};

}  // namespace zun::kestavel::particles
