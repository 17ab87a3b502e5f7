/*
 * Stores and reads hit points per body region, refusing region numbers outside the array, and
 * totals them all.
 */
#include "kestavel/HitPoints.h"

#include <string>

#include "tools/Convert.h"
#include "tools/Logger.h"

namespace zun::kestavel {

void HitPoints::setHitPoints(int32_t region, int32_t hp) {
    // A setter with a bad region logs a warning, while the getter below just returns 0.
    if (region < 0 || region >= Regions::REGIONS) {
        zun::tools::Logger::println("setHitPoints: no body region " + std::to_string(region),
                                    zun::tools::Logger::WARNING);
        return;
    }
    hitPoints[static_cast<size_t>(region)] = hp;
}

int32_t HitPoints::getHitPoints(int32_t region) const {
    if (region < 0 || region >= Regions::REGIONS) return 0;
    return hitPoints[static_cast<size_t>(region)];
}

int32_t HitPoints::getHitPoints() const {
    // Summing in 64 bits keeps six values near INT32_MAX from overflowing before clampToInt brings
    // the total back to 32 bits.
    int64_t sum = 0;
    for (int32_t hp : hitPoints) sum += hp;
    return zun::tools::Convert::clampToInt(sum);
}

}  // namespace zun::kestavel
