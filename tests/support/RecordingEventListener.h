/*
 * Every overridden event callback forwards its name and its arguments to record(), which counts
 * the call and, while recording is on, formats the arguments through the show() overloads into one
 * string in calls. connectionBroken alone skips record: it only raises brokenCount, so it never
 * shows in calls or in count. Tests compare the strings in calls, in order; with recording false,
 * only count changes.
 */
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
    // One string per recorded callback, in arrival order; nothing here clears it.
    std::vector<std::string> calls;
    // Counts connectionBroken calls only; they reach neither count nor calls.
    int brokenCount = 0;
    // Each call through record, whether recording is on or off.
    uint64_t count = 0;
    // Read at every call, so a test can switch it between two events.
    bool recording = true;

    // The one integer form: every integer width is widened to this before printing.
    static std::string show(int64_t v) { return std::to_string(v); }
    static std::string show(bool v) { return v ? "true" : "false"; }
    // Nine significant digits tell any two floats apart: 0.1f prints as 0.100000001 and 1.5f as
    // 1.5.
    static std::string show(float v) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(v));
        return buffer;
    }
    // Quotes or commas inside the text are written as they are, with no escaping.
    static std::string show(const std::string& v) { return "\"" + v + "\""; }
    // For {4,5,6} this gives "[4,5,6]"; an empty list gives "[]".
    static std::string show(const std::vector<int32_t>& v) {
        std::string out = "[";
        for (size_t i = 0; i < v.size(); ++i) out += (i ? "," : "") + std::to_string(v[i]);
        return out + "]";
    }
    // Without these three, an int8_t, int16_t or int32_t would convert equally well to int64_t,
    // bool and float, and the call would be ambiguous; they also make an int8_t print as a number,
    // not as a character.
    static std::string show(int8_t v) { return show(static_cast<int64_t>(v)); }
    static std::string show(int16_t v) { return show(static_cast<int64_t>(v)); }
    static std::string show(int32_t v) { return show(static_cast<int64_t>(v)); }

    // Deliberately not passed to record, unlike every other callback here.
    void connectionBroken() override { ++brokenCount; }

    // Counts the call and, while recording, keeps it as "name(arg,arg,...)".
    // The count stays inline: the event benchmarks deliver to a listener that only counts.
    template <typename... Args>
    void record(const char* name, const Args&... args) {
        // Raised before recording is checked, so count also grows while recording is off.
        ++count;
        if (recording) keep(name, args...);
    }
    template <typename... Args>
    [[gnu::noinline]] void keep(const char* name, const Args&... args) {
        // The fold adds, for each argument in order, the separator, then show(arg), then sets the
        // separator to ",": setMoney(250) gives "setMoney(250)".
        std::string call = std::string(name) + "(";
        // With no arguments the fold expands to nothing and the separator goes unused; closeDialog
        // gives "closeDialog()".
        [[maybe_unused]] const char* separator = "";
        ((call += separator, call += show(args), separator = ","), ...);
        calls.push_back(call + ")");
    }

    // loginResult(1, 42) is kept as "loginResult(1,42)".
    void loginResult(int8_t result, int64_t playerId) override { record("loginResult", result, playerId); }
    void logout(int8_t mode, int32_t seconds) override { record("logout", mode, seconds); }
    void sendMessage(int64_t senderId, const std::string& text) override { record("sendMessage", senderId, text); }
    void sendPrivateMessage(int64_t senderId, const std::string& senderName, const std::string& text) override { record("sendPrivateMessage", senderId, senderName, text); }
    // newChatChannel(3, "Guild") is kept as "newChatChannel(3,\"Guild\")", with the name in
    // quotes.
    void newChatChannel(int8_t channel, const std::string& name) override { record("newChatChannel", channel, name); }
    void chat(int8_t channel, const std::string& senderName, const std::string& text) override { record("chat", channel, senderName, text); }
    void sendVIP(int64_t friendId, const std::string& name, int8_t status) override { record("sendVIP", friendId, name, status); }
    void updateVIP(int64_t friendId, int8_t status) override { record("updateVIP", friendId, status); }
    // The setAnimation overloads share one name, and the kept text drops the argument types:
    // setAnimation(int8_t 5, int16_t 90) and setAnimation(int64_t 5, int8_t 90) both give
    // "setAnimation(5,90)".
    void setAnimation(int8_t animation) override { record("setAnimation", animation); }
    void setAnimation(int8_t animation, int16_t angle) override { record("setAnimation", animation, angle); }
    void setAnimation(int64_t id, int8_t animation) override { record("setAnimation", id, animation); }
    void setAnimation(int64_t id, int8_t animation, int16_t angle) override { record("setAnimation", id, animation, angle); }
    void setParticle(int32_t effectId) override { record("setParticle", effectId); }
    void setParticle(int64_t id, int32_t effectId) override { record("setParticle", id, effectId); }
    void setParticle(int16_t w, int16_t x, int16_t z, int32_t y, int32_t effectId) override { record("setParticle", w, x, z, y, effectId); }
    // The effect ids end the text as a list, so this overload gives "setParticle(w,x,z,y,[a,b])"
    // and the one before gives a plain fifth number.
    void setParticle(int16_t w, int16_t x, int16_t z, int32_t y, const std::vector<int32_t>& effectIds) override { record("setParticle", w, x, z, y, effectIds); }
    void setParticleLoops(int64_t id, int32_t effectId, int8_t loops) override { record("setParticleLoops", id, effectId, loops); }
    void setBullet(int16_t x, int16_t z, int32_t y, int16_t itemType) override { record("setBullet", x, z, y, itemType); }
    void setBullet(int64_t shooterId, int16_t x, int16_t z, int32_t y, int16_t itemType) override { record("setBullet", shooterId, x, z, y, itemType); }
    // As with setAnimation, overloads with the same argument count print alike:
    // newServerMessage(7, int32_t 2) and newServerMessage(7, int8_t 2) both give
    // "newServerMessage(7,2)".
    void newServerMessage(int32_t messageId) override { record("newServerMessage", messageId); }
    void newServerMessage(int32_t messageId, int8_t colour) override { record("newServerMessage", messageId, colour); }
    void newServerMessage(int32_t messageId, int64_t id, int8_t colour) override { record("newServerMessage", messageId, id, colour); }
    void newServerMessage(int32_t messageId, int32_t param1) override { record("newServerMessage", messageId, param1); }
    void newServerMessage(int32_t messageId, int32_t param1, int8_t colour) override { record("newServerMessage", messageId, param1, colour); }
    void newServerMessage(int32_t messageId, int32_t param1, int32_t param2) override { record("newServerMessage", messageId, param1, param2); }
    void newServerMessage(int32_t messageId, int32_t param1, int32_t param2, int8_t colour) override { record("newServerMessage", messageId, param1, param2, colour); }
    void newServerMessage(int32_t messageId, int32_t param1, int32_t param2, int32_t param3) override { record("newServerMessage", messageId, param1, param2, param3); }
    void newServerMessage(int32_t messageId, int32_t param1, int32_t param2, int32_t param3, int8_t colour) override { record("newServerMessage", messageId, param1, param2, param3, colour); }
    // Only the string overloads put the third parameter in quotes, which tells them apart from the
    // int32_t forms.
    void newServerMessage(int32_t messageId, int32_t param1, int32_t param2, const std::string& param3) override { record("newServerMessage", messageId, param1, param2, param3); }
    void newServerMessage(int32_t messageId, int32_t param1, int32_t param2, const std::string& param3, int8_t colour) override { record("newServerMessage", messageId, param1, param2, param3, colour); }
    void newItem(int64_t id, int16_t itemType) override { record("newItem", id, itemType); }
    void newLootContainer(int64_t id, int16_t itemType, int64_t deadId) override { record("newLootContainer", id, itemType, deadId); }
    void newLootContainer(int64_t id, int16_t itemType, int64_t deadId, int64_t winnerId, int32_t delay) override { record("newLootContainer", id, itemType, deadId, winnerId, delay); }
    void setPosition(int64_t id, int16_t w, int16_t x, int16_t z, int32_t y) override { record("setPosition", id, w, x, z, y); }
    void setPosition(int16_t w, int16_t x, int16_t z, int32_t y) override { record("setPosition", w, x, z, y); }
    void setPosition(int64_t itemId, int64_t holderId, int16_t slot) override { record("setPosition", itemId, holderId, slot); }
    void setPosition(int64_t itemId, int64_t npcId) override { record("setPosition", itemId, npcId); }
    void setPosition(int64_t itemId, int16_t slot) override { record("setPosition", itemId, slot); }
    // Eight floats follow the id, each with nine significant digits.
    void setDefense(int64_t id, float puncture, float crush, float slash, float fire, float ice, float shock, float acid, float poison) override { record("setDefense", id, puncture, crush, slash, fire, ice, shock, acid, poison); }
    void setOffense(int64_t id, float puncture, float crush, float slash, float fire, float ice, float shock, float acid, float poison) override { record("setOffense", id, puncture, crush, slash, fire, ice, shock, acid, poison); }
    void setStructurePoints(int64_t id, int16_t points) override { record("setStructurePoints", id, points); }
    void removeItem(int64_t id) override { record("removeItem", id); }
    void setHitpoints(int64_t id, int8_t zone, int32_t hitpoints) override { record("setHitpoints", id, zone, hitpoints); }
    void setHitpoints(int64_t id, int8_t zone, int32_t hitpoints, int32_t zoneMaximum, int32_t totalMaximum) override { record("setHitpoints", id, zone, hitpoints, zoneMaximum, totalMaximum); }
    void setHitpoints(int8_t zone, int32_t hitpoints) override { record("setHitpoints", zone, hitpoints); }
    void openContainer(int64_t id) override { record("openContainer", id); }
    void closeContainer(int64_t id) override { record("closeContainer", id); }
    void setPrice(int32_t price) override { record("setPrice", price); }
    void newShopItem(int64_t npcId, int64_t itemId, int16_t itemType, int16_t menge, int32_t price) override { record("newShopItem", npcId, itemId, itemType, menge, price); }
    void setSpeed(int64_t id, int16_t speed) override { record("setSpeed", id, speed); }
    void setMoney(int64_t money) override { record("setMoney", money); }
    void setMana(int32_t mana) override { record("setMana", mana); }
    void setGoodKarma(int16_t karma) override { record("setGoodKarma", karma); }
    void setGoodKarma(int64_t id, int16_t karma) override { record("setGoodKarma", id, karma); }
    void setLevel(int64_t id, int16_t level) override { record("setLevel", id, level); }
    void setLevel(int16_t level) override { record("setLevel", level); }
    void setName(int64_t id, const std::string& name) override { record("setName", id, name); }
    // The two flags print as true or false, so this form differs from the two-argument setName in
    // length and in kind.
    void setName(int64_t id, const std::string& name, bool hasDialogs, bool hasCatalogs) override { record("setName", id, name, hasDialogs, hasCatalogs); }
    void setMenge(int64_t id, int16_t menge) override { record("setMenge", id, menge); }
    void setStat(int8_t stat, int16_t level, int32_t experience, int32_t nextLevelExperience) override { record("setStat", stat, level, experience, nextLevelExperience); }
    void setSkill(int16_t skillType, int16_t level, int32_t experience, int32_t nextLevelExperience, int8_t energy) override { record("setSkill", skillType, level, experience, nextLevelExperience, energy); }
    void sendText(const std::string& text) override { record("sendText", text); }
    void sendAnswer(const std::string& text, int32_t actionId) override { record("sendAnswer", text, actionId); }
    // No arguments: kept as "closeDialog()".
    void closeDialog() override { record("closeDialog"); }
    void addQuest(int16_t questId, bool fulfilled) override { record("addQuest", questId, fulfilled); }
    void updateQuest(int16_t questId, bool fulfilled) override { record("updateQuest", questId, fulfilled); }
    void updateCondition(int32_t conditionId, bool fulfilled) override { record("updateCondition", conditionId, fulfilled); }
    void addHotMagicButton(int16_t spellType, int16_t slot) override { record("addHotMagicButton", spellType, slot); }
    void dying() override { record("dying"); }
    void identifiedItem(int64_t id) override { record("identifiedItem", id); }
    void showTradeWindow(int64_t partnerId) override { record("showTradeWindow", partnerId); }
    void askForTrade(int64_t playerId) override { record("askForTrade", playerId); }
    void cancelAskForTrade(int64_t playerId) override { record("cancelAskForTrade", playerId); }
    void cancelTrade() override { record("cancelTrade"); }
    void sendTradeStatus(int8_t status) override { record("sendTradeStatus", status); }
    void finishTrade() override { record("finishTrade"); }
    void sendTradeMoney(int64_t money) override { record("sendTradeMoney", money); }
    void resetTradeItem(int16_t slot) override { record("resetTradeItem", slot); }
    void setLight(int32_t colour, int16_t radius, int16_t duration) override { record("setLight", colour, radius, duration); }
    void setLight(int64_t id, int32_t colour, int16_t radius, int16_t duration) override { record("setLight", id, colour, radius, duration); }
    // The light's colour, radius and duration come before the position here, in the order of the
    // parameters.
    void setLight(int32_t colour, int16_t radius, int16_t duration, int16_t w, int16_t x, int16_t z, int32_t y) override { record("setLight", colour, radius, duration, w, x, z, y); }
    void setBurningTime(int64_t id, int32_t burningTime) override { record("setBurningTime", id, burningTime); }
    void extinguishLight(int64_t id, int32_t remainingTime) override { record("extinguishLight", id, remainingTime); }
    // Differs from the overload above only by its missing remaining time, so only the argument
    // count tells the two apart in calls.
    void extinguishLight(int64_t id) override { record("extinguishLight", id); }
};

}  // namespace testsupport
