#pragma once

#include <cstdint>
#include <memory>

#include "core/lists/TypeSortedList.h"
#include "core/util/UseHelper.h"
#include "tools/Filter.h"

namespace zun::kestavel {

// The use rules (recipes) of "useentries.ini", read on first use.
class UseEntries {
public:
    using Rules = quilmar::core::lists::TypeSortedList<quilmar::core::util::UseHelper>;

    UseEntries() = delete;

    static const zun::tools::Filter& INI_FILTER();
    static const Rules& getEntries();
    // Every rule, in table order, that needs the item type as an ingredient.
    static std::shared_ptr<Rules> getProductByIngredient(int16_t type);

    // Forgets the table (tests only).
    static void resetForTests();
};

}  // namespace zun::kestavel
