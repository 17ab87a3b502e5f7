#pragma once

#include <cstdint>

#include "core/util/MapCoords3D.h"

namespace quilmar::core::util {

// A whole map position: map index w, tile x and z, height y; note the argument
// order w, x, y, z.
class MapCoords4D : public MapCoords3D {
public:
    constexpr MapCoords4D() = default;
    constexpr MapCoords4D(int16_t w, int16_t x, int32_t y, int16_t z) : MapCoords3D(x, y, z), w(w) {}

    using MapCoords3D::setData;
    void setData(int16_t nw, int16_t nx, int32_t ny, int16_t nz) { w = nw, x = nx, y = ny, z = nz; }
    // The map index.
    int16_t getMap() const { return w; }

    int16_t w = 0;
};

}  // namespace quilmar::core::util
