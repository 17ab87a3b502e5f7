#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "core/lists/IDSortedInterface.h"
#include "core/lists/SortedSearch.h"
#include "tools/Logger.h"

namespace quilmar::core::lists {

// A growable array of shared objects, ascending by their signed 64-bit id, at
// most one object per id. Elements enter only through add(); the array
// operations (size, get, removeElementAt, iteration) serve reading. Every
// operation but dumpList and iteration holds the list's own re-entrant lock.
template <typename T = IDSortedInterface>
class IDSortedList {
    static_assert(std::is_base_of_v<IDSortedInterface, T>, "elements must be IDSortedInterface");

public:
    using Element = std::shared_ptr<T>;
    using const_iterator = typename std::vector<Element>::const_iterator;

    IDSortedList() = default;
    IDSortedList(const IDSortedList& other) : elements(other.snapshot()) {}
    IDSortedList& operator=(const IDSortedList& other) {
        if (this != &other) {
            std::vector<Element> copied = other.snapshot();
            Guard guard(lock);
            elements = std::move(copied);
        }
        return *this;
    }
    virtual ~IDSortedList() = default;

    // Inserts item in id order and answers true; an element with the same id is
    // replaced in place by item, with a WARNING, and the answer is false. A null
    // item changes nothing and answers false.
    bool add(Element item) {
        if (!item) return false;
        Guard guard(lock);
        int32_t index = binarySearch(item->getID());
        if (index >= 0) {
            elements[static_cast<size_t>(index)] = std::move(item);
            zun::tools::Logger::println("IDSortedList.add: Item bereits in Liste -> update ", zun::tools::Logger::WARNING);
            return false;
        }
        elements.insert(elements.begin() + (-index - 1), std::move(item));
        return true;
    }

    // Removes the element with item's id, whichever object it is.
    bool remove(const IDSortedInterface& item) {
        Guard guard(lock);
        int32_t index = binarySearch(item.getID());
        if (index < 0) return false;
        elements.erase(elements.begin() + index);
        return true;
    }

    // The element with that id, or null after a WARNING.
    Element getByID(int64_t id) const {
        Guard guard(lock);
        int32_t index = binarySearch(id);
        if (index < 0) {
            zun::tools::Logger::println("item nicht in liste ", zun::tools::Logger::WARNING);
            return nullptr;
        }
        return elements[static_cast<size_t>(index)];
    }

    bool contains(const IDSortedInterface& item) const { return contains(item.getID()); }
    bool contains(int64_t id) const {
        Guard guard(lock);
        return binarySearch(id) >= 0;
    }

    // The index of key, or -(insertion point) - 1.
    int32_t binarySearch(int64_t key) const {
        Guard guard(lock);
        return SortedSearch::binarySearch(size(), key,
                                          [this](int32_t i) { return elements[static_cast<size_t>(i)]->getID(); });
    }

    // One INFO line "element <index> <id>" per element; a debug aid.
    void dumpList() const {
        for (size_t i = 0; i < elements.size(); ++i) {
            zun::tools::Logger::println("element " + std::to_string(i) + " " + std::to_string(elements[i]->getID()));
        }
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

private:
    using Guard = std::lock_guard<std::recursive_mutex>;

    std::vector<Element> elements;
    mutable std::recursive_mutex lock;
};

}  // namespace quilmar::core::lists
