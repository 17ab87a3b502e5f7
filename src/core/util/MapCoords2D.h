#pragma once

#include <cstdint>

namespace quilmar::core::util {

// Tile coordinates (x, z) of a map position.
class MapCoords2D {
public:
    constexpr MapCoords2D() = default;
    constexpr MapCoords2D(int16_t x, int16_t z) : x(x), z(z) {}

    void setData(int16_t nx, int16_t nz) { x = nx, z = nz; }
    int16_t getX() const { return x; }
    int16_t getZ() const { return z; }

    int16_t x = 0;
    int16_t z = 0;
};

}  // namespace quilmar::core::util
