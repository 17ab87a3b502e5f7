#pragma once

#include <cstdint>

#include "core/lists/TypeSortedList.h"
#include "core/util/IdentifyHelper.h"

namespace quilmar::core::interfaces {
class PlayerInterface;
}

namespace zun::kestavel {

// The identify rules of "identifyentries.ini" by item type, read on first use.
class IdentifyEntries {
public:
    using Rules = quilmar::core::lists::TypeSortedList<quilmar::core::util::IdentifyHelper>;

    IdentifyEntries() = delete;

    static const Rules& getEntries();
    // An identify rule exists for the item type.
    static bool contains(int16_t type);
    // The player has every skill of the type's rule at its minimum level;
    // false when there is no rule.
    static bool check(const quilmar::core::interfaces::PlayerInterface& player, int16_t type);

    // Forgets the table (tests only).
    static void resetForTests();
};

}  // namespace zun::kestavel
