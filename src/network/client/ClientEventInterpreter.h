#pragma once

#include <cstdint>
#include <vector>

#include "network/client/ClientEventListener.h"
#include "network/client/DataInputStream.h"

namespace zun::network::client {

// Reads the rest of a message from the server whose id has just been read and
// hands its fields to every listener. All fields are read before the first
// callback; exceptions of the reads and of the callbacks pass to the caller.
class ClientEventInterpreter {
public:
    explicit ClientEventInterpreter(std::vector<ClientEventListener*>& listeners);
    virtual ~ClientEventInterpreter() = default;
    ClientEventInterpreter(const ClientEventInterpreter&) = delete;
    ClientEventInterpreter& operator=(const ClientEventInterpreter&) = delete;

    // id is the signed 16-bit id widened; an id that names no message is
    // logged as "unknown event: <id>" and nothing more is read.
    virtual void interpret(int32_t id, DataInputStream& input);

private:
    void loginResult_BJ(DataInputStream& input);
    void logout_BI(DataInputStream& input);
    void sendMessage_JL(DataInputStream& input);
    void sendPrivateMessage_JLL(DataInputStream& input);
    void newChatChannel_BL(DataInputStream& input);
    void chat_BLL(DataInputStream& input);
    void sendVIP_JLB(DataInputStream& input);
    void updateVIP_JB(DataInputStream& input);
    void setAnimation_B(DataInputStream& input);
    void setAnimation_BS(DataInputStream& input);
    void setAnimation_JB(DataInputStream& input);
    void setAnimation_JBS(DataInputStream& input);
    void setParticle_I(DataInputStream& input);
    void setParticle_JI(DataInputStream& input);
    void setParticle_SSSII(DataInputStream& input);
    void setParticle_SSSII1(DataInputStream& input);
    void setParticleLoops_JIB(DataInputStream& input);
    void setBullet_SSIS(DataInputStream& input);
    void setBullet_JSSIS(DataInputStream& input);
    void newServerMessage_I(DataInputStream& input);
    void newServerMessage_IB(DataInputStream& input);
    void newServerMessage_IJB(DataInputStream& input);
    void newServerMessage_II(DataInputStream& input);
    void newServerMessage_IIB(DataInputStream& input);
    void newServerMessage_III(DataInputStream& input);
    void newServerMessage_IIIB(DataInputStream& input);
    void newServerMessage_IIII(DataInputStream& input);
    void newServerMessage_IIIIB(DataInputStream& input);
    void newServerMessage_IIIL(DataInputStream& input);
    void newServerMessage_IIILB(DataInputStream& input);
    void newItem_JS(DataInputStream& input);
    void newLootContainer_JSJ(DataInputStream& input);
    void newLootContainer_JSJJI(DataInputStream& input);
    void setPosition_JSSSI(DataInputStream& input);
    void setPosition_SSSI(DataInputStream& input);
    void setPosition_JJS(DataInputStream& input);
    void setPosition_JJ(DataInputStream& input);
    void setPosition_JS(DataInputStream& input);
    void setDefense_JFFFFFFFF(DataInputStream& input);
    void setOffense_JFFFFFFFF(DataInputStream& input);
    void setStructurePoints_JS(DataInputStream& input);
    void removeItem_J(DataInputStream& input);
    void setHitpoints_JBI(DataInputStream& input);
    void setHitpoints_JBIII(DataInputStream& input);
    void setHitpoints_BI(DataInputStream& input);
    void openContainer_J(DataInputStream& input);
    void closeContainer_J(DataInputStream& input);
    void setPrice_I(DataInputStream& input);
    void newShopItem_JJSSI(DataInputStream& input);
    void setSpeed_JS(DataInputStream& input);
    void setMoney_J(DataInputStream& input);
    void setMana_I(DataInputStream& input);
    void setGoodKarma_S(DataInputStream& input);
    void setGoodKarma_JS(DataInputStream& input);
    void setLevel_JS(DataInputStream& input);
    void setLevel_S(DataInputStream& input);
    void setName_JL(DataInputStream& input);
    void setName_JLZZ(DataInputStream& input);
    void setMenge_JS(DataInputStream& input);
    void setStat_BSII(DataInputStream& input);
    void setSkill_SSIIB(DataInputStream& input);
    void sendText_L(DataInputStream& input);
    void sendAnswer_LI(DataInputStream& input);
    void closeDialog_(DataInputStream& input);
    void addQuest_SZ(DataInputStream& input);
    void updateQuest_SZ(DataInputStream& input);
    void updateCondition_IZ(DataInputStream& input);
    void addHotMagicButton_SS(DataInputStream& input);
    void dying_(DataInputStream& input);
    void identifiedItem_J(DataInputStream& input);
    void showTradeWindow_J(DataInputStream& input);
    void askForTrade_J(DataInputStream& input);
    void cancelAskForTrade_J(DataInputStream& input);
    void cancelTrade_(DataInputStream& input);
    void sendTradeStatus_B(DataInputStream& input);
    void finishTrade_(DataInputStream& input);
    void sendTradeMoney_J(DataInputStream& input);
    void resetTradeItem_S(DataInputStream& input);
    void setLight_ISS(DataInputStream& input);
    void setLight_JISS(DataInputStream& input);
    void setLight_ISSSSSI(DataInputStream& input);
    void setBurningTime_JI(DataInputStream& input);
    void extinguishLight_JI(DataInputStream& input);
    void extinguishLight_J(DataInputStream& input);

    std::vector<ClientEventListener*>& listeners;
};

}  // namespace zun::network::client
