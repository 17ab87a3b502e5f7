#pragma once

#include <cstdint>

namespace zun::kestavel {

// One sprite frame's coverage and depth range in 16 x 16-pixel blocks. For now
// only the block counts that the planes size their grids with.
class OcclusionData {
public:
    // The number of 16-pixel blocks that cover that many pixels (0 for 0 or less).
    static int32_t calcWidth(int32_t width);
    static int32_t calcHeight(int32_t height);
};

}  // namespace zun::kestavel
