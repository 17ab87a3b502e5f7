#include "kestavel/IO.h"

#include <exception>

#include "image/Bitmap.h"
#include "sdl/SDLWrapper.h"
#include "tools/Logger.h"

namespace zun::kestavel {

using quilmar::sdl::SDLWrapper;
using zun::image::Bitmap;

std::shared_ptr<Bitmap> IO::readImage(const std::string& name, bool useVRAM) { return readImage(name, useVRAM, true); }

std::shared_ptr<Bitmap> IO::readImage(const std::string& name, bool useVRAM, bool convertToDisplayFormat) {
    SDL_Surface* surface = SDLWrapper::NULL_PTR;
    try {
        surface = SDLWrapper::loadImage(name, useVRAM, convertToDisplayFormat);
        if (surface == SDLWrapper::NULL_PTR) return nullptr;
        auto bitmap = std::make_shared<Bitmap>(name, surface);
        surface = SDLWrapper::NULL_PTR;  // now held by the bitmap
        return bitmap;
    } catch (const std::exception& e) {
        SDLWrapper::freeImage(surface);
        zun::tools::Logger::println(e);
        return nullptr;
    }
}

}  // namespace zun::kestavel
