#pragma once

#include <cstdint>

namespace zun::network::client {

// Ids of the messages from the server, 0x8000 upwards; each name ends in the
// field letters of its message.
class ClientEventIDs {
public:
    // B then J: the int8_t result, followed by the int64_t playerId that loginResult takes.
    static constexpr int16_t LOGIN_RESULT_BJ = static_cast<int16_t>(0x8000);
    static constexpr int16_t LOGOUT_BI = static_cast<int16_t>(0x8001);
    static constexpr int16_t SEND_MESSAGE_JL = static_cast<int16_t>(0x8002);
    // JLL: an int64_t and then two texts, with the sender's name before the text.
    static constexpr int16_t SEND_PRIVATE_MESSAGE_JLL = static_cast<int16_t>(0x8003);
    static constexpr int16_t NEW_CHAT_CHANNEL_BL = static_cast<int16_t>(0x8004);
    static constexpr int16_t CHAT_BLL = static_cast<int16_t>(0x8005);
    static constexpr int16_t SEND_V_I_P_JLB = static_cast<int16_t>(0x8006);
    static constexpr int16_t UPDATE_V_I_P_JB = static_cast<int16_t>(0x8007);
    // The four SET_ANIMATION ids share one callback name. A leading J adds an int64_t id in front
    // of the animation byte, and a trailing S adds an int16_t angle after it.
    static constexpr int16_t SET_ANIMATION_B = static_cast<int16_t>(0x8008);
    static constexpr int16_t SET_ANIMATION_BS = static_cast<int16_t>(0x8009);
    static constexpr int16_t SET_ANIMATION_JB = static_cast<int16_t>(0x800A);
    static constexpr int16_t SET_ANIMATION_JBS = static_cast<int16_t>(0x800B);
    static constexpr int16_t SET_PARTICLE_I = static_cast<int16_t>(0x800C);
    static constexpr int16_t SET_PARTICLE_JI = static_cast<int16_t>(0x800D);
    static constexpr int16_t SET_PARTICLE_SSSII = static_cast<int16_t>(0x800E);
    // This id has the same letters as the one before it and is told apart only by the trailing 1.
    // Its setParticle overload takes the last field as a list of int32_t instead of a single
    // value.
    static constexpr int16_t SET_PARTICLE_SSSII1 = static_cast<int16_t>(0x800F);
    static constexpr int16_t SET_PARTICLE_LOOPS_JIB = static_cast<int16_t>(0x8010);
    static constexpr int16_t SET_BULLET_SSIS = static_cast<int16_t>(0x8011);
    static constexpr int16_t SET_BULLET_JSSIS = static_cast<int16_t>(0x8012);
    // The eleven NEW_SERVER_MESSAGE ids each begin with the int32_t messageId. A trailing B is the
    // int8_t colour; IJB puts an int64_t id in between, and the L of IIIL and IIILB is a text
    // third parameter.
    static constexpr int16_t NEW_SERVER_MESSAGE_I = static_cast<int16_t>(0x8013);
    static constexpr int16_t NEW_SERVER_MESSAGE_IB = static_cast<int16_t>(0x8014);
    static constexpr int16_t NEW_SERVER_MESSAGE_IJB = static_cast<int16_t>(0x8015);
    static constexpr int16_t NEW_SERVER_MESSAGE_II = static_cast<int16_t>(0x8016);
    static constexpr int16_t NEW_SERVER_MESSAGE_IIB = static_cast<int16_t>(0x8017);
    static constexpr int16_t NEW_SERVER_MESSAGE_III = static_cast<int16_t>(0x8018);
    static constexpr int16_t NEW_SERVER_MESSAGE_IIIB = static_cast<int16_t>(0x8019);
    static constexpr int16_t NEW_SERVER_MESSAGE_IIII = static_cast<int16_t>(0x801A);
    static constexpr int16_t NEW_SERVER_MESSAGE_IIIIB = static_cast<int16_t>(0x801B);
    static constexpr int16_t NEW_SERVER_MESSAGE_IIIL = static_cast<int16_t>(0x801C);
    static constexpr int16_t NEW_SERVER_MESSAGE_IIILB = static_cast<int16_t>(0x801D);
    static constexpr int16_t NEW_ITEM_JS = static_cast<int16_t>(0x801E);
    static constexpr int16_t NEW_LOOT_CONTAINER_JSJ = static_cast<int16_t>(0x801F);
    static constexpr int16_t NEW_LOOT_CONTAINER_JSJJI = static_cast<int16_t>(0x8020);
    static constexpr int16_t SET_POSITION_JSSSI = static_cast<int16_t>(0x8021);
    static constexpr int16_t SET_POSITION_SSSI = static_cast<int16_t>(0x8022);
    static constexpr int16_t SET_POSITION_JJS = static_cast<int16_t>(0x8023);
    static constexpr int16_t SET_POSITION_JJ = static_cast<int16_t>(0x8024);
    static constexpr int16_t SET_POSITION_JS = static_cast<int16_t>(0x8025);
    // Eight F fields follow the id: the floats setDefense and setOffense take, from puncture to
    // poison.
    static constexpr int16_t SET_DEFENSE_JFFFFFFFF = static_cast<int16_t>(0x8026);
    static constexpr int16_t SET_OFFENSE_JFFFFFFFF = static_cast<int16_t>(0x8027);
    static constexpr int16_t SET_STRUCTURE_POINTS_JS = static_cast<int16_t>(0x8028);
    static constexpr int16_t REMOVE_ITEM_J = static_cast<int16_t>(0x8029);
    static constexpr int16_t SET_HITPOINTS_JBI = static_cast<int16_t>(0x802A);
    static constexpr int16_t SET_HITPOINTS_JBIII = static_cast<int16_t>(0x802B);
    static constexpr int16_t SET_HITPOINTS_BI = static_cast<int16_t>(0x802C);
    static constexpr int16_t OPEN_CONTAINER_J = static_cast<int16_t>(0x802D);
    static constexpr int16_t CLOSE_CONTAINER_J = static_cast<int16_t>(0x802E);
    static constexpr int16_t SET_PRICE_I = static_cast<int16_t>(0x802F);
    static constexpr int16_t NEW_SHOP_ITEM_JJSSI = static_cast<int16_t>(0x8030);
    static constexpr int16_t SET_SPEED_JS = static_cast<int16_t>(0x8031);
    static constexpr int16_t SET_MONEY_J = static_cast<int16_t>(0x8032);
    static constexpr int16_t SET_MANA_I = static_cast<int16_t>(0x8033);
    static constexpr int16_t SET_GOOD_KARMA_S = static_cast<int16_t>(0x8034);
    static constexpr int16_t SET_GOOD_KARMA_JS = static_cast<int16_t>(0x8035);
    static constexpr int16_t SET_LEVEL_JS = static_cast<int16_t>(0x8036);
    static constexpr int16_t SET_LEVEL_S = static_cast<int16_t>(0x8037);
    static constexpr int16_t SET_NAME_JL = static_cast<int16_t>(0x8038);
    // JLZZ: the two Z letters are the two bool fields that follow the name.
    static constexpr int16_t SET_NAME_JLZZ = static_cast<int16_t>(0x8039);
    static constexpr int16_t SET_MENGE_JS = static_cast<int16_t>(0x803A);
    static constexpr int16_t SET_STAT_BSII = static_cast<int16_t>(0x803B);
    static constexpr int16_t SET_SKILL_SSIIB = static_cast<int16_t>(0x803C);
    static constexpr int16_t SEND_TEXT_L = static_cast<int16_t>(0x803D);
    static constexpr int16_t SEND_ANSWER_LI = static_cast<int16_t>(0x803E);
    // With no letters the message has no fields after its id, so nothing more is read. DYING,
    // CANCEL_TRADE and FINISH_TRADE are the same.
    static constexpr int16_t CLOSE_DIALOG = static_cast<int16_t>(0x803F);
    static constexpr int16_t ADD_QUEST_SZ = static_cast<int16_t>(0x8040);
    static constexpr int16_t UPDATE_QUEST_SZ = static_cast<int16_t>(0x8041);
    static constexpr int16_t UPDATE_CONDITION_IZ = static_cast<int16_t>(0x8042);
    static constexpr int16_t ADD_HOT_MAGIC_BUTTON_SS = static_cast<int16_t>(0x8043);
    static constexpr int16_t DYING = static_cast<int16_t>(0x8044);
    static constexpr int16_t IDENTIFIED_ITEM_J = static_cast<int16_t>(0x8045);
    static constexpr int16_t SHOW_TRADE_WINDOW_J = static_cast<int16_t>(0x8046);
    static constexpr int16_t ASK_FOR_TRADE_J = static_cast<int16_t>(0x8047);
    static constexpr int16_t CANCEL_ASK_FOR_TRADE_J = static_cast<int16_t>(0x8048);
    static constexpr int16_t CANCEL_TRADE = static_cast<int16_t>(0x8049);
    static constexpr int16_t SEND_TRADE_STATUS_B = static_cast<int16_t>(0x804A);
    static constexpr int16_t FINISH_TRADE = static_cast<int16_t>(0x804B);
    static constexpr int16_t SEND_TRADE_MONEY_J = static_cast<int16_t>(0x804C);
    static constexpr int16_t RESET_TRADE_ITEM_S = static_cast<int16_t>(0x804D);
    static constexpr int16_t SET_LIGHT_ISS = static_cast<int16_t>(0x804E);
    static constexpr int16_t SET_LIGHT_JISS = static_cast<int16_t>(0x804F);
    // ISSSSSI is colour, radius and duration, then w, x and z as int16_t and y as int32_t. This is
    // the same position layout as SET_POSITION_SSSI.
    static constexpr int16_t SET_LIGHT_ISSSSSI = static_cast<int16_t>(0x8050);
    static constexpr int16_t SET_BURNING_TIME_JI = static_cast<int16_t>(0x8051);
    static constexpr int16_t EXTINGUISH_LIGHT_JI = static_cast<int16_t>(0x8052);
    static constexpr int16_t EXTINGUISH_LIGHT_J = static_cast<int16_t>(0x8053);

    // Equals 0x8053 - 0x8000 + 1, the number of ids above. An id's offset from LOGIN_RESULT_BJ
    // stays within 0 to COUNT - 1 only while the ids remain one apart.
    static constexpr int32_t COUNT = 84;

    // Only the constants are used; no object of this class can be made.
    ClientEventIDs() = delete;
};

}  // namespace zun::network::client
