// Feeds arbitrary bytes to the RLE image file loader, then walks every pixel
// of an accepted image the way the blits do, and samples getPixel against it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "RunWalk.h"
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
    fuzzsupport::walkRows(*image, bitmap, [image](uint32_t& i) {
        uint32_t word = image->pixels[i++];
        if (word != 0) return fuzzsupport::Run{1, word};
        if (i >= image->nPixels) __builtin_trap();
        return fuzzsupport::Run{image->pixels[i++], fuzzsupport::BACKGROUND};
    });
    // The decoder. Rows may share their words, so a small input can be a
    // picture of 8192 x 8192 (256 MiB unpacked): large ones are unpacked for
    // one input in 256.
    const uint64_t pixels = uint64_t{image->w} * image->h;
    if (fuzzsupport::worksThrough(pixels, data, size)) {
        auto unpacked = bitmap.unpack();
        if (unpacked->pixels->size() != pixels) __builtin_trap();
    }
    bitmap.unload();
    return 0;
}
