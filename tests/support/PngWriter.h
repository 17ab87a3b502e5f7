#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// A minimal PNG encoder for fixtures (8 bits per channel, no interlace).
class PngWriter {
public:
    // Colour type 6 (with alpha) or 2 (without) from 0xAARRGGBB pixels, row-major.
    static std::string rgb(int width, int height, const std::vector<uint32_t>& argb, bool withAlpha);
    // Colour type 3: a palette of 0xAARRGGBB colours (alpha written as tRNS
    // when any entry is not opaque) and one index byte per pixel.
    static std::string indexed(int width, int height, const std::vector<uint32_t>& palette,
                               const std::vector<uint8_t>& indices);
};

}  // namespace testsupport
