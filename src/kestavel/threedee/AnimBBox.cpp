/*
 * Keeps a process-wide vector of skinned-mesh bounding boxes, sorted by the key (fatherID, meshID,
 * anim, frame, fitFactor). A caller first runs binarySearch. A hit's index goes to getBoundingBox,
 * and a miss r gives the insertion index -(r + 1) for insertAt. The fit factor is rounded to an
 * integer once, both when stored and when searched, so floats that round alike share an entry.
 * Because compareTo reports the given key against the entry's, and the search moves left when the
 * given key is larger, larger keys sit first and the order is descending.
 */
#include "kestavel/threedee/AnimBBox.h"

#include <algorithm>
#include <cstddef>

#include "tools/Convert.h"

namespace zun::kestavel::threedee {

AnimBBox::AnimBBox(int32_t fatherID, int32_t meshID, int8_t anim, int16_t frame, float fitFactor, const Box& bBox)
    : fatherID(fatherID), meshID(meshID), anim(anim), frame(frame), fitFactor(round(fitFactor)), bBox(bBox) {}

int32_t AnimBBox::round(float value) {
    // For 0.12345f: 0.12345… × 10000 + 0.5 ≈ 1235.00003, which truncates to 1235.
    return zun::tools::Convert::toInt(static_cast<double>(value) * FIT_ROUNDING_FACTOR + 0.5);
}

namespace {
// The int8 and int16 fields are promoted to int32 before they reach this comparison.
int32_t compareField(int32_t given, int32_t own) { return given > own ? 1 : (given < own ? -1 : 0); }
}  // namespace

// Fields are compared in key order, and the first one that differs decides the result.
int32_t AnimBBox::compareTo(int32_t fid, int32_t mid, int8_t a, int16_t f, int32_t fit) const {
    if (int32_t c = compareField(fid, fatherID)) return c;
    if (int32_t c = compareField(mid, meshID)) return c;
    if (int32_t c = compareField(a, anim)) return c;
    if (int32_t c = compareField(f, frame)) return c;
    return compareField(fit, fitFactor);
}

std::vector<AnimBBox>& AnimBBox::array() {
    static std::vector<AnimBBox> cache;
    return cache;
}

int32_t AnimBBox::binarySearch(int32_t fatherID, int32_t meshID, int8_t anim, int16_t frame, float fitFactor) {
    // The float is rounded once here, so every probe compares integers.
    const int32_t fit = round(fitFactor);
    const std::vector<AnimBBox>& cache = array();
    int32_t lo = 0;
    int32_t hi = static_cast<int32_t>(cache.size()) - 1;
    while (lo <= hi) {
        const int32_t mid = (lo + hi) >> 1;
        // The array is descending: a larger key lies before mid.
        const int32_t c = cache[static_cast<size_t>(mid)].compareTo(fatherID, meshID, anim, frame, fit);
        if (c < 0) {
            lo = mid + 1;
        } else if (c > 0) {
            hi = mid - 1;
        } else {
            return mid;
        }
    }
    // On an empty cache lo stays 0, so the result is -1, and the insertion point is 0.
    return -(lo + 1);
}

// at() throws std::out_of_range for an index outside the cache; a negative index converts to a
// huge size_t, which is also out of range.
const AnimBBox::Box& AnimBBox::getBoundingBox(int32_t index) { return array().at(static_cast<size_t>(index)).bBox; }

void AnimBBox::insertAt(int32_t index, const AnimBBox& entry) {
    std::vector<AnimBBox>& cache = array();
    // A negative index clamps to 0 and a too-large one to the end, so a raw negative search result
    // must first be turned into -(r + 1).
    const size_t at = index < 0 ? 0 : std::min(static_cast<size_t>(index), cache.size());
    cache.insert(cache.begin() + static_cast<std::ptrdiff_t>(at), entry);
}

int32_t AnimBBox::size() { return static_cast<int32_t>(array().size()); }

void AnimBBox::resetForTests() { array().clear(); }

}  // namespace zun::kestavel::threedee
