/*
 * Receives the server's calls for one client session and turns each into changes of the game
 * objects and of the panels that EngineFrame holds as static members. The handlers write a trace
 * line to the log first, with server texts escaped, and then check their input. An unknown object
 * id drops the event silently, while an object of the wrong kind throws IllegalArgumentException;
 * out-of-range body regions, colours, slots and message ids are logged as warnings and dropped.
 * The newServerMessage overloads all funnel into serverMessage, which logs and hands on to
 * updateServerMessages. Most panels are tested for null before use, so a missing panel leaves just
 * the model updated.
 */
#include "client/NetworkAdapter.h"

#include <charconv>
#include <limits>

#include "client/EngineFrame.h"
#include "client/ButtonPanel.h"
#include "client/GUIConstants.h"
#include "client/InfoPanel.h"
#include "client/OpponentHitpointsPanel.h"
#include "client/PlayerHitpointsPanel.h"
#include "client/chat/ChannelsPanel.h"
#include "client/chat/ChatButtons.h"
#include "client/chat/ChatChannel.h"
#include "client/chat/DefaultChannel.h"
#include "client/chat/VIP.h"
#include "client/chat/VIPChannel.h"
#include "client/chat/VIPChannelPanel.h"
#include "client/magic/HotMagicBar.h"
#include "client/quest/QuestConditionPanel.h"
#include "client/quest/QuestPanel.h"
#include "client/shop/DialogPanel.h"
#include "client/shop/ShopPanel.h"
#include "client/stat/StatPanel.h"
#include "client/trade/TradePanel.h"
#include "client/MessageBox.h"
#include "client/StatusPanel.h"
#include "client/login/LoginDialog.h"
#include "client/options/OptionsPanel.h"
#include "core/Messages.h"
#include "core/constants/HitPointsConstants.h"
#include "core/constants/StatConstants.h"
#include "core/util/Palette.h"
#include "gui/KWContainer.h"
#include "kestavel/Animal.h"
#include "kestavel/Armour.h"
#include "kestavel/Character.h"
#include "kestavel/ItemType.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Map.h"
#include "kestavel/Npc.h"
#include "kestavel/Player.h"
#include "kestavel/ScrollValue.h"
#include "kestavel/SkillType.h"
#include "kestavel/Weapon.h"
#include "kestavel/particles/ParticleEffect.h"
#include "tools/Exception.h"
#include "tools/CapWarning.h"
#include "tools/LogText.h"
#include "tools/Logger.h"

namespace quilmar::client {

using quilmar::core::Messages;
using quilmar::core::constants::HitPointsConstants;
using quilmar::core::constants::StatConstants;
using quilmar::core::util::Palette;
using zun::kestavel::Character;
using zun::kestavel::Item;
using zun::kestavel::ItemType;
using zun::kestavel::Player;
using zun::kestavel::Stat;
using zun::tools::Logger;

namespace {

void logEvent(const std::string& line) { Logger::println(line, Logger::INFO); }

std::string flag(bool value) { return value ? "true" : "false"; }

// A text from the server as the log shows it: every control character escaped, line feed included.
std::string outside(const std::string& text) { return zun::tools::LogText::escapeAll(text); }

// The shortest text that reads back as the same float.
std::string decimal(float value) {
    char text[32];
    // With no format or precision, to_chars writes the shortest round-trip form, so 0.1f logs as
    // "0.1" rather than the "0.100000" of std::to_string; 32 bytes leave room for any float, sign
    // and exponent included.
    auto result = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminator, so the string is cut at result.ptr.
    return std::string(text, result.ptr);
}

// The palette has entries 0 to 255 (16 and up draw nothing); a negative index
// lies outside it, so such a message is logged and dropped.
bool checkColour(int8_t colour) {
    // The colour is an int8_t, so only -128 to -1 are refused: -1 is dropped, while 100 passes
    // even though it draws nothing.
    if (colour >= 0) return true;
    Logger::println("unknown colour " + std::to_string(colour) + ", message dropped", Logger::WARNING);
    return false;
}

bool checkZone(int32_t zone, const char* event) {
    // Valid regions run from 0 up to but not including HitPointsConstants::REGIONS; anything else
    // would index past the region names.
    if (zone >= 0 && zone < HitPointsConstants::REGIONS) return true;
    Logger::println(std::string(event) + ": unknown body region " + std::to_string(zone) + ", dropped",
                    Logger::WARNING);
    return false;
}

// The registered object as the kind an event needs; an object of another kind is an error.
template <typename Kind>
std::shared_ptr<Kind> required(const std::shared_ptr<Item>& item, const char* event, const char* kind) {
    // An empty result means the object exists but is of another kind. item must not be null, as
    // its id goes into the message; callers test for null before calling.
    auto typed = std::dynamic_pointer_cast<Kind>(item);
    if (!typed)
        throw zun::tools::IllegalArgumentException(std::string(event) + ": object " + std::to_string(item->getID()) +
                                                   " is no " + kind);
    return typed;
}

std::shared_ptr<Character> requiredCharacter(int64_t id, const char* event) {
    std::shared_ptr<Item> item = ItemType::getItem(id);
    // An unknown id yields nullptr with no error, while a known object that is no Character throws
    // through required.
    return item ? required<Character>(item, event, "character") : nullptr;
}

// The level-up effect for a character whose known level rises.
void levelUp(Character& character, int16_t level) {
    // A negative known level counts as not yet known, so the first level received plays no effect.
    // Known 4 and new 5 plays it; known 5 and new 5, or known -1, does not. A null particle from
    // loadParticle is skipped.
    if (character.getLevel() < 0 || character.getLevel() >= level) return;
    if (auto effect = zun::kestavel::particles::ParticleEffect::loadParticle(Player::LEVEL_UPGRADE_EFFECT()))
        character.addParticle(effect);
}

// The floating numbers over one character at once; each lives ScrollValue::MAX_LIFE_TIME.
constexpr int32_t MAX_SCROLL_VALUES = 64;

// A red hit number over the character, dropped past MAX_SCROLL_VALUES.
void floatHit(Character& character, int32_t value) {
    // The cap is tested before adding, so at most 64 numbers float at once; the 65th is dropped
    // until older ones expire.
    if (character.getScrollValues().size() >= static_cast<size_t>(MAX_SCROLL_VALUES)) {
        // One warning object, built at the first overflow, serves every character.
        static zun::tools::CapWarning cap("floating texts over one character", MAX_SCROLL_VALUES);
        cap.dropped();
        return;
    }
    // The number's life starts at the map clock's current time.
    character.addScrollValue(zun::kestavel::ScrollValue(zun::kestavel::Map::now, value, Palette::getRGBColor(2)));
}

}  // namespace

NetworkAdapter& NetworkAdapter::getInstance() {
    // Function-local static: built on the first call, and that first construction is thread-safe
    // under C++11 rules.
    static NetworkAdapter adapter;
    return adapter;
}

void NetworkAdapter::loginResult(int8_t result, int64_t playerId) {
    Logger::println("#### server calls:  loginResult (" + std::to_string(result) + ", " + std::to_string(playerId) + ")",
                    Logger::INFO);
    // Result 0 is an acceptance and playerId names the player's own character; any other result is
    // a refusal.
    if (result == 0) {
        // A second acceptance must not start the game again over the running one.
        if (EngineFrame::loggedIn) {
            Logger::println("loginResult: already logged in, the second acceptance is ignored", Logger::WARNING);
            return;
        }
        // The login panel is hidden before the game starts, so it does not stay over the engine
        // view.
        EngineFrame::LOGIN_PANEL->setVisible(false);
        EngineFrame::getInstance().startGame(playerId);
        return;
    }
    // Refusals -1 to -4 index the table from 0: -1 gives LOGIN_ERRORS[0] and -3 gives
    // LOGIN_ERRORS[2]. Any other value, positive ones included, gets UNKNOWN_LOGIN_ERROR.
    const char* reason = result >= -4 && result <= -1 ? LOGIN_ERRORS[static_cast<size_t>(-result - 1)]
                                                      : UNKNOWN_LOGIN_ERROR;
    // Shown on the root container, since no game view exists yet after a refused login.
    EngineFrame::MESSAGE_BOX->show(zun::gui::KWContainer::getRoot(), GUIConstants::WARNING(),
                                   std::string(" <BR>  <BR> Login failed. <BR> ") + reason);
}

void NetworkAdapter::logout(int8_t mode, int32_t seconds) {
    const std::string line = "#### server calls:  logout (" + std::to_string(mode) + ")";
    // Only the logout that ends the session is sure to be written: the others may come in a flood.
    if (mode == 0) {
        // Mode 0 ends the session: the closing form of the log call comes before the exit.
        Logger::printlnClosing(line, Logger::INFO);
        EngineFrame::exit();
        return;
    }
    Logger::println(line, Logger::INFO);
    // Modes other than 0 and 1 are only logged.
    if (mode != 1) return;
    // Mode 1 is a refused logout. The options panel is hidden and the box is shown on the engine
    // view with the wait in seconds from the server.
    EngineFrame::logoutRefused();
    EngineFrame::OPTIONS_PANEL->setVisible(false);
    EngineFrame::MESSAGE_BOX->show(zun::kestavel::Kestavel::getEngine().get(), GUIConstants::IN_BATTLE(),
                                   " <BR>  <BR> You cannot logout during or right after a battle. <BR> You have to wait for " +
                                       std::to_string(seconds) + " seconds");
}

void NetworkAdapter::connectionBroken() {
    // Logged with the closing call, like a mode-0 logout, before EngineFrame::connectionLost tears
    // down the session.
    Logger::printlnClosing("#### network layer says:  connection broken!", Logger::INFO);
    EngineFrame::connectionLost();
}

// ---- Server messages ------------------------------------------------------------

void NetworkAdapter::updateServerMessages(int32_t messageId, int32_t p1, int32_t p2, const std::string& p3,
                                          int8_t colour) {
    // The id is checked before anything else, since Messages::getMessage indexes its texts by it.
    if (messageId < 0 || messageId >= Messages::NUM_MESSAGES) {
        Logger::println("unknown server message " + std::to_string(messageId) + ", dropped", Logger::WARNING);
        return;
    }
    if (!checkColour(colour)) return;
    // The three hit messages carry a body region in p2, which must pass checkZone before its name
    // is looked up.
    const bool hit = messageId == Messages::PLAYER_HIT || messageId == Messages::PLAYER_NO_SHIELD_HIT ||
                     messageId == Messages::MONSTER_HIT;
    if (hit && !checkZone(p2, "server message")) return;
    std::string text1 = std::to_string(p1);
    // For a hit, p2 shows as the region's name; otherwise it shows as a plain number.
    const std::string text2 = hit ? std::string(HitPointsConstants::getName(p2)) : std::to_string(p2);
    // For SKILL_TOO_LOW, p1 is a skill type and is shown as the skill's name; an unknown type
    // gives an empty name.
    if (messageId == Messages::SKILL_TOO_LOW) text1 = skillName(p1);
    // Hits on the player float over the player's own character for any p1. A monster hit floats
    // over the player's opponent only when p1 is above 0 and the opponent is a Character.
    if (messageId == Messages::PLAYER_HIT || messageId == Messages::PLAYER_NO_SHIELD_HIT) {
        if (auto own = player()) floatHit(*own, p1);
    } else if (messageId == Messages::MONSTER_HIT && p1 > 0) {
        if (auto own = player()) {
            if (auto* opponent = dynamic_cast<Character*>(own->getOpponent().get())) floatHit(*opponent, p1);
        }
    }
    // The floating number is added before the text is built, so it appears even when getMessage
    // yields no text and the status line stays unchanged.
    std::optional<std::string> text = Messages::getMessage(messageId, text1, text2, p3);
    if (text) EngineFrame::showStatus(text, colour);
}

void NetworkAdapter::serverMessage(const std::string& values, int32_t messageId, int32_t p1, int32_t p2,
                                   const std::string& p3, int8_t colour) {
    // values is only the log form of the arguments; the typed values travel on separately.
    logEvent("#### server calls:  new server message: (" + values + ")");
    updateServerMessages(messageId, p1, p2, p3, colour);
}

void NetworkAdapter::newServerMessage(int32_t messageId) {
    // Overloads without a colour pass colour 1, and those without a text pass an empty p3.
    serverMessage(std::to_string(messageId), messageId, 0, 0, "", 1);
}

void NetworkAdapter::newServerMessage(int32_t messageId, int8_t colour) {
    serverMessage(std::to_string(messageId) + ", " + std::to_string(colour), messageId, 0, 0, "", colour);
}

void NetworkAdapter::newServerMessage(int32_t messageId, int64_t id, int8_t colour) {
    logEvent("#### server calls:  new server message: (" + std::to_string(messageId) + ", " + std::to_string(colour) +
             ")");
    // The object's class name becomes p3 with p1 and p2 at 0; an id that is not registered drops
    // the message.
    std::shared_ptr<Item> item = ItemType::getItem(id);
    if (!item) return;
    updateServerMessages(messageId, 0, 0, item->getClassName().value_or(""), colour);
}

void NetworkAdapter::newServerMessage(int32_t messageId, int32_t param1) {
    serverMessage(std::to_string(messageId) + ", " + std::to_string(param1), messageId, param1, 0, "", 1);
}

void NetworkAdapter::newServerMessage(int32_t messageId, int32_t param1, int8_t colour) {
    serverMessage(std::to_string(messageId) + ", " + std::to_string(param1) + ", " + std::to_string(colour), messageId,
                  param1, 0, "", colour);
}

void NetworkAdapter::newServerMessage(int32_t messageId, int32_t param1, int32_t param2) {
    serverMessage(std::to_string(messageId) + ", " + std::to_string(param1) + ", " + std::to_string(param2), messageId,
                  param1, param2, "", 1);
}

void NetworkAdapter::newServerMessage(int32_t messageId, int32_t param1, int32_t param2, int8_t colour) {
    serverMessage(std::to_string(messageId) + ", " + std::to_string(param1) + ", " + std::to_string(param2) + ", " +
                      std::to_string(colour),
                  messageId, param1, param2, "", colour);
}

void NetworkAdapter::newServerMessage(int32_t messageId, int32_t param1, int32_t param2, int32_t param3) {
    // An integer third parameter travels on as text in p3. For example, (5, 10, 20, 30) logs "5,
    // 10, 20, 30" and hands on p3 "30".
    serverMessage(std::to_string(messageId) + ", " + std::to_string(param1) + ", " + std::to_string(param2) + ", " +
                      std::to_string(param3),
                  messageId, param1, param2, std::to_string(param3), 1);
}

void NetworkAdapter::newServerMessage(int32_t messageId, int32_t param1, int32_t param2, int32_t param3, int8_t colour) {
    serverMessage(std::to_string(messageId) + ", " + std::to_string(param1) + ", " + std::to_string(param2) + ", " +
                      std::to_string(param3) + ", " + std::to_string(colour),
                  messageId, param1, param2, std::to_string(param3), colour);
}

void NetworkAdapter::newServerMessage(int32_t messageId, int32_t param1, int32_t param2, const std::string& param3) {
    // The text parameter is escaped only in the log line; updateServerMessages receives it
    // unchanged.
    serverMessage(std::to_string(messageId) + ", " + std::to_string(param1) + ", " + std::to_string(param2) + ", " +
                      outside(param3),
                  messageId, param1, param2, param3, 1);
}

void NetworkAdapter::newServerMessage(int32_t messageId, int32_t param1, int32_t param2, const std::string& param3,
                                      int8_t colour) {
    serverMessage(std::to_string(messageId) + ", " + std::to_string(param1) + ", " + std::to_string(param2) + ", " +
                      outside(param3) + ", " + std::to_string(colour),
                  messageId, param1, param2, param3, colour);
}

// ---- Skills and attributes ----------------------------------------------------------

std::string NetworkAdapter::skillName(int32_t skillType) {
    // Types outside the int16_t range give an empty name instead of being narrowed: 70000 would
    // otherwise wrap to 4464 and name another skill.
    if (skillType < std::numeric_limits<int16_t>::min() || skillType > std::numeric_limits<int16_t>::max()) return "";
    std::any value = zun::kestavel::SkillType::getTypeValue(static_cast<int16_t>(skillType), "name");
    // The pointer form of any_cast yields null when the value is missing or not a std::string,
    // which also gives an empty name.
    if (const auto* text = std::any_cast<std::string>(&value)) return *text;
    return "";
}

std::optional<std::string> NetworkAdapter::buildStatMessageString(const std::optional<Stat>& old, int32_t level,
                                                                  int32_t exp, const std::string& name) {
    // Levels are compared before experience, so a level change reports the new level and ignores
    // how the experience moved.
    if (!old) return "You have learnt \"" + name + "\"";
    if (old->getLevel() < level) return "\"" + name + "\" was upgraded to level: " + std::to_string(level);
    if (old->getLevel() > level) return "\"" + name + "\" was downgraded to level: " + std::to_string(level);
    // Differences of two 32-bit values taken in 64 bits.
    const int64_t change = static_cast<int64_t>(exp) - old->getExp();
    // With old experience 100 and new 120, change is 20 and "gained 20" is shown; with new 80,
    // change is -20 and "lost 20" is shown.
    if (change > 0) return "You have gained " + std::to_string(change) + " experience points in \"" + name + "\"";
    if (change < 0) return "You have lost " + std::to_string(-change) + " experience points in \"" + name + "\"";
    // Same level and same experience: nothing is shown.
    return std::nullopt;
}

void NetworkAdapter::setSkill(int16_t skillType, int16_t level, int32_t experience, int32_t nextLevelExperience,
                              int8_t energy) {
    logEvent("#### server calls:  set skill: " + std::to_string(skillType) + ", " + std::to_string(level) +
             ", exp: " + std::to_string(experience) + ", max: " + std::to_string(nextLevelExperience) +
             ", energy: " + std::to_string(energy));
    auto own = player();
    if (!own) return;
    // An unknown skill type still goes on, with an empty name in the message.
    const std::string name = skillName(skillType);
    std::optional<Stat> old;
    // The old values are copied out before own->setSkill overwrites them; the message compares
    // against this copy.
    if (auto skill = own->getSkills().getByType(skillType)) old = Stat(skill->getLevel(), skill->getExp(), skill->getMaxExp());
    std::optional<std::string> text = buildStatMessageString(old, level, experience, name);
    // The model is updated only after the message text is built, and before the panel is
    // refreshed.
    own->setSkill(skillType, level, experience, nextLevelExperience, energy);
    if (EngineFrame::STAT_PANEL) EngineFrame::STAT_PANEL->update(skillType, level, experience, nextLevelExperience, energy);
    if (text) EngineFrame::showStatus(text, 7);
}

void NetworkAdapter::setStat(int8_t stat, int16_t level, int32_t experience, int32_t nextLevelExperience) {
    logEvent("#### server calls:  set stat: " + std::string(StatConstants::getStatName(stat)) +
             ", level: " + std::to_string(level) + ", exp: " + std::to_string(experience) +
             ", max: " + std::to_string(nextLevelExperience));
    // Attributes lie in 0 to NUMBER_OF_STATS - 1; any other value is logged and dropped before the
    // player is touched.
    if (stat < 0 || stat >= StatConstants::NUMBER_OF_STATS) {
        Logger::println("setStat: unknown attribute " + std::to_string(stat) + ", dropped", Logger::WARNING);
        return;
    }
    auto own = player();
    if (!own) return;
    const std::string name(StatConstants::getStatName(stat));
    std::optional<Stat> old;
    // getStat yields a pointer into the player; the value is copied because setStat below
    // overwrites it.
    if (const Stat* current = own->getStat(stat)) old = *current;
    std::optional<std::string> text = buildStatMessageString(old, level, experience, name);
    own->setStat(stat, level, experience, nextLevelExperience);
    if (EngineFrame::STAT_PANEL) EngineFrame::STAT_PANEL->update(stat, level, experience, nextLevelExperience);
    if (text) EngineFrame::showStatus(text, 7);
}

// ---- Chat and friends --------------------------------------------------------------------

void NetworkAdapter::sendMessage(int64_t senderId, const std::string& text) {
    logEvent("#### server calls:  sendMessage: " + std::to_string(senderId) + ", " + outside(text));
    // An unknown sender drops the message, and a sender that is no character throws.
    std::shared_ptr<Character> sender = requiredCharacter(senderId, "sendMessage");
    if (!sender || !EngineFrame::CHAT_BUTTONS) return;
    // A sender without a name appends with an empty name.
    if (auto channel = EngineFrame::CHAT_BUTTONS->getDefaultChannel()) channel->append(sender->getName().value_or(""), text);
}

void NetworkAdapter::sendPrivateMessage(int64_t senderId, const std::string& senderName, const std::string& text) {
    logEvent("#### server calls:  sendPrivateMessage: " + std::to_string(senderId) + ", " + outside(senderName) + ", " +
             outside(text));
    if (!EngineFrame::CHAT_BUTTONS) return;
    // Only a private tab takes a private message, even from a sender named like
    // the public tab or a channel.
    std::shared_ptr<chat::DefaultChannel> tab = EngineFrame::CHAT_BUTTONS->getVIPChannel(senderName);
    // A sender with no private tab yet gets a new VIP tab built from the id and name the server
    // sent.
    if (!tab) tab = EngineFrame::CHAT_BUTTONS->addVIPChannel(std::make_shared<chat::VIP>(senderId, senderName, int8_t{2}));
    // If no tab could be added, the message is dropped.
    if (tab) tab->append(senderName, text);
}

void NetworkAdapter::newChatChannel(int8_t channel, const std::string& name) {
    logEvent("#### server calls:  newChatChannel: " + std::to_string(channel) + ", " + outside(name));
    if (EngineFrame::CHANNELS) EngineFrame::CHANNELS->addChatChannel(name, channel);
    // The selector is repainted so the new channel shows at once.
    if (EngineFrame::CHAT_SELECTOR) EngineFrame::CHAT_SELECTOR->repaint();
}

void NetworkAdapter::chat(int8_t channel, const std::string& senderName, const std::string& text) {
    logEvent("#### server calls:  chat: " + std::to_string(channel) + ", " + outside(senderName) + " , " +
             outside(text));
    std::shared_ptr<chat::ChatChannel> tab =
        EngineFrame::CHAT_BUTTONS ? EngineFrame::CHAT_BUTTONS->getChatChannel(channel) : nullptr;
    // Unlike private messages, a channel that was never announced through newChatChannel is not
    // created here: the line is logged as an error and dropped.
    if (!tab) {
        Logger::println("unknown channel: " + std::to_string(channel), Logger::ERROR);
        return;
    }
    tab->append(senderName, text);
}

void NetworkAdapter::sendVIP(int64_t friendId, const std::string& name, int8_t status) {
    logEvent("#### server calls:  sendVIP: " + std::to_string(friendId) + ", " + outside(name) +
             ", logged on: " + std::to_string(status));
    // The friend list stores the id, name and status as sent.
    if (EngineFrame::VIPS) EngineFrame::VIPS->addVIP(friendId, name, status);
}

void NetworkAdapter::updateVIP(int64_t friendId, int8_t status) {
    logEvent("#### server calls:  updateVIP: " + std::to_string(friendId) + ", logged on: " + std::to_string(status));
    if (EngineFrame::VIPS) EngineFrame::VIPS->updateVIP(friendId, status);
}

// ---- Own values of the player -------------------------------------------------------------

void NetworkAdapter::setMana(int32_t mana) {
    logEvent("##### sever calls: set Mana: " + std::to_string(mana));
    // Only the panel keeps the mana; the Player object is not updated here.
    if (EngineFrame::HITPOINTS_PANEL) EngineFrame::HITPOINTS_PANEL->updateMana(mana);
}

void NetworkAdapter::setGoodKarma(int16_t karma) {
    logEvent("########## server calls: set GoodKarma: " + std::to_string(karma));
    // Only the panel keeps the karma; the Player object is not updated here.
    if (EngineFrame::HITPOINTS_PANEL) EngineFrame::HITPOINTS_PANEL->updateKarma(karma);
}

void NetworkAdapter::setLevel(int16_t level) {
    logEvent("#### server calls setLevel : (" + std::to_string(level) + ")");
    // Without a stat panel the event is dropped entirely, since the level before the change is
    // read from the panel, not from the player.
    if (!EngineFrame::STAT_PANEL) return;
    const int32_t shown = EngineFrame::STAT_PANEL->getLevel();
    // The effect plays only when the shown level lies in 0 to level - 1: shown 3 and new 4 plays
    // it, while shown -1, shown 4 or a missing player does not.
    if (auto own = player(); own && shown >= 0 && shown < level) {
        if (auto effect = zun::kestavel::particles::ParticleEffect::loadParticle(Player::LEVEL_UPGRADE_EFFECT()))
            own->addParticle(effect);
    }
    // The new level is stored only after the comparison, which needs the old one.
    EngineFrame::STAT_PANEL->setLevel(level);
}

void NetworkAdapter::setMoney(int64_t money) {
    logEvent("#### server calls:  set Money: " + std::to_string(money));
    // Without a player the money is lost, but the money display is still refreshed.
    if (auto own = player()) own->setMoney(money);
    EngineFrame::updateMoney();
}

// ---- Hit points ------------------------------------------------------------------------------

void NetworkAdapter::setHitpoints(int8_t zone, int32_t hitpoints) {
    logEvent("#### server calls:  set hitpoints (Player: er selber): " +
             std::string(HitPointsConstants::getHitName(zone)) + ": " + std::to_string(hitpoints));
    // The region is checked after the log line, so even a dropped event is logged.
    if (!checkZone(zone, "setHitpoints")) return;
    if (EngineFrame::HITPOINTS_PANEL) EngineFrame::HITPOINTS_PANEL->setHitpoints(zone, hitpoints);
}

void NetworkAdapter::setHitpoints(int64_t id, int8_t zone, int32_t hitpoints) {
    logEvent("#### server calls:  set hitpoints (Opponent): " + std::to_string(id) + ", " +
             std::string(HitPointsConstants::getHitName(zone)) + ": " + std::to_string(hitpoints));
    if (!checkZone(zone, "setHitpoints")) return;
    std::shared_ptr<Character> character = requiredCharacter(id, "setHitpoints");
    if (!character) return;
    // The value is stored on the character whatever its kind; only animals also update the info
    // panel.
    character->setHitPoints(zone, hitpoints);
    auto* animal = dynamic_cast<zun::kestavel::Animal*>(character.get());
    if (animal == nullptr) return;
    const auto& panel = InfoPanel::hp();
    // Animals supply their own maxima, per region and in total, to the info panel.
    panel->setHitpoints(zone, hitpoints, animal->getMaxHitpoints(zone));
    panel->setCurrentHitpoints(character->getHitPoints(), animal->getMaxHitpoints());
}

void NetworkAdapter::setHitpoints(int64_t id, int8_t zone, int32_t hitpoints, int32_t zoneMaximum, int32_t totalMaximum) {
    logEvent("#### server calls:  set hitpoints (Player: der andere)");
    logEvent(std::string(HitPointsConstants::getHitName(zone)) + ": hp/max " + std::to_string(hitpoints) + "/" +
             std::to_string(zoneMaximum));
    if (!checkZone(zone, "setHitpoints")) return;
    std::shared_ptr<Character> character = requiredCharacter(id, "setHitpoints");
    if (!character) return;
    // Other players' maxima come from the server, as the model holds none for them; the panel is
    // updated only when the object is a player.
    character->setHitPoints(zone, hitpoints);
    if (!character->isPlayer()) return;
    const auto& panel = InfoPanel::hp();
    panel->setHitpoints(zone, hitpoints, zoneMaximum);
    panel->setCurrentHitpoints(character->getHitPoints(), totalMaximum);
}

// ---- Character values ---------------------------------------------------------------------------

void NetworkAdapter::setGoodKarma(int64_t id, int16_t karma) {
    logEvent("########## server calls: setGoodKarma: " + std::to_string(id) + ", " + std::to_string(karma));
    std::shared_ptr<Character> character = requiredCharacter(id, "setGoodKarma");
    if (!character) return;
    // The karma is stored on the character, and the info panel, if any, shows the new value.
    character->setKarma(karma);
    if (EngineFrame::infoPanel) EngineFrame::infoPanel->updateKarma(karma);
}

void NetworkAdapter::setLevel(int64_t id, int16_t level) {
    logEvent("#### server calls:  setLevel: (" + std::to_string(id) + ", " + std::to_string(level) + ")");
    std::shared_ptr<Character> character = requiredCharacter(id, "setLevel");
    if (!character) return;
    // levelUp runs before setLevel because it compares against the level the character still
    // holds.
    levelUp(*character, level);
    character->setLevel(level);
}

void NetworkAdapter::setName(int64_t id, const std::string& name) {
    logEvent("#### server calls:  setName: (" + std::to_string(id) + ", " + outside(name) + ")");
    std::shared_ptr<Character> character = requiredCharacter(id, "setName");
    if (character) character->setName(name);
}

void NetworkAdapter::setName(int64_t id, const std::string& name, bool hasDialogs, bool hasCatalogs) {
    logEvent("#### server calls:  setName: (" + std::to_string(id) + ", " + outside(name) + "," + flag(hasDialogs) +
             "," + flag(hasCatalogs) + ")");
    std::shared_ptr<Item> item = ItemType::getItem(id);
    if (!item) return;
    // An unknown id is ignored, but an object that is no NPC throws.
    auto npc = required<zun::kestavel::Npc>(item, "setName", "NPC");
    npc->setName(name);
    npc->setHasDialogs(hasDialogs);
    npc->setHasCatalogs(hasCatalogs);
}

// ---- Item values -----------------------------------------------------------------------------

void NetworkAdapter::setDefense(int64_t id, float puncture, float crush, float slash, float fire, float ice, float shock,
                                float acid, float poison) {
    // The damage kinds are indexed in this order: puncture 0, crush 1, slash 2, fire 3, ice 4,
    // shock 5, acid 6, poison 7.
    const float values[8] = {puncture, crush, slash, fire, ice, shock, acid, poison};
    std::string line = "#### server calls:  setDefense: (" + std::to_string(id);
    for (float value : values) line += "," + decimal(value);
    logEvent(line + ")");
    std::shared_ptr<Item> item = ItemType::getItem(id);
    if (!item) return;
    // An unknown id is ignored, while an object that is no armour throws before any value is set.
    auto armour = required<zun::kestavel::Armour>(item, "setDefense", "armour");
    for (int32_t k = 0; k < 8; ++k) armour->setDefense(k, values[k]);
}

void NetworkAdapter::setOffense(int64_t id, float puncture, float crush, float slash, float fire, float ice, float shock,
                                float acid, float poison) {
    const float values[8] = {puncture, crush, slash, fire, ice, shock, acid, poison};
    std::string line = "#### server calls:  setOffense: (" + std::to_string(id);
    for (float value : values) line += "," + decimal(value);
    logEvent(line + ")");
    std::shared_ptr<Item> item = ItemType::getItem(id);
    if (!item) return;
    // An unknown id is ignored, while an object that is no weapon throws before any value is set.
    auto weapon = required<zun::kestavel::Weapon>(item, "setOffense", "weapon");
    for (int32_t k = 0; k < 8; ++k) weapon->setOffense(k, values[k]);
}

void NetworkAdapter::setStructurePoints(int64_t id, int16_t points) {
    logEvent("#### server calls:  setStructurePoints(" + std::to_string(id) + "," + std::to_string(points) + ")");
    // Structure points are not set here; the item and the value go to
    // EngineFrame::updateStructurePoints, and an unknown id is dropped.
    if (std::shared_ptr<Item> item = ItemType::getItem(id)) EngineFrame::updateStructurePoints(item, points);
}

void NetworkAdapter::setMenge(int64_t id, int16_t menge) {
    logEvent("######## server calls setMenge : " + std::to_string(menge));
    std::shared_ptr<Item> item = ItemType::getItem(id);
    if (!item) return;
    // The count is stored on the item first, then the item goes to EngineFrame::updateMenge.
    item->setMenge(menge);
    EngineFrame::updateMenge(item);
}

void NetworkAdapter::identifiedItem(int64_t id) {
    logEvent("####### item identified " + std::to_string(id));
    // A hidden or missing info panel is left alone; a visible one is refilled from the identified
    // item.
    if (!EngineFrame::infoPanel || !EngineFrame::infoPanel->isVisible()) return;
    if (std::shared_ptr<Item> item = ItemType::getItem(id)) EngineFrame::infoPanel->setPanel(item);
}

// ---- Containers -------------------------------------------------------------------------------

void NetworkAdapter::openContainer(int64_t id) { logEvent("#### server calls:  openContainer: " + std::to_string(id)); }

void NetworkAdapter::closeContainer(int64_t id) {
    logEvent("#### server calls:  closeContainer: " + std::to_string(id));
    std::shared_ptr<Item> item = ItemType::getItem(id);
    if (!item) return;
    // Only objects that report isContainer may be closed; any other known object throws, and an
    // unknown one is ignored.
    if (!item->isContainer())
        throw zun::tools::IllegalArgumentException("closeContainer: object " + std::to_string(id) + " is no container");
    EngineFrame::closeContainer(item);
}

// ---- Shop and dialogue ---------------------------------------------------------------------------

void NetworkAdapter::newShopItem(int64_t npcId, int64_t itemId, int16_t itemType, int16_t menge, int32_t price) {
    logEvent("#### server calls:  setPrice, NPC: " + std::to_string(npcId) + ", itemID: " + std::to_string(itemId) +
             ", Type: " + std::to_string(itemType) + ", Price: " + std::to_string(price) +
             ", menge: " + std::to_string(menge));
    // A missing shop panel drops the offer.
    if (EngineFrame::shopPanel) EngineFrame::shopPanel->addShopItem(npcId, itemId, itemType, menge, price);
}

void NetworkAdapter::setPrice(int32_t price) {
    logEvent("#### server calls:  setPrice: " + std::to_string(price));
    if (EngineFrame::shopPanel) EngineFrame::shopPanel->updateNpcPrice(price);
}

void NetworkAdapter::sendText(const std::string& text) {
    logEvent("####### server calls (NPC): " + outside(text));
    // Only the dialog panel shows NPC text; without it the line appears only in the log.
    if (EngineFrame::dialogPanel) EngineFrame::dialogPanel->setNpcText(text);
}

void NetworkAdapter::sendAnswer(const std::string& text, int32_t actionId) {
    logEvent("####### server calls (Player): " + outside(text));
    // actionId is stored with the answer text in the dialog panel.
    if (EngineFrame::dialogPanel) EngineFrame::dialogPanel->setAnswer(text, actionId);
}

void NetworkAdapter::closeDialog() {
    logEvent("#### server calls : closeDialog()");
    if (EngineFrame::dialogPanel) EngineFrame::dialogPanel->setVisible(false);
}

// ---- Quests and hot spells ------------------------------------------------------------------------

void NetworkAdapter::addQuest(int16_t questId, bool fulfilled) {
    logEvent("####### server calls : addQuest(" + std::to_string(questId) + ", " + flag(fulfilled) + ")");
    // Without a quest panel the quest appears only in the log.
    if (EngineFrame::QUEST_PANEL) EngineFrame::QUEST_PANEL->addQuest(questId, fulfilled);
}

void NetworkAdapter::updateQuest(int16_t questId, bool fulfilled) {
    logEvent("####### server calls Queststatus: " + flag(fulfilled));
    if (EngineFrame::QUEST_PANEL) EngineFrame::QUEST_PANEL->updateQuest(questId, fulfilled);
}

void NetworkAdapter::updateCondition(int32_t conditionId, bool fulfilled) {
    logEvent("####### server calls : " + flag(fulfilled));
    if (EngineFrame::QUEST_CONDITION_PANEL) EngineFrame::QUEST_CONDITION_PANEL->update(conditionId, fulfilled);
}

void NetworkAdapter::addHotMagicButton(int16_t spellType, int16_t slot) {
    logEvent("####### server calls addHotMagicButton : " + std::to_string(spellType) + " - " + std::to_string(slot));
    // Hot slots run from 0 to HotMagicBar::SLOTS - 1; any other slot is logged and dropped.
    if (slot < 0 || slot >= magic::HotMagicBar::SLOTS) {
        Logger::println("addHotMagicButton: no hot slot " + std::to_string(slot) + ", dropped", Logger::WARNING);
        return;
    }
    if (EngineFrame::HOT_MAGIC) EngineFrame::HOT_MAGIC->addButton(spellType, slot);
}

// ---- Trade between players ------------------------------------------------------------------------

void NetworkAdapter::askForTrade(int64_t playerId) {
    logEvent("#### server calls: askForTrade(" + std::to_string(playerId) + ")");
    // An unknown asker drops the request, and an asker that is no character throws.
    std::shared_ptr<Character> asker = requiredCharacter(playerId, "askForTrade");
    if (!asker) return;
    // The asker is recorded as trade partner, the status line names them, and the trade button is
    // switched on.
    if (auto own = player()) own->setTradepartner(playerId);
    EngineFrame::showStatus(
        Messages::getMessage(Messages::PLAYER_WANTS_TO_TRADE, asker->getName().value_or(""), "", ""), 14);
    ButtonPanel::setTradeButtonStatus(true);
}

void NetworkAdapter::cancelAskForTrade(int64_t playerId) {
    logEvent("#### server calls: cancelAskForTrade(" + std::to_string(playerId) + ")");
    EngineFrame::showStatus(Messages::getMessage(Messages::TRADE_CANCELLED, "", "", ""), 1);
    if (auto own = player()) {
        // The partner is reset to the lowest int64_t value and the ask flag is cleared; the status
        // line and the button change even without a player.
        own->setTradepartner(std::numeric_limits<int64_t>::min());
        own->setAskForTrade(false);
    }
    ButtonPanel::setTradeButtonStatus(false);
}

void NetworkAdapter::showTradeWindow(int64_t partnerId) {
    logEvent("#### server calls: showTradeWindow(" + std::to_string(partnerId) + ")");
    if (EngineFrame::tradePanel) EngineFrame::tradePanel->show(partnerId);
}

void NetworkAdapter::cancelTrade() {
    logEvent("#### server calls: cancelTrade()");
    if (EngineFrame::tradePanel) EngineFrame::tradePanel->cancelByPartner();
    // The button and the status line change even when no trade panel exists.
    ButtonPanel::setTradeButtonStatus(false);
    EngineFrame::showStatus(Messages::getMessage(Messages::TRADE_CANCELLED, "", "", ""), 1);
}

void NetworkAdapter::sendTradeStatus(int8_t status) {
    logEvent("#### server calls: sendTradeStatus(" + std::to_string(status) + ")");
    if (EngineFrame::tradePanel) EngineFrame::tradePanel->setTradestatus(status);
}

void NetworkAdapter::finishTrade() {
    logEvent("finish trade................");
    if (EngineFrame::tradePanel) EngineFrame::tradePanel->finishTrade();
}

void NetworkAdapter::sendTradeMoney(int64_t money) {
    logEvent("#### server calls: sendTradeMoney(" + std::to_string(money) + ")");
    if (EngineFrame::tradePanel) EngineFrame::tradePanel->setTradeMoney(money);
}

void NetworkAdapter::resetTradeItem(int16_t slot) {
    logEvent("#### server calls: resetTradeItem(" + std::to_string(slot) + ")");
    // Partner slots run from 0 to TradePanel::SLOT_COUNT - 1; any other slot is logged and
    // dropped.
    if (slot < 0 || slot >= trade::TradePanel::SLOT_COUNT) {
        Logger::println("resetTradeItem: no partner slot " + std::to_string(slot) + ", dropped", Logger::WARNING);
        return;
    }
    if (EngineFrame::tradePanel) EngineFrame::tradePanel->resetTradeItem(slot);
}

}  // namespace quilmar::client
