#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "core/lists/SortedSearch.h"
#include "core/lists/TypeSortedInterface.h"
#include "tools/Logger.h"

namespace quilmar::core::lists {

// A growable array of shared objects, ascending by their signed 16-bit type, at
// most one object per type. Elements enter only through add(); the array
// operations (size, get, removeElementAt, iteration) serve reading. Every
// operation but iteration holds the list's own re-entrant lock.
template <typename T = TypeSortedInterface>
class TypeSortedList {
    static_assert(std::is_base_of_v<TypeSortedInterface, T>, "elements must be TypeSortedInterface");

public:
    using Element = std::shared_ptr<T>;
    using const_iterator = typename std::vector<Element>::const_iterator;

    TypeSortedList() = default;
    TypeSortedList(const TypeSortedList& other) : elements(other.snapshot()) {}
    TypeSortedList& operator=(const TypeSortedList& other) {
        if (this != &other) {
            std::vector<Element> copied = other.snapshot();
            Guard guard(lock);
            elements = std::move(copied);
        }
        return *this;
    }
    virtual ~TypeSortedList() = default;

    // Inserts element in type order and answers true; an element of the same
    // type is replaced in place, with a WARNING naming the list's class, and the
    // answer is false. A null element changes nothing and answers false.
    bool add(Element element) {
        if (!element) return false;
        Guard guard(lock);
        int16_t type = element->getType();
        int32_t index = binarySearch(type);
        if (index >= 0) {
            elements[static_cast<size_t>(index)] = std::move(element);
            zun::tools::Logger::println(getClassName() + ".add: Type bereits in Liste -> update: " + std::to_string(type),
                                        zun::tools::Logger::WARNING);
            return false;
        }
        elements.insert(elements.begin() + (-index - 1), std::move(element));
        return true;
    }

    // Removes the element with type's type, whichever object it is.
    bool remove(const TypeSortedInterface& type) {
        Guard guard(lock);
        int32_t index = binarySearch(type.getType());
        if (index < 0) return false;
        elements.erase(elements.begin() + index);
        return true;
    }

    bool contains(const TypeSortedInterface& type) const {
        Guard guard(lock);
        return binarySearch(type.getType()) >= 0;
    }

    // The element of that type, or null.
    Element getByType(int16_t type) const {
        Guard guard(lock);
        int32_t index = binarySearch(type);
        return index < 0 ? nullptr : elements[static_cast<size_t>(index)];
    }

    // The index of key, or -(insertion point) - 1.
    int32_t binarySearch(int16_t key) const {
        Guard guard(lock);
        return SortedSearch::binarySearch(size(), key,
                                          [this](int32_t i) { return elements[static_cast<size_t>(i)]->getType(); });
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

    // The class name in dotted form, used in the duplicate warning; subclasses
    // answer their own.
    virtual std::string getClassName() const { return "quilmar.core.lists.TypeSortedList"; }

private:
    using Guard = std::lock_guard<std::recursive_mutex>;

    std::vector<Element> elements;
    mutable std::recursive_mutex lock;
};

}  // namespace quilmar::core::lists
