#include "network/client/ServerEventDispatcher.h"

#include "network/client/ServerEventIDs.h"
#include "tools/Exception.h"
#include "tools/Logger.h"

namespace zun::network::client {

ServerEventDispatcher::ServerEventDispatcher(DataOutputStream& output, std::vector<ClientEventListener*>& listeners)
    : output(output), listeners(listeners) {}

void ServerEventDispatcher::callConnectionBroken(const std::exception& exception) { reportConnectionBroken(&exception); }

void ServerEventDispatcher::reportConnectionBroken(const std::exception* exception) {
    if (broken) return;
    // Set first: logging the failure may send a client error report, which must be dropped.
    broken = true;
    if (exception != nullptr) zun::tools::Logger::println(*exception);
    for (size_t i = 0; i < listeners.size(); ++i) listeners[i]->connectionBroken();
}

void ServerEventDispatcher::login(const std::string& userName, const std::string& passwordDigest) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::LOGIN_LLL);
        output.writeString(userName);
        output.writeString(passwordDigest);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::requestLogout() {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::REQUEST_LOGOUT_L);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::gotoPos(int16_t w, int16_t x, int16_t z, int32_t y) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::GOTO_POS_LSSSI);
        output.writeShort(w);
        output.writeShort(x);
        output.writeShort(z);
        output.writeInt(y);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::attack(int64_t targetId) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::ATTACK_LJ);
        output.writeLong(targetId);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::stopAttack() {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::STOP_ATTACK_L);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::addVIP(const std::string& name) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::ADD_V_I_P_LL);
        output.writeString(name);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::delVIP(int64_t friendId) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::DEL_V_I_P_LJ);
        output.writeLong(friendId);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::channelLogin(int8_t channel) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::CHANNEL_LOGIN_LB);
        output.writeByte(channel);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::channelLogout(int8_t channel) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::CHANNEL_LOGOUT_LB);
        output.writeByte(channel);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::sendMessage(const std::string& text) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::SEND_MESSAGE_LL);
        output.writeString(text);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::sendChannelMessage(int8_t channel, const std::string& text) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::SEND_CHANNEL_MESSAGE_LBL);
        output.writeByte(channel);
        output.writeString(text);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::sendPrivateMessage(int64_t friendId, const std::string& text) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::SEND_PRIVATE_MESSAGE_LJL);
        output.writeLong(friendId);
        output.writeString(text);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::eat(int64_t id) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::EAT_LJ);
        output.writeLong(id);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::use(int16_t productType, int64_t id) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::USE_LSJ);
        output.writeShort(productType);
        output.writeLong(id);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::identify(int64_t id) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::IDENTIFY_LJ);
        output.writeLong(id);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::drink(int64_t id) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::DRINK_LJ);
        output.writeLong(id);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::read(int64_t id) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::READ_LJ);
        output.writeLong(id);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::makeLight(int64_t id) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::MAKE_LIGHT_LJ);
        output.writeLong(id);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::extinguishLight(int64_t id) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::EXTINGUISH_LIGHT_LJ);
        output.writeLong(id);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::setPosition(int64_t itemId, int16_t slot) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::SET_POSITION_LJS);
        output.writeLong(itemId);
        output.writeShort(slot);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::setPosition(int64_t itemId, int64_t containerId, int16_t slot) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::SET_POSITION_LJJS);
        output.writeLong(itemId);
        output.writeLong(containerId);
        output.writeShort(slot);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::setPosition(int64_t itemId, int16_t w, int16_t x, int16_t z, int32_t y) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::SET_POSITION_LJSSSI);
        output.writeLong(itemId);
        output.writeShort(w);
        output.writeShort(x);
        output.writeShort(z);
        output.writeInt(y);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::openContainer(int64_t id) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::OPEN_CONTAINER_LJ);
        output.writeLong(id);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::closeContainer(int64_t id) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::CLOSE_CONTAINER_LJ);
        output.writeLong(id);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::markOpponent(int64_t id) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::MARK_OPPONENT_LJ);
        output.writeLong(id);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::unmarkOpponent() {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::UNMARK_OPPONENT_L);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::requestCatalog(int64_t npcId) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::REQUEST_CATALOG_LJ);
        output.writeLong(npcId);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::sell(int64_t npcId, int64_t itemId) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::SELL_LJJ);
        output.writeLong(npcId);
        output.writeLong(itemId);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::requestPrice(int64_t npcId, int64_t itemId, int32_t kind) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::REQUEST_PRICE_LJJI);
        output.writeLong(npcId);
        output.writeLong(itemId);
        output.writeInt(kind);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::buy(int64_t npcId, int64_t shopItemId, int16_t slot) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::BUY_LJJS);
        output.writeLong(npcId);
        output.writeLong(shopItemId);
        output.writeShort(slot);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::buy(int64_t npcId, int64_t shopItemId, int64_t containerId, int16_t slot) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::BUY_LJJJS);
        output.writeLong(npcId);
        output.writeLong(shopItemId);
        output.writeLong(containerId);
        output.writeShort(slot);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::buy(int64_t npcId, int64_t shopItemId, int16_t w, int16_t x, int16_t z, int32_t y) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::BUY_LJJSSSI);
        output.writeLong(npcId);
        output.writeLong(shopItemId);
        output.writeShort(w);
        output.writeShort(x);
        output.writeShort(z);
        output.writeInt(y);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::repair(int64_t npcId, int64_t itemId) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::REPAIR_LJJ);
        output.writeLong(npcId);
        output.writeLong(itemId);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::identify(int64_t npcId, int64_t itemId) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::IDENTIFY_LJJ);
        output.writeLong(npcId);
        output.writeLong(itemId);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::setHitRegion(int8_t zone) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::SET_HIT_REGION_LB);
        output.writeByte(zone);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::castSpell(int16_t spellType) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::CAST_SPELL_LS);
        output.writeShort(spellType);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::castSpell(int16_t spellType, int64_t targetId) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::CAST_SPELL_LSJ);
        output.writeShort(spellType);
        output.writeLong(targetId);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::castSpell(int16_t spellType, int16_t w, int16_t x, int16_t z, int32_t y) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::CAST_SPELL_LSSSSI);
        output.writeShort(spellType);
        output.writeShort(w);
        output.writeShort(x);
        output.writeShort(z);
        output.writeInt(y);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::requestDialogs(int64_t npcId) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::REQUEST_DIALOGS_LJ);
        output.writeLong(npcId);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::sendAnswer(int64_t npcId, int32_t actionId) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::SEND_ANSWER_LJI);
        output.writeLong(npcId);
        output.writeInt(actionId);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::requestQuestUpdate() {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::REQUEST_QUEST_UPDATE_L);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::requestConditionUpdate(int16_t questId) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::REQUEST_CONDITION_UPDATE_LS);
        output.writeShort(questId);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::updateMoney(int64_t id) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::UPDATE_MONEY_LJ);
        output.writeLong(id);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::addHotMagicButton(int16_t spellType, int16_t slot) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::ADD_HOT_MAGIC_BUTTON_LSS);
        output.writeShort(spellType);
        output.writeShort(slot);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::askForTrade(int64_t playerId) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::ASK_FOR_TRADE_LJ);
        output.writeLong(playerId);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::cancelAskForTrade(int64_t playerId) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::CANCEL_ASK_FOR_TRADE_LJ);
        output.writeLong(playerId);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::cancelTrade() {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::CANCEL_TRADE_L);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::sendTradeItem(int64_t itemId, int16_t slot) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::SEND_TRADE_ITEM_LJS);
        output.writeLong(itemId);
        output.writeShort(slot);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::sendTradeStatusOK() {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::SEND_TRADE_STATUS_O_K_L);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::sendTradeStatusFinish() {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::SEND_TRADE_STATUS_FINISH_L);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::sendTradeMoney(int64_t money) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::SEND_TRADE_MONEY_LJ);
        output.writeLong(money);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::resetTradeItem(int16_t slot) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::RESET_TRADE_ITEM_LS);
        output.writeShort(slot);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

void ServerEventDispatcher::sendException(const std::string& text) {
    if (broken) return;
    try {
        output.writeShort(ServerEventIDs::SEND_EXCEPTION_LL);
        output.writeString(text);
        output.flush();
    } catch (const zun::tools::IOException& e) {
        callConnectionBroken(e);
    }
}

}  // namespace zun::network::client
