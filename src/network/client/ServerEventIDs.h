/*
 * Names the request ids as 16-bit constants, one per request the dispatcher can send, running
 * without gaps from 0x8000 to 0x8034, and checks at compile time that they agree with the message
 * table. COUNT is compared with the size of the table's request list. Each constant is passed with
 * its own name to namesItsRow, so a disagreement stops the build instead of sending a wrong id.
 * Overloaded requests get one constant each, told apart by their field letters. The class holds
 * only these constants and cannot be constructed.
 */
#pragma once

#include <cstdint>

#include "network/client/MessageTable.h"

namespace zun::network::client {

// Ids of the requests to the server, 0x8000 upwards; each name ends in an L
// that is not on the wire, then the field letters of its message.
class ServerEventIDs {
public:
    // 0x8000 is 32768, which does not fit int16_t; with two's complement, the only representation
    // from C++20, the cast gives -32768. Every id is therefore negative as a signed short, while
    // its low 16 bits stay 0x8000 and upwards.
    static constexpr int16_t LOGIN_LLL = static_cast<int16_t>(0x8000);
    // Each id is one more than the one before: 0x8001 is -32767, and the last, 0x8034, is -32716.
    static constexpr int16_t REQUEST_LOGOUT_L = static_cast<int16_t>(0x8001);
    // One constant per message shape: the letters after the first L list the request's fields in
    // order, and send checks them against the writer's argument types.
    static constexpr int16_t GOTO_POS_LSSSI = static_cast<int16_t>(0x8002);
    static constexpr int16_t ATTACK_LJ = static_cast<int16_t>(0x8003);
    static constexpr int16_t STOP_ATTACK_L = static_cast<int16_t>(0x8004);
    // Names are checked exactly as written, including the underscores between single letters, so a
    // constant cannot be renamed without also changing the string passed with it below.
    static constexpr int16_t ADD_V_I_P_LL = static_cast<int16_t>(0x8005);
    static constexpr int16_t DEL_V_I_P_LJ = static_cast<int16_t>(0x8006);
    static constexpr int16_t CHANNEL_LOGIN_LB = static_cast<int16_t>(0x8007);
    static constexpr int16_t CHANNEL_LOGOUT_LB = static_cast<int16_t>(0x8008);
    // The three message requests end with the same text field; the channel request puts a byte
    // before it and the private one a friend id.
    static constexpr int16_t SEND_MESSAGE_LL = static_cast<int16_t>(0x8009);
    static constexpr int16_t SEND_CHANNEL_MESSAGE_LBL = static_cast<int16_t>(0x800A);
    static constexpr int16_t SEND_PRIVATE_MESSAGE_LJL = static_cast<int16_t>(0x800B);
    static constexpr int16_t EAT_LJ = static_cast<int16_t>(0x800C);
    static constexpr int16_t USE_LSJ = static_cast<int16_t>(0x800D);
    // IDENTIFY_LJ at 0x800E and IDENTIFY_LJJ at 0x8021 share a name before the letters; the
    // dispatcher's two identify overloads send one each.
    static constexpr int16_t IDENTIFY_LJ = static_cast<int16_t>(0x800E);
    static constexpr int16_t DRINK_LJ = static_cast<int16_t>(0x800F);
    static constexpr int16_t READ_LJ = static_cast<int16_t>(0x8010);
    static constexpr int16_t MAKE_LIGHT_LJ = static_cast<int16_t>(0x8011);
    static constexpr int16_t EXTINGUISH_LIGHT_LJ = static_cast<int16_t>(0x8012);
    // The three SET_POSITION ids are adjacent, 0x8013 to 0x8015, and differ only in the
    // destination fields that follow the item id.
    static constexpr int16_t SET_POSITION_LJS = static_cast<int16_t>(0x8013);
    static constexpr int16_t SET_POSITION_LJJS = static_cast<int16_t>(0x8014);
    static constexpr int16_t SET_POSITION_LJSSSI = static_cast<int16_t>(0x8015);
    static constexpr int16_t OPEN_CONTAINER_LJ = static_cast<int16_t>(0x8016);
    static constexpr int16_t CLOSE_CONTAINER_LJ = static_cast<int16_t>(0x8017);
    static constexpr int16_t MARK_OPPONENT_LJ = static_cast<int16_t>(0x8018);
    static constexpr int16_t UNMARK_OPPONENT_L = static_cast<int16_t>(0x8019);
    static constexpr int16_t REQUEST_CATALOG_LJ = static_cast<int16_t>(0x801A);
    static constexpr int16_t SELL_LJJ = static_cast<int16_t>(0x801B);
    static constexpr int16_t REQUEST_PRICE_LJJI = static_cast<int16_t>(0x801C);
    // The BUY ids repeat the SET_POSITION destinations, placed after the npc and shop item fields.
    static constexpr int16_t BUY_LJJS = static_cast<int16_t>(0x801D);
    static constexpr int16_t BUY_LJJJS = static_cast<int16_t>(0x801E);
    static constexpr int16_t BUY_LJJSSSI = static_cast<int16_t>(0x801F);
    static constexpr int16_t REPAIR_LJJ = static_cast<int16_t>(0x8020);
    static constexpr int16_t IDENTIFY_LJJ = static_cast<int16_t>(0x8021);
    static constexpr int16_t SET_HIT_REGION_LB = static_cast<int16_t>(0x8022);
    // The CAST_SPELL ids all start with the spell type and add either nothing, a target id, or a
    // map position.
    static constexpr int16_t CAST_SPELL_LS = static_cast<int16_t>(0x8023);
    static constexpr int16_t CAST_SPELL_LSJ = static_cast<int16_t>(0x8024);
    static constexpr int16_t CAST_SPELL_LSSSSI = static_cast<int16_t>(0x8025);
    static constexpr int16_t REQUEST_DIALOGS_LJ = static_cast<int16_t>(0x8026);
    static constexpr int16_t SEND_ANSWER_LJI = static_cast<int16_t>(0x8027);
    // No field follows the L, so the message is the id alone; STOP_ATTACK_L, UNMARK_OPPONENT_L and
    // the trade status ids are the same.
    static constexpr int16_t REQUEST_QUEST_UPDATE_L = static_cast<int16_t>(0x8028);
    static constexpr int16_t REQUEST_CONDITION_UPDATE_LS = static_cast<int16_t>(0x8029);
    static constexpr int16_t UPDATE_MONEY_LJ = static_cast<int16_t>(0x802A);
    // Two 16-bit fields, the spell type and then the slot, in the order addHotMagicButton passes
    // them.
    static constexpr int16_t ADD_HOT_MAGIC_BUTTON_LSS = static_cast<int16_t>(0x802B);
    static constexpr int16_t ASK_FOR_TRADE_LJ = static_cast<int16_t>(0x802C);
    static constexpr int16_t CANCEL_ASK_FOR_TRADE_LJ = static_cast<int16_t>(0x802D);
    static constexpr int16_t CANCEL_TRADE_L = static_cast<int16_t>(0x802E);
    static constexpr int16_t SEND_TRADE_ITEM_LJS = static_cast<int16_t>(0x802F);
    static constexpr int16_t SEND_TRADE_STATUS_O_K_L = static_cast<int16_t>(0x8030);
    static constexpr int16_t SEND_TRADE_STATUS_FINISH_L = static_cast<int16_t>(0x8031);
    static constexpr int16_t SEND_TRADE_MONEY_LJ = static_cast<int16_t>(0x8032);
    static constexpr int16_t RESET_TRADE_ITEM_LS = static_cast<int16_t>(0x8033);
    // The last id, 0x8034; a new request would take 0x8035 and raise COUNT to 54.
    static constexpr int16_t SEND_EXCEPTION_LL = static_cast<int16_t>(0x8034);

    // 53 because the ids run from 0x8000 to 0x8034 without gaps: 0x34 is 52, plus one for the
    // first id.
    static constexpr int32_t COUNT = 53;

    // Deleted so that the class serves only as a scope for the constants.
    ServerEventIDs() = delete;
};

// Each id is its request's row of the message table.
static_assert(ServerEventIDs::COUNT == MessageTable::REQUESTS.size());
// Each assertion hands namesItsRow the table's request-name lookup, an id and the constant's own
// name as a string. A false result stops compilation on that line, so the failing line shows which
// constant disagrees.
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::LOGIN_LLL, "LOGIN_LLL">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::REQUEST_LOGOUT_L, "REQUEST_LOGOUT_L">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::GOTO_POS_LSSSI, "GOTO_POS_LSSSI">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::ATTACK_LJ, "ATTACK_LJ">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::STOP_ATTACK_L, "STOP_ATTACK_L">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::ADD_V_I_P_LL, "ADD_V_I_P_LL">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::DEL_V_I_P_LJ, "DEL_V_I_P_LJ">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::CHANNEL_LOGIN_LB, "CHANNEL_LOGIN_LB">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::CHANNEL_LOGOUT_LB, "CHANNEL_LOGOUT_LB">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::SEND_MESSAGE_LL, "SEND_MESSAGE_LL">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::SEND_CHANNEL_MESSAGE_LBL, "SEND_CHANNEL_MESSAGE_LBL">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::SEND_PRIVATE_MESSAGE_LJL, "SEND_PRIVATE_MESSAGE_LJL">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::EAT_LJ, "EAT_LJ">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::USE_LSJ, "USE_LSJ">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::IDENTIFY_LJ, "IDENTIFY_LJ">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::DRINK_LJ, "DRINK_LJ">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::READ_LJ, "READ_LJ">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::MAKE_LIGHT_LJ, "MAKE_LIGHT_LJ">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::EXTINGUISH_LIGHT_LJ, "EXTINGUISH_LIGHT_LJ">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::SET_POSITION_LJS, "SET_POSITION_LJS">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::SET_POSITION_LJJS, "SET_POSITION_LJJS">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::SET_POSITION_LJSSSI, "SET_POSITION_LJSSSI">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::OPEN_CONTAINER_LJ, "OPEN_CONTAINER_LJ">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::CLOSE_CONTAINER_LJ, "CLOSE_CONTAINER_LJ">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::MARK_OPPONENT_LJ, "MARK_OPPONENT_LJ">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::UNMARK_OPPONENT_L, "UNMARK_OPPONENT_L">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::REQUEST_CATALOG_LJ, "REQUEST_CATALOG_LJ">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::SELL_LJJ, "SELL_LJJ">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::REQUEST_PRICE_LJJI, "REQUEST_PRICE_LJJI">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::BUY_LJJS, "BUY_LJJS">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::BUY_LJJJS, "BUY_LJJJS">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::BUY_LJJSSSI, "BUY_LJJSSSI">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::REPAIR_LJJ, "REPAIR_LJJ">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::IDENTIFY_LJJ, "IDENTIFY_LJJ">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::SET_HIT_REGION_LB, "SET_HIT_REGION_LB">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::CAST_SPELL_LS, "CAST_SPELL_LS">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::CAST_SPELL_LSJ, "CAST_SPELL_LSJ">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::CAST_SPELL_LSSSSI, "CAST_SPELL_LSSSSI">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::REQUEST_DIALOGS_LJ, "REQUEST_DIALOGS_LJ">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::SEND_ANSWER_LJI, "SEND_ANSWER_LJI">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::REQUEST_QUEST_UPDATE_L, "REQUEST_QUEST_UPDATE_L">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::REQUEST_CONDITION_UPDATE_LS, "REQUEST_CONDITION_UPDATE_LS">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::UPDATE_MONEY_LJ, "UPDATE_MONEY_LJ">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::ADD_HOT_MAGIC_BUTTON_LSS, "ADD_HOT_MAGIC_BUTTON_LSS">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::ASK_FOR_TRADE_LJ, "ASK_FOR_TRADE_LJ">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::CANCEL_ASK_FOR_TRADE_LJ, "CANCEL_ASK_FOR_TRADE_LJ">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::CANCEL_TRADE_L, "CANCEL_TRADE_L">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::SEND_TRADE_ITEM_LJS, "SEND_TRADE_ITEM_LJS">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::SEND_TRADE_STATUS_O_K_L, "SEND_TRADE_STATUS_O_K_L">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::SEND_TRADE_STATUS_FINISH_L, "SEND_TRADE_STATUS_FINISH_L">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::SEND_TRADE_MONEY_LJ, "SEND_TRADE_MONEY_LJ">());
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::RESET_TRADE_ITEM_LS, "RESET_TRADE_ITEM_LS">());
// The list ends with the last id. A request added to ServerEventIDs needs a line here too, or its
// name is not checked here.
static_assert(namesItsRow<&MessageTable::requestName, ServerEventIDs::SEND_EXCEPTION_LL, "SEND_EXCEPTION_LL">());

}  // namespace zun::network::client
