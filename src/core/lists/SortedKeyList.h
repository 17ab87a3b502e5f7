#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/lists/SortedSearch.h"

namespace quilmar::core::lists {

// The storage behind IDSortedList and TypeSortedList: a growable array of
// shared objects, ascending by the key that keyOf (a const member function of
// the elements' interface) gives, at most one object per key. Every operation
// but iteration holds the list's own re-entrant lock.
template <typename T, auto keyOf>
class SortedKeyList {
public:
    using Element = std::shared_ptr<T>;
    using Key = std::remove_cvref_t<std::invoke_result_t<decltype(keyOf), const T&>>;
    using const_iterator = typename std::vector<Element>::const_iterator;

    SortedKeyList() = default;
    SortedKeyList(const SortedKeyList& other) : elements(other.snapshot()) {}
    SortedKeyList& operator=(const SortedKeyList& other) {
        if (this != &other) {
            std::vector<Element> copied = other.snapshot();
            Guard guard(lock);
            elements = std::move(copied);
        }
        return *this;
    }
    virtual ~SortedKeyList() = default;

    // The index of key, or -(insertion point) - 1.
    int32_t binarySearch(Key key) const {
        Guard guard(lock);
        return SortedSearch::binarySearch(size(), key, [this](int32_t i) {
            return std::invoke(keyOf, *elements[static_cast<size_t>(i)]);
        });
    }

    int32_t size() const {
        Guard guard(lock);
        return static_cast<int32_t>(elements.size());
    }
    bool isEmpty() const { return size() == 0; }
    // Raise IndexOutOfBoundsException for an index outside 0 .. size - 1.
    Element get(int32_t index) const {
        Guard guard(lock);
        SortedSearch::checkIndex(index, size());
        return elements[static_cast<size_t>(index)];
    }
    Element elementAt(int32_t index) const { return get(index); }
    Element removeElementAt(int32_t index) {
        Guard guard(lock);
        SortedSearch::checkIndex(index, size());
        Element removed = std::move(elements[static_cast<size_t>(index)]);
        elements.erase(elements.begin() + index);
        return removed;
    }
    void clear() {
        Guard guard(lock);
        elements.clear();
    }
    // A copy of the elements in order, taken under the lock.
    std::vector<Element> snapshot() const {
        Guard guard(lock);
        return elements;
    }
    // Iteration reads the elements in place; the list must not change meanwhile.
    const_iterator begin() const { return elements.begin(); }
    const_iterator end() const { return elements.end(); }

protected:
    // Inserts item (not null) in key order and answers true; an element with
    // the same key is replaced in place by item and the answer is false.
    bool put(Element item) {
        Guard guard(lock);
        int32_t index = binarySearch(std::invoke(keyOf, *item));
        if (index >= 0) {
            elements[static_cast<size_t>(index)] = std::move(item);
            return false;
        }
        elements.insert(elements.begin() + (-index - 1), std::move(item));
        return true;
    }

    // Removes the element with that key; false when there is none.
    bool removeKey(Key key) {
        Guard guard(lock);
        int32_t index = binarySearch(key);
        if (index < 0) return false;
        elements.erase(elements.begin() + index);
        return true;
    }

    bool containsKey(Key key) const { return binarySearch(key) >= 0; }

    // The element with that key, or null.
    Element find(Key key) const {
        Guard guard(lock);
        int32_t index = binarySearch(key);
        return index < 0 ? nullptr : elements[static_cast<size_t>(index)];
    }

private:
    using Guard = std::lock_guard<std::recursive_mutex>;

    std::vector<Element> elements;
    mutable std::recursive_mutex lock;
};

}  // namespace quilmar::core::lists
