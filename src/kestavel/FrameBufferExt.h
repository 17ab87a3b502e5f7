#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>

namespace zun::kestavel {

// Colour helpers of the surface-level drawing code.
class FrameBufferExt {
public:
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
