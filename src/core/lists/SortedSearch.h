#pragma once

#include <cstdint>
#include <string>

#include "tools/Exception.h"

namespace quilmar::core::lists {

// The binary search and index checks shared by the sorted lists and arrays.
class SortedSearch {
public:
    SortedSearch() = delete;

    // The index of key among size ascending keys (keyAt(i) gives the i-th), or
    // -(insertion point) - 1 when it is absent; -1 for no keys.
    template <typename Key, typename KeyAt>
    static int32_t binarySearch(int32_t size, Key key, KeyAt keyAt) {
        int32_t lo = 0;
        int32_t hi = size - 1;
        while (lo <= hi) {
            int32_t mid = (lo + hi) >> 1;
            Key midKey = keyAt(mid);
            if (midKey < key) {
                lo = mid + 1;
            } else if (midKey > key) {
                hi = mid - 1;
            } else {
                return mid;
            }
        }
        return -lo - 1;
    }

    // Raises IndexOutOfBoundsException unless 0 <= index < size (or <= size when
    // inserting).
    static void checkIndex(int64_t index, int64_t size, bool inserting = false) {
        int64_t limit = inserting ? size + 1 : size;
        if (index < 0 || index >= limit) {
            throw zun::tools::IndexOutOfBoundsException("index " + std::to_string(index) + " out of range, size " +
                                                        std::to_string(size));
        }
    }
};

}  // namespace quilmar::core::lists
