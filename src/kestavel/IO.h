#pragma once

#include <memory>
#include <string>

#include "core/constants/IOConstants.h"

namespace zun::image {
class Bitmap;
}

namespace zun::kestavel {

// The engine's class-wide resource loader; every data path and file filter of
// IOConstants is at hand through it.
class IO : public quilmar::core::constants::IOConstants {
public:
    IO() = delete;

    // readImage(name, useVRAM, true): converted to the display's pixel layout.
    static std::shared_ptr<zun::image::Bitmap> readImage(const std::string& name, bool useVRAM);
    // A bitmap named name over the surface SDL_image decodes from the file,
    // converted to the display's layout (keeping its alpha and colour key) when
    // asked; without conversion an indexed file stays an 8-bit palette surface.
    // Null when the file cannot be loaded (the wrapper has logged an ERROR line)
    // or an exception occurs (logged with its trace). useVRAM has no effect.
    // The caller owns the bitmap and frees its surface with unload().
    static std::shared_ptr<zun::image::Bitmap> readImage(const std::string& name, bool useVRAM,
                                                         bool convertToDisplayFormat);
};

}  // namespace zun::kestavel
