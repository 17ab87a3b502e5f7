#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/lists/IDSortedInterface.h"
#include "core/lists/SortedSearch.h"
#include "tools/Logger.h"

namespace quilmar::core::lists {

// A small sorted set of signed numbers that carries its own 64-bit id. The
// array is packed (exactly as long as the number of values), ascending and
// without duplicates; every change builds a new array. No lock.
template <typename V>
class SortedValueArray : public IDSortedInterface {
public:
    explicit SortedValueArray(int64_t id) : id(id) {}

    int64_t getID() const override { return id; }
    int32_t size() const { return static_cast<int32_t>(array.size()); }
    // Raises IndexOutOfBoundsException for an index outside 0 .. size - 1.
    V get(int32_t index) const {
        SortedSearch::checkIndex(index, size());
        return array[static_cast<size_t>(index)];
    }

    // The index of key, or -(insertion point) - 1.
    int32_t binarySearch(V key) const {
        return SortedSearch::binarySearch(size(), key, [this](int32_t i) { return array[static_cast<size_t>(i)]; });
    }

    // Inserts value in order; a value already present is refused with a WARNING.
    void add(V value) {
        int32_t index = binarySearch(value);
        if (index >= 0) {
            zun::tools::Logger::println(std::string(valueName()) + ", " + std::to_string(value) + ", bereits vorhanden.",
                                        zun::tools::Logger::WARNING);
            return;
        }
        insertModelEntryAt(-index - 1, value);
    }

    // A new array one longer with value at index; the order is not checked.
    // Raises IndexOutOfBoundsException unless 0 <= index <= size.
    void insertModelEntryAt(int32_t index, V value) {
        SortedSearch::checkIndex(index, size(), true);
        std::vector<V> grown(array.size() + 1);
        size_t at = static_cast<size_t>(index);
        std::copy(array.begin(), array.begin() + index, grown.begin());
        grown[at] = value;
        std::copy(array.begin() + index, array.end(), grown.begin() + index + 1);
        array = std::move(grown);
    }

    // A new array one shorter without the value at index. Raises
    // IndexOutOfBoundsException for an index outside 0 .. size - 1.
    void removeAt(int32_t index) {
        SortedSearch::checkIndex(index, size());
        std::vector<V> shrunk(array.size() - 1);
        std::copy(array.begin(), array.begin() + index, shrunk.begin());
        std::copy(array.begin() + index + 1, array.end(), shrunk.begin() + index);
        array = std::move(shrunk);
    }

    bool contains(V value) const { return binarySearch(value) >= 0; }

protected:
    // "Short" or "Int", the first word of the duplicate warning.
    virtual const char* valueName() const = 0;

    std::vector<V> array;

private:
    int64_t id;
};

}  // namespace quilmar::core::lists
