#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/constants/Tables.h"

namespace quilmar::core::constants {

// Quest reward kinds.
class RewardConstants {
public:
    static constexpr int32_t ITEM = 0;
    static constexpr int32_t NEW_SKILL = 1;
    static constexpr int32_t UPDATE_SKILL = 2;
    static constexpr int32_t STAT = 3;
    static constexpr int32_t INFORMATION = 4;

    static constexpr std::array<std::string_view, 5> NAMES{"item", "new skill", "update skill", "stat",
                                                           "information"};

    RewardConstants() = delete;

    // The name of a reward kind, or an empty text outside 0..4.
    static constexpr std::string_view getName(int32_t kind) { return Tables::at(NAMES, kind); }
};

}  // namespace quilmar::core::constants
