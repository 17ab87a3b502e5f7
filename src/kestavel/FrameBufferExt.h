#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace zun::kestavel {

// Colour and clipping helpers of the surface-level drawing code.
class FrameBufferExt {
public:
    // A pixel rectangle, right and bottom exclusive: the one clipper of the
    // blits, fills and copies. Cutting computes in 64 bits, so no sum of a
    // position and a size overflows.
    struct Area {
        int32_t x0 = 0;
        int32_t y0 = 0;
        int32_t x1 = 0;
        int32_t y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
        int32_t w() const { return x1 - x0; }
        int32_t h() const { return y1 - y0; }

        // The surface's clip rectangle cut to the surface.
        static Area clipOf(const SDL_Surface* s) {
            const SDL_Rect& c = s->clip_rect;
            return {std::max<int32_t>(0, c.x), std::max<int32_t>(0, c.y), std::min<int32_t>(s->w, c.x + c.w),
                    std::min<int32_t>(s->h, c.y + c.h)};
        }
        // The rectangle (x, y, w, h) cut to this area. Only an empty cut could
        // lie outside the area: it is the empty area at the area's corner.
        Area cut(int64_t x, int64_t y, int64_t w, int64_t h) const {
            const int64_t left = std::max<int64_t>(x0, x), top = std::max<int64_t>(y0, y);
            const int64_t right = std::min<int64_t>(x1, x + w), bottom = std::min<int64_t>(y1, y + h);
            if (right <= left || bottom <= top) return {x0, y0, x0, y0};
            return {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
                    static_cast<int32_t>(bottom)};
        }
    };

    // The 50 % mix of the tinted blits: blue the exact floor average, red and
    // green drop their lowest bits before adding; alpha of pixel1. Same result
    // as FrameBuffer::blendRGBs.
    static constexpr uint32_t blendRGBs(uint32_t pixel1, uint32_t pixel2) {
        return (((pixel1 & 0xFEFEFFu) + (pixel2 & 0xFEFEFFu)) >> 1) | (pixel1 & 0xFF000000u);
    }

    // Row y of a 32-bit surface whose pixels are reachable (locked where SDL asks for it).
    static uint32_t* rowOf(SDL_Surface* s, int32_t y) {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
    }

    // Whether the depth-tested run-length blits take their AVX2 kernels: where
    // the processor has AVX2, unless switched off (tests and benchmarks compare
    // both forms). Their output is the same.
    static bool depthBlitAVX2() { return avx2Wanted() && cpuHasAVX2(); }
    static void setDepthBlitAVX2(bool on) { avx2Wanted() = on; }
    // The same choice for the x-ray blend of the planes.
    static bool planeAVX2() { return planeAVX2Wanted() && cpuHasAVX2(); }
    static void setPlaneAVX2(bool on) { planeAVX2Wanted() = on; }
    // Whether FrameBuffer::copyBlend mixes the x-ray window on the way (else it copies,
    // then blends; benchmarks compare both). The words are the same.
    static bool foldedBlend() { return foldedBlendWanted(); }
    static void setFoldedBlend(bool on) { foldedBlendWanted() = on; }

private:
    static bool& avx2Wanted() {
        static bool on = true;
        return on;
    }
    static bool& planeAVX2Wanted() {
        static bool on = true;
        return on;
    }
    static bool& foldedBlendWanted() {
        static bool on = true;
        return on;
    }
    static bool cpuHasAVX2() {
#if defined(__x86_64__) || defined(__i386__)
        static const bool has = [] {
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx2") != 0;
        }();
        return has;
#else
        return false;
#endif
    }
};

}  // namespace zun::kestavel
