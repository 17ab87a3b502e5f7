#pragma once

namespace quilmar::core {

// Tile constants. The tile size in force is always the map's own
// (MapInterface::getTileSize); nothing reads these.
class TileCore {
public:
    static constexpr float TILE_SIZE = 80.0f;
    static constexpr float HEIGHT2METER = 1.8f;

    TileCore() = delete;
};

}  // namespace quilmar::core
