#pragma once

#include <array>
#include <memory>
#include <optional>
#include <cstdint>
#include <string>
#include <vector>

#include "kestavel/Stat.h"
#include "network/client/ClientEventListener.h"

namespace zun::kestavel {
class Item;
class Player;
namespace particles {
class ParticleEffect;
}
}  // namespace zun::kestavel

namespace quilmar::client {

// The one listener of the server's events: each event is logged, then applied
// to the engine's objects and to the panels of the game screen.
class NetworkAdapter : public zun::network::client::ClientEventListener {
public:
    // The refusal reasons of login results -1 to -4, indexed by -result - 1.
    static constexpr std::array<const char*, 4> LOGIN_ERRORS{"Wrong username", "Wrong password",
                                                              "User already logged in",
                                                              "Your account has been locked"};
    // The reason shown for a refusal with any other result.
    static constexpr const char* UNKNOWN_LOGIN_ERROR = "The server refused the login";

    static NetworkAdapter& getInstance();

    // 0 accepts the player (hides the login window and starts the game; a second
    // acceptance while logged in is logged and ignored); -1 to -4 and any other
    // value refuse it with a message box.
    void loginResult(int8_t result, int64_t playerId) override;
    // 0 ends the client; 1 refuses the logout for the given seconds; others are ignored.
    void logout(int8_t mode, int32_t seconds) override;
    // A lost connection is only logged; nothing reconnects.
    void connectionBroken() override;

    void sendMessage(int64_t senderId, const std::string& text) override;
    void sendPrivateMessage(int64_t senderId, const std::string& senderName, const std::string& text) override;
    void newChatChannel(int8_t channel, const std::string& name) override;
    void chat(int8_t channel, const std::string& senderName, const std::string& text) override;
    void sendVIP(int64_t friendId, const std::string& name, int8_t status) override;
    void updateVIP(int64_t friendId, int8_t status) override;
    void setAnimation(int8_t animation) override;
    void setAnimation(int8_t animation, int16_t angle) override;
    void setAnimation(int64_t id, int8_t animation) override;
    void setAnimation(int64_t id, int8_t animation, int16_t angle) override;
    void setParticle(int32_t effectId) override;
    void setParticle(int64_t id, int32_t effectId) override;
    void setParticle(int16_t w, int16_t x, int16_t z, int32_t y, int32_t effectId) override;
    void setParticle(int16_t w, int16_t x, int16_t z, int32_t y, const std::vector<int32_t>& effectIds) override;
    void setParticleLoops(int64_t id, int32_t effectId, int8_t loops) override;
    void setBullet(int16_t x, int16_t z, int32_t y, int16_t itemType) override;
    void setBullet(int64_t shooterId, int16_t x, int16_t z, int32_t y, int16_t itemType) override;
    void newServerMessage(int32_t messageId) override;
    void newServerMessage(int32_t messageId, int8_t colour) override;
    void newServerMessage(int32_t messageId, int64_t id, int8_t colour) override;
    void newServerMessage(int32_t messageId, int32_t param1) override;
    void newServerMessage(int32_t messageId, int32_t param1, int8_t colour) override;
    void newServerMessage(int32_t messageId, int32_t param1, int32_t param2) override;
    void newServerMessage(int32_t messageId, int32_t param1, int32_t param2, int8_t colour) override;
    void newServerMessage(int32_t messageId, int32_t param1, int32_t param2, int32_t param3) override;
    void newServerMessage(int32_t messageId, int32_t param1, int32_t param2, int32_t param3, int8_t colour) override;
    void newServerMessage(int32_t messageId, int32_t param1, int32_t param2, const std::string& param3) override;
    void newServerMessage(int32_t messageId, int32_t param1, int32_t param2, const std::string& param3, int8_t colour) override;
    void newItem(int64_t id, int16_t itemType) override;
    void newLootContainer(int64_t id, int16_t itemType, int64_t deadId) override;
    void newLootContainer(int64_t id, int16_t itemType, int64_t deadId, int64_t winnerId, int32_t delay) override;
    void setPosition(int64_t id, int16_t w, int16_t x, int16_t z, int32_t y) override;
    void setPosition(int16_t w, int16_t x, int16_t z, int32_t y) override;
    void setPosition(int64_t itemId, int64_t holderId, int16_t slot) override;
    void setPosition(int64_t itemId, int64_t npcId) override;
    void setPosition(int64_t itemId, int16_t slot) override;
    void setDefense(int64_t id, float puncture, float crush, float slash, float fire, float ice, float shock, float acid, float poison) override;
    void setOffense(int64_t id, float puncture, float crush, float slash, float fire, float ice, float shock, float acid, float poison) override;
    void setStructurePoints(int64_t id, int16_t points) override;
    void removeItem(int64_t id) override;
    void setHitpoints(int64_t id, int8_t zone, int32_t hitpoints) override;
    void setHitpoints(int64_t id, int8_t zone, int32_t hitpoints, int32_t zoneMaximum, int32_t totalMaximum) override;
    void setHitpoints(int8_t zone, int32_t hitpoints) override;
    void openContainer(int64_t id) override;
    void closeContainer(int64_t id) override;
    void setPrice(int32_t price) override;
    void newShopItem(int64_t npcId, int64_t itemId, int16_t itemType, int16_t menge, int32_t price) override;
    void setSpeed(int64_t id, int16_t speed) override;
    void setMoney(int64_t money) override;
    void setMana(int32_t mana) override;
    void setGoodKarma(int16_t karma) override;
    void setGoodKarma(int64_t id, int16_t karma) override;
    void setLevel(int64_t id, int16_t level) override;
    void setLevel(int16_t level) override;
    void setName(int64_t id, const std::string& name) override;
    void setName(int64_t id, const std::string& name, bool hasDialogs, bool hasCatalogs) override;
    void setMenge(int64_t id, int16_t menge) override;
    void setStat(int8_t stat, int16_t level, int32_t experience, int32_t nextLevelExperience) override;
    void setSkill(int16_t skillType, int16_t level, int32_t experience, int32_t nextLevelExperience, int8_t energy) override;
    void sendText(const std::string& text) override;
    void sendAnswer(const std::string& text, int32_t actionId) override;
    void closeDialog() override;
    void addQuest(int16_t questId, bool fulfilled) override;
    void updateQuest(int16_t questId, bool fulfilled) override;
    void updateCondition(int32_t conditionId, bool fulfilled) override;
    void addHotMagicButton(int16_t spellType, int16_t slot) override;
    void dying() override;
    void identifiedItem(int64_t id) override;
    void showTradeWindow(int64_t partnerId) override;
    void askForTrade(int64_t playerId) override;
    void cancelAskForTrade(int64_t playerId) override;
    void cancelTrade() override;
    void sendTradeStatus(int8_t status) override;
    void finishTrade() override;
    void sendTradeMoney(int64_t money) override;
    void resetTradeItem(int16_t slot) override;
    void setLight(int32_t colour, int16_t radius, int16_t duration) override;
    void setLight(int64_t id, int32_t colour, int16_t radius, int16_t duration) override;
    void setLight(int32_t colour, int16_t radius, int16_t duration, int16_t w, int16_t x, int16_t z, int32_t y) override;
    void setBurningTime(int64_t id, int32_t burningTime) override;
    void extinguishLight(int64_t id, int32_t remainingTime) override;
    void extinguishLight(int64_t id) override;

    // Shows server message messageId in the status line with its parameters and
    // palette colour; hits add a red floating number over the player or the
    // opponent. Unknown ids, colours and body regions are logged and dropped.
    static void updateServerMessages(int32_t messageId, int32_t p1, int32_t p2, const std::string& p3, int8_t colour);
    // The status text for a skill or attribute that changes from old (none when
    // it was not known) to level and exp; none when nothing changed.
    static std::optional<std::string> buildStatMessageString(const std::optional<zun::kestavel::Stat>& old,
                                                             int32_t level, int32_t exp, const std::string& name);
    // The "name" of a skill type; empty for an unknown type.
    static std::string skillName(int32_t skillType);

private:
    NetworkAdapter() = default;
    // Logs one of the server-message events with its values and shows it.
    static void serverMessage(const std::string& values, int32_t messageId, int32_t p1, int32_t p2,
                              const std::string& p3, int8_t colour);

    // The local player; null before the game starts.
    static std::shared_ptr<zun::kestavel::Player> player();
    // The player for its own id, else the registered object; null when unknown.
    static std::shared_ptr<zun::kestavel::Item> playerOrItem(int64_t id);
    // A new copy of the effect the id names; null (logged) for an unknown id.
    static std::shared_ptr<zun::kestavel::particles::ParticleEffect> loadEffect(int32_t effectId);
    // Whether the animation is one of the known kinds; others are logged.
    static bool checkAnimation(int8_t animation);
    // Whether a new object may take the id: never the local player's (logged,
    // dropped); an object already known under it leaves its place and every
    // view first, so that no view keeps an object the registry replaced. A
    // loot container under the id stays when keepLoot (it is reused).
    static bool freeIdFor(int64_t id, const char* event, bool keepLoot);
    // A corpse gives way to its loot container, which takes its place and facing.
    static void handleCorpse(zun::kestavel::Item& container, const std::shared_ptr<zun::kestavel::Item>& corpse);
};

}  // namespace quilmar::client
