#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/constants/Tables.h"

namespace quilmar::core {

// Equipment slot numbers and their tables; slot numbers travel in server messages.
// A slot number taken from the server or a data file reaches the tables only
// through the get* accessors, which answer 0 or an empty text outside 0..12.
class CharacterSlots {
public:
    static constexpr int16_t HEAD = 0;
    static constexpr int16_t RIGHTARM = 1;
    static constexpr int16_t LEFTARM = 2;
    static constexpr int16_t WEAPON = 3;
    static constexpr int16_t SHIELD = 4;
    static constexpr int16_t BODY = 5;
    static constexpr int16_t RIGHTLEG = 6;
    static constexpr int16_t LEFTLEG = 7;
    static constexpr int16_t BAG = 8;
    static constexpr int16_t AMMO = 9;
    static constexpr int16_t LEFT_RING = 10;
    static constexpr int16_t MIDDLE_RING = 11;
    static constexpr int16_t RIGHT_RING = 12;

    static constexpr int16_t SIZE = 13;
    static constexpr int16_t TRADE_SIZE = 6;
    static constexpr int16_t HOTMAGIC_SIZE = 5;

    static constexpr int32_t LEFT = 1;
    static constexpr int32_t RIGHT = 2;

    static constexpr std::array<std::string_view, SIZE> NAMES{
        "Head", "Right arm", "Left arm", "Weapon", "Shield", "Body", "Right leg",
        "Left leg", "Bag", "Ammo", "Left Ring", "Middle Ring", "Right Ring"};
    static constexpr std::array<std::string_view, SIZE> ITP_NAMES{
        "defaultHead", "defaultRightArm", "defaultLeftArm", "defaultWeapon", "defaultShield",
        "defaultBody", "defaultRightLeg", "defaultLeftLeg", "defaultBag", "defaultAmmo",
        "defaultLeftRing", "defaultMiddleRing", "defaultRightRing"};
    // Added to the depth at which an equipped item of the slot is drawn on a character.
    static constexpr std::array<int32_t, SIZE> Z_ADJUSTMENT{0, 0, 0, -1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    // The order in which the textures of equipped items are blended onto a skin.
    static constexpr std::array<int16_t, 10> TEXTURE_SLOTS{RIGHTARM, LEFTARM,   RIGHTLEG,    LEFTLEG,   BODY,
                                                           HEAD,     BAG,       LEFT_RING,   MIDDLE_RING, RIGHT_RING};

    CharacterSlots() = delete;

    // The slot numbers of a text split at blanks, tabs and line ends, in text
    // order; nothing when the text holds no token. A token that is not a decimal
    // number from -128 to 127 throws NumberFormatException.
    static std::optional<std::vector<int8_t>> parseSlots(std::string_view text);

    // True for HEAD to LEFTLEG, whose items carry structure points.
    static constexpr bool hasStructurePoints(int32_t slot) { return slot >= HEAD && slot <= LEFTLEG; }

    // RIGHT for the right arm, shield and right leg; LEFT for the left arm,
    // weapon and left leg; 0 for any other number.
    static constexpr int32_t getSide(int32_t slot) {
        switch (slot) {
            case RIGHTARM:
            case SHIELD:
            case RIGHTLEG:
                return RIGHT;
            case LEFTARM:
            case WEAPON:
            case LEFTLEG:
                return LEFT;
            default:
                return 0;
        }
    }

    static constexpr std::string_view getName(int32_t slot) { return constants::Tables::at(NAMES, slot); }
    static constexpr std::string_view getItpName(int32_t slot) { return constants::Tables::at(ITP_NAMES, slot); }
    static constexpr int32_t getZAdjustment(int32_t slot) { return constants::Tables::at(Z_ADJUSTMENT, slot); }
    static constexpr bool isSlot(int32_t slot) { return slot >= 0 && slot < SIZE; }
};

}  // namespace quilmar::core
