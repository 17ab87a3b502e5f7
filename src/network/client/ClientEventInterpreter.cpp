#include "network/client/ClientEventInterpreter.h"

#include <string>

#include "tools/Logger.h"

namespace zun::network::client {

ClientEventInterpreter::ClientEventInterpreter(std::vector<ClientEventListener*>& listeners) : listeners(listeners) {}

void ClientEventInterpreter::interpret(int32_t id, DataInputStream& input) {
    // The ids are contiguous from 0x8000, read as -32768 upwards.
    switch (static_cast<uint32_t>(id) + 32768u) {
        case 0: return loginResult_BJ(input);
        case 1: return logout_BI(input);
        case 2: return sendMessage_JL(input);
        case 3: return sendPrivateMessage_JLL(input);
        case 4: return newChatChannel_BL(input);
        case 5: return chat_BLL(input);
        case 6: return sendVIP_JLB(input);
        case 7: return updateVIP_JB(input);
        case 8: return setAnimation_B(input);
        case 9: return setAnimation_BS(input);
        case 10: return setAnimation_JB(input);
        case 11: return setAnimation_JBS(input);
        case 12: return setParticle_I(input);
        case 13: return setParticle_JI(input);
        case 14: return setParticle_SSSII(input);
        case 15: return setParticle_SSSII1(input);
        case 16: return setParticleLoops_JIB(input);
        case 17: return setBullet_SSIS(input);
        case 18: return setBullet_JSSIS(input);
        case 19: return newServerMessage_I(input);
        case 20: return newServerMessage_IB(input);
        case 21: return newServerMessage_IJB(input);
        case 22: return newServerMessage_II(input);
        case 23: return newServerMessage_IIB(input);
        case 24: return newServerMessage_III(input);
        case 25: return newServerMessage_IIIB(input);
        case 26: return newServerMessage_IIII(input);
        case 27: return newServerMessage_IIIIB(input);
        case 28: return newServerMessage_IIIL(input);
        case 29: return newServerMessage_IIILB(input);
        case 30: return newItem_JS(input);
        case 31: return newLootContainer_JSJ(input);
        case 32: return newLootContainer_JSJJI(input);
        case 33: return setPosition_JSSSI(input);
        case 34: return setPosition_SSSI(input);
        case 35: return setPosition_JJS(input);
        case 36: return setPosition_JJ(input);
        case 37: return setPosition_JS(input);
        case 38: return setDefense_JFFFFFFFF(input);
        case 39: return setOffense_JFFFFFFFF(input);
        case 40: return setStructurePoints_JS(input);
        case 41: return removeItem_J(input);
        case 42: return setHitpoints_JBI(input);
        case 43: return setHitpoints_JBIII(input);
        case 44: return setHitpoints_BI(input);
        case 45: return openContainer_J(input);
        case 46: return closeContainer_J(input);
        case 47: return setPrice_I(input);
        case 48: return newShopItem_JJSSI(input);
        case 49: return setSpeed_JS(input);
        case 50: return setMoney_J(input);
        case 51: return setMana_I(input);
        case 52: return setGoodKarma_S(input);
        case 53: return setGoodKarma_JS(input);
        case 54: return setLevel_JS(input);
        case 55: return setLevel_S(input);
        case 56: return setName_JL(input);
        case 57: return setName_JLZZ(input);
        case 58: return setMenge_JS(input);
        case 59: return setStat_BSII(input);
        case 60: return setSkill_SSIIB(input);
        case 61: return sendText_L(input);
        case 62: return sendAnswer_LI(input);
        case 63: return closeDialog_(input);
        case 64: return addQuest_SZ(input);
        case 65: return updateQuest_SZ(input);
        case 66: return updateCondition_IZ(input);
        case 67: return addHotMagicButton_SS(input);
        case 68: return dying_(input);
        case 69: return identifiedItem_J(input);
        case 70: return showTradeWindow_J(input);
        case 71: return askForTrade_J(input);
        case 72: return cancelAskForTrade_J(input);
        case 73: return cancelTrade_(input);
        case 74: return sendTradeStatus_B(input);
        case 75: return finishTrade_(input);
        case 76: return sendTradeMoney_J(input);
        case 77: return resetTradeItem_S(input);
        case 78: return setLight_ISS(input);
        case 79: return setLight_JISS(input);
        case 80: return setLight_ISSSSSI(input);
        case 81: return setBurningTime_JI(input);
        case 82: return extinguishLight_JI(input);
        case 83: return extinguishLight_J(input);
        default:
            zun::tools::Logger::println("unknown event: " + std::to_string(id));
    }
}

void ClientEventInterpreter::loginResult_BJ(DataInputStream& input) {
    int8_t result = input.readByte();
    int64_t playerId = input.readLong();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->loginResult(result, playerId);
}

void ClientEventInterpreter::logout_BI(DataInputStream& input) {
    int8_t mode = input.readByte();
    int32_t seconds = input.readInt();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->logout(mode, seconds);
}

void ClientEventInterpreter::sendMessage_JL(DataInputStream& input) {
    int64_t senderId = input.readLong();
    const std::string text = input.readString();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->sendMessage(senderId, text);
}

void ClientEventInterpreter::sendPrivateMessage_JLL(DataInputStream& input) {
    int64_t senderId = input.readLong();
    const std::string senderName = input.readString();
    const std::string text = input.readString();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->sendPrivateMessage(senderId, senderName, text);
}

void ClientEventInterpreter::newChatChannel_BL(DataInputStream& input) {
    int8_t channel = input.readByte();
    const std::string name = input.readString();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->newChatChannel(channel, name);
}

void ClientEventInterpreter::chat_BLL(DataInputStream& input) {
    int8_t channel = input.readByte();
    const std::string senderName = input.readString();
    const std::string text = input.readString();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->chat(channel, senderName, text);
}

void ClientEventInterpreter::sendVIP_JLB(DataInputStream& input) {
    int64_t friendId = input.readLong();
    const std::string name = input.readString();
    int8_t status = input.readByte();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->sendVIP(friendId, name, status);
}

void ClientEventInterpreter::updateVIP_JB(DataInputStream& input) {
    int64_t friendId = input.readLong();
    int8_t status = input.readByte();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->updateVIP(friendId, status);
}

void ClientEventInterpreter::setAnimation_B(DataInputStream& input) {
    int8_t animation = input.readByte();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setAnimation(animation);
}

void ClientEventInterpreter::setAnimation_BS(DataInputStream& input) {
    int8_t animation = input.readByte();
    int16_t angle = input.readShort();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setAnimation(animation, angle);
}

void ClientEventInterpreter::setAnimation_JB(DataInputStream& input) {
    int64_t id = input.readLong();
    int8_t animation = input.readByte();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setAnimation(id, animation);
}

void ClientEventInterpreter::setAnimation_JBS(DataInputStream& input) {
    int64_t id = input.readLong();
    int8_t animation = input.readByte();
    int16_t angle = input.readShort();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setAnimation(id, animation, angle);
}

void ClientEventInterpreter::setParticle_I(DataInputStream& input) {
    int32_t effectId = input.readInt();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setParticle(effectId);
}

void ClientEventInterpreter::setParticle_JI(DataInputStream& input) {
    int64_t id = input.readLong();
    int32_t effectId = input.readInt();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setParticle(id, effectId);
}

void ClientEventInterpreter::setParticle_SSSII(DataInputStream& input) {
    int16_t w = input.readShort();
    int16_t x = input.readShort();
    int16_t z = input.readShort();
    int32_t y = input.readInt();
    int32_t effectId = input.readInt();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setParticle(w, x, z, y, effectId);
}

void ClientEventInterpreter::setParticle_SSSII1(DataInputStream& input) {
    int16_t w = input.readShort();
    int16_t x = input.readShort();
    int16_t z = input.readShort();
    int32_t y = input.readInt();
    const std::vector<int32_t> effectIds = input.readIntList();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setParticle(w, x, z, y, effectIds);
}

void ClientEventInterpreter::setParticleLoops_JIB(DataInputStream& input) {
    int64_t id = input.readLong();
    int32_t effectId = input.readInt();
    int8_t loops = input.readByte();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setParticleLoops(id, effectId, loops);
}

void ClientEventInterpreter::setBullet_SSIS(DataInputStream& input) {
    int16_t x = input.readShort();
    int16_t z = input.readShort();
    int32_t y = input.readInt();
    int16_t itemType = input.readShort();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setBullet(x, z, y, itemType);
}

void ClientEventInterpreter::setBullet_JSSIS(DataInputStream& input) {
    int64_t shooterId = input.readLong();
    int16_t x = input.readShort();
    int16_t z = input.readShort();
    int32_t y = input.readInt();
    int16_t itemType = input.readShort();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setBullet(shooterId, x, z, y, itemType);
}

void ClientEventInterpreter::newServerMessage_I(DataInputStream& input) {
    int32_t messageId = input.readInt();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->newServerMessage(messageId);
}

void ClientEventInterpreter::newServerMessage_IB(DataInputStream& input) {
    int32_t messageId = input.readInt();
    int8_t colour = input.readByte();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->newServerMessage(messageId, colour);
}

void ClientEventInterpreter::newServerMessage_IJB(DataInputStream& input) {
    int32_t messageId = input.readInt();
    int64_t id = input.readLong();
    int8_t colour = input.readByte();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->newServerMessage(messageId, id, colour);
}

void ClientEventInterpreter::newServerMessage_II(DataInputStream& input) {
    int32_t messageId = input.readInt();
    int32_t param1 = input.readInt();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->newServerMessage(messageId, param1);
}

void ClientEventInterpreter::newServerMessage_IIB(DataInputStream& input) {
    int32_t messageId = input.readInt();
    int32_t param1 = input.readInt();
    int8_t colour = input.readByte();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->newServerMessage(messageId, param1, colour);
}

void ClientEventInterpreter::newServerMessage_III(DataInputStream& input) {
    int32_t messageId = input.readInt();
    int32_t param1 = input.readInt();
    int32_t param2 = input.readInt();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->newServerMessage(messageId, param1, param2);
}

void ClientEventInterpreter::newServerMessage_IIIB(DataInputStream& input) {
    int32_t messageId = input.readInt();
    int32_t param1 = input.readInt();
    int32_t param2 = input.readInt();
    int8_t colour = input.readByte();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->newServerMessage(messageId, param1, param2, colour);
}

void ClientEventInterpreter::newServerMessage_IIII(DataInputStream& input) {
    int32_t messageId = input.readInt();
    int32_t param1 = input.readInt();
    int32_t param2 = input.readInt();
    int32_t param3 = input.readInt();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->newServerMessage(messageId, param1, param2, param3);
}

void ClientEventInterpreter::newServerMessage_IIIIB(DataInputStream& input) {
    int32_t messageId = input.readInt();
    int32_t param1 = input.readInt();
    int32_t param2 = input.readInt();
    int32_t param3 = input.readInt();
    int8_t colour = input.readByte();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->newServerMessage(messageId, param1, param2, param3, colour);
}

void ClientEventInterpreter::newServerMessage_IIIL(DataInputStream& input) {
    int32_t messageId = input.readInt();
    int32_t param1 = input.readInt();
    int32_t param2 = input.readInt();
    const std::string param3 = input.readString();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->newServerMessage(messageId, param1, param2, param3);
}

void ClientEventInterpreter::newServerMessage_IIILB(DataInputStream& input) {
    int32_t messageId = input.readInt();
    int32_t param1 = input.readInt();
    int32_t param2 = input.readInt();
    const std::string param3 = input.readString();
    int8_t colour = input.readByte();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->newServerMessage(messageId, param1, param2, param3, colour);
}

void ClientEventInterpreter::newItem_JS(DataInputStream& input) {
    int64_t id = input.readLong();
    int16_t itemType = input.readShort();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->newItem(id, itemType);
}

void ClientEventInterpreter::newLootContainer_JSJ(DataInputStream& input) {
    int64_t id = input.readLong();
    int16_t itemType = input.readShort();
    int64_t deadId = input.readLong();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->newLootContainer(id, itemType, deadId);
}

void ClientEventInterpreter::newLootContainer_JSJJI(DataInputStream& input) {
    int64_t id = input.readLong();
    int16_t itemType = input.readShort();
    int64_t deadId = input.readLong();
    int64_t winnerId = input.readLong();
    int32_t delay = input.readInt();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->newLootContainer(id, itemType, deadId, winnerId, delay);
}

void ClientEventInterpreter::setPosition_JSSSI(DataInputStream& input) {
    int64_t id = input.readLong();
    int16_t w = input.readShort();
    int16_t x = input.readShort();
    int16_t z = input.readShort();
    int32_t y = input.readInt();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setPosition(id, w, x, z, y);
}

void ClientEventInterpreter::setPosition_SSSI(DataInputStream& input) {
    int16_t w = input.readShort();
    int16_t x = input.readShort();
    int16_t z = input.readShort();
    int32_t y = input.readInt();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setPosition(w, x, z, y);
}

void ClientEventInterpreter::setPosition_JJS(DataInputStream& input) {
    int64_t itemId = input.readLong();
    int64_t holderId = input.readLong();
    int16_t slot = input.readShort();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setPosition(itemId, holderId, slot);
}

void ClientEventInterpreter::setPosition_JJ(DataInputStream& input) {
    int64_t itemId = input.readLong();
    int64_t npcId = input.readLong();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setPosition(itemId, npcId);
}

void ClientEventInterpreter::setPosition_JS(DataInputStream& input) {
    int64_t itemId = input.readLong();
    int16_t slot = input.readShort();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setPosition(itemId, slot);
}

void ClientEventInterpreter::setDefense_JFFFFFFFF(DataInputStream& input) {
    int64_t id = input.readLong();
    float puncture = input.readFloat();
    float crush = input.readFloat();
    float slash = input.readFloat();
    float fire = input.readFloat();
    float ice = input.readFloat();
    float shock = input.readFloat();
    float acid = input.readFloat();
    float poison = input.readFloat();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setDefense(id, puncture, crush, slash, fire, ice, shock, acid, poison);
}

void ClientEventInterpreter::setOffense_JFFFFFFFF(DataInputStream& input) {
    int64_t id = input.readLong();
    float puncture = input.readFloat();
    float crush = input.readFloat();
    float slash = input.readFloat();
    float fire = input.readFloat();
    float ice = input.readFloat();
    float shock = input.readFloat();
    float acid = input.readFloat();
    float poison = input.readFloat();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setOffense(id, puncture, crush, slash, fire, ice, shock, acid, poison);
}

void ClientEventInterpreter::setStructurePoints_JS(DataInputStream& input) {
    int64_t id = input.readLong();
    int16_t points = input.readShort();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setStructurePoints(id, points);
}

void ClientEventInterpreter::removeItem_J(DataInputStream& input) {
    int64_t id = input.readLong();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->removeItem(id);
}

void ClientEventInterpreter::setHitpoints_JBI(DataInputStream& input) {
    int64_t id = input.readLong();
    int8_t zone = input.readByte();
    int32_t hitpoints = input.readInt();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setHitpoints(id, zone, hitpoints);
}

void ClientEventInterpreter::setHitpoints_JBIII(DataInputStream& input) {
    int64_t id = input.readLong();
    int8_t zone = input.readByte();
    int32_t hitpoints = input.readInt();
    int32_t zoneMaximum = input.readInt();
    int32_t totalMaximum = input.readInt();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setHitpoints(id, zone, hitpoints, zoneMaximum, totalMaximum);
}

void ClientEventInterpreter::setHitpoints_BI(DataInputStream& input) {
    int8_t zone = input.readByte();
    int32_t hitpoints = input.readInt();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setHitpoints(zone, hitpoints);
}

void ClientEventInterpreter::openContainer_J(DataInputStream& input) {
    int64_t id = input.readLong();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->openContainer(id);
}

void ClientEventInterpreter::closeContainer_J(DataInputStream& input) {
    int64_t id = input.readLong();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->closeContainer(id);
}

void ClientEventInterpreter::setPrice_I(DataInputStream& input) {
    int32_t price = input.readInt();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setPrice(price);
}

void ClientEventInterpreter::newShopItem_JJSSI(DataInputStream& input) {
    int64_t npcId = input.readLong();
    int64_t itemId = input.readLong();
    int16_t itemType = input.readShort();
    int16_t menge = input.readShort();
    int32_t price = input.readInt();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->newShopItem(npcId, itemId, itemType, menge, price);
}

void ClientEventInterpreter::setSpeed_JS(DataInputStream& input) {
    int64_t id = input.readLong();
    int16_t speed = input.readShort();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setSpeed(id, speed);
}

void ClientEventInterpreter::setMoney_J(DataInputStream& input) {
    int64_t money = input.readLong();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setMoney(money);
}

void ClientEventInterpreter::setMana_I(DataInputStream& input) {
    int32_t mana = input.readInt();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setMana(mana);
}

void ClientEventInterpreter::setGoodKarma_S(DataInputStream& input) {
    int16_t karma = input.readShort();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setGoodKarma(karma);
}

void ClientEventInterpreter::setGoodKarma_JS(DataInputStream& input) {
    int64_t id = input.readLong();
    int16_t karma = input.readShort();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setGoodKarma(id, karma);
}

void ClientEventInterpreter::setLevel_JS(DataInputStream& input) {
    int64_t id = input.readLong();
    int16_t level = input.readShort();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setLevel(id, level);
}

void ClientEventInterpreter::setLevel_S(DataInputStream& input) {
    int16_t level = input.readShort();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setLevel(level);
}

void ClientEventInterpreter::setName_JL(DataInputStream& input) {
    int64_t id = input.readLong();
    const std::string name = input.readString();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setName(id, name);
}

void ClientEventInterpreter::setName_JLZZ(DataInputStream& input) {
    int64_t id = input.readLong();
    const std::string name = input.readString();
    bool hasDialogs = input.readBoolean();
    bool hasCatalogs = input.readBoolean();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setName(id, name, hasDialogs, hasCatalogs);
}

void ClientEventInterpreter::setMenge_JS(DataInputStream& input) {
    int64_t id = input.readLong();
    int16_t menge = input.readShort();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setMenge(id, menge);
}

void ClientEventInterpreter::setStat_BSII(DataInputStream& input) {
    int8_t stat = input.readByte();
    int16_t level = input.readShort();
    int32_t experience = input.readInt();
    int32_t nextLevelExperience = input.readInt();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setStat(stat, level, experience, nextLevelExperience);
}

void ClientEventInterpreter::setSkill_SSIIB(DataInputStream& input) {
    int16_t skillType = input.readShort();
    int16_t level = input.readShort();
    int32_t experience = input.readInt();
    int32_t nextLevelExperience = input.readInt();
    int8_t energy = input.readByte();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setSkill(skillType, level, experience, nextLevelExperience, energy);
}

void ClientEventInterpreter::sendText_L(DataInputStream& input) {
    const std::string text = input.readString();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->sendText(text);
}

void ClientEventInterpreter::sendAnswer_LI(DataInputStream& input) {
    const std::string text = input.readString();
    int32_t actionId = input.readInt();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->sendAnswer(text, actionId);
}

void ClientEventInterpreter::closeDialog_(DataInputStream& /*input*/) {
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->closeDialog();
}

void ClientEventInterpreter::addQuest_SZ(DataInputStream& input) {
    int16_t questId = input.readShort();
    bool fulfilled = input.readBoolean();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->addQuest(questId, fulfilled);
}

void ClientEventInterpreter::updateQuest_SZ(DataInputStream& input) {
    int16_t questId = input.readShort();
    bool fulfilled = input.readBoolean();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->updateQuest(questId, fulfilled);
}

void ClientEventInterpreter::updateCondition_IZ(DataInputStream& input) {
    int32_t conditionId = input.readInt();
    bool fulfilled = input.readBoolean();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->updateCondition(conditionId, fulfilled);
}

void ClientEventInterpreter::addHotMagicButton_SS(DataInputStream& input) {
    int16_t spellType = input.readShort();
    int16_t slot = input.readShort();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->addHotMagicButton(spellType, slot);
}

void ClientEventInterpreter::dying_(DataInputStream& /*input*/) {
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->dying();
}

void ClientEventInterpreter::identifiedItem_J(DataInputStream& input) {
    int64_t id = input.readLong();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->identifiedItem(id);
}

void ClientEventInterpreter::showTradeWindow_J(DataInputStream& input) {
    int64_t partnerId = input.readLong();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->showTradeWindow(partnerId);
}

void ClientEventInterpreter::askForTrade_J(DataInputStream& input) {
    int64_t playerId = input.readLong();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->askForTrade(playerId);
}

void ClientEventInterpreter::cancelAskForTrade_J(DataInputStream& input) {
    int64_t playerId = input.readLong();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->cancelAskForTrade(playerId);
}

void ClientEventInterpreter::cancelTrade_(DataInputStream& /*input*/) {
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->cancelTrade();
}

void ClientEventInterpreter::sendTradeStatus_B(DataInputStream& input) {
    int8_t status = input.readByte();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->sendTradeStatus(status);
}

void ClientEventInterpreter::finishTrade_(DataInputStream& /*input*/) {
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->finishTrade();
}

void ClientEventInterpreter::sendTradeMoney_J(DataInputStream& input) {
    int64_t money = input.readLong();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->sendTradeMoney(money);
}

void ClientEventInterpreter::resetTradeItem_S(DataInputStream& input) {
    int16_t slot = input.readShort();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->resetTradeItem(slot);
}

void ClientEventInterpreter::setLight_ISS(DataInputStream& input) {
    int32_t colour = input.readInt();
    int16_t radius = input.readShort();
    int16_t duration = input.readShort();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setLight(colour, radius, duration);
}

void ClientEventInterpreter::setLight_JISS(DataInputStream& input) {
    int64_t id = input.readLong();
    int32_t colour = input.readInt();
    int16_t radius = input.readShort();
    int16_t duration = input.readShort();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setLight(id, colour, radius, duration);
}

void ClientEventInterpreter::setLight_ISSSSSI(DataInputStream& input) {
    int32_t colour = input.readInt();
    int16_t radius = input.readShort();
    int16_t duration = input.readShort();
    int16_t w = input.readShort();
    int16_t x = input.readShort();
    int16_t z = input.readShort();
    int32_t y = input.readInt();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setLight(colour, radius, duration, w, x, z, y);
}

void ClientEventInterpreter::setBurningTime_JI(DataInputStream& input) {
    int64_t id = input.readLong();
    int32_t burningTime = input.readInt();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->setBurningTime(id, burningTime);
}

void ClientEventInterpreter::extinguishLight_JI(DataInputStream& input) {
    int64_t id = input.readLong();
    int32_t remainingTime = input.readInt();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->extinguishLight(id, remainingTime);
}

void ClientEventInterpreter::extinguishLight_J(DataInputStream& input) {
    int64_t id = input.readLong();
    size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) listeners[i]->extinguishLight(id);
}

}  // namespace zun::network::client
