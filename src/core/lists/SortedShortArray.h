#pragma once

#include <cstdint>
#include <vector>

#include "core/lists/SortedValueArray.h"

namespace quilmar::core::lists {

// A sorted set of 16-bit values with an id: the group ids of map entries and
// particle effects, a player's finished quests.
class SortedShortArray : public SortedValueArray<int16_t> {
public:
    explicit SortedShortArray(int64_t id) : SortedValueArray(id) {}

    // The internal array itself; callers read it and never change it.
    const std::vector<int16_t>& values() const { return array; }

protected:
    const char* valueName() const override { return "Short"; }
};

}  // namespace quilmar::core::lists
