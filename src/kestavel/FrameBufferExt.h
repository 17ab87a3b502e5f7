#pragma once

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
};

}  // namespace zun::kestavel
