#pragma once

#include <cstdint>

#include "core/util/MapCoords2D.h"

namespace quilmar::core::util {

// Tile coordinates and height; note the argument order x, y, z.
class MapCoords3D : public MapCoords2D {
public:
    constexpr MapCoords3D() = default;
    constexpr MapCoords3D(int16_t x, int32_t y, int16_t z) : MapCoords2D(x, z), y(y) {}

    using MapCoords2D::setData;
    void setData(int16_t nx, int32_t ny, int16_t nz) { x = nx, y = ny, z = nz; }
    int32_t getY() const { return y; }

    int32_t y = 0;
};

}  // namespace quilmar::core::util
