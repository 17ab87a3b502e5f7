// Feeds arbitrary bytes to the RLE image file loader, then walks every pixel
// of an accepted image the way the blits do, and samples getPixel against it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "FuzzSupport.h"
#include "image/Bitmap.h"
#include "image/RLEImage.h"
#include "tools/Logger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzsupport::ScratchFile scratch("rle-fuzz");
    zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
    const std::string& path = scratch.write(data, size);
    zun::image::RLEImage* image = zun::image::Bitmap::nativeLoadRLE(path);
    if (image == nullptr) return 0;
    zun::image::Bitmap bitmap(image);
    // Every row is walked run by run from its offset, as a blit walks it, and
    // a few pixels of it are looked up through the bitmap on the way. Rows
    // that share an offset are the same row and are walked once.
    std::unordered_set<uint32_t> walked;
    uint32_t step = 1 + image->w / 8u;
    for (uint32_t y = 0; y < image->h; ++y) {
        if (!walked.insert(image->lineOffsets[y]).second) continue;
        uint64_t column = 0;
        uint32_t next = 0;
        uint32_t i = image->lineOffsets[y];
        while (column < image->w) {
            if (i >= image->nPixels) __builtin_trap();
            uint32_t word = image->pixels[i++];
            uint64_t n = 1;
            if (word == 0) {
                if (i >= image->nPixels) __builtin_trap();
                n = image->pixels[i++];
                if (n == 0) __builtin_trap();
            }
            for (; next < column + n && next < image->w; next += step)
                if (bitmap.getPixel(static_cast<int32_t>(next), static_cast<int32_t>(y), 7) != (word ? word : 7u))
                    __builtin_trap();
            column += n;
        }
        if (column != image->w) __builtin_trap();
    }
    // The decoder, where the picture is small enough to hold unpacked.
    if (static_cast<uint64_t>(image->w) * image->h <= (1u << 16)) {
        auto unpacked = bitmap.unpack();
        if (unpacked->pixels->size() != static_cast<size_t>(image->w) * image->h) __builtin_trap();
    }
    bitmap.unload();
    return 0;
}
