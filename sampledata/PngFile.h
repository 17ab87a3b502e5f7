#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quilmar::sampledata {

// An 8-bit palette image: one index per pixel, row-major.
struct IndexedImage {
    int width = 0;
    int height = 0;
    // Up to 256 colours 0xRRGGBB.
    std::vector<uint32_t> palette;
    std::vector<uint8_t> indices;
};

// A 32-bit image with alpha: one 0xAARRGGBB word per pixel, row-major.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// PNG files written with libpng.
class PngFile {
public:
    // Writes an 8-bit palette PNG (no transparency chunk) through a scratch
    // file renamed into place, so a reader never sees half a file. False with
    // the reason in error.
    static bool writeIndexed(const std::filesystem::path& path, const IndexedImage& image, std::string& error);
    // Writes an 8-bit RGBA PNG the same way.
    static bool writeRgba(const std::filesystem::path& path, const RgbaImage& image, std::string& error);
};

}  // namespace quilmar::sampledata
