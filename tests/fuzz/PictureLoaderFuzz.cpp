// Feeds arbitrary bytes to the picture loader as a file named ".tga" (PNG and
// JPEG are known by their signatures, anything else is read as TGA), then runs
// the picture through the image operations and blits into a small plane: as
// loaded, converted to the display layout, and as ARGB arrays plain and coded.
#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "image/Bitmap.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/IO.h"
#include "sdl/ImageHeader.h"
#include "tools/Logger.h"

namespace {

using zun::image::Bitmap;
using zun::kestavel::FrameBuffer;

// Blits the picture at a few places, partly outside, in each transparency mode.
void blitEverywhere(FrameBuffer& plane, Bitmap& picture) {
    const int8_t mode = picture.transparency;
    for (int8_t transparency : {Bitmap::TRANS_OPAQUE, Bitmap::TRANS_COLOR_KEY, Bitmap::TRANS_ALPHA}) {
        picture.transparency = transparency;
        plane.blitBitmap(-3, -2, picture, Bitmap::OPAQUE);
        plane.blitBitmap(plane.width - picture.width / 2, 5, picture, Bitmap::SEMI_TRANSPARENT);
        plane.blitBitmap(7, plane.height - 1, picture, 0);
    }
    picture.transparency = mode;
}

// Copy, scale, both halvings, the mip chain and a blend; every result is blitted.
void transform(FrameBuffer& plane, Bitmap& picture) {
    std::shared_ptr<Bitmap> made[] = {picture.getCopy(), picture.scale(picture.width % 37 + 1, picture.height % 29 + 1),
                                      picture.halfWidth(), picture.halfHeight()};
    for (auto& b : made) {
        if (b == nullptr) __builtin_trap();
        blitEverywhere(plane, *b);
    }
    made[0]->blend(picture);
    picture.buildMipMaps();
    for (Bitmap* level : picture.mipMaps) blitEverywhere(plane, *level);
    for (auto& b : made)
        if (b.get() != &picture) b->unload();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzsupport::ScratchFile scratch("picture-fuzz", ".tga");
    static const bool started = fuzzsupport::startDummyDisplay();
    if (!started) std::abort();
    zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
    // Large pictures are loaded for one input in 256.
    SDL_RWops* bytes = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (bytes == nullptr) std::abort();
    const quilmar::sdl::ImageHeader header = quilmar::sdl::ImageHeader::read(bytes, true);
    SDL_RWclose(bytes);
    if (header.accepted() && !fuzzsupport::worksThrough(uint64_t{header.width} * header.height, data, size)) return 0;
    const std::string& path = scratch.write(data, size);
    FrameBuffer plane(48, 40, 32);

    // As loaded: 8-bit sheets stay indexed, and only copies and blits apply.
    std::shared_ptr<Bitmap> raw = zun::kestavel::IO::readImage(path, false, false);
    if (raw == nullptr) return 0;
    blitEverywhere(plane, *raw);
    auto rawCopy = raw->getCopy();
    if (rawCopy == nullptr) __builtin_trap();
    blitEverywhere(plane, *rawCopy);
    for (int32_t y = 0; y < raw->height; y += 1 + raw->height / 4)
        for (int32_t x = 0; x < raw->width; x += 1 + raw->width / 4) (void)raw->getPixel(x, y);
    rawCopy->unload();
    raw->unload();

    std::shared_ptr<Bitmap> picture = zun::kestavel::IO::readImage(path, false);
    if (picture == nullptr) __builtin_trap();  // loaded once, it loads converted too
    transform(plane, *picture);

    // A corner as ARGB words, through the array forms and the run-length coder.
    auto corner = picture->crop(0, 0, std::min(picture->width, 40), std::min(picture->height, 40));
    transform(plane, *corner);
    corner->doRLE();
    blitEverywhere(plane, *corner);
    auto unpacked = corner->unpack();
    if (unpacked->width != corner->width || unpacked->height != corner->height) __builtin_trap();
    picture->unload();
    return 0;
}
