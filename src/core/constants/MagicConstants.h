#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/constants/Tables.h"

namespace quilmar::core::constants {

// Spell classes and flavours; the engine's spell type derives from it.
class MagicConstants {
public:
    static constexpr int16_t PRODUCTION_MAGIC = 0;
    static constexpr int16_t FIGHT_MAGIC = 1;
    static constexpr int16_t BONUS_MAGIC = 2;
    static constexpr int16_t LIGHT_MAGIC = 3;

    // A spell check that finds no obstacle; any other result is a message id.
    static constexpr int32_t SPELL_OK = 0;

    static constexpr int32_t EARTH = 0;
    static constexpr int32_t AIR = 1;
    static constexpr int32_t FIRE = 2;
    static constexpr int32_t WATER = 3;
    static constexpr int32_t LIGHT = 4;
    static constexpr int32_t MAGIC_DEVICE = 5;
    static constexpr int32_t DARKNESS = 6;
    static constexpr int32_t NATURE = 7;
    static constexpr int32_t PURITY = 8;
    static constexpr int32_t DIVINE = 9;
    static constexpr int32_t FLAVORS = 10;

    static constexpr std::array<std::string_view, FLAVORS> MAGIC_FLAVORS{
        "Earth", "Air", "Fire", "Water", "Light", "Magic Device", "Darkness", "Nature", "Purity", "Divine"};

    // The name of a flavour, or an empty text outside 0..9.
    static constexpr std::string_view getFlavorName(int32_t flavor) { return Tables::at(MAGIC_FLAVORS, flavor); }
};

}  // namespace quilmar::core::constants
