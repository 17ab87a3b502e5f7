#pragma once

#include <cstdint>
#include <limits>

#include "core/lists/TypeSortedInterface.h"

namespace quilmar::core::quests {

// A player's kill counter for one monster type, kept by type.
class QuestMonsterHelper : public lists::TypeSortedInterface {
public:
    explicit QuestMonsterHelper(int16_t type, int16_t menge = 0) : type(type), menge(menge) {}

    int16_t getType() const override { return type; }
    int16_t getMenge() const { return menge; }
    // Counts one more kill; the count stops at the largest 16-bit value instead of wrapping.
    void increase() {
        if (menge < std::numeric_limits<int16_t>::max()) ++menge;
    }

private:
    int16_t type;
    int16_t menge;
};

}  // namespace quilmar::core::quests
