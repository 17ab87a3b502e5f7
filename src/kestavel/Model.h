#pragma once

#include <cstdint>

namespace zun::kestavel {

// The sprite model. For now only its class-wide depth-word constants: bits
// 31..17 hold the depth (larger is nearer), bit 16 the in-shadow flag, bits
// 15..0 the packed normal.
class Model {
public:
    static constexpr uint32_t SHADOW_MASK = 0x10000u;
    static constexpr uint32_t NORMAL_MASK = 0xFFFFu;
    // The depth word of a pixel without depth.
    static constexpr uint32_t NO_DEPTH = 0x80000000u;
    static constexpr int32_t DEPTH_SHIFT = 17;
    // One depth-field step as a number; the triangle fillers scale sz by it and by 16.
    static constexpr float DEPTH_FACTOR = 131072.0f;
    static constexpr uint32_t DEPTH_MASK = 0xFFFE0000u;
    // A sprite at screen depth z moves its pixels' depth by z << 21.
    static constexpr int32_t FIXED_Z_SHIFT = 21;
    static constexpr int32_t FIXED_Z_FACTOR = 16;
    // What the renderer clears depth planes to.
    static constexpr uint32_t DEPTH_INIT = 0x84000000u;

    // The packed normal of (1, 1, 0), 0x1FBF: marks a depth-image pixel without
    // a normal of its own. Computed on first use.
    static uint32_t NO_NORMAL();
};

}  // namespace zun::kestavel
