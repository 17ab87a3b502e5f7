#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/MessageHelper.h"

namespace quilmar::core {

// The process-wide table of player messages. The server names a message by its
// id, so ids, texts and show flags must stay as they are.
class Messages {
public:
    static constexpr int32_t PLAYER_HIT = 0;
    static constexpr int32_t PLAYER_NO_SHIELD_HIT = 1;
    static constexpr int32_t OUT_OF_REACH = 2;
    static constexpr int32_t TARGET_MISSED = 3;
    static constexpr int32_t MONSTER_DODGES = 4;
    static constexpr int32_t MONSTER_HIT = 5;
    static constexpr int32_t COLLISION = 6;
    static constexpr int32_t LOOT_CONTAINER_NOT_PUBLIC = 7;
    static constexpr int32_t NOTHING_TO_IDENTIFY = 8;
    static constexpr int32_t SKILL_TOO_LOW = 9;
    static constexpr int32_t IDENTIFY_FAILED = 10;
    static constexpr int32_t INGREDIENT_MISSING = 11;
    static constexpr int32_t USE_FAILED = 12;
    static constexpr int32_t EAT = 13;
    static constexpr int32_t EAT_WITHOUT_HEALING = 14;
    static constexpr int32_t PLAYER_NOT_LOGGED_IN = 15;
    static constexpr int32_t FRIEND_REQUEST = 16;
    static constexpr int32_t VIP_ALREADY_ON_LIST = 17;
    static constexpr int32_t CANT_ADD_YOURSELF_AS_FRIEND = 18;
    static constexpr int32_t VIP_CONFIRMED = 19;
    static constexpr int32_t VIP_REMOVED = 20;
    static constexpr int32_t TARGET_OUT_OF_REACH = 21;
    static constexpr int32_t PLAYER_OUT_OF_REACH = 22;
    static constexpr int32_t ITEM_OUT_OF_REACH = 23;
    static constexpr int32_t NOT_ENOUGH_MANA = 24;
    static constexpr int32_t SPELL_HAS_NOT_RELOADED = 25;
    static constexpr int32_t ANIMAL_NOT_ATTACKABLE = 26;
    static constexpr int32_t NO_SPELL_ON_ITEM = 27;
    static constexpr int32_t NO_SPELL_ON_MAP = 28;
    static constexpr int32_t NO_SPELL_ON_PLAYER = 29;
    static constexpr int32_t NO_FIGHT_ON_NPC = 30;
    static constexpr int32_t SPELL_FAILED = 31;
    static constexpr int32_t WEAPON_NOT_RELOADED = 32;
    static constexpr int32_t NO_SHOT_DURING_WALK = 33;
    static constexpr int32_t NO_AMMO_FOR_WEAPON = 34;
    static constexpr int32_t WRONG_AMMO_FOR_WEAPON = 35;
    static constexpr int32_t ATTACKING = 36;
    static constexpr int32_t UNABLE_TO_OPEN_CONTAINER = 37;
    static constexpr int32_t PLAYER_WANTS_TO_TRADE = 38;
    static constexpr int32_t TOO_FAR_FOR_TRADE = 39;
    static constexpr int32_t TRADE_CANCELLED = 40;
    static constexpr int32_t NOT_ENOUGH_MONEY = 41;
    static constexpr int32_t NO_USAGE = 42;
    static constexpr int32_t CANNOT_MOVE_ITEM = 43;
    static constexpr int32_t GOT_SKILL_BONUS = 44;
    static constexpr int32_t GOT_STAT_BONUS = 45;
    static constexpr int32_t GOT_OFFENSE_BONUS = 46;
    static constexpr int32_t GOT_DEFENSE_BONUS = 47;
    static constexpr int32_t GOT_MANA_BONUS = 48;
    static constexpr int32_t GOT_HITPOINTS_ALL = 49;
    static constexpr int32_t GOT_HITPOINTS_REGION = 50;
    static constexpr int32_t SKILL_BONUS_REMOVED = 51;
    static constexpr int32_t STAT_BONUS_REMOVED = 52;
    static constexpr int32_t OFFENSE_BONUS_REMOVED = 53;
    static constexpr int32_t DEFENSE_BONUS_REMOVED = 54;
    static constexpr int32_t NO_ENLIGHT = 55;
    static constexpr int32_t ITEM_BROKEN = 56;
    static constexpr int32_t NUM_MESSAGES = 57;

    Messages() = delete;

    // The text of message id, placeholders untouched; nothing for a hidden
    // message and for an id outside the table (the latter is logged).
    static std::optional<std::string> getMessage(int32_t id);
    // As getMessage(id), with every "%p1" replaced by p1, then every "%p2" by p2,
    // then every "%p3" by p3; an absent value is written "null".
    static std::optional<std::string> getMessage(int32_t id, std::optional<std::string_view> p1,
                                                 std::optional<std::string_view> p2,
                                                 std::optional<std::string_view> p3);

    // Every occurrence of pattern, found left to right without overlap, replaced
    // by replacement (absent: "null"); inserted text is not searched again. An
    // empty pattern leaves the text unchanged.
    static std::string replaceAll(std::string_view text, std::string_view pattern,
                                  std::optional<std::string_view> replacement);

    // The table entry of id, hidden ones included, or nullptr outside the table.
    static const MessageHelper* getEntry(int32_t id);
};

}  // namespace quilmar::core
