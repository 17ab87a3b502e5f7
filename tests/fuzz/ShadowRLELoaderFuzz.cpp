// Feeds arbitrary bytes to the shadow RLE file loader, then walks every pixel
// of an accepted image the way the shadow blit does, and samples getPixel.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "FuzzSupport.h"
#include "image/Bitmap.h"
#include "image/RLEImage.h"
#include "tools/Logger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzsupport::ScratchFile scratch("shadow-fuzz");
    zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
    const std::string& path = scratch.write(data, size);
    zun::image::RLEImage* image = zun::image::Bitmap::nativeLoadShadowRLE(path);
    if (image == nullptr) return 0;
    zun::image::Bitmap bitmap(image);
    uint32_t step = 1 + image->w / 8u;
    std::unordered_set<uint32_t> walked;
    for (uint32_t y = 0; y < image->h; ++y) {
        // Rows that share an offset are the same row and are walked once.
        if (!walked.insert(image->lineOffsets[y]).second) continue;
        // Walk the row's runs as the shadow blit does; they must cover exactly the width.
        uint64_t column = 0;
        uint32_t next = 0;
        uint32_t i = image->lineOffsets[y];
        while (column < image->w) {
            if (i >= image->nPixels) __builtin_trap();
            int32_t run = image->shadowPixels[i++];
            if (run == 0) __builtin_trap();
            uint64_t end = column + static_cast<uint64_t>(run < 0 ? -run : run);
            for (; next < end && next < image->w; next += step) {
                uint32_t expected = run > 0 ? zun::image::RLEImage::SHADOW_PIXEL : 7u;
                if (bitmap.getPixel(static_cast<int32_t>(next), static_cast<int32_t>(y), 7) != expected)
                    __builtin_trap();
            }
            column = end;
        }
        if (column != image->w) __builtin_trap();
    }
    if (static_cast<uint64_t>(image->w) * image->h <= (1u << 16)) {
        auto unpacked = bitmap.unpack();
        if (unpacked->indices->size() != static_cast<size_t>(image->w) * image->h) __builtin_trap();
    }
    bitmap.unload();
    return 0;
}
