#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "core/lists/SortedKeyList.h"
#include "core/lists/TypeSortedInterface.h"
#include "tools/Logger.h"

namespace quilmar::core::lists {

// A growable array of shared objects, ascending by their signed 16-bit type, at
// most one object per type. Elements enter only through add(); the array
// operations (size, get, removeElementAt, iteration) serve reading. Every
// operation but iteration holds the list's own re-entrant lock.
template <typename T = TypeSortedInterface>
class TypeSortedList : public SortedKeyList<T, &TypeSortedInterface::getType> {
    static_assert(std::is_base_of_v<TypeSortedInterface, T>, "elements must be TypeSortedInterface");

public:
    using Element = typename SortedKeyList<T, &TypeSortedInterface::getType>::Element;

    // Inserts element in type order and answers true; an element of the same
    // type is replaced in place, with a WARNING naming the list's class, and the
    // answer is false. A null element changes nothing and answers false.
    bool add(Element element) {
        if (!element) return false;
        int16_t type = element->getType();
        if (this->put(std::move(element))) return true;
        zun::tools::Logger::println(getClassName() + ".add: Type bereits in Liste -> update: " + std::to_string(type),
                                    zun::tools::Logger::WARNING);
        return false;
    }

    // Removes the element with type's type, whichever object it is.
    bool remove(const TypeSortedInterface& type) { return this->removeKey(type.getType()); }

    bool contains(const TypeSortedInterface& type) const { return this->containsKey(type.getType()); }

    // The element of that type, or null.
    Element getByType(int16_t type) const { return this->find(type); }

    // The class name in dotted form, used in the duplicate warning; subclasses
    // answer their own.
    virtual std::string getClassName() const { return "quilmar.core.lists.TypeSortedList"; }
};

}  // namespace quilmar::core::lists
