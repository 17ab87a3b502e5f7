#pragma once

#include <cstdint>

#include "kestavel/lighting/Light.h"

namespace zun::kestavel::lighting {

// A map's directional light: direction (x, y, z), diffuse colour (dr, dg, db),
// ambient colour, the factor for pixels in shadow and the factor by which the
// map's local lights are scaled (both in 1/256).
class Sun : public Light {
public:
    Sun(float x, float y, float z, int16_t ar, int16_t ag, int16_t ab, int16_t dr, int16_t dg, int16_t db,
        int16_t shadow, int16_t localFactor);

    virtual void setPosition(float x, float y, float z);
    // Scales the direction to length 1.
    virtual void normalize();
    // Scales the direction to the given length.
    virtual void normalize(float length);
    virtual void setAmbient(int32_t ambient);
    virtual void setShadow(int16_t shadow);
    virtual void setLocalFactor(int16_t localFactor);
    virtual int16_t getLocalFactor() const { return localFactor; }

    int16_t ar = 0, ag = 0, ab = 0;
    int16_t shadow = 0;
    int16_t localFactor = 255;
};

}  // namespace zun::kestavel::lighting
