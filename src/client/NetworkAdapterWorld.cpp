// The server's events for world objects: objects appearing, moving, changing
// holder and disappearing, their animations, particle effects, lights and
// missiles, torches, and the player's death.
#include <cstdio>
#include <limits>

#include "client/EngineFrame.h"
#include "client/Equipment.h"
#include "client/InfoPanel.h"
#include "client/NetworkAdapter.h"
#include "client/SlotMouseListener.h"
#include "client/magic/MagicPanel.h"
#include "client/trade/TradePanel.h"
#include "core/World.h"
#include "kestavel/Character.h"
#include "kestavel/Container.h"
#include "kestavel/Item.h"
#include "kestavel/ItemType.h"
#include "kestavel/Kestavel.h"
#include "kestavel/LootContainer.h"
#include "kestavel/Map.h"
#include "kestavel/Player.h"
#include "kestavel/Torch.h"
#include "kestavel/lighting/Light.h"
#include "kestavel/particles/Emitter.h"
#include "kestavel/particles/ParticleEffect.h"
#include "kestavel/particles/ParticleMap.h"
#include "tools/Exception.h"
#include "tools/LogText.h"
#include "tools/Logger.h"

namespace quilmar::client {

using zun::kestavel::Character;
using zun::kestavel::Container;
using zun::kestavel::Item;
using zun::kestavel::ItemType;
using zun::kestavel::Kestavel;
using zun::kestavel::Map;
using zun::kestavel::Player;
using zun::kestavel::Torch;
using zun::kestavel::lighting::Light;
using zun::kestavel::particles::ParticleEffect;
using zun::kestavel::particles::ParticleMap;
using zun::tools::Logger;

namespace {

// The INFO line with which every event starts.
void note(const std::string& line) { Logger::println(line, Logger::INFO); }

// The animation kinds run from idle (0) to spell (10).
constexpr int8_t LAST_ANIMATION = 10;
// The height at which a light carried by the player shines.
constexpr float CARRIED_LIGHT_Y = 120.0f;
// An angle arrives in hundredths of the unit of Item::setAngle.
constexpr float ANGLE_UNIT = 0.01f;

// The object with that id, or the error that a server event names one of another kind.
std::shared_ptr<Torch> torchOf(const std::shared_ptr<Item>& item, const char* event) {
    // A non-torch object is not ignored: the exception leaves the calling event handler before any
    // torch state changes, so the event name passed in is what tells the log which server call
    // named the wrong kind.
    auto torch = std::dynamic_pointer_cast<Torch>(item);
    if (!torch)
        throw zun::tools::IllegalArgumentException(std::string(event) + ": object " + std::to_string(item->getID()) + " is no torch");
    return torch;
}

// Whether the holder cannot take the item (logged): it is the item or held
// inside it, so the holder chain would turn into a ring, or the item would be
// nested too deep.
bool refusedHolder(const Item& item, const Item& holder) {
    // The holder check is Item's own; this only maps its three outcomes to a yes or no and writes
    // the warning for an object that would hold itself.
    switch (item.checkHolder(holder)) {
        case Item::HolderCheck::ALLOWED:
            return false;
        case Item::HolderCheck::HOLDS_ITSELF:
            Logger::println("setPosition: object " + std::to_string(item.getID()) + " cannot be held by itself, dropped",
                            Logger::WARNING);
            return true;
        case Item::HolderCheck::TOO_DEEP:
            return true;
    }
    // Reached only if checkHolder returns a value outside the three cases above; it is treated as
    // a refusal.
    return true;
}

// Whether the holder is the local player or is held by it, at a depth objects can be nested.
bool carriedByPlayer(std::shared_ptr<Item> holder) {
    // Without a local player nothing can count as carried by it, so the walk is skipped.
    std::shared_ptr<Player> own = Kestavel::getEngine()->getPlayer();
    if (!own) return false;
    // Walks up the owner chain, starting with the holder itself, for at most MAX_NESTING + 1
    // steps. The walk stops early when an owner is null. With MAX_NESTING 3, for example, it
    // checks the holder and up to three owners above it.
    for (int32_t depth = 0; holder && depth <= Item::MAX_NESTING; holder = holder->getOwnerItem(), ++depth)
        if (holder == own) return true;
    return false;
}

}  // namespace

// Every handler reaches the local player through here, so it needs the engine to exist. A null
// result means the game has not started, and callers test for that.
std::shared_ptr<Player> NetworkAdapter::player() { return Kestavel::getEngine()->getPlayer(); }

std::shared_ptr<Item> NetworkAdapter::playerOrItem(int64_t id) {
    std::shared_ptr<Player> own = player();
    // The local player is matched by id before the registry is asked, so effects and lights
    // addressed to the player's own id reach it.
    if (own && own->getID() == id) return own;
    return ItemType::getItem(id);
}

std::shared_ptr<ParticleEffect> NetworkAdapter::loadEffect(int32_t effectId) {
    // An id without a file and a file that fails to load both give null and the same warning, so
    // callers only test the pointer.
    std::optional<std::string> file = ParticleMap::getFile(effectId);
    std::shared_ptr<ParticleEffect> effect = file ? ParticleEffect::loadParticle(*file) : nullptr;
    if (!effect) Logger::println("unknown particle effect " + std::to_string(effectId) + ", dropped", Logger::WARNING);
    return effect;
}

bool NetworkAdapter::checkAnimation(int8_t animation) {
    // The valid range is Item::IDLE through LAST_ANIMATION inclusive; 11 or any negative value is
    // refused.
    if (animation >= Item::IDLE && animation <= LAST_ANIMATION) return true;
    Logger::println("unknown animation " + std::to_string(animation) + ", dropped", Logger::WARNING);
    return false;
}

void NetworkAdapter::handleCorpse(Item& container, const std::shared_ptr<Item>& corpse) {
    // The information window follows the marked opponent into its loot.
    if (EngineFrame::infoPanel && EngineFrame::infoPanel->getMarkedOpponent() == corpse->getID())
        EngineFrame::infoPanel->setPanel(container.shared_from_this());
    // The start position is copied before the corpse is removed. The angle is read afterwards,
    // which works because the caller's shared pointer keeps the corpse object alive.
    container.setStartPos(corpse->getWIndex(), corpse->getXIndex(), corpse->getZIndex(), corpse->getY());
    EngineFrame::removeItem(corpse);
    container.setAngle(corpse->getAngle());
}

// ---- Objects appearing and disappearing ----------------------------------------

bool NetworkAdapter::freeIdFor(int64_t id, const char* event, bool keepLoot) {
    // The local player's id can never be taken over by a new object, so the player is never
    // removed from the views.
    std::shared_ptr<Player> own = player();
    if (own && own->getID() == id) {
        Logger::println(std::string(event) + ": object " + std::to_string(id) + " is the player, dropped",
                        Logger::WARNING);
        return false;
    }
    std::shared_ptr<Item> old = ItemType::getItem(id);
    // keepLoot spares only an old object that is a LootContainer; any other old object under the
    // id is removed even when keepLoot is set.
    if (old && !(keepLoot && std::dynamic_pointer_cast<zun::kestavel::LootContainer>(old)))
        EngineFrame::removeItem(old);
    return true;
}

void NetworkAdapter::newItem(int64_t id, int16_t itemType) {
    note("#### server calls:  new item: " + std::to_string(id) + ", type: " + std::to_string(itemType) + "  " +
         zun::tools::LogText::escapeAll(ItemType::getTypeText(itemType, "class").value_or("")));
    // The object that getInstance creates is not used here; creating it under the freed id is the
    // whole effect.
    if (freeIdFor(id, "newItem", false)) ItemType::getInstance(id, itemType);
}

void NetworkAdapter::newLootContainer(int64_t id, int16_t itemType, int64_t deadId) {
    note("#### server calls:  newLootContainer(" + std::to_string(id) + ", " + std::to_string(itemType) + ", " +
         std::to_string(deadId) + ")");
    // Loot is kept (keepLoot true), so a container already known under this id can be reused by
    // createLootContainer instead of being removed.
    if (!freeIdFor(id, "newLootContainer", true)) return;
    std::shared_ptr<Item> container =
        ItemType::createLootContainer(id, itemType, std::numeric_limits<int64_t>::min(), 0);
    if (!container) return;
    std::shared_ptr<Item> corpse = ItemType::getItem(deadId);
    // When deadId equals id, the lookup returns the reused container itself. The inequality test
    // stops handleCorpse from removing the container it is placing.
    if (corpse && corpse != container) handleCorpse(*container, corpse);
    // Set whether or not a corpse was found, so a container with no corpse still shows the DIE
    // animation.
    container->setCurrentAnimation(Item::DIE);
}

void NetworkAdapter::newLootContainer(int64_t id, int16_t itemType, int64_t deadId, int64_t winnerId, int32_t delay) {
    note("#### server calls:  newLootContainer(" + std::to_string(id) + ", " + std::to_string(itemType) + ", " +
         std::to_string(deadId) + ", " + std::to_string(winnerId) + ", " + std::to_string(delay) + ")");
    if (!freeIdFor(id, "newLootContainer", true)) return;
    // Unlike the three-argument form, winnerId and delay come straight from the server.
    std::shared_ptr<Item> container = ItemType::createLootContainer(id, itemType, winnerId, delay);
    if (!container) return;
    std::shared_ptr<Item> corpse = ItemType::getItem(deadId);
    // Same self-corpse guard as the three-argument form.
    if (corpse && corpse != container) handleCorpse(*container, corpse);
    container->setCurrentAnimation(Item::DIE);
}

void NetworkAdapter::removeItem(int64_t id) {
    note("#### server calls:  remove item: " + std::to_string(id));
    std::shared_ptr<Player> own = player();
    // The local player is never removed, matching the guard in freeIdFor.
    if (own && own->getID() == id) {
        Logger::println("removeItem: object " + std::to_string(id) + " is the player, dropped", Logger::WARNING);
        return;
    }
    // An unknown id is ignored silently, without a warning.
    if (std::shared_ptr<Item> item = ItemType::getItem(id)) EngineFrame::removeItem(item);
}

// ---- Positions and holders -------------------------------------------------------

void NetworkAdapter::setPosition(int64_t id, int16_t w, int16_t x, int16_t z, int32_t y) {
    note("#### server calls:  setPosition(" + std::to_string(id) + ", " + std::to_string(w) + ", " + std::to_string(x) +
         "," + std::to_string(z) + "," + std::to_string(y) + ")");
    std::shared_ptr<Item> item = ItemType::getItem(id);
    // Unknown ids are dropped silently; only places outside the world get a warning.
    if (!item) return;
    // Checked before the item leaves its holder, so that a refused place leaves it held.
    if (!quilmar::core::World::getWorld().isPointInsideWorld(w, x, z)) {
        Logger::println("setPosition: object " + std::to_string(id) + " not placed, " + std::to_string(w) + "/" +
                            std::to_string(x) + "/" + std::to_string(z) + " is outside the world, dropped",
                        Logger::WARNING);
        return;
    }
    // Only an object that some other object holds is cleared from its old place here; an object
    // already lying in the world is moved by moveItem alone.
    if (item->getOwnerItem()) EngineFrame::clearAtCurrentPosition(item);
    // Passes true here, where the local player's form below passes false.
    Kestavel::getEngine()->moveItem(*item, true, w, x, z, y);
}

void NetworkAdapter::setPosition(int16_t w, int16_t x, int16_t z, int32_t y) {
    note("#### server calls:  setPosition: " + std::to_string(w) + "/" + std::to_string(x) + "/" + std::to_string(z) +
         "/" + std::to_string(y));
    // The local player is placed at once, without a walking animation.
    if (std::shared_ptr<Player> own = player()) Kestavel::getEngine()->moveItem(*own, false, w, x, z, y);
}

void NetworkAdapter::setPosition(int64_t itemId, int64_t holderId, int16_t slot) {
    note("#### server calls:  setPosition(" + std::to_string(itemId) + ", " + std::to_string(holderId) + "," +
         std::to_string(slot) + ")");
    // Both objects must already be known; if either lookup fails the event is dropped without a
    // log entry.
    std::shared_ptr<Item> holder = ItemType::getItem(holderId);
    std::shared_ptr<Item> item = ItemType::getItem(itemId);
    if (!holder || !item) return;
    // The number of slots comes from the holder's kind: a Container's maximum, Character::SLOTS
    // for a character, and 0 for anything else. With 0 slots, every slot number is refused.
    int32_t slots = 0;
    if (const auto* container = dynamic_cast<const Container*>(holder.get()))
        slots = container->getMaxSlots();
    else if (holder->isCharacter())
        slots = Character::SLOTS;
    // Example: a container with 8 slots accepts slots 0 to 7, and slot 8 is dropped with a
    // warning.
    if (slot < 0 || slot >= slots) {
        Logger::println(
            "setPosition: object " + std::to_string(holderId) + " has no slot " + std::to_string(slot) + ", dropped",
            Logger::WARNING);
        return;
    }
    if (refusedHolder(*item, *holder)) return;
    // Worked out before the move, because setPos changes the item's owner and the old chain could
    // no longer be walked.
    const bool carriedBefore = carriedByPlayer(item->getOwnerItem());
    EngineFrame::clearAtCurrentPosition(item);
    // The old place is cleared first so that no view still shows the item where it was.
    item->setPos(holder, slot);
    // Carrying the item may change which spells can be cast.
    if (!carriedBefore && carriedByPlayer(holder) && EngineFrame::MAGIC_PANEL) EngineFrame::MAGIC_PANEL->update();
    // Container panels are refreshed only when the new holder is a container; a character holder
    // gets no panel refresh here.
    if (holder->isContainer() && EngineFrame::SML) EngineFrame::SML->updateContainerPanels(item, holder, slot);
}

void NetworkAdapter::setPosition(int64_t itemId, int64_t npcId) {
    note("#### server calls:  setPosition(" + std::to_string(itemId) + ", " + std::to_string(npcId) + ")");
    std::shared_ptr<Item> item = ItemType::getItem(itemId);
    std::shared_ptr<Item> npc = ItemType::getItem(npcId);
    // Only the item's owner changes; no slot is set and no view is cleared or refreshed.
    if (item && npc && !refusedHolder(*item, *npc)) item->setOwner(npc);
}

void NetworkAdapter::setPosition(int64_t itemId, int16_t slot) {
    note("#### server calls:  setPosition(" + std::to_string(itemId) + ", " + std::to_string(slot) + ")");
    std::shared_ptr<Item> item = ItemType::getItem(itemId);
    if (!item) return;
    // A negative slot is the trade partner's offer -slot; the item itself stays where it is.
    if (slot < 0) {
        // int16 minimum cannot be negated within int16, so it gets no trade slot and is dropped.
        if (slot == std::numeric_limits<int16_t>::min()) {
            Logger::println("setPosition: trade slot " + std::to_string(slot) + " for object " +
                                std::to_string(itemId) + ", dropped",
                            Logger::WARNING);
            return;
        }
        // Example: slot -3 puts the item into the trade partner's offer at slot 3. The item's own
        // holder is left unchanged.
        if (EngineFrame::tradePanel) EngineFrame::tradePanel->setTradeItem(item, static_cast<int16_t>(-slot));
        return;
    }
    std::shared_ptr<Player> own = player();
    if (!own) return;
    // Slot numbers from 0 to Character::SLOTS - 1 are accepted; a negative slot never gets here
    // because of the branch above.
    if (slot >= Character::SLOTS) {
        Logger::println("setPosition: the player has no slot " + std::to_string(slot) + ", dropped", Logger::WARNING);
        return;
    }
    // As in the holder form, the item leaves its old place before setPos gives it to the player.
    EngineFrame::clearAtCurrentPosition(item);
    item->setPos(own, slot);
    if (EngineFrame::SML) EngineFrame::SML->updatePlayerPanels(item, slot);
}

// ---- Motion and animation ----------------------------------------------------------

void NetworkAdapter::setSpeed(int64_t id, int16_t speed) {
    note("#### server calls:  setSpeed: " + std::to_string(id) + "," + std::to_string(speed));
    std::shared_ptr<Item> item = ItemType::getItem(id);
    if (!item) return;
    // The server sends milliseconds per tile; none or a negative time has no speed.
    if (speed <= 0) {
        Logger::println(
            "setSpeed: " + std::to_string(speed) + " ms per tile for object " + std::to_string(id) + ", dropped",
            Logger::WARNING);
        return;
    }
    // Computed in double, then narrowed to float. Example: 250 ms per tile becomes 1/250 = 0.004.
    item->setSpeed(static_cast<float>(1.0 / speed));
}

void NetworkAdapter::setAnimation(int8_t animation) {
    note("#### server calls:  setAnimation(" + std::to_string(animation) + ")");
    std::shared_ptr<Player> own = player();
    // A null player and an unknown animation both drop the event; the unknown animation is the
    // only one that is logged.
    if (own && checkAnimation(animation)) own->setCurrentAnimation(animation);
}

void NetworkAdapter::setAnimation(int8_t animation, int16_t angle) {
    note("#### server calls:  setAnimation(" + std::to_string(animation) + ", " + std::to_string(angle) + ")");
    std::shared_ptr<Player> own = player();
    if (!own || !checkAnimation(animation)) return;
    own->setCurrentAnimation(animation);
    // Example: an angle of 9000 becomes 90.0 in the unit of setAngle.
    own->setAngle(static_cast<float>(angle) * ANGLE_UNIT);
}

void NetworkAdapter::setAnimation(int64_t id, int8_t animation) {
    note("#### server calls:  setAnimation(" + std::to_string(id) + ", " + std::to_string(animation) + ")");
    std::shared_ptr<Item> item = ItemType::getItem(id);
    // An unknown object is dropped without a warning; an unknown animation is logged by
    // checkAnimation.
    if (item && checkAnimation(animation)) item->setCurrentAnimation(animation);
}

void NetworkAdapter::setAnimation(int64_t id, int8_t animation, int16_t angle) {
    note("#### server calls:  setAnimation(" + std::to_string(id) + ", " + std::to_string(animation) + ", " +
         std::to_string(angle) + ")");
    std::shared_ptr<Item> item = ItemType::getItem(id);
    // The animation is checked before anything changes, so a refused animation also leaves the
    // angle as it was.
    if (!item || !checkAnimation(animation)) return;
    item->setCurrentAnimation(animation);
    item->setAngle(static_cast<float>(angle) * ANGLE_UNIT);
}

// ---- Particle effects --------------------------------------------------------------

void NetworkAdapter::setParticle(int32_t effectId) {
    note("#### server calls:  setParticle(" + std::to_string(effectId) + ")");
    std::shared_ptr<Player> own = player();
    if (!own) return;
    // Without a local player the effect is not even loaded, so an unknown effect id then goes
    // unlogged.
    if (auto effect = loadEffect(effectId)) own->addParticle(std::move(effect));
}

void NetworkAdapter::setParticle(int64_t id, int32_t effectId) {
    note("#### server calls:  setParticle(" + std::to_string(id) + ", " + std::to_string(effectId) + ")");
    // The effect is loaded before the object lookup, so an unknown effect id is logged even when
    // the object is unknown.
    std::shared_ptr<ParticleEffect> effect = loadEffect(effectId);
    std::shared_ptr<Item> item = ItemType::getItem(id);
    if (item && effect) item->addParticle(std::move(effect));
}

void NetworkAdapter::setParticle(int16_t w, int16_t x, int16_t z, int32_t y, int32_t effectId) {
    note("#### server calls:  setParticle(" + std::to_string(w) + ", " + std::to_string(x) + ", " + std::to_string(z) +
         ", " + std::to_string(y) + ", " + std::to_string(effectId) + ")");
    // Unlike the list form below, the result of addTempParticle is not checked.
    if (auto effect = loadEffect(effectId)) Map::addTempParticle(w, x, z, y, std::move(effect));
}

void NetworkAdapter::setParticle(int16_t w, int16_t x, int16_t z, int32_t y, const std::vector<int32_t>& effectIds) {
    std::string list = "[";
    // Builds the log text, for example "[5, 7]" for ids 5 and 7, or "[]" for an empty list.
    for (size_t i = 0; i < effectIds.size(); ++i) list += (i == 0 ? "" : ", ") + std::to_string(effectIds[i]);
    note("#### server calls:  setParticle(" + std::to_string(w) + ", " + std::to_string(x) + ", " + std::to_string(z) +
         ", " + std::to_string(y) + ", " + list + "])");
    // A place that refuses one effect refuses the rest of the list too.
    for (int32_t effectId : effectIds)
        if (auto effect = loadEffect(effectId); effect && !Map::addTempParticle(w, x, z, y, std::move(effect))) break;
}

void NetworkAdapter::setParticleLoops(int64_t id, int32_t effectId, int8_t loops) {
    note("#### server calls:  setParticle(" + std::to_string(id) + ", " + std::to_string(effectId) + ", " +
         std::to_string(loops) + ")");
    std::shared_ptr<Item> target = playerOrItem(id);
    if (!target) return;
    // A null list means the object has no particle effects, and the event is dropped.
    Item::EffectList* effects = target->getParticles();
    if (effects == nullptr) return;
    for (const std::shared_ptr<ParticleEffect>& effect : *effects)
        if (effect && effect->getType() == effectId) effect->getEmitter().setLoops(loops);
}

// ---- Missiles ------------------------------------------------------------------------

void NetworkAdapter::setBullet(int16_t x, int16_t z, int32_t y, int16_t itemType) {
    note("#### server calls:  setMagicBullet(" + std::to_string(x) + ", " + std::to_string(z) + ", " +
         std::to_string(y) + ", " + std::to_string(itemType) + ")");
    // The missile starts from the local player; the coordinates carry no w index.
    if (std::shared_ptr<Player> own = player()) Map::addBullet(own, itemType, x, z, y);
}

void NetworkAdapter::setBullet(int64_t shooterId, int16_t x, int16_t z, int32_t y, int16_t itemType) {
    note("#### server calls:  setMagicBullet(" + std::to_string(shooterId) + ", " + std::to_string(x) + "," +
         std::to_string(z) + ", " + std::to_string(y) + ", " + std::to_string(itemType) + ")");
    // A shooter unknown to the registry drops the missile silently.
    if (std::shared_ptr<Item> shooter = ItemType::getItem(shooterId)) Map::addBullet(shooter, itemType, x, z, y);
}

// ---- Lights ----------------------------------------------------------------------------

void NetworkAdapter::setLight(int32_t colour, int16_t radius, int16_t duration) {
    note("####### server calls setLight : " + std::to_string(colour) + " - " + std::to_string(radius) + " - " +
         std::to_string(duration));
    std::shared_ptr<Player> own = player();
    // The light replaces whatever the player carried, at a fixed offset of 0, CARRIED_LIGHT_Y, 1
    // from the player.
    if (own) own->setLight(std::make_shared<Light>(0.0f, CARRIED_LIGHT_Y, 1.0f, colour, radius, duration));
}

void NetworkAdapter::setLight(int64_t id, int32_t colour, int16_t radius, int16_t duration) {
    note("#### server calls setLight(" + std::to_string(id) + "," + std::to_string(colour) + "," +
         std::to_string(radius) + "," + std::to_string(duration) + ")");
    // Built before the lookup, so for an unknown id the new light is simply discarded.
    auto light = std::make_shared<Light>(0.0f, CARRIED_LIGHT_Y, 1.0f, colour, radius, duration);
    if (std::shared_ptr<Item> item = ItemType::getItem(id)) item->setLight(std::move(light));
}

void NetworkAdapter::setLight(int32_t colour, int16_t radius, int16_t duration, int16_t w, int16_t x, int16_t z,
                              int32_t y) {
    char hex[16];
    // The colour is logged in hexadecimal through its unsigned bits, so -1 shows as ffffffff.
    // Sixteen chars hold the eight digits and the terminator.
    std::snprintf(hex, sizeof hex, "%x", static_cast<uint32_t>(colour));
    note("#### server calls setLight( 0x" + std::string(hex) + "," + std::to_string(radius) + "," +
         std::to_string(duration) + "," + std::to_string(w) + "," + std::to_string(x) + "," + std::to_string(z) + "," +
         std::to_string(y) + ")");
    // The world light stands at x, y, z, with y, the height, as the second coordinate as in the
    // carried lights; w picks the map part.
    Map::addLight(w, std::make_shared<Light>(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z),
                                             colour, radius, duration));
}

void NetworkAdapter::extinguishLight(int64_t id) {
    note("#### server calls: extinguishLight(" + std::to_string(id) + ")");
    // Going through playerOrItem lets the local player's own light be put out by its id.
    if (std::shared_ptr<Item> target = playerOrItem(id)) target->setLight(nullptr);
}

// ---- Torches -----------------------------------------------------------------------------

void NetworkAdapter::setBurningTime(int64_t id, int32_t burningTime) {
    note("#### server calls: setBurningTime(" + std::to_string(id) + ", " + std::to_string(burningTime) + ")");
    std::shared_ptr<Item> item = ItemType::getItem(id);
    // An unknown id is ignored; a known object that is not a torch throws from torchOf.
    if (!item) return;
    torchOf(item, "setBurningTime")->setBurningTime(burningTime);
}

void NetworkAdapter::extinguishLight(int64_t id, int32_t remainingTime) {
    note("#### server calls: extinguishLight(" + std::to_string(id) + ", " + std::to_string(remainingTime) + ")");
    std::shared_ptr<Item> item = ItemType::getItem(id);
    if (!item) return;
    // The information panel's light button is set to off before the torch is looked up.
    if (EngineFrame::infoPanel) EngineFrame::infoPanel->updateLightButton(false);
    std::shared_ptr<Torch> torch = torchOf(item, "extinguishLight");
    torch->extinguish(remainingTime);
    const auto& info = EngineFrame::infoPanel;
    // The burning time shown is refreshed only when the panel currently shows this same torch.
    if (info && info->getItem() && info->getItem()->getID() == id)
        info->updateBurningTime(torch->getBurningTimeAsString());
}

// ---- The player's death ---------------------------------------------------------------------

void NetworkAdapter::dying() {
    note("#### server calls:  dying");
    // The spell list and the capacity bar are refreshed on death; the player object itself is not
    // removed, only its particle effects are cleaned up.
    if (EngineFrame::MAGIC_PANEL) EngineFrame::MAGIC_PANEL->update();
    if (EngineFrame::equipment) EngineFrame::equipment->updateCapacityBar();
    if (std::shared_ptr<Player> own = player()) own->cleanupParticles();
}

}  // namespace quilmar::client
