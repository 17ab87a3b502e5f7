#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "kestavel/FrameBuffer.h"
#include "support/Pixels.h"

namespace testsupport {

// The words of a frame buffer without a surface (its own pixelBuffer).
inline uint32_t at(const zun::kestavel::FrameBuffer& fb, int32_t x, int32_t y) {
    return fb.pixelBuffer[static_cast<size_t>(y) * static_cast<size_t>(fb.width) + static_cast<size_t>(x)];
}
inline void put(zun::kestavel::FrameBuffer& fb, int32_t x, int32_t y, uint32_t v) {
    fb.pixelBuffer[static_cast<size_t>(y) * static_cast<size_t>(fb.width) + static_cast<size_t>(x)] = v;
}
inline void fill(zun::kestavel::FrameBuffer& fb, uint32_t v) { std::fill(fb.pixelBuffer.begin(), fb.pixelBuffer.end(), v); }

// The word at (x, y) of a frame buffer over an SDL surface.
inline uint32_t& word(zun::kestavel::FrameBuffer& fb, int x, int y) { return word(fb.sdlSurfacePtr, x, y); }

// 1.0 in the lighting's view factors (17.15 fixed point).
constexpr int32_t ONE = 32768;

}  // namespace testsupport
