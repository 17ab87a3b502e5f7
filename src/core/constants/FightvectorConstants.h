#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/constants/Tables.h"

namespace quilmar::core::constants {

// Damage kinds; a fight vector holds one value per kind in this order.
// A kind from the server reaches the tables only through the get* accessors.
class FightvectorConstants {
public:
    static constexpr int32_t PUNCTURE = 0;
    static constexpr int32_t CRUSH = 1;
    static constexpr int32_t SLASH = 2;
    static constexpr int32_t FIRE = 3;
    static constexpr int32_t ICE = 4;
    static constexpr int32_t SHOCK = 5;
    static constexpr int32_t ACID = 6;
    static constexpr int32_t POISON = 7;
    static constexpr int32_t SIZE = 8;

    static constexpr std::array<std::string_view, SIZE> NAMES{"Puncture", "Crush", "Slash", "Fire",
                                                              "Ice",      "Shock", "Acid",  "Poison"};
    // Type-file keys; kind 1 is spelled "crash" in them.
    static constexpr std::array<std::string_view, SIZE> OFFENSE_NAMES{
        "offence_puncture", "offence_crash", "offence_slash", "offence_fire",
        "offence_ice",      "offence_shock", "offence_acid",  "offence_poison"};
    static constexpr std::array<std::string_view, SIZE> DEFENSE_NAMES{
        "defense_puncture", "defense_crash", "defense_slash", "defense_fire",
        "defense_ice",      "defense_shock", "defense_acid",  "defense_poison"};

    FightvectorConstants() = delete;

    static constexpr std::string_view getName(int32_t kind) { return Tables::at(NAMES, kind); }
    static constexpr std::string_view getOffenseName(int32_t kind) { return Tables::at(OFFENSE_NAMES, kind); }
    static constexpr std::string_view getDefenseName(int32_t kind) { return Tables::at(DEFENSE_NAMES, kind); }
};

}  // namespace quilmar::core::constants
