#pragma once

// A listener that writes every callback as text, "name(arg,arg,...)": numbers
// in decimal, floats with nine significant digits, truth values as true or
// false, texts in double quotes as they are, lists as [a,b]. With recording
// off it only counts.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "network/client/ClientEventListener.h"

namespace testsupport {

class RecordingEventListener : public zun::network::client::ClientEventListener {
public:
    std::vector<std::string> calls;
    int brokenCount = 0;
    uint64_t count = 0;
    bool recording = true;

    static std::string show(int64_t v) { return std::to_string(v); }
    static std::string show(bool v) { return v ? "true" : "false"; }
    static std::string show(float v) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(v));
        return buffer;
    }
    static std::string show(const std::string& v) { return "\"" + v + "\""; }
    static std::string show(const std::vector<int32_t>& v) {
        std::string out = "[";
        for (size_t i = 0; i < v.size(); ++i) out += (i ? "," : "") + std::to_string(v[i]);
        return out + "]";
    }
    static std::string show(int8_t v) { return show(static_cast<int64_t>(v)); }
    static std::string show(int16_t v) { return show(static_cast<int64_t>(v)); }
    static std::string show(int32_t v) { return show(static_cast<int64_t>(v)); }

    void connectionBroken() override { ++brokenCount; }

    void loginResult(int8_t result, int64_t playerId) override {
        ++count;
        if (recording) calls.push_back(std::string("loginResult(") + show(result) + "," + show(playerId) + ")");
    }
    void logout(int8_t mode, int32_t seconds) override {
        ++count;
        if (recording) calls.push_back(std::string("logout(") + show(mode) + "," + show(seconds) + ")");
    }
    void sendMessage(int64_t senderId, const std::string& text) override {
        ++count;
        if (recording) calls.push_back(std::string("sendMessage(") + show(senderId) + "," + show(text) + ")");
    }
    void sendPrivateMessage(int64_t senderId, const std::string& senderName, const std::string& text) override {
        ++count;
        if (recording) calls.push_back(std::string("sendPrivateMessage(") + show(senderId) + "," + show(senderName) + "," + show(text) + ")");
    }
    void newChatChannel(int8_t channel, const std::string& name) override {
        ++count;
        if (recording) calls.push_back(std::string("newChatChannel(") + show(channel) + "," + show(name) + ")");
    }
    void chat(int8_t channel, const std::string& senderName, const std::string& text) override {
        ++count;
        if (recording) calls.push_back(std::string("chat(") + show(channel) + "," + show(senderName) + "," + show(text) + ")");
    }
    void sendVIP(int64_t friendId, const std::string& name, int8_t status) override {
        ++count;
        if (recording) calls.push_back(std::string("sendVIP(") + show(friendId) + "," + show(name) + "," + show(status) + ")");
    }
    void updateVIP(int64_t friendId, int8_t status) override {
        ++count;
        if (recording) calls.push_back(std::string("updateVIP(") + show(friendId) + "," + show(status) + ")");
    }
    void setAnimation(int8_t animation) override {
        ++count;
        if (recording) calls.push_back(std::string("setAnimation(") + show(animation) + ")");
    }
    void setAnimation(int8_t animation, int16_t angle) override {
        ++count;
        if (recording) calls.push_back(std::string("setAnimation(") + show(animation) + "," + show(angle) + ")");
    }
    void setAnimation(int64_t id, int8_t animation) override {
        ++count;
        if (recording) calls.push_back(std::string("setAnimation(") + show(id) + "," + show(animation) + ")");
    }
    void setAnimation(int64_t id, int8_t animation, int16_t angle) override {
        ++count;
        if (recording) calls.push_back(std::string("setAnimation(") + show(id) + "," + show(animation) + "," + show(angle) + ")");
    }
    void setParticle(int32_t effectId) override {
        ++count;
        if (recording) calls.push_back(std::string("setParticle(") + show(effectId) + ")");
    }
    void setParticle(int64_t id, int32_t effectId) override {
        ++count;
        if (recording) calls.push_back(std::string("setParticle(") + show(id) + "," + show(effectId) + ")");
    }
    void setParticle(int16_t w, int16_t x, int16_t z, int32_t y, int32_t effectId) override {
        ++count;
        if (recording) calls.push_back(std::string("setParticle(") + show(w) + "," + show(x) + "," + show(z) + "," + show(y) + "," + show(effectId) + ")");
    }
    void setParticle(int16_t w, int16_t x, int16_t z, int32_t y, const std::vector<int32_t>& effectIds) override {
        ++count;
        if (recording) calls.push_back(std::string("setParticle(") + show(w) + "," + show(x) + "," + show(z) + "," + show(y) + "," + show(effectIds) + ")");
    }
    void setParticleLoops(int64_t id, int32_t effectId, int8_t loops) override {
        ++count;
        if (recording) calls.push_back(std::string("setParticleLoops(") + show(id) + "," + show(effectId) + "," + show(loops) + ")");
    }
    void setBullet(int16_t x, int16_t z, int32_t y, int16_t itemType) override {
        ++count;
        if (recording) calls.push_back(std::string("setBullet(") + show(x) + "," + show(z) + "," + show(y) + "," + show(itemType) + ")");
    }
    void setBullet(int64_t shooterId, int16_t x, int16_t z, int32_t y, int16_t itemType) override {
        ++count;
        if (recording) calls.push_back(std::string("setBullet(") + show(shooterId) + "," + show(x) + "," + show(z) + "," + show(y) + "," + show(itemType) + ")");
    }
    void newServerMessage(int32_t messageId) override {
        ++count;
        if (recording) calls.push_back(std::string("newServerMessage(") + show(messageId) + ")");
    }
    void newServerMessage(int32_t messageId, int8_t colour) override {
        ++count;
        if (recording) calls.push_back(std::string("newServerMessage(") + show(messageId) + "," + show(colour) + ")");
    }
    void newServerMessage(int32_t messageId, int64_t id, int8_t colour) override {
        ++count;
        if (recording) calls.push_back(std::string("newServerMessage(") + show(messageId) + "," + show(id) + "," + show(colour) + ")");
    }
    void newServerMessage(int32_t messageId, int32_t param1) override {
        ++count;
        if (recording) calls.push_back(std::string("newServerMessage(") + show(messageId) + "," + show(param1) + ")");
    }
    void newServerMessage(int32_t messageId, int32_t param1, int8_t colour) override {
        ++count;
        if (recording) calls.push_back(std::string("newServerMessage(") + show(messageId) + "," + show(param1) + "," + show(colour) + ")");
    }
    void newServerMessage(int32_t messageId, int32_t param1, int32_t param2) override {
        ++count;
        if (recording) calls.push_back(std::string("newServerMessage(") + show(messageId) + "," + show(param1) + "," + show(param2) + ")");
    }
    void newServerMessage(int32_t messageId, int32_t param1, int32_t param2, int8_t colour) override {
        ++count;
        if (recording) calls.push_back(std::string("newServerMessage(") + show(messageId) + "," + show(param1) + "," + show(param2) + "," + show(colour) + ")");
    }
    void newServerMessage(int32_t messageId, int32_t param1, int32_t param2, int32_t param3) override {
        ++count;
        if (recording) calls.push_back(std::string("newServerMessage(") + show(messageId) + "," + show(param1) + "," + show(param2) + "," + show(param3) + ")");
    }
    void newServerMessage(int32_t messageId, int32_t param1, int32_t param2, int32_t param3, int8_t colour) override {
        ++count;
        if (recording) calls.push_back(std::string("newServerMessage(") + show(messageId) + "," + show(param1) + "," + show(param2) + "," + show(param3) + "," + show(colour) + ")");
    }
    void newServerMessage(int32_t messageId, int32_t param1, int32_t param2, const std::string& param3) override {
        ++count;
        if (recording) calls.push_back(std::string("newServerMessage(") + show(messageId) + "," + show(param1) + "," + show(param2) + "," + show(param3) + ")");
    }
    void newServerMessage(int32_t messageId, int32_t param1, int32_t param2, const std::string& param3, int8_t colour) override {
        ++count;
        if (recording) calls.push_back(std::string("newServerMessage(") + show(messageId) + "," + show(param1) + "," + show(param2) + "," + show(param3) + "," + show(colour) + ")");
    }
    void newItem(int64_t id, int16_t itemType) override {
        ++count;
        if (recording) calls.push_back(std::string("newItem(") + show(id) + "," + show(itemType) + ")");
    }
    void newLootContainer(int64_t id, int16_t itemType, int64_t deadId) override {
        ++count;
        if (recording) calls.push_back(std::string("newLootContainer(") + show(id) + "," + show(itemType) + "," + show(deadId) + ")");
    }
    void newLootContainer(int64_t id, int16_t itemType, int64_t deadId, int64_t winnerId, int32_t delay) override {
        ++count;
        if (recording) calls.push_back(std::string("newLootContainer(") + show(id) + "," + show(itemType) + "," + show(deadId) + "," + show(winnerId) + "," + show(delay) + ")");
    }
    void setPosition(int64_t id, int16_t w, int16_t x, int16_t z, int32_t y) override {
        ++count;
        if (recording) calls.push_back(std::string("setPosition(") + show(id) + "," + show(w) + "," + show(x) + "," + show(z) + "," + show(y) + ")");
    }
    void setPosition(int16_t w, int16_t x, int16_t z, int32_t y) override {
        ++count;
        if (recording) calls.push_back(std::string("setPosition(") + show(w) + "," + show(x) + "," + show(z) + "," + show(y) + ")");
    }
    void setPosition(int64_t itemId, int64_t holderId, int16_t slot) override {
        ++count;
        if (recording) calls.push_back(std::string("setPosition(") + show(itemId) + "," + show(holderId) + "," + show(slot) + ")");
    }
    void setPosition(int64_t itemId, int64_t npcId) override {
        ++count;
        if (recording) calls.push_back(std::string("setPosition(") + show(itemId) + "," + show(npcId) + ")");
    }
    void setPosition(int64_t itemId, int16_t slot) override {
        ++count;
        if (recording) calls.push_back(std::string("setPosition(") + show(itemId) + "," + show(slot) + ")");
    }
    void setDefense(int64_t id, float puncture, float crush, float slash, float fire, float ice, float shock, float acid, float poison) override {
        ++count;
        if (recording) calls.push_back(std::string("setDefense(") + show(id) + "," + show(puncture) + "," + show(crush) + "," + show(slash) + "," + show(fire) + "," + show(ice) + "," + show(shock) + "," + show(acid) + "," + show(poison) + ")");
    }
    void setOffense(int64_t id, float puncture, float crush, float slash, float fire, float ice, float shock, float acid, float poison) override {
        ++count;
        if (recording) calls.push_back(std::string("setOffense(") + show(id) + "," + show(puncture) + "," + show(crush) + "," + show(slash) + "," + show(fire) + "," + show(ice) + "," + show(shock) + "," + show(acid) + "," + show(poison) + ")");
    }
    void setStructurePoints(int64_t id, int16_t points) override {
        ++count;
        if (recording) calls.push_back(std::string("setStructurePoints(") + show(id) + "," + show(points) + ")");
    }
    void removeItem(int64_t id) override {
        ++count;
        if (recording) calls.push_back(std::string("removeItem(") + show(id) + ")");
    }
    void setHitpoints(int64_t id, int8_t zone, int32_t hitpoints) override {
        ++count;
        if (recording) calls.push_back(std::string("setHitpoints(") + show(id) + "," + show(zone) + "," + show(hitpoints) + ")");
    }
    void setHitpoints(int64_t id, int8_t zone, int32_t hitpoints, int32_t zoneMaximum, int32_t totalMaximum) override {
        ++count;
        if (recording) calls.push_back(std::string("setHitpoints(") + show(id) + "," + show(zone) + "," + show(hitpoints) + "," + show(zoneMaximum) + "," + show(totalMaximum) + ")");
    }
    void setHitpoints(int8_t zone, int32_t hitpoints) override {
        ++count;
        if (recording) calls.push_back(std::string("setHitpoints(") + show(zone) + "," + show(hitpoints) + ")");
    }
    void openContainer(int64_t id) override {
        ++count;
        if (recording) calls.push_back(std::string("openContainer(") + show(id) + ")");
    }
    void closeContainer(int64_t id) override {
        ++count;
        if (recording) calls.push_back(std::string("closeContainer(") + show(id) + ")");
    }
    void setPrice(int32_t price) override {
        ++count;
        if (recording) calls.push_back(std::string("setPrice(") + show(price) + ")");
    }
    void newShopItem(int64_t npcId, int64_t itemId, int16_t itemType, int16_t menge, int32_t price) override {
        ++count;
        if (recording) calls.push_back(std::string("newShopItem(") + show(npcId) + "," + show(itemId) + "," + show(itemType) + "," + show(menge) + "," + show(price) + ")");
    }
    void setSpeed(int64_t id, int16_t speed) override {
        ++count;
        if (recording) calls.push_back(std::string("setSpeed(") + show(id) + "," + show(speed) + ")");
    }
    void setMoney(int64_t money) override {
        ++count;
        if (recording) calls.push_back(std::string("setMoney(") + show(money) + ")");
    }
    void setMana(int32_t mana) override {
        ++count;
        if (recording) calls.push_back(std::string("setMana(") + show(mana) + ")");
    }
    void setGoodKarma(int16_t karma) override {
        ++count;
        if (recording) calls.push_back(std::string("setGoodKarma(") + show(karma) + ")");
    }
    void setGoodKarma(int64_t id, int16_t karma) override {
        ++count;
        if (recording) calls.push_back(std::string("setGoodKarma(") + show(id) + "," + show(karma) + ")");
    }
    void setLevel(int64_t id, int16_t level) override {
        ++count;
        if (recording) calls.push_back(std::string("setLevel(") + show(id) + "," + show(level) + ")");
    }
    void setLevel(int16_t level) override {
        ++count;
        if (recording) calls.push_back(std::string("setLevel(") + show(level) + ")");
    }
    void setName(int64_t id, const std::string& name) override {
        ++count;
        if (recording) calls.push_back(std::string("setName(") + show(id) + "," + show(name) + ")");
    }
    void setName(int64_t id, const std::string& name, bool hasDialogs, bool hasCatalogs) override {
        ++count;
        if (recording) calls.push_back(std::string("setName(") + show(id) + "," + show(name) + "," + show(hasDialogs) + "," + show(hasCatalogs) + ")");
    }
    void setMenge(int64_t id, int16_t menge) override {
        ++count;
        if (recording) calls.push_back(std::string("setMenge(") + show(id) + "," + show(menge) + ")");
    }
    void setStat(int8_t stat, int16_t level, int32_t experience, int32_t nextLevelExperience) override {
        ++count;
        if (recording) calls.push_back(std::string("setStat(") + show(stat) + "," + show(level) + "," + show(experience) + "," + show(nextLevelExperience) + ")");
    }
    void setSkill(int16_t skillType, int16_t level, int32_t experience, int32_t nextLevelExperience, int8_t energy) override {
        ++count;
        if (recording) calls.push_back(std::string("setSkill(") + show(skillType) + "," + show(level) + "," + show(experience) + "," + show(nextLevelExperience) + "," + show(energy) + ")");
    }
    void sendText(const std::string& text) override {
        ++count;
        if (recording) calls.push_back(std::string("sendText(") + show(text) + ")");
    }
    void sendAnswer(const std::string& text, int32_t actionId) override {
        ++count;
        if (recording) calls.push_back(std::string("sendAnswer(") + show(text) + "," + show(actionId) + ")");
    }
    void closeDialog() override {
        ++count;
        if (recording) calls.push_back(std::string("closeDialog(") + "" + ")");
    }
    void addQuest(int16_t questId, bool fulfilled) override {
        ++count;
        if (recording) calls.push_back(std::string("addQuest(") + show(questId) + "," + show(fulfilled) + ")");
    }
    void updateQuest(int16_t questId, bool fulfilled) override {
        ++count;
        if (recording) calls.push_back(std::string("updateQuest(") + show(questId) + "," + show(fulfilled) + ")");
    }
    void updateCondition(int32_t conditionId, bool fulfilled) override {
        ++count;
        if (recording) calls.push_back(std::string("updateCondition(") + show(conditionId) + "," + show(fulfilled) + ")");
    }
    void addHotMagicButton(int16_t spellType, int16_t slot) override {
        ++count;
        if (recording) calls.push_back(std::string("addHotMagicButton(") + show(spellType) + "," + show(slot) + ")");
    }
    void dying() override {
        ++count;
        if (recording) calls.push_back(std::string("dying(") + "" + ")");
    }
    void identifiedItem(int64_t id) override {
        ++count;
        if (recording) calls.push_back(std::string("identifiedItem(") + show(id) + ")");
    }
    void showTradeWindow(int64_t partnerId) override {
        ++count;
        if (recording) calls.push_back(std::string("showTradeWindow(") + show(partnerId) + ")");
    }
    void askForTrade(int64_t playerId) override {
        ++count;
        if (recording) calls.push_back(std::string("askForTrade(") + show(playerId) + ")");
    }
    void cancelAskForTrade(int64_t playerId) override {
        ++count;
        if (recording) calls.push_back(std::string("cancelAskForTrade(") + show(playerId) + ")");
    }
    void cancelTrade() override {
        ++count;
        if (recording) calls.push_back(std::string("cancelTrade(") + "" + ")");
    }
    void sendTradeStatus(int8_t status) override {
        ++count;
        if (recording) calls.push_back(std::string("sendTradeStatus(") + show(status) + ")");
    }
    void finishTrade() override {
        ++count;
        if (recording) calls.push_back(std::string("finishTrade(") + "" + ")");
    }
    void sendTradeMoney(int64_t money) override {
        ++count;
        if (recording) calls.push_back(std::string("sendTradeMoney(") + show(money) + ")");
    }
    void resetTradeItem(int16_t slot) override {
        ++count;
        if (recording) calls.push_back(std::string("resetTradeItem(") + show(slot) + ")");
    }
    void setLight(int32_t colour, int16_t radius, int16_t duration) override {
        ++count;
        if (recording) calls.push_back(std::string("setLight(") + show(colour) + "," + show(radius) + "," + show(duration) + ")");
    }
    void setLight(int64_t id, int32_t colour, int16_t radius, int16_t duration) override {
        ++count;
        if (recording) calls.push_back(std::string("setLight(") + show(id) + "," + show(colour) + "," + show(radius) + "," + show(duration) + ")");
    }
    void setLight(int32_t colour, int16_t radius, int16_t duration, int16_t w, int16_t x, int16_t z, int32_t y) override {
        ++count;
        if (recording) calls.push_back(std::string("setLight(") + show(colour) + "," + show(radius) + "," + show(duration) + "," + show(w) + "," + show(x) + "," + show(z) + "," + show(y) + ")");
    }
    void setBurningTime(int64_t id, int32_t burningTime) override {
        ++count;
        if (recording) calls.push_back(std::string("setBurningTime(") + show(id) + "," + show(burningTime) + ")");
    }
    void extinguishLight(int64_t id, int32_t remainingTime) override {
        ++count;
        if (recording) calls.push_back(std::string("extinguishLight(") + show(id) + "," + show(remainingTime) + ")");
    }
    void extinguishLight(int64_t id) override {
        ++count;
        if (recording) calls.push_back(std::string("extinguishLight(") + show(id) + ")");
    }
};

}  // namespace testsupport
