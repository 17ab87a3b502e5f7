#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zun::image {
class Bitmap;
}

namespace zun::kestavel {

class Map;

// The overview image of one square of 256 x 256 tiles of a map, one pixel per
// tile, as the radar draws it. The image lies beside the map file:
// "<map file without extension>_overview_<x >> 8>x<z >> 8>.png". The segment
// owns its image and frees it in unload() or when it is destroyed.
class OverviewMapSegment {
public:
    // The shift from tiles to squares, and the square's size in tiles.
    static constexpr int32_t BASE = 8;
    static constexpr int32_t SIZE = 256;
    static constexpr int32_t HALF_SIZE = 128;
    static constexpr int32_t MASK = 255;
    static constexpr int32_t INDEX_FACTOR = 256;
    static constexpr int32_t MAP_INDEX_FACTOR = 65536;
    // The radar's colour before a map's own is known (alpha 0).
    static constexpr uint32_t NIRVANA = 0xFF00FF;

    // The square at tile (x, z) of map; logs an ERROR line and holds no image
    // when the image file does not exist or cannot be read.
    OverviewMapSegment(const Map& map, int32_t x, int32_t z);
    ~OverviewMapSegment();
    OverviewMapSegment(const OverviewMapSegment&) = delete;
    OverviewMapSegment& operator=(const OverviewMapSegment&) = delete;

    // One number per square of every map: m * 65536 + (z >> 8) * 256 + (x >> 8),
    // with arithmetic shifts (wrapping in 32 bits for arguments far off any map).
    static int32_t calcIndex(int32_t m, int32_t x, int32_t z);
    // The image file of the square at tile (x, z) of the map file mapPath.
    static std::string fileName(const std::string& mapPath, int32_t x, int32_t z);

    int32_t getIndex() const { return index; }
    int16_t getMapIndex() const { return m; }
    int32_t getX() const { return x; }
    // The tile z given at construction.
    int32_t getY() const { return y; }
    // The image; null when it could not be loaded or was unloaded.
    const std::shared_ptr<zun::image::Bitmap>& getBitmap() const { return bitmap; }
    // Frees the image's surface; the segment holds no image afterwards.
    void unload();

private:
    std::shared_ptr<zun::image::Bitmap> bitmap;
    int16_t m;
    int32_t x;
    int32_t y;
    int32_t index;
};

}  // namespace zun::kestavel
