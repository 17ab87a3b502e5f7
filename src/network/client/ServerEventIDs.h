#pragma once

#include <cstdint>

namespace zun::network::client {

// Ids of the requests to the server, 0x8000 upwards; each name ends in an L
// that is not on the wire, then the field letters of its message.
class ServerEventIDs {
public:
    static constexpr int16_t LOGIN_LLL = static_cast<int16_t>(0x8000);
    static constexpr int16_t REQUEST_LOGOUT_L = static_cast<int16_t>(0x8001);
    static constexpr int16_t GOTO_POS_LSSSI = static_cast<int16_t>(0x8002);
    static constexpr int16_t ATTACK_LJ = static_cast<int16_t>(0x8003);
    static constexpr int16_t STOP_ATTACK_L = static_cast<int16_t>(0x8004);
    static constexpr int16_t ADD_V_I_P_LL = static_cast<int16_t>(0x8005);
    static constexpr int16_t DEL_V_I_P_LJ = static_cast<int16_t>(0x8006);
    static constexpr int16_t CHANNEL_LOGIN_LB = static_cast<int16_t>(0x8007);
    static constexpr int16_t CHANNEL_LOGOUT_LB = static_cast<int16_t>(0x8008);
    static constexpr int16_t SEND_MESSAGE_LL = static_cast<int16_t>(0x8009);
    static constexpr int16_t SEND_CHANNEL_MESSAGE_LBL = static_cast<int16_t>(0x800A);
    static constexpr int16_t SEND_PRIVATE_MESSAGE_LJL = static_cast<int16_t>(0x800B);
    static constexpr int16_t EAT_LJ = static_cast<int16_t>(0x800C);
    static constexpr int16_t USE_LSJ = static_cast<int16_t>(0x800D);
    static constexpr int16_t IDENTIFY_LJ = static_cast<int16_t>(0x800E);
    static constexpr int16_t DRINK_LJ = static_cast<int16_t>(0x800F);
    static constexpr int16_t READ_LJ = static_cast<int16_t>(0x8010);
    static constexpr int16_t MAKE_LIGHT_LJ = static_cast<int16_t>(0x8011);
    static constexpr int16_t EXTINGUISH_LIGHT_LJ = static_cast<int16_t>(0x8012);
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
    static constexpr int16_t BUY_LJJS = static_cast<int16_t>(0x801D);
    static constexpr int16_t BUY_LJJJS = static_cast<int16_t>(0x801E);
    static constexpr int16_t BUY_LJJSSSI = static_cast<int16_t>(0x801F);
    static constexpr int16_t REPAIR_LJJ = static_cast<int16_t>(0x8020);
    static constexpr int16_t IDENTIFY_LJJ = static_cast<int16_t>(0x8021);
    static constexpr int16_t SET_HIT_REGION_LB = static_cast<int16_t>(0x8022);
    static constexpr int16_t CAST_SPELL_LS = static_cast<int16_t>(0x8023);
    static constexpr int16_t CAST_SPELL_LSJ = static_cast<int16_t>(0x8024);
    static constexpr int16_t CAST_SPELL_LSSSSI = static_cast<int16_t>(0x8025);
    static constexpr int16_t REQUEST_DIALOGS_LJ = static_cast<int16_t>(0x8026);
    static constexpr int16_t SEND_ANSWER_LJI = static_cast<int16_t>(0x8027);
    static constexpr int16_t REQUEST_QUEST_UPDATE_L = static_cast<int16_t>(0x8028);
    static constexpr int16_t REQUEST_CONDITION_UPDATE_LS = static_cast<int16_t>(0x8029);
    static constexpr int16_t UPDATE_MONEY_LJ = static_cast<int16_t>(0x802A);
    static constexpr int16_t ADD_HOT_MAGIC_BUTTON_LSS = static_cast<int16_t>(0x802B);
    static constexpr int16_t ASK_FOR_TRADE_LJ = static_cast<int16_t>(0x802C);
    static constexpr int16_t CANCEL_ASK_FOR_TRADE_LJ = static_cast<int16_t>(0x802D);
    static constexpr int16_t CANCEL_TRADE_L = static_cast<int16_t>(0x802E);
    static constexpr int16_t SEND_TRADE_ITEM_LJS = static_cast<int16_t>(0x802F);
    static constexpr int16_t SEND_TRADE_STATUS_O_K_L = static_cast<int16_t>(0x8030);
    static constexpr int16_t SEND_TRADE_STATUS_FINISH_L = static_cast<int16_t>(0x8031);
    static constexpr int16_t SEND_TRADE_MONEY_LJ = static_cast<int16_t>(0x8032);
    static constexpr int16_t RESET_TRADE_ITEM_LS = static_cast<int16_t>(0x8033);
    static constexpr int16_t SEND_EXCEPTION_LL = static_cast<int16_t>(0x8034);

    static constexpr int32_t COUNT = 53;

    ServerEventIDs() = delete;
};

}  // namespace zun::network::client
