#pragma once

#include <cstdint>
#include <memory>

namespace quilmar::core {
class TileStack;
}

namespace quilmar::core::interfaces {

// A map as the rules see it.
class MapInterface {
public:
    virtual ~MapInterface() = default;
    // The column of tile (x, z), loading the map cell that holds it when needed.
    virtual std::shared_ptr<TileStack> getFloors(int16_t x, int16_t z) = 0;
    // 0 <= x < map width and 0 <= z < map depth.
    virtual bool isPointInsideMap(int16_t x, int16_t z) const = 0;
    // Grid size × zoom of the map's view: the height units per tile.
    virtual float getTileSize() const = 0;
    // The key under which World keeps the map.
    virtual int16_t getMapIndex() const = 0;
    // Marks the whole map view for redrawing.
    virtual void forceRedraw() = 0;
    // The largest value at the tile over the map's karma stones, 0 when none is larger.
    virtual int32_t getMaxKarmaValue(int16_t x, int16_t z) const = 0;
};

}  // namespace quilmar::core::interfaces
