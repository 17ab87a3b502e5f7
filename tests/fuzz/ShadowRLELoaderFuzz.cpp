// Feeds arbitrary bytes to the shadow RLE file loader, then walks every pixel
// of an accepted image the way the shadow blit does, and samples getPixel.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "RunWalk.h"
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
    fuzzsupport::walkRows(*image, bitmap, [image](uint32_t& i) {
        int32_t run = image->shadowPixels[i++];
        uint32_t pixel = run > 0 ? zun::image::RLEImage::SHADOW_PIXEL : fuzzsupport::BACKGROUND;
        return fuzzsupport::Run{static_cast<uint64_t>(run < 0 ? -run : run), pixel};
    });
    // The decoder; rows may share their bytes, so large pictures are unpacked
    // for one input in 256.
    const uint64_t pixels = uint64_t{image->w} * image->h;
    if (fuzzsupport::worksThrough(pixels, data, size)) {
        auto unpacked = bitmap.unpack();
        if (unpacked->indices->size() != pixels) __builtin_trap();
    }
    bitmap.unload();
    return 0;
}
