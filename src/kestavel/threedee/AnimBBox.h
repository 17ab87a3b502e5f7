#pragma once

#include <cstdint>
#include <vector>

#include "core/anim/Frame.h"

namespace zun::kestavel::threedee {

// One cached box of a mesh skinned by a skeleton in one pose, and the
// class-wide cache of them: kept sorted in descending key order (fatherID,
// meshID, anim, frame, fitFactor), so a lookup is a binary search. The cache
// only grows and lives for the whole process.
class AnimBBox {
public:
    using Box = quilmar::core::anim::Frame::Box;

    static constexpr int32_t FIT_ROUNDING_FACTOR = 10000;

    // Stores round(fitFactor).
    AnimBBox(int32_t fatherID, int32_t meshID, int8_t anim, int16_t frame, float fitFactor, const Box& bBox);

    // (value × 10000 + 0.5) truncated toward zero in double precision; out of
    // range saturates, NaN gives 0.
    static int32_t round(float value);
    // Compares the given key with this entry field by field: 1 when the given
    // value is larger at the first difference, -1 when smaller, 0 when equal.
    int32_t compareTo(int32_t fatherID, int32_t meshID, int8_t anim, int16_t frame, int32_t fitFactor) const;

    // The index of the entry of the key, or -(insertion point + 1).
    static int32_t binarySearch(int32_t fatherID, int32_t meshID, int8_t anim, int16_t frame, float fitFactor);
    // The box of the entry at index, which a search has returned.
    static const Box& getBoundingBox(int32_t index);
    // Puts entry at index, shifting the later entries up.
    static void insertAt(int32_t index, const AnimBBox& entry);
    static int32_t size();
    // Empties the cache (for tests).
    static void resetForTests();

    int32_t fatherID;
    int32_t meshID;
    int8_t anim;
    int16_t frame;
    int32_t fitFactor;
    Box bBox;

private:
    static std::vector<AnimBBox>& array();
};

}  // namespace zun::kestavel::threedee
