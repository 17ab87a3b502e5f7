/*
 * Declares the pure virtual callbacks that ClientEventInterpreter's listener list receives. There
 * is one callback per ClientEventIDs id, 84 in all, in the same order, so each parameter list
 * spells its id's letters. Many callbacks share a name and differ only in parameter types or
 * count. A concrete listener must therefore override every overload, plus connectionBroken from
 * ClientEventListenerCore. Overriding only some overloads of a name hides the others when called
 * through the derived type.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "network/client/ClientEventListenerCore.h"

namespace zun::network::client {

// One callback per message from the server, in id order, each taking the
// message's fields in wire order. Texts are valid UTF-8.
class ClientEventListener : public ClientEventListenerCore {
public:
    virtual void loginResult(int8_t result, int64_t playerId) = 0;
    virtual void logout(int8_t mode, int32_t seconds) = 0;
    virtual void sendMessage(int64_t senderId, const std::string& text) = 0;
    virtual void sendPrivateMessage(int64_t senderId, const std::string& senderName, const std::string& text) = 0;
    virtual void newChatChannel(int8_t channel, const std::string& name) = 0;
    virtual void chat(int8_t channel, const std::string& senderName, const std::string& text) = 0;
    // sendVIP carries the name between the id and the status; updateVIP takes the same id and
    // status without the name.
    virtual void sendVIP(int64_t friendId, const std::string& name, int8_t status) = 0;
    virtual void updateVIP(int64_t friendId, int8_t status) = 0;
    // A call with two plain int arguments is ambiguous between (int8_t, int16_t) and (int64_t,
    // int8_t), so arguments should have the declared widths.
    virtual void setAnimation(int8_t animation) = 0;
    virtual void setAnimation(int8_t animation, int16_t angle) = 0;
    virtual void setAnimation(int64_t id, int8_t animation) = 0;
    virtual void setAnimation(int64_t id, int8_t animation, int16_t angle) = 0;
    virtual void setParticle(int32_t effectId) = 0;
    virtual void setParticle(int64_t id, int32_t effectId) = 0;
    // w, x and z are int16_t and y is int32_t. Every callback with a position takes x and z before
    // y.
    virtual void setParticle(int16_t w, int16_t x, int16_t z, int32_t y, int32_t effectId) = 0;
    // This is the only callback with a list parameter: all the effect ids arrive in one vector,
    // not as one call per id.
    virtual void setParticle(int16_t w, int16_t x, int16_t z, int32_t y, const std::vector<int32_t>& effectIds) = 0;
    virtual void setParticleLoops(int64_t id, int32_t effectId, int8_t loops) = 0;
    virtual void setBullet(int16_t x, int16_t z, int32_t y, int16_t itemType) = 0;
    virtual void setBullet(int64_t shooterId, int16_t x, int16_t z, int32_t y, int16_t itemType) = 0;
    // With messageId an int32_t, calling newServerMessage(id, 5) with a plain int picks the
    // (int32_t, int32_t) overload where int32_t is int. A colour must therefore be passed as
    // int8_t to reach the overload below.
    virtual void newServerMessage(int32_t messageId) = 0;
    virtual void newServerMessage(int32_t messageId, int8_t colour) = 0;
    virtual void newServerMessage(int32_t messageId, int64_t id, int8_t colour) = 0;
    virtual void newServerMessage(int32_t messageId, int32_t param1) = 0;
    virtual void newServerMessage(int32_t messageId, int32_t param1, int8_t colour) = 0;
    virtual void newServerMessage(int32_t messageId, int32_t param1, int32_t param2) = 0;
    virtual void newServerMessage(int32_t messageId, int32_t param1, int32_t param2, int8_t colour) = 0;
    virtual void newServerMessage(int32_t messageId, int32_t param1, int32_t param2, int32_t param3) = 0;
    virtual void newServerMessage(int32_t messageId, int32_t param1, int32_t param2, int32_t param3, int8_t colour) = 0;
    // These two overloads differ from the int32_t ones above only in the type of their third
    // parameter, a text.
    virtual void newServerMessage(int32_t messageId, int32_t param1, int32_t param2, const std::string& param3) = 0;
    virtual void newServerMessage(int32_t messageId, int32_t param1, int32_t param2, const std::string& param3, int8_t colour) = 0;
    virtual void newItem(int64_t id, int16_t itemType) = 0;
    // The short form has only deadId; the long form adds winnerId and delay.
    virtual void newLootContainer(int64_t id, int16_t itemType, int64_t deadId) = 0;
    virtual void newLootContainer(int64_t id, int16_t itemType, int64_t deadId, int64_t winnerId, int32_t delay) = 0;
    virtual void setPosition(int64_t id, int16_t w, int16_t x, int16_t z, int32_t y) = 0;
    virtual void setPosition(int16_t w, int16_t x, int16_t z, int32_t y) = 0;
    // The (int64_t, int64_t) and (int64_t, int16_t) forms differ only in their second type. A
    // plain int second argument is ambiguous between them, so a slot must be passed as int16_t.
    virtual void setPosition(int64_t itemId, int64_t holderId, int16_t slot) = 0;
    virtual void setPosition(int64_t itemId, int64_t npcId) = 0;
    virtual void setPosition(int64_t itemId, int16_t slot) = 0;
    // Eight floats in a fixed order of damage types, shared with setOffense.
    virtual void setDefense(int64_t id, float puncture, float crush, float slash, float fire, float ice, float shock, float acid, float poison) = 0;
    virtual void setOffense(int64_t id, float puncture, float crush, float slash, float fire, float ice, float shock, float acid, float poison) = 0;
    virtual void setStructurePoints(int64_t id, int16_t points) = 0;
    virtual void removeItem(int64_t id) = 0;
    // There are three forms: zone and hitpoints alone, with an id in front, or with an id and the
    // two maxima after.
    virtual void setHitpoints(int64_t id, int8_t zone, int32_t hitpoints) = 0;
    virtual void setHitpoints(int64_t id, int8_t zone, int32_t hitpoints, int32_t zoneMaximum, int32_t totalMaximum) = 0;
    virtual void setHitpoints(int8_t zone, int32_t hitpoints) = 0;
    virtual void openContainer(int64_t id) = 0;
    virtual void closeContainer(int64_t id) = 0;
    virtual void setPrice(int32_t price) = 0;
    virtual void newShopItem(int64_t npcId, int64_t itemId, int16_t itemType, int16_t menge, int32_t price) = 0;
    virtual void setSpeed(int64_t id, int16_t speed) = 0;
    virtual void setMoney(int64_t money) = 0;
    virtual void setMana(int32_t mana) = 0;
    virtual void setGoodKarma(int16_t karma) = 0;
    virtual void setGoodKarma(int64_t id, int16_t karma) = 0;
    virtual void setLevel(int64_t id, int16_t level) = 0;
    virtual void setLevel(int16_t level) = 0;
    virtual void setName(int64_t id, const std::string& name) = 0;
    // The longer form adds two bool flags after the name: the Z fields of SET_NAME_JLZZ.
    virtual void setName(int64_t id, const std::string& name, bool hasDialogs, bool hasCatalogs) = 0;
    virtual void setMenge(int64_t id, int16_t menge) = 0;
    virtual void setStat(int8_t stat, int16_t level, int32_t experience, int32_t nextLevelExperience) = 0;
    virtual void setSkill(int16_t skillType, int16_t level, int32_t experience, int32_t nextLevelExperience, int8_t energy) = 0;
    virtual void sendText(const std::string& text) = 0;
    virtual void sendAnswer(const std::string& text, int32_t actionId) = 0;
    // closeDialog, dying, cancelTrade and finishTrade take no parameters because their messages
    // carry no fields.
    virtual void closeDialog() = 0;
    virtual void addQuest(int16_t questId, bool fulfilled) = 0;
    virtual void updateQuest(int16_t questId, bool fulfilled) = 0;
    virtual void updateCondition(int32_t conditionId, bool fulfilled) = 0;
    virtual void addHotMagicButton(int16_t spellType, int16_t slot) = 0;
    virtual void dying() = 0;
    virtual void identifiedItem(int64_t id) = 0;
    virtual void showTradeWindow(int64_t partnerId) = 0;
    virtual void askForTrade(int64_t playerId) = 0;
    virtual void cancelAskForTrade(int64_t playerId) = 0;
    virtual void cancelTrade() = 0;
    virtual void sendTradeStatus(int8_t status) = 0;
    virtual void finishTrade() = 0;
    virtual void sendTradeMoney(int64_t money) = 0;
    virtual void resetTradeItem(int16_t slot) = 0;
    // One form has neither id nor position, one puts an id in front, and one adds a position after
    // duration.
    virtual void setLight(int32_t colour, int16_t radius, int16_t duration) = 0;
    virtual void setLight(int64_t id, int32_t colour, int16_t radius, int16_t duration) = 0;
    virtual void setLight(int32_t colour, int16_t radius, int16_t duration, int16_t w, int16_t x, int16_t z, int32_t y) = 0;
    virtual void setBurningTime(int64_t id, int32_t burningTime) = 0;
    virtual void extinguishLight(int64_t id, int32_t remainingTime) = 0;
    // Differs from the overload above only in lacking remainingTime.
    virtual void extinguishLight(int64_t id) = 0;
};

}  // namespace zun::network::client
