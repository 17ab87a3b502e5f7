#include "core/constants/HitPointsConstants.h"

#include "tools/Convert.h"

namespace quilmar::core::constants {

namespace {

int32_t nearestShare(int32_t total, float weight) {
    const float share = static_cast<float>(total) * weight + 0.5f;
    return zun::tools::Convert::toInt(share);
}

}  // namespace

int32_t HitPointsConstants::getRegionMaxHitPoints(int32_t total, int32_t region) {
    if (region == ALL) return total;
    if (!Tables::contains(WEIGHTS, region)) return 0;
    const auto i = static_cast<size_t>(region);
    const int32_t upTo = nearestShare(total, WEIGHTS[i]);
    if (i == 0) return upTo;
    // Both terms carry the sign of total, so the difference cannot overflow.
    return upTo - nearestShare(total, WEIGHTS[i - 1]);
}

}  // namespace quilmar::core::constants
