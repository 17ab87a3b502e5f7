#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zun::image {

// An image for the desktop widget toolkit of the tools: integer pixels of one
// pixel type, or 8-bit indices over a 256-colour palette. The desktop layer
// shows it; the game never makes one.
class DesktopImage {
public:
    static constexpr int32_t TYPE_INT_RGB = 1;
    static constexpr int32_t TYPE_INT_ARGB = 2;
    static constexpr int32_t TYPE_INT_ARGB_PRE = 3;
    static constexpr int32_t TYPE_INT_BGR = 4;
    static constexpr int32_t TYPE_BYTE_INDEXED = 13;

    // A blank image of an integer pixel type (1 to 4).
    DesktopImage(int32_t width, int32_t height, int32_t type);
    // An indexed image over a palette of 0xAARRGGBB colours.
    DesktopImage(int32_t width, int32_t height, std::vector<uint32_t> palette, std::vector<uint8_t> indices);

    static bool isSupportedType(int32_t type) { return type >= TYPE_INT_RGB && type <= TYPE_INT_BGR; }

    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }
    int32_t getType() const { return type; }
    // The colour at (x, y) as 0xAARRGGBB (opaque for types without alpha); 0 outside.
    uint32_t getRGB(int32_t x, int32_t y) const;
    // Stores an 0xAARRGGBB colour in the image's pixel type (an indexed image
    // takes the nearest palette colour); points outside are ignored.
    void setRGB(int32_t x, int32_t y, uint32_t argb);
    // The stored words of an integer image.
    const std::vector<uint32_t>& getData() const { return data; }
    const std::vector<uint8_t>& getIndices() const { return indices; }
    const std::vector<uint32_t>& getPalette() const { return palette; }

private:
    bool inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    size_t at(int32_t x, int32_t y) const { return static_cast<size_t>(y) * static_cast<size_t>(width) + x; }

    int32_t width;
    int32_t height;
    int32_t type;
    std::vector<uint32_t> data;
    std::vector<uint32_t> palette;
    std::vector<uint8_t> indices;
};

}  // namespace zun::image
