// Feeds arbitrary bytes to the RLE image file loader, then walks every pixel
// of an accepted image the way the blits do, and samples getPixel against it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/Bitmap.h"
#include "image/RLEImage.h"
#include "tools/Logger.h"

namespace {

const std::string& scratchFile() {
    static const std::string path = [] {
        char pattern[] = "/tmp/rle-fuzz-XXXXXX";
        int fd = mkstemp(pattern);
        if (fd >= 0) close(fd);
        std::string made = pattern;
        static std::string removeAtExit;
        removeAtExit = made;
        std::atexit([] { std::remove(removeAtExit.c_str()); });
        return made;
    }();
    return path;
}

void write(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
    const std::string& path = scratchFile();
    write(path, data, size);
    zun::image::RLEImage* image = zun::image::Bitmap::nativeLoadRLE(path);
    if (image == nullptr) return 0;
    zun::image::Bitmap bitmap(image);
    // Every row is walked once from its offset, as a blit walks it.
    std::vector<uint32_t> row(image->w);
    for (uint32_t y = 0; y < image->h; ++y) {
        const uint32_t* stream = image->pixels.data();
        if (!zun::image::Bitmap::decodeRow(stream + image->lineOffsets[y], stream + image->nPixels, row.data(),
                                           image->w))
            __builtin_trap();
        // A few pixels of the row through the bitmap's own lookup.
        for (uint32_t x = 0; x < image->w; x += 1 + image->w / 8) {
            uint32_t p = bitmap.getPixel(static_cast<int32_t>(x), static_cast<int32_t>(y), 0);
            if (p != row[x]) __builtin_trap();
        }
    }
    if (static_cast<uint64_t>(image->w) * image->h <= (1u << 12)) {
        auto unpacked = bitmap.unpack();
        for (uint32_t y = 0; y < image->h; ++y)
            for (uint32_t x = 0; x < image->w; ++x)
                if (bitmap.checkAlpha(static_cast<int32_t>(x), static_cast<int32_t>(y), 1) !=
                    ((*unpacked->pixels)[y * image->w + x] >> 24 == 0))
                    __builtin_trap();
    }
    bitmap.unload();
    return 0;
}
