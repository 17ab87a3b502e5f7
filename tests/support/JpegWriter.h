#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// JPEG fixtures written with libjpeg in memory (colour, quality 90).
class JpegWriter {
public:
    // Baseline or progressive JPEG bytes of 0xAARRGGBB pixels (alpha dropped),
    // row-major; arithmetic: arithmetic-coded (SOF9, SOF10) instead of Huffman.
    static std::string rgb(int width, int height, const std::vector<uint32_t>& argb, bool progressive,
                           bool arithmetic = false);
};

}  // namespace testsupport
