#pragma once

#include <cstdint>
#include <vector>

#include "core/lists/SortedValueArray.h"

namespace quilmar::core::lists {

// A sorted set of 32-bit values with an id.
class SortedIntArray : public SortedValueArray<int32_t> {
public:
    explicit SortedIntArray(int64_t id) : SortedValueArray(id) {}

    // The internal array itself; callers read it and never change it.
    const std::vector<int32_t>& getArray() const { return array; }
    // Replaces the array by an empty one.
    void clear() { array = std::vector<int32_t>(); }

protected:
    const char* valueName() const override { return "Int"; }
};

}  // namespace quilmar::core::lists
