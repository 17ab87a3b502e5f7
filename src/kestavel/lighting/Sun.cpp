/*
 * Stores a directional light's direction, its ambient colour and its shadow and local-light
 * factors. Its range is fixed at MAX_RANGE. The direction can be set and rescaled after
 * construction.
 */
#include "kestavel/lighting/Sun.h"

#include <cmath>

namespace zun::kestavel::lighting {

Sun::Sun(float x, float y, float z, int16_t ar, int16_t ag, int16_t ab, int16_t dr, int16_t dg, int16_t db,
         int16_t shadow, int16_t localFactor)
    : Light(x, y, z, dr, dg, db, MAX_RANGE), ar(ar), ag(ag), ab(ab), shadow(shadow), localFactor(localFactor) {}

void Sun::setPosition(float nx, float ny, float nz) {
    x = nx;
    y = ny;
    z = nz;
}

void Sun::normalize() { normalize(1.0f); }

void Sun::normalize(float length) {
    // Each axis is divided by the current length and multiplied by the target. For example, (3, 0,
    // 4) has length 5, so normalize(10) gives (6, 0, 8).
    const float current = std::sqrt(x * x + y * y + z * z);
    x = x / current * length;
    y = y / current * length;
    z = z / current * length;
}

void Sun::setAmbient(int32_t ambient) {
    // Takes 0x00RRGGBB, so 0x336699 sets ar 0x33, ag 0x66 and ab 0x99. Bits above 23 are masked
    // off.
    ar = static_cast<int16_t>((ambient >> 16) & 0xFF);
    ag = static_cast<int16_t>((ambient >> 8) & 0xFF);
    ab = static_cast<int16_t>(ambient & 0xFF);
}

void Sun::setShadow(int16_t value) { shadow = value; }

void Sun::setLocalFactor(int16_t value) { localFactor = value; }

}  // namespace zun::kestavel::lighting
