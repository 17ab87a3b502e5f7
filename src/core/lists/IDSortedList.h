#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "core/lists/IDSortedInterface.h"
#include "core/lists/SortedKeyList.h"
#include "tools/Logger.h"

namespace quilmar::core::lists {

// A growable array of shared objects, ascending by their signed 64-bit id, at
// most one object per id. Elements enter only through add(); the array
// operations (size, get, removeElementAt, iteration) serve reading. Every
// operation but dumpList and iteration holds the list's own re-entrant lock.
template <typename T = IDSortedInterface>
class IDSortedList : public SortedKeyList<T, &IDSortedInterface::getID> {
    static_assert(std::is_base_of_v<IDSortedInterface, T>, "elements must be IDSortedInterface");

public:
    using Element = typename SortedKeyList<T, &IDSortedInterface::getID>::Element;

    // Inserts item in id order and answers true; an element with the same id is
    // replaced in place by item, with a WARNING, and the answer is false. A null
    // item changes nothing and answers false.
    bool add(Element item) {
        if (!item) return false;
        if (this->put(std::move(item))) return true;
        zun::tools::Logger::println("IDSortedList.add: Item bereits in Liste -> update ", zun::tools::Logger::WARNING);
        return false;
    }

    // Removes the element with item's id, whichever object it is.
    bool remove(const IDSortedInterface& item) { return this->removeKey(item.getID()); }

    // The element with that id, or null after a WARNING.
    Element getByID(int64_t id) const {
        Element found = this->find(id);
        if (!found) zun::tools::Logger::println("item nicht in liste ", zun::tools::Logger::WARNING);
        return found;
    }

    bool contains(const IDSortedInterface& item) const { return contains(item.getID()); }
    bool contains(int64_t id) const { return this->containsKey(id); }

    // One INFO line "element <index> <id>" per element; a debug aid.
    void dumpList() const {
        size_t i = 0;
        for (const Element& element : *this) {
            zun::tools::Logger::println("element " + std::to_string(i++) + " " + std::to_string(element->getID()));
        }
    }
};

}  // namespace quilmar::core::lists
