#pragma once

#include <cstdint>

namespace quilmar::core {

// The screen state of one map entry: the current projection and a copy of what
// was drawn last. A new state has every field 0 or false. The places are kept
// absolute; the relative ones are these minus the frame's screen origin.
struct ScreenCoords {
    int32_t absSx = 0;
    int32_t lastAbsSx = 0;
    int32_t absSy = 0;
    int32_t lastAbsSy = 0;
    int32_t absSz = 0;
    int32_t width = 0;
    int32_t lastWidth = 0;
    int32_t height = 0;
    int32_t lastHeight = 0;
    bool isSelected = false;
    bool lastSelected = false;
    // Bit 0 (1) marks an occluder, bit 1 (2) an occludee.
    int8_t occlusion = 0;
    int8_t lastOcclusion = 0;
};

}  // namespace quilmar::core
