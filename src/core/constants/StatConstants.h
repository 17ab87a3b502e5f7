/*
 * Numbers six stats from 0 to 5 and keeps four parallel name tables indexed by those numbers.
 * Every accessor reads through Tables::at, so a number outside 0..5 yields an empty view instead
 * of an out-of-range read.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/constants/Tables.h"

namespace quilmar::core::constants {

// Stats and their tables; the base of the engine's stat.
// A stat number from the server reaches the tables only through the get* accessors.
class StatConstants {
public:
    static constexpr int32_t STRENGTH = 0;
    static constexpr int32_t AGILITY = 1;
    static constexpr int32_t DEXTERITY = 2;
    static constexpr int32_t CONSTITUTION = 3;
    static constexpr int32_t INTUITION = 4;
    static constexpr int32_t WILLPOWER = 5;
    // NUMBER_OF_STATS sets the size of every table below. A new stat needs an entry in each table,
    // or the missing slots stay as empty views; too many entries fail to compile.
    static constexpr int32_t NUMBER_OF_STATS = 6;

    static constexpr int32_t HITPOINTS_FACTOR = 300;
    static constexpr int32_t MANA_FACTOR = 10;

    static constexpr std::array<std::string_view, NUMBER_OF_STATS> STP_NAMES{
        "strength", "agility", "dexterity", "constitution", "intuition", "willpower"};
    static constexpr std::array<std::string_view, NUMBER_OF_STATS> GRAD_NAMES{
        "strength_grad", "agility_grad", "dexterity_grad", "constitution_grad", "intuition_grad", "willpower_grad"};
    static constexpr std::array<std::string_view, NUMBER_OF_STATS> STAT_NAMES{
        "Strength", "Agility", "Dexterity", "Constitution", "Intuition", "Will power"};
    static constexpr std::array<std::string_view, NUMBER_OF_STATS> STAT_SHORT_NAMES{"STR", "AGL", "DEX",
                                                                                    "CON", "INT", "WLP"};

    // getStpName(6) and getStpName(-1) both return an empty view, because Tables::contains rejects
    // negative numbers and numbers at or past the table size.
    static constexpr std::string_view getStpName(int32_t stat) { return Tables::at(STP_NAMES, stat); }
    static constexpr std::string_view getGradName(int32_t stat) { return Tables::at(GRAD_NAMES, stat); }
    static constexpr std::string_view getStatName(int32_t stat) { return Tables::at(STAT_NAMES, stat); }
    static constexpr std::string_view getStatShortName(int32_t stat) { return Tables::at(STAT_SHORT_NAMES, stat); }
};

}  // namespace quilmar::core::constants
