/*
 * Implements the request writer. Each request operation passes its arguments, already converted to
 * its parameter types, to send with the one id whose field letters match those types. send writes
 * the id and the fields as one message and flushes it, and its static_asserts reject at compile
 * time a count or type that disagrees with the message table. A failed write goes through
 * callConnectionBroken to reportConnectionBroken, which marks the connection broken, logs and
 * notifies the listeners; after that, every send returns without writing. The dispatcher holds
 * references to the output stream and the listener list and owns neither.
 */
#include "network/client/ServerEventDispatcher.h"

#include "tools/Logger.h"

namespace zun::network::client {

using ID = ServerEventIDs;

// Both references are kept for the dispatcher's life. In NetworkClient the listener list and the
// output stream are members declared before the dispatcher, so they are built before it and
// destroyed after it.
ServerEventDispatcher::ServerEventDispatcher(DataOutputStream& output, std::vector<ClientEventListener*>& listeners)
    : output(output), listeners(listeners) {}

// Passes the exception's address so that reportConnectionBroken logs it; a null pointer there
// means notify without logging.
void ServerEventDispatcher::callConnectionBroken(const std::exception& exception) {
    reportConnectionBroken(&exception);
}

void ServerEventDispatcher::reportConnectionBroken(const std::exception* exception) {
    // A second failure returns here, such as a failing write made by a listener while it is being
    // notified, so listeners hear connectionBroken() at most once per dispatcher.
    if (broken) return;
    // Set first: logging the failure may send a client error report, which must be dropped.
    broken = true;
    if (exception != nullptr)
        zun::tools::Logger::printlnClosing(std::string("connection broken: ") + exception->what(), *exception);
    // Indexing rather than iterators: a listener that calls addEventListener while being notified
    // may grow the vector and move its storage, which leaves the index valid. The size is read
    // again on each pass, so the new listener is called too.
    for (size_t i = 0; i < listeners.size(); ++i) listeners[i]->connectionBroken();
}

void ServerEventDispatcher::login(const std::string& userName, const std::string& passwordDigest) {
    // The two texts fill the two fields after the leading L of LOGIN_LLL, user name first, and the
    // digest is sent as given.
    send<ID::LOGIN_LLL>(userName, passwordDigest);
}
void ServerEventDispatcher::requestLogout() { send<ID::REQUEST_LOGOUT_L>(); }
// Arguments go in the order w, x, z, y to match GOTO_POS_LSSSI: three 16-bit fields, then y as the
// 32-bit field. The same order recurs in every request that carries a map position.
void ServerEventDispatcher::gotoPos(int16_t w, int16_t x, int16_t z, int32_t y) {
    send<ID::GOTO_POS_LSSSI>(w, x, z, y);
}
void ServerEventDispatcher::attack(int64_t targetId) { send<ID::ATTACK_LJ>(targetId); }
void ServerEventDispatcher::stopAttack() { send<ID::STOP_ATTACK_L>(); }
void ServerEventDispatcher::addVIP(const std::string& name) { send<ID::ADD_V_I_P_LL>(name); }
void ServerEventDispatcher::delVIP(int64_t friendId) { send<ID::DEL_V_I_P_LJ>(friendId); }
void ServerEventDispatcher::channelLogin(int8_t channel) { send<ID::CHANNEL_LOGIN_LB>(channel); }
void ServerEventDispatcher::channelLogout(int8_t channel) { send<ID::CHANNEL_LOGOUT_LB>(channel); }
void ServerEventDispatcher::sendMessage(const std::string& text) { send<ID::SEND_MESSAGE_LL>(text); }
void ServerEventDispatcher::sendChannelMessage(int8_t channel, const std::string& text) {
    send<ID::SEND_CHANNEL_MESSAGE_LBL>(channel, text);
}
void ServerEventDispatcher::sendPrivateMessage(int64_t friendId, const std::string& text) {
    send<ID::SEND_PRIVATE_MESSAGE_LJL>(friendId, text);
}
void ServerEventDispatcher::eat(int64_t id) { send<ID::EAT_LJ>(id); }
void ServerEventDispatcher::use(int16_t productType, int64_t id) { send<ID::USE_LSJ>(productType, id); }
void ServerEventDispatcher::identify(int64_t id) { send<ID::IDENTIFY_LJ>(id); }
void ServerEventDispatcher::drink(int64_t id) { send<ID::DRINK_LJ>(id); }
void ServerEventDispatcher::read(int64_t id) { send<ID::READ_LJ>(id); }
void ServerEventDispatcher::makeLight(int64_t id) { send<ID::MAKE_LIGHT_LJ>(id); }
void ServerEventDispatcher::extinguishLight(int64_t id) { send<ID::EXTINGUISH_LIGHT_LJ>(id); }
void ServerEventDispatcher::setPosition(int64_t itemId, int16_t slot) { send<ID::SET_POSITION_LJS>(itemId, slot); }
// The setPosition overloads differ in argument count, so a call picks one by count. Each sends its
// own id, moving the item to a slot, to a slot in a container, or to a map position.
void ServerEventDispatcher::setPosition(int64_t itemId, int64_t containerId, int16_t slot) {
    send<ID::SET_POSITION_LJJS>(itemId, containerId, slot);
}
void ServerEventDispatcher::setPosition(int64_t itemId, int16_t w, int16_t x, int16_t z, int32_t y) {
    send<ID::SET_POSITION_LJSSSI>(itemId, w, x, z, y);
}
void ServerEventDispatcher::openContainer(int64_t id) { send<ID::OPEN_CONTAINER_LJ>(id); }
void ServerEventDispatcher::closeContainer(int64_t id) { send<ID::CLOSE_CONTAINER_LJ>(id); }
void ServerEventDispatcher::markOpponent(int64_t id) { send<ID::MARK_OPPONENT_LJ>(id); }
void ServerEventDispatcher::unmarkOpponent() { send<ID::UNMARK_OPPONENT_L>(); }
void ServerEventDispatcher::requestCatalog(int64_t npcId) { send<ID::REQUEST_CATALOG_LJ>(npcId); }
void ServerEventDispatcher::sell(int64_t npcId, int64_t itemId) { send<ID::SELL_LJJ>(npcId, itemId); }
void ServerEventDispatcher::requestPrice(int64_t npcId, int64_t itemId, int32_t kind) {
    send<ID::REQUEST_PRICE_LJJI>(npcId, itemId, kind);
}
void ServerEventDispatcher::buy(int64_t npcId, int64_t shopItemId, int16_t slot) {
    send<ID::BUY_LJJS>(npcId, shopItemId, slot);
}
// buy offers the same three destinations as setPosition, each after the npc and shop item ids.
void ServerEventDispatcher::buy(int64_t npcId, int64_t shopItemId, int64_t containerId, int16_t slot) {
    send<ID::BUY_LJJJS>(npcId, shopItemId, containerId, slot);
}
void ServerEventDispatcher::buy(int64_t npcId, int64_t shopItemId, int16_t w, int16_t x, int16_t z, int32_t y) {
    send<ID::BUY_LJJSSSI>(npcId, shopItemId, w, x, z, y);
}
void ServerEventDispatcher::repair(int64_t npcId, int64_t itemId) { send<ID::REPAIR_LJJ>(npcId, itemId); }
// Shares its name with identify(int64_t) but sends the separate IDENTIFY_LJJ request, with the npc
// id first.
void ServerEventDispatcher::identify(int64_t npcId, int64_t itemId) { send<ID::IDENTIFY_LJJ>(npcId, itemId); }
void ServerEventDispatcher::setHitRegion(int8_t zone) { send<ID::SET_HIT_REGION_LB>(zone); }
void ServerEventDispatcher::castSpell(int16_t spellType) { send<ID::CAST_SPELL_LS>(spellType); }
void ServerEventDispatcher::castSpell(int16_t spellType, int64_t targetId) {
    send<ID::CAST_SPELL_LSJ>(spellType, targetId);
}
void ServerEventDispatcher::castSpell(int16_t spellType, int16_t w, int16_t x, int16_t z, int32_t y) {
    send<ID::CAST_SPELL_LSSSSI>(spellType, w, x, z, y);
}
void ServerEventDispatcher::requestDialogs(int64_t npcId) { send<ID::REQUEST_DIALOGS_LJ>(npcId); }
void ServerEventDispatcher::sendAnswer(int64_t npcId, int32_t actionId) { send<ID::SEND_ANSWER_LJI>(npcId, actionId); }
void ServerEventDispatcher::requestQuestUpdate() { send<ID::REQUEST_QUEST_UPDATE_L>(); }
void ServerEventDispatcher::requestConditionUpdate(int16_t questId) { send<ID::REQUEST_CONDITION_UPDATE_LS>(questId); }
void ServerEventDispatcher::updateMoney(int64_t id) { send<ID::UPDATE_MONEY_LJ>(id); }
void ServerEventDispatcher::addHotMagicButton(int16_t spellType, int16_t slot) {
    send<ID::ADD_HOT_MAGIC_BUTTON_LSS>(spellType, slot);
}
void ServerEventDispatcher::askForTrade(int64_t playerId) { send<ID::ASK_FOR_TRADE_LJ>(playerId); }
void ServerEventDispatcher::cancelAskForTrade(int64_t playerId) { send<ID::CANCEL_ASK_FOR_TRADE_LJ>(playerId); }
void ServerEventDispatcher::cancelTrade() { send<ID::CANCEL_TRADE_L>(); }
void ServerEventDispatcher::sendTradeItem(int64_t itemId, int16_t slot) { send<ID::SEND_TRADE_ITEM_LJS>(itemId, slot); }
void ServerEventDispatcher::sendTradeStatusOK() { send<ID::SEND_TRADE_STATUS_O_K_L>(); }
void ServerEventDispatcher::sendTradeStatusFinish() { send<ID::SEND_TRADE_STATUS_FINISH_L>(); }
void ServerEventDispatcher::sendTradeMoney(int64_t money) { send<ID::SEND_TRADE_MONEY_LJ>(money); }
void ServerEventDispatcher::resetTradeItem(int16_t slot) { send<ID::RESET_TRADE_ITEM_LS>(slot); }
void ServerEventDispatcher::sendException(const std::string& text) { send<ID::SEND_EXCEPTION_LL>(text); }

}  // namespace zun::network::client
