#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/lists/IDSortedInterface.h"

namespace quilmar::core::interfaces {

class PlayerInterface;

// A world object as the rules, recipes and quests see it. The interfaces that
// extend it inherit it virtually, so one object class can implement several of
// them with one definition of each operation.
class ItemInterface : public virtual lists::IDSortedInterface {
public:
    // Ownership chains longer than this are taken to loop.
    static constexpr int32_t MAX_OWNER_DEPTH = 256;

    // The kind of object. A character is a player, a non-player character or an
    // animal; isPlayer() is true for every character that is neither an NPC nor
    // an animal.
    virtual bool isContainer() const = 0;
    virtual bool isCharacter() const = 0;
    virtual bool isNPC() const = 0;
    virtual bool isAmmo() const = 0;
    virtual bool isArmour() const = 0;
    virtual bool isAnimal() const = 0;
    virtual bool isWeapon() const = 0;
    virtual bool isTorch() const = 0;
    virtual bool isMonster() const = 0;
    virtual bool isPlayer() const = 0;
    // May be taken or moved.
    virtual bool isMovable() const = 0;
    // Never stacks.
    virtual bool isUnique() const = 0;
    virtual bool isBonusItem() const = 0;
    virtual bool isFist() const = 0;
    // other is near enough to be seen (world objects: squared tile distance <= 400).
    virtual bool isVisible(const ItemInterface& other) const = 0;
    virtual int16_t getType() const = 0;
    // Height of the object's base and its vertical extent.
    virtual int32_t getY() const = 0;
    virtual int32_t getHeight() const = 0;
    // The facing as a direction code.
    virtual int8_t getDirection() const = 0;
    // Type weight × quantity; containers and players include their contents.
    virtual int32_t getWeight() const = 0;
    // The quantity of a stack.
    virtual int16_t getMenge() const = 0;
    virtual void setMenge(int16_t menge) = 0;
    // Refreshes the object for a player.
    virtual void reset(PlayerInterface& player) = 0;
    // Takes the object out of play.
    virtual void removeItem() = 0;
    // The slot that holds it, -1 when in none.
    virtual int16_t getSlotIndex() const = 0;
    virtual std::optional<std::string> getEnscription() const = 0;
    virtual int16_t getStructurePoints() const = 0;
    virtual int16_t getFadingFactor() const = 0;
    // The map position; -32768 each when the object is not on a map.
    virtual int16_t getWIndex() const = 0;
    virtual int16_t getXIndex() const = 0;
    virtual int16_t getZIndex() const = 0;
    // The skill type needed to use it (-1 for none) and its minimum level.
    virtual int16_t getSkillType() const = 0;
    virtual int16_t getMinimumSkill() const = 0;
    // The largest height difference it can step, and how far its top may reach
    // into what lies above it.
    virtual int16_t getLowerTol() const = 0;
    virtual int16_t getUpperTol() const = 0;
    // The footprint in tiles for the current facing, and for a given facing.
    virtual int32_t getWidth() const = 0;
    virtual int32_t getDepth() const = 0;
    virtual int32_t getWidth(int8_t direction) const = 0;
    virtual int32_t getDepth(int8_t direction) const = 0;
    // The container or character holding it; null when it lies on a map or nowhere.
    virtual ItemInterface* getOwner() const = 0;
    // The outermost holder, or null when the object is not held (see rootOwnerOf).
    virtual ItemInterface* getRootOwner() const { return rootOwnerOf(*this); }
    // The character slots it may be equipped in, or null.
    virtual const std::vector<int8_t>* getPlayerSlots() const = 0;
    // Announces its quantity to the players that see it.
    virtual void sendMengeToPlayersInView() = 0;

    // Follows getOwner() from item until a holder has no owner. A chain that
    // has not ended after MAX_OWNER_DEPTH steps loops: a WARNING is logged and
    // the holder reached last is the answer.
    static ItemInterface* rootOwnerOf(const ItemInterface& item);
};

}  // namespace quilmar::core::interfaces
