// Temporary definitions so that everything links; replaced by the real ones.
#include "kestavel/FrameBuffer.h"

#include "tools/Logger.h"

namespace zun::kestavel {

using zun::tools::Logger;

void FrameBuffer::blitDepthMap(int32_t /*x*/, int32_t /*y*/, const Bitmap& /*bitmap*/, int32_t /*z0*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitDepthMap: not built yet", Logger::ERROR);
}

void FrameBuffer::blitBitmapDepthBuffered(FrameBuffer& /*fbDepth*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, const Bitmap& /*bitmap*/, const Bitmap& /*depthMap*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitBitmapDepthBuffered: not built yet", Logger::ERROR);
}

void FrameBuffer::blitBitmapDepthBuffered(FrameBuffer& /*fbDepth*/, FrameBuffer& /*xRay*/, FrameBuffer& /*xRayDepth*/, int32_t /*xRayXOffset*/, int32_t /*xRayYOffset*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, const Bitmap& /*bitmap*/, const Bitmap& /*depthMap*/, int32_t /*zLimit*/, float /*uFactor*/, float /*vFactor*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitBitmapDepthBuffered: not built yet", Logger::ERROR);
}

void FrameBuffer::blitTranslucentBitmapDepthBuffered(FrameBuffer& /*fbDepth*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, const Bitmap& /*bitmap*/, const Bitmap& /*depthMap*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitTranslucentBitmapDepthBuffered: not built yet", Logger::ERROR);
}

void FrameBuffer::blitTranslucentBitmapDepthBuffered(FrameBuffer& /*fbDepth*/, FrameBuffer& /*xRay*/, FrameBuffer& /*xRayDepth*/, int32_t /*xRayXOffset*/, int32_t /*xRayYOffset*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, const Bitmap& /*bitmap*/, const Bitmap& /*depthMap*/, int32_t /*zLimit*/, float /*uFactor*/, float /*vFactor*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitTranslucentBitmapDepthBuffered: not built yet", Logger::ERROR);
}

void FrameBuffer::blitShadowMapDepthBuffered(int32_t /*x0*/, int32_t /*y0*/, int32_t /*z0*/, const Bitmap& /*shadowMap*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitShadowMapDepthBuffered: not built yet", Logger::ERROR);
}

void FrameBuffer::blitBitmapDepthBuffered_RLE_ZReadOnly(FrameBuffer& /*fbDepth*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, const Bitmap& /*bitmap*/, const Bitmap& /*depthMap*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitBitmapDepthBuffered_RLE_ZReadOnly: not built yet", Logger::ERROR);
}

void FrameBuffer::blitBitmapDepthBuffered_RLE_ZReadOnly(FrameBuffer& /*fbDepth*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, const Bitmap& /*bitmap*/, const Bitmap& /*depthMap*/, uint32_t /*mask*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitBitmapDepthBuffered_RLE_ZReadOnly: not built yet", Logger::ERROR);
}

void FrameBuffer::blitScaledBitmapDepthBuffered(FrameBuffer& /*fbDepth*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, const Bitmap& /*bitmap*/, int32_t /*scaledWidth*/, int32_t /*scaledHeight*/, float /*alphaF*/, int32_t /*depth_xOffset*/, int32_t /*depth_yOffset*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitScaledBitmapDepthBuffered: not built yet", Logger::ERROR);
}

void FrameBuffer::blitBitmapDepthBuffered_Translucent_RLE_ZReadOnly(FrameBuffer& /*fbDepth*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, const Bitmap& /*bitmap*/, const Bitmap& /*depthMap*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitBitmapDepthBuffered_Translucent_RLE_ZReadOnly: not built yet", Logger::ERROR);
}

void FrameBuffer::blitBitmapDepthBuffered(FrameBuffer& /*fbDepth*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, const Bitmap& /*bitmap*/, const Bitmap& /*depthMap*/, uint32_t /*mask*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitBitmapDepthBuffered: not built yet", Logger::ERROR);
}

void FrameBuffer::blitBitmapDepthBuffered_Alpha(FrameBuffer& /*fbDepth*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, const Bitmap& /*bitmap*/, const Bitmap& /*depthMap*/, int32_t /*alpha*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitBitmapDepthBuffered_Alpha: not built yet", Logger::ERROR);
}

void FrameBuffer::blitTranslucentBitmapDepthBuffered(FrameBuffer& /*fbDepth*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, const Bitmap& /*bitmap*/, const Bitmap& /*depthMap*/, uint32_t /*mask*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitTranslucentBitmapDepthBuffered: not built yet", Logger::ERROR);
}

void FrameBuffer::blitBitmapDepthBuffered(FrameBuffer& /*fbDepth*/, FrameBuffer& /*xRay*/, FrameBuffer& /*xRayDepth*/, int32_t /*xRayXOffset*/, int32_t /*xRayYOffset*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, const Bitmap& /*bitmap*/, const Bitmap& /*depthMap*/, int32_t /*zLimit*/, float /*uFactor*/, float /*vFactor*/, uint32_t /*mask*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitBitmapDepthBuffered: not built yet", Logger::ERROR);
}

void FrameBuffer::blitTranslucentBitmapDepthBuffered(FrameBuffer& /*fbDepth*/, FrameBuffer& /*xRay*/, FrameBuffer& /*xRayDepth*/, int32_t /*xRayXOffset*/, int32_t /*xRayYOffset*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, const Bitmap& /*bitmap*/, const Bitmap& /*depthMap*/, int32_t /*zLimit*/, float /*uFactor*/, float /*vFactor*/, uint32_t /*mask*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitTranslucentBitmapDepthBuffered: not built yet", Logger::ERROR);
}

void FrameBuffer::nativeBlitBitmapDepthBuffered_RLE(SDL_Surface* /*fbDiffuse*/, SDL_Surface* /*fbDepth*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, const RLEImage* /*rleDiffuse*/, const RLEImage* /*rleDepth*/) {
    Logger::println("zun::kestavel::FrameBuffer::nativeBlitBitmapDepthBuffered_RLE: not built yet", Logger::ERROR);
}

void FrameBuffer::nativeBlitBitmapDepthBuffered_RLE(SDL_Surface* /*fbDiffuse*/, SDL_Surface* /*fbDepth*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, const RLEImage* /*rleDiffuse*/, const RLEImage* /*rleDepth*/, uint32_t /*mask*/) {
    Logger::println("zun::kestavel::FrameBuffer::nativeBlitBitmapDepthBuffered_RLE: not built yet", Logger::ERROR);
}

void FrameBuffer::nativeBlitBitmapDepthBuffered_RLE_ZReadOnly(SDL_Surface* /*fbDiffuse*/, SDL_Surface* /*fbDepth*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, const RLEImage* /*rleDiffuse*/, const RLEImage* /*rleDepth*/) {
    Logger::println("zun::kestavel::FrameBuffer::nativeBlitBitmapDepthBuffered_RLE_ZReadOnly: not built yet", Logger::ERROR);
}

void FrameBuffer::nativeBlitBitmapDepthBuffered_RLE_ZReadOnly(SDL_Surface* /*fbDiffuse*/, SDL_Surface* /*fbDepth*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, const RLEImage* /*rleDiffuse*/, const RLEImage* /*rleDepth*/, uint32_t /*mask*/) {
    Logger::println("zun::kestavel::FrameBuffer::nativeBlitBitmapDepthBuffered_RLE_ZReadOnly: not built yet", Logger::ERROR);
}

void FrameBuffer::nativeBlitBitmapDepthBuffered_noRLE(SDL_Surface* /*fbDiffuse*/, SDL_Surface* /*fbDepth*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, SDL_Surface* /*diffuse*/, SDL_Surface* /*depth*/, int32_t /*bmWidth*/, int32_t /*bmHeight*/) {
    Logger::println("zun::kestavel::FrameBuffer::nativeBlitBitmapDepthBuffered_noRLE: not built yet", Logger::ERROR);
}

void FrameBuffer::nativeBlitBitmapDepthBuffered_noRLE(SDL_Surface* /*fbDiffuse*/, SDL_Surface* /*fbDepth*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, SDL_Surface* /*diffuse*/, SDL_Surface* /*depth*/, int32_t /*bmWidth*/, int32_t /*bmHeight*/, uint32_t /*mask*/) {
    Logger::println("zun::kestavel::FrameBuffer::nativeBlitBitmapDepthBuffered_noRLE: not built yet", Logger::ERROR);
}

void FrameBuffer::nativeBlitBitmapDepthBuffered_Translucent_RLE(SDL_Surface* /*fbDiffuse*/, SDL_Surface* /*fbDepth*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, const RLEImage* /*rleDiffuse*/, const RLEImage* /*rleDepth*/) {
    Logger::println("zun::kestavel::FrameBuffer::nativeBlitBitmapDepthBuffered_Translucent_RLE: not built yet", Logger::ERROR);
}

void FrameBuffer::nativeBlitBitmapDepthBuffered_Translucent_RLE(SDL_Surface* /*fbDiffuse*/, SDL_Surface* /*fbDepth*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, const RLEImage* /*rleDiffuse*/, const RLEImage* /*rleDepth*/, uint32_t /*mask*/) {
    Logger::println("zun::kestavel::FrameBuffer::nativeBlitBitmapDepthBuffered_Translucent_RLE: not built yet", Logger::ERROR);
}

void FrameBuffer::nativeBlitBitmapDepthBuffered_Translucent_RLE_ZReadOnly(SDL_Surface* /*fbDiffuse*/, SDL_Surface* /*fbDepth*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, const RLEImage* /*rleDiffuse*/, const RLEImage* /*rleDepth*/) {
    Logger::println("zun::kestavel::FrameBuffer::nativeBlitBitmapDepthBuffered_Translucent_RLE_ZReadOnly: not built yet", Logger::ERROR);
}

void FrameBuffer::nativeBlitBitmapDepthBuffered_Translucent_noRLE(SDL_Surface* /*fbDiffuse*/, SDL_Surface* /*fbDepth*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, SDL_Surface* /*diffuse*/, SDL_Surface* /*depth*/, int32_t /*bmWidth*/, int32_t /*bmHeight*/) {
    Logger::println("zun::kestavel::FrameBuffer::nativeBlitBitmapDepthBuffered_Translucent_noRLE: not built yet", Logger::ERROR);
}

void FrameBuffer::nativeBlitBitmapDepthBuffered_Translucent_noRLE(SDL_Surface* /*fbDiffuse*/, SDL_Surface* /*fbDepth*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, SDL_Surface* /*diffuse*/, SDL_Surface* /*depth*/, int32_t /*bmWidth*/, int32_t /*bmHeight*/, uint32_t /*mask*/) {
    Logger::println("zun::kestavel::FrameBuffer::nativeBlitBitmapDepthBuffered_Translucent_noRLE: not built yet", Logger::ERROR);
}

void FrameBuffer::nativeBlitBitmapDepthBuffered_RLE_Alpha(SDL_Surface* /*fbDiffuse*/, SDL_Surface* /*fbDepth*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, const RLEImage* /*rleDiffuse*/, const RLEImage* /*rleDepth*/, int32_t /*alpha*/) {
    Logger::println("zun::kestavel::FrameBuffer::nativeBlitBitmapDepthBuffered_RLE_Alpha: not built yet", Logger::ERROR);
}

void FrameBuffer::nativeBlitScaledBitmapDepthBuffered(SDL_Surface* /*fbDiffuse*/, SDL_Surface* /*fbDepth*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, SDL_Surface* /*bitmap*/, int32_t /*scaledWidth*/, int32_t /*scaledHeight*/, int32_t /*alpha*/, int32_t /*xBorder*/, int32_t /*yBorder*/) {
    Logger::println("zun::kestavel::FrameBuffer::nativeBlitScaledBitmapDepthBuffered: not built yet", Logger::ERROR);
}

void FrameBuffer::nativeBlitScaledBitmapDepthBuffered_MMX(SDL_Surface* /*fbDiffuse*/, SDL_Surface* /*fbDepth*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, SDL_Surface* /*bitmap*/, int32_t /*scaledWidth*/, int32_t /*scaledHeight*/, int32_t /*alpha*/, int32_t /*xBorder*/, int32_t /*yBorder*/) {
    Logger::println("zun::kestavel::FrameBuffer::nativeBlitScaledBitmapDepthBuffered_MMX: not built yet", Logger::ERROR);
}

void FrameBuffer::nativeBlitShadowMapDepthBuffered(SDL_Surface* /*fbDepth*/, int32_t /*x0*/, int32_t /*y0*/, int32_t /*z0*/, const RLEImage* /*rleShadow*/) {
    Logger::println("zun::kestavel::FrameBuffer::nativeBlitShadowMapDepthBuffered: not built yet", Logger::ERROR);
}

void FrameBuffer::nativeBlitDepthMap(SDL_Surface* /*fbDepth*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, SDL_Surface* /*depth*/, int32_t /*bmWidth*/, int32_t /*bmHeight*/) {
    Logger::println("zun::kestavel::FrameBuffer::nativeBlitDepthMap: not built yet", Logger::ERROR);
}

void FrameBuffer::blitBitmapDepthBuffered_RLE(FrameBuffer& /*fbDepth*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, const Bitmap& /*bitmap*/, const Bitmap& /*depthMap*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitBitmapDepthBuffered_RLE: not built yet", Logger::ERROR);
}

void FrameBuffer::blitBitmapDepthBuffered_RLE(FrameBuffer& /*fbDepth*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, const Bitmap& /*bitmap*/, const Bitmap& /*depthMap*/, uint32_t /*mask*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitBitmapDepthBuffered_RLE: not built yet", Logger::ERROR);
}

void FrameBuffer::blitBitmapDepthBuffered_noRLE(FrameBuffer& /*fbDepth*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, const Bitmap& /*bitmap*/, const Bitmap& /*depthMap*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitBitmapDepthBuffered_noRLE: not built yet", Logger::ERROR);
}

void FrameBuffer::blitBitmapDepthBuffered_noRLE(FrameBuffer& /*fbDepth*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, const Bitmap& /*bitmap*/, const Bitmap& /*depthMap*/, uint32_t /*mask*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitBitmapDepthBuffered_noRLE: not built yet", Logger::ERROR);
}

void FrameBuffer::blitBitmapDepthBuffered_Translucent_RLE(FrameBuffer& /*fbDepth*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, const Bitmap& /*bitmap*/, const Bitmap& /*depthMap*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitBitmapDepthBuffered_Translucent_RLE: not built yet", Logger::ERROR);
}

void FrameBuffer::blitBitmapDepthBuffered_Translucent_RLE(FrameBuffer& /*fbDepth*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, const Bitmap& /*bitmap*/, const Bitmap& /*depthMap*/, uint32_t /*mask*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitBitmapDepthBuffered_Translucent_RLE: not built yet", Logger::ERROR);
}

void FrameBuffer::blitBitmapDepthBuffered_Translucent_noRLE(FrameBuffer& /*fbDepth*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, const Bitmap& /*bitmap*/, const Bitmap& /*depthMap*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitBitmapDepthBuffered_Translucent_noRLE: not built yet", Logger::ERROR);
}

void FrameBuffer::blitBitmapDepthBuffered_Translucent_noRLE(FrameBuffer& /*fbDepth*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, const Bitmap& /*bitmap*/, const Bitmap& /*depthMap*/, uint32_t /*mask*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitBitmapDepthBuffered_Translucent_noRLE: not built yet", Logger::ERROR);
}

void FrameBuffer::blitBitmapDepthBuffered_RLE_Alpha(FrameBuffer& /*fbDepth*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, const Bitmap& /*bitmap*/, const Bitmap& /*depthMap*/, int32_t /*alpha*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitBitmapDepthBuffered_RLE_Alpha: not built yet", Logger::ERROR);
}

void FrameBuffer::blitScaledBitmapDepthBuffered_Indexed(FrameBuffer& /*fbDepth*/, int32_t /*x*/, int32_t /*y*/, int32_t /*z0*/, const Bitmap& /*bitmap*/, int32_t /*scaledWidth*/, int32_t /*scaledHeight*/, int32_t /*alpha*/, int32_t /*depth_xOffset*/, int32_t /*depth_yOffset*/) {
    Logger::println("zun::kestavel::FrameBuffer::blitScaledBitmapDepthBuffered_Indexed: not built yet", Logger::ERROR);
}

}  // namespace zun::kestavel
