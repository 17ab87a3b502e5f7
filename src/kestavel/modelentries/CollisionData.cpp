/*
 * A floor element that stores its three heights and a flavour counter. The counter grows by one
 * per increaseFlavour and decays on each read by a right shift that depends on the time since the
 * previous read.
 */
#include "kestavel/modelentries/CollisionData.h"

#include <limits>

namespace zun::kestavel::modelentries {

CollisionData::CollisionData(int32_t y, int32_t avgHeight, int32_t height) : y(y), avgHeight(avgHeight), height(height) {}

void CollisionData::increaseFlavour() {
    // Saturates at INT32_MAX, so the increment never overflows the signed counter.
    if (flavour != std::numeric_limits<int32_t>::max()) ++flavour;
}

int32_t CollisionData::getFlavour(int32_t now) {
    // The difference wraps in unsigned arithmetic; only its low five bits count.
    uint32_t shift = (static_cast<uint32_t>(now) - static_cast<uint32_t>(zaehler)) & 31u;
    // Example: flavour 8, zaehler 10, now 12 gives a shift of 2 and a result of 2. A gap of
    // exactly 32 gives a shift of 0, so the counter is left unchanged.
    flavour >>= shift;
    zaehler = now;
    return flavour;
}

std::string CollisionData::toString() const {
    return "y: " + std::to_string(y) + ", avgHeight: " + std::to_string(avgHeight) +
           ", height: " + std::to_string(height);
}

}  // namespace zun::kestavel::modelentries
