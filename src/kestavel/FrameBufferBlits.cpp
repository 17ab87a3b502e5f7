// Temporary definitions so that everything links; replaced by the real ones.
#include "kestavel/FrameBuffer.h"

#include "tools/Logger.h"

namespace zun::kestavel {

using zun::tools::Logger;

void FrameBuffer::blitBitmap(int32_t /*x*/, int32_t /*y*/, const Bitmap& /*bitmap*/, int32_t /*alpha*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitBitmap: not built yet", Logger::ERROR);
}

void FrameBuffer::drawString(const zun::gui::KWFont& /*font*/, const std::string& /*text*/, int32_t /*x0*/, int32_t /*y0*/, uint32_t /*color*/) {
    Logger::println("zun::kestavel::FrameBuffer::drawString: not built yet", Logger::ERROR);
}

void FrameBuffer::drawString(const zun::gui::KWFont& /*font*/, const std::string& /*text*/, int32_t /*offset*/, int32_t /*size*/, int32_t /*x0*/, int32_t /*y0*/, uint32_t /*color*/) {
    Logger::println("zun::kestavel::FrameBuffer::drawString: not built yet", Logger::ERROR);
}

void FrameBuffer::nativeBlitSolidBitmap(SDL_Surface* /*dst*/, int32_t /*x*/, int32_t /*y*/, SDL_Surface* /*bitmap*/, int32_t /*w*/, int32_t /*h*/) {
    Logger::println("zun::kestavel::FrameBuffer::nativeBlitSolidBitmap: not built yet", Logger::ERROR);
}

void FrameBuffer::nativeBlitSolidBitmap(SDL_Surface* /*dst*/, int32_t /*x*/, int32_t /*y*/, SDL_Surface* /*bitmap*/, int32_t /*alpha*/, int32_t /*w*/, int32_t /*h*/) {
    Logger::println("zun::kestavel::FrameBuffer::nativeBlitSolidBitmap: not built yet", Logger::ERROR);
}

void FrameBuffer::nativeDrawChar(SDL_Surface* /*dst*/, SDL_Surface* /*src*/, int32_t /*xSrc*/, int32_t /*ySrc*/, int32_t /*w*/, int32_t /*h*/, int32_t /*xDst*/, int32_t /*yDst*/, uint32_t /*color*/) {
    Logger::println("zun::kestavel::FrameBuffer::nativeDrawChar: not built yet", Logger::ERROR);
}

void FrameBuffer::nativeDrawChar(SDL_Surface* /*dst*/, SDL_Surface* /*src*/, SDL_Surface* /*mod*/, int32_t /*xSrc*/, int32_t /*ySrc*/, int32_t /*w*/, int32_t /*h*/, int32_t /*xDst*/, int32_t /*yDst*/, uint32_t /*color*/) {
    Logger::println("zun::kestavel::FrameBuffer::nativeDrawChar: not built yet", Logger::ERROR);
}

void FrameBuffer::blitSolidBitmap(int32_t /*x*/, int32_t /*y*/, const Bitmap& /*bitmap*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitSolidBitmap: not built yet", Logger::ERROR);
}

void FrameBuffer::blitSolidBitmap(int32_t /*x*/, int32_t /*y*/, const Bitmap& /*bitmap*/, int32_t /*alpha*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitSolidBitmap: not built yet", Logger::ERROR);
}

void FrameBuffer::blitSolidBitmapIndexed(int32_t /*x*/, int32_t /*y*/, const Bitmap& /*bitmap*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitSolidBitmapIndexed: not built yet", Logger::ERROR);
}

void FrameBuffer::blitSolidBitmapIndexed(int32_t /*x*/, int32_t /*y*/, const Bitmap& /*bitmap*/, int32_t /*alpha*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitSolidBitmapIndexed: not built yet", Logger::ERROR);
}

void FrameBuffer::blitTransparentBitmap(int32_t /*x*/, int32_t /*y*/, const Bitmap& /*bitmap*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitTransparentBitmap: not built yet", Logger::ERROR);
}

void FrameBuffer::blitTransparentBitmapIndexed(int32_t /*x*/, int32_t /*y*/, const Bitmap& /*bitmap*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitTransparentBitmapIndexed: not built yet", Logger::ERROR);
}

void FrameBuffer::blitTransparentRLEBitmap(int32_t /*x*/, int32_t /*y*/, const Bitmap& /*bitmap*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitTransparentRLEBitmap: not built yet", Logger::ERROR);
}

void FrameBuffer::blitTransparentRLEBitmapIndexed(int32_t /*x*/, int32_t /*y*/, const Bitmap& /*bitmap*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitTransparentRLEBitmapIndexed: not built yet", Logger::ERROR);
}

void FrameBuffer::blitTransparentAlphaBitmap(int32_t /*x*/, int32_t /*y*/, const Bitmap& /*bitmap*/, int32_t /*alpha*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitTransparentAlphaBitmap: not built yet", Logger::ERROR);
}

void FrameBuffer::blitTransparentAlphaBitmapIndexed(int32_t /*x*/, int32_t /*y*/, const Bitmap& /*bitmap*/, int32_t /*alpha*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitTransparentAlphaBitmapIndexed: not built yet", Logger::ERROR);
}

void FrameBuffer::blitTransparentRLEAlphaBitmap(int32_t /*x*/, int32_t /*y*/, const Bitmap& /*bitmap*/, int32_t /*alpha*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitTransparentRLEAlphaBitmap: not built yet", Logger::ERROR);
}

void FrameBuffer::blitTransparentRLEAlphaBitmapIndexed(int32_t /*x*/, int32_t /*y*/, const Bitmap& /*bitmap*/, int32_t /*alpha*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitTransparentRLEAlphaBitmapIndexed: not built yet", Logger::ERROR);
}

void FrameBuffer::blitTranslucentBitmap(int32_t /*x*/, int32_t /*y*/, const Bitmap& /*bitmap*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitTranslucentBitmap: not built yet", Logger::ERROR);
}

void FrameBuffer::blitTranslucentBitmapIndexed(int32_t /*x*/, int32_t /*y*/, const Bitmap& /*bitmap*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitTranslucentBitmapIndexed: not built yet", Logger::ERROR);
}

void FrameBuffer::blitTranslucentRLEBitmap(int32_t /*x*/, int32_t /*y*/, const Bitmap& /*bitmap*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitTranslucentRLEBitmap: not built yet", Logger::ERROR);
}

void FrameBuffer::blitTranslucentRLEBitmapIndexed(int32_t /*x*/, int32_t /*y*/, const Bitmap& /*bitmap*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitTranslucentRLEBitmapIndexed: not built yet", Logger::ERROR);
}

void FrameBuffer::blitTranslucentAlphaBitmap(int32_t /*x*/, int32_t /*y*/, const Bitmap& /*bitmap*/, int32_t /*alpha*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitTranslucentAlphaBitmap: not built yet", Logger::ERROR);
}

void FrameBuffer::blitTranslucentAlphaBitmapIndexed(int32_t /*x*/, int32_t /*y*/, const Bitmap& /*bitmap*/, int32_t /*alpha*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitTranslucentAlphaBitmapIndexed: not built yet", Logger::ERROR);
}

void FrameBuffer::blitTranslucentRLEAlphaBitmap(int32_t /*x*/, int32_t /*y*/, const Bitmap& /*bitmap*/, int32_t /*alpha*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitTranslucentRLEAlphaBitmap: not built yet", Logger::ERROR);
}

void FrameBuffer::blitTranslucentRLEAlphaBitmapIndexed(int32_t /*x*/, int32_t /*y*/, const Bitmap& /*bitmap*/, int32_t /*alpha*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitTranslucentRLEAlphaBitmapIndexed: not built yet", Logger::ERROR);
}

void FrameBuffer::drawChar(const Bitmap& /*bitmap*/, int32_t /*xSrc*/, int32_t /*ySrc*/, int32_t /*w*/, int32_t /*h*/, int32_t /*xDst*/, int32_t /*yDst*/, uint32_t /*color*/) {
    Logger::println("zun::kestavel::FrameBuffer::drawChar: not built yet", Logger::ERROR);
}

void FrameBuffer::drawChar(const Bitmap& /*bitmap*/, const Bitmap& /*modmap*/, int32_t /*xSrc*/, int32_t /*ySrc*/, int32_t /*w*/, int32_t /*h*/, int32_t /*xDst*/, int32_t /*yDst*/, uint32_t /*color*/) {
    Logger::println("zun::kestavel::FrameBuffer::drawChar: not built yet", Logger::ERROR);
}

}  // namespace zun::kestavel
