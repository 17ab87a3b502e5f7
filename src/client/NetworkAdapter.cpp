#include "client/NetworkAdapter.h"

#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "client/MessageBox.h"
#include "client/login/LoginDialog.h"
#include "client/options/OptionsPanel.h"
#include "gui/KWContainer.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Player.h"
#include "tools/Logger.h"

namespace quilmar::client {

using zun::tools::Logger;

NetworkAdapter& NetworkAdapter::getInstance() {
    static NetworkAdapter adapter;
    return adapter;
}

void NetworkAdapter::loginResult(int8_t result, int64_t playerId) {
    Logger::println("#### server calls:  loginResult (" + std::to_string(result) + ", " + std::to_string(playerId) + ")",
                    Logger::INFO);
    if (result == 0) {
        if (EngineFrame::loggedIn) {
            Logger::println("loginResult: already logged in, the second acceptance is ignored", Logger::WARNING);
            return;
        }
        EngineFrame::LOGIN_PANEL->setVisible(false);
        EngineFrame::getInstance().startGame(playerId);
        return;
    }
    const char* reason = result >= -4 && result <= -1 ? LOGIN_ERRORS[static_cast<size_t>(-result - 1)]
                                                      : UNKNOWN_LOGIN_ERROR;
    EngineFrame::MESSAGE_BOX->show(zun::gui::KWContainer::getRoot(), GUIConstants::WARNING(),
                                   std::string(" <BR>  <BR> Login failed. <BR> ") + reason);
}

void NetworkAdapter::logout(int8_t mode, int32_t seconds) {
    Logger::println("#### server calls:  logout (" + std::to_string(mode) + ")", Logger::INFO);
    if (mode == 0) EngineFrame::exit();
    if (mode != 1) return;
    EngineFrame::OPTIONS_PANEL->setVisible(false);
    EngineFrame::MESSAGE_BOX->show(zun::kestavel::Kestavel::getEngine().get(), GUIConstants::IN_BATTLE(),
                                   " <BR>  <BR> You cannot logout during or right after a battle. <BR> You have to wait for " +
                                       std::to_string(seconds) + " seconds");
}

void NetworkAdapter::connectionBroken() {
    Logger::println("#### server calls:  connectionBroken ()", Logger::INFO);
    Logger::println("The connection to the server is lost", Logger::WARNING);
}

void NetworkAdapter::unhandled(const std::string& event) {
    Logger::println("#### server calls:  " + event + " (not shown yet)", Logger::INFO);
}

void NetworkAdapter::sendMessage(int64_t senderId, const std::string& text) {
    (void)senderId;
    (void)text;
    unhandled("sendMessage");
}

void NetworkAdapter::sendPrivateMessage(int64_t senderId, const std::string& senderName, const std::string& text) {
    (void)senderId;
    (void)senderName;
    (void)text;
    unhandled("sendPrivateMessage");
}

void NetworkAdapter::newChatChannel(int8_t channel, const std::string& name) {
    (void)channel;
    (void)name;
    unhandled("newChatChannel");
}

void NetworkAdapter::chat(int8_t channel, const std::string& senderName, const std::string& text) {
    (void)channel;
    (void)senderName;
    (void)text;
    unhandled("chat");
}

void NetworkAdapter::sendVIP(int64_t friendId, const std::string& name, int8_t status) {
    (void)friendId;
    (void)name;
    (void)status;
    unhandled("sendVIP");
}

void NetworkAdapter::updateVIP(int64_t friendId, int8_t status) {
    (void)friendId;
    (void)status;
    unhandled("updateVIP");
}

void NetworkAdapter::newServerMessage(int32_t messageId) {
    (void)messageId;
    unhandled("newServerMessage");
}

void NetworkAdapter::newServerMessage(int32_t messageId, int8_t colour) {
    (void)messageId;
    (void)colour;
    unhandled("newServerMessage");
}

void NetworkAdapter::newServerMessage(int32_t messageId, int64_t id, int8_t colour) {
    (void)messageId;
    (void)id;
    (void)colour;
    unhandled("newServerMessage");
}

void NetworkAdapter::newServerMessage(int32_t messageId, int32_t param1) {
    (void)messageId;
    (void)param1;
    unhandled("newServerMessage");
}

void NetworkAdapter::newServerMessage(int32_t messageId, int32_t param1, int8_t colour) {
    (void)messageId;
    (void)param1;
    (void)colour;
    unhandled("newServerMessage");
}

void NetworkAdapter::newServerMessage(int32_t messageId, int32_t param1, int32_t param2) {
    (void)messageId;
    (void)param1;
    (void)param2;
    unhandled("newServerMessage");
}

void NetworkAdapter::newServerMessage(int32_t messageId, int32_t param1, int32_t param2, int8_t colour) {
    (void)messageId;
    (void)param1;
    (void)param2;
    (void)colour;
    unhandled("newServerMessage");
}

void NetworkAdapter::newServerMessage(int32_t messageId, int32_t param1, int32_t param2, int32_t param3) {
    (void)messageId;
    (void)param1;
    (void)param2;
    (void)param3;
    unhandled("newServerMessage");
}

void NetworkAdapter::newServerMessage(int32_t messageId, int32_t param1, int32_t param2, int32_t param3, int8_t colour) {
    (void)messageId;
    (void)param1;
    (void)param2;
    (void)param3;
    (void)colour;
    unhandled("newServerMessage");
}

void NetworkAdapter::newServerMessage(int32_t messageId, int32_t param1, int32_t param2, const std::string& param3) {
    (void)messageId;
    (void)param1;
    (void)param2;
    (void)param3;
    unhandled("newServerMessage");
}

void NetworkAdapter::newServerMessage(int32_t messageId, int32_t param1, int32_t param2, const std::string& param3, int8_t colour) {
    (void)messageId;
    (void)param1;
    (void)param2;
    (void)param3;
    (void)colour;
    unhandled("newServerMessage");
}

void NetworkAdapter::setDefense(int64_t id, float puncture, float crush, float slash, float fire, float ice, float shock, float acid, float poison) {
    (void)id;
    (void)puncture;
    (void)crush;
    (void)slash;
    (void)fire;
    (void)ice;
    (void)shock;
    (void)acid;
    (void)poison;
    unhandled("setDefense");
}

void NetworkAdapter::setOffense(int64_t id, float puncture, float crush, float slash, float fire, float ice, float shock, float acid, float poison) {
    (void)id;
    (void)puncture;
    (void)crush;
    (void)slash;
    (void)fire;
    (void)ice;
    (void)shock;
    (void)acid;
    (void)poison;
    unhandled("setOffense");
}

void NetworkAdapter::setStructurePoints(int64_t id, int16_t points) {
    (void)id;
    (void)points;
    unhandled("setStructurePoints");
}

void NetworkAdapter::setHitpoints(int64_t id, int8_t zone, int32_t hitpoints) {
    (void)id;
    (void)zone;
    (void)hitpoints;
    unhandled("setHitpoints");
}

void NetworkAdapter::setHitpoints(int64_t id, int8_t zone, int32_t hitpoints, int32_t zoneMaximum, int32_t totalMaximum) {
    (void)id;
    (void)zone;
    (void)hitpoints;
    (void)zoneMaximum;
    (void)totalMaximum;
    unhandled("setHitpoints");
}

void NetworkAdapter::setHitpoints(int8_t zone, int32_t hitpoints) {
    (void)zone;
    (void)hitpoints;
    unhandled("setHitpoints");
}

void NetworkAdapter::openContainer(int64_t id) {
    (void)id;
    unhandled("openContainer");
}

void NetworkAdapter::closeContainer(int64_t id) {
    (void)id;
    unhandled("closeContainer");
}

void NetworkAdapter::setPrice(int32_t price) {
    (void)price;
    unhandled("setPrice");
}

void NetworkAdapter::newShopItem(int64_t npcId, int64_t itemId, int16_t itemType, int16_t menge, int32_t price) {
    (void)npcId;
    (void)itemId;
    (void)itemType;
    (void)menge;
    (void)price;
    unhandled("newShopItem");
}

void NetworkAdapter::setMoney(int64_t money) {
    (void)money;
    unhandled("setMoney");
}

void NetworkAdapter::setMana(int32_t mana) {
    (void)mana;
    unhandled("setMana");
}

void NetworkAdapter::setGoodKarma(int16_t karma) {
    (void)karma;
    unhandled("setGoodKarma");
}

void NetworkAdapter::setGoodKarma(int64_t id, int16_t karma) {
    (void)id;
    (void)karma;
    unhandled("setGoodKarma");
}

void NetworkAdapter::setLevel(int64_t id, int16_t level) {
    (void)id;
    (void)level;
    unhandled("setLevel");
}

void NetworkAdapter::setLevel(int16_t level) {
    (void)level;
    unhandled("setLevel");
}

void NetworkAdapter::setName(int64_t id, const std::string& name) {
    (void)id;
    (void)name;
    unhandled("setName");
}

void NetworkAdapter::setName(int64_t id, const std::string& name, bool hasDialogs, bool hasCatalogs) {
    (void)id;
    (void)name;
    (void)hasDialogs;
    (void)hasCatalogs;
    unhandled("setName");
}

void NetworkAdapter::setMenge(int64_t id, int16_t menge) {
    (void)id;
    (void)menge;
    unhandled("setMenge");
}

void NetworkAdapter::setStat(int8_t stat, int16_t level, int32_t experience, int32_t nextLevelExperience) {
    (void)stat;
    (void)level;
    (void)experience;
    (void)nextLevelExperience;
    unhandled("setStat");
}

void NetworkAdapter::setSkill(int16_t skillType, int16_t level, int32_t experience, int32_t nextLevelExperience, int8_t energy) {
    (void)skillType;
    (void)level;
    (void)experience;
    (void)nextLevelExperience;
    (void)energy;
    unhandled("setSkill");
}

void NetworkAdapter::sendText(const std::string& text) {
    (void)text;
    unhandled("sendText");
}

void NetworkAdapter::sendAnswer(const std::string& text, int32_t actionId) {
    (void)text;
    (void)actionId;
    unhandled("sendAnswer");
}

void NetworkAdapter::closeDialog() {
    unhandled("closeDialog");
}

void NetworkAdapter::addQuest(int16_t questId, bool fulfilled) {
    (void)questId;
    (void)fulfilled;
    unhandled("addQuest");
}

void NetworkAdapter::updateQuest(int16_t questId, bool fulfilled) {
    (void)questId;
    (void)fulfilled;
    unhandled("updateQuest");
}

void NetworkAdapter::updateCondition(int32_t conditionId, bool fulfilled) {
    (void)conditionId;
    (void)fulfilled;
    unhandled("updateCondition");
}

void NetworkAdapter::addHotMagicButton(int16_t spellType, int16_t slot) {
    (void)spellType;
    (void)slot;
    unhandled("addHotMagicButton");
}

void NetworkAdapter::identifiedItem(int64_t id) {
    (void)id;
    unhandled("identifiedItem");
}

void NetworkAdapter::showTradeWindow(int64_t partnerId) {
    (void)partnerId;
    unhandled("showTradeWindow");
}

void NetworkAdapter::askForTrade(int64_t playerId) {
    (void)playerId;
    unhandled("askForTrade");
}

void NetworkAdapter::cancelAskForTrade(int64_t playerId) {
    (void)playerId;
    unhandled("cancelAskForTrade");
}

void NetworkAdapter::cancelTrade() {
    unhandled("cancelTrade");
}

void NetworkAdapter::sendTradeStatus(int8_t status) {
    (void)status;
    unhandled("sendTradeStatus");
}

void NetworkAdapter::finishTrade() {
    unhandled("finishTrade");
}

void NetworkAdapter::sendTradeMoney(int64_t money) {
    (void)money;
    unhandled("sendTradeMoney");
}

void NetworkAdapter::resetTradeItem(int16_t slot) {
    (void)slot;
    unhandled("resetTradeItem");
}

}  // namespace quilmar::client
