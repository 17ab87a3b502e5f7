#pragma once

#include <array>
#include <cstdint>

#include "core/constants/HitPointsConstants.h"

namespace zun::kestavel {

// Hit points per body region (HitPointsConstants HEAD 0 .. RIGHT_LEG 5), all 0 at first.
class HitPoints {
public:
    using Regions = quilmar::core::constants::HitPointsConstants;

    // A region outside 0..5 is logged and ignored.
    void setHitPoints(int32_t region, int32_t hp);
    // 0 for a region outside 0..5.
    int32_t getHitPoints(int32_t region) const;
    // The sum of the six regions, saturated to 32 bits.
    int32_t getHitPoints() const;

private:
    std::array<int32_t, Regions::REGIONS> hitPoints{};
};

}  // namespace zun::kestavel
