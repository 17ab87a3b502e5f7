#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace zun::image {
class Bitmap;
}

namespace zun::gui::border {

// The eight theme pictures of a bitmap border, by compass position. Two sets
// are equal when every position is empty in both or holds bitmaps of the same
// name (the file path they were loaded from).
class KWBorderSet {
public:
    static constexpr int32_t NORTH = 0;
    static constexpr int32_t NORTH_EAST = 1;
    static constexpr int32_t EAST = 2;
    static constexpr int32_t SOUTH_EAST = 3;
    static constexpr int32_t SOUTH = 4;
    static constexpr int32_t SOUTH_WEST = 5;
    static constexpr int32_t WEST = 6;
    static constexpr int32_t NORTH_WEST = 7;
    static constexpr int32_t SIZE = 8;

    void setBitmap(std::shared_ptr<zun::image::Bitmap> bitmap, int32_t position);
    const std::shared_ptr<zun::image::Bitmap>& getBitmap(int32_t position) const;

    bool operator==(const KWBorderSet& other) const;
    // The sum of the name hashes of the present bitmaps.
    size_t hash() const;

    std::array<std::shared_ptr<zun::image::Bitmap>, SIZE> bitmaps;
};

}  // namespace zun::gui::border
