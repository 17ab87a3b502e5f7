#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/constants/Tables.h"

namespace quilmar::core::constants {

// Bonus items: duration and the keys of the bonus kinds.
class BonusItemConstants {
public:
    static constexpr int32_t PERMANENT = -1;  // a bonus without time limit

    static constexpr std::string_view SKILL_BONUS = "skill";
    static constexpr std::string_view STAT_BONUS = "stat";
    static constexpr std::string_view OFFENSE_BONUS = "offense";
    static constexpr std::string_view DEFENSE_BONUS = "defense";
    static constexpr std::string_view MANA_BONUS = "mana";
    static constexpr std::string_view HITPOINTS_BONUS = "hitpoints";

    static constexpr std::array<std::string_view, 6> BONI{SKILL_BONUS, STAT_BONUS, OFFENSE_BONUS,
                                                          DEFENSE_BONUS, MANA_BONUS, HITPOINTS_BONUS};

    BonusItemConstants() = delete;

    // The key of bonus kind i, or an empty text outside the table.
    static constexpr std::string_view getBonus(int32_t i) { return Tables::at(BONI, i); }
};

}  // namespace quilmar::core::constants
