#pragma once

// Plain configurable world objects, containers, players and maps for the core's
// rule tests. Every field is public and set directly by a test; the helpers at
// the end put objects on maps, into containers and into character slots the way
// the engine does.

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/MapEntryCore.h"
#include "core/TileStack.h"
#include "core/World.h"
#include "core/collision/CollisionDataInterface.h"
#include "core/collision/CollisionInterface.h"
#include "core/interfaces/ContainerInterface.h"
#include "core/interfaces/DepotInterface.h"
#include "core/interfaces/ItemInterface.h"
#include "core/interfaces/MapInterface.h"
#include "core/interfaces/PlayerInterface.h"
#include "core/interfaces/SkillInterface.h"
#include "core/interfaces/WeaponInterface.h"
#include "core/lists/SortedShortArray.h"
#include "core/lists/TypeSortedInterface.h"
#include "core/lists/TypeSortedList.h"
#include "core/quests/QuestMonsterHelper.h"

namespace testdoubles {

using quilmar::core::MapEntryCore;
using quilmar::core::TileStack;
using quilmar::core::World;
using quilmar::core::collision::CollisionDataInterface;
using quilmar::core::interfaces::ContainerInterface;
using quilmar::core::interfaces::DepotInterface;
using quilmar::core::interfaces::ItemInterface;
using quilmar::core::interfaces::MapInterface;
using quilmar::core::interfaces::PlayerInterface;
using quilmar::core::interfaces::SkillInterface;
using quilmar::core::interfaces::WeaponInterface;

// The map index and tile coordinates of an object that is not on a map.
constexpr int16_t OFF_MAP = -32768;
// Character slot numbers used by the doubles (the bag slot and the number of slots).
constexpr int32_t BAG_SLOT = 8;
constexpr int32_t CHARACTER_SLOTS = 13;
// What a collision checker returns for a step that is not possible.
constexpr int32_t COLLISION = quilmar::core::collision::CollisionInterface::COLLISION;

// A static floor or wall element of a map cell or model. The flavour counter
// follows the engine's static elements.
class TestCollisionData : public CollisionDataInterface {
public:
    TestCollisionData(int32_t y, int32_t height, int32_t avgHeight, bool water = false, MapEntryCore* entry = nullptr)
        : y(y), height(height), avgHeight(avgHeight), water(water), entry(entry) {}

    int32_t getY() const override { return y; }
    int32_t getHeight() const override { return height; }
    int32_t getAvgHeight() const override { return avgHeight; }
    bool isItem() const override { return false; }
    bool isWater() const override { return water; }
    MapEntryCore* getModelEntry() const override { return entry; }
    void increaseFlavour() override {
        if (flavour < std::numeric_limits<int32_t>::max()) ++flavour;
    }
    int32_t getFlavour(int32_t t) override {
        flavour >>= static_cast<uint32_t>(t - lastT) & 31u;
        lastT = t;
        return flavour;
    }
    void setFlavour(int32_t value) override { flavour = value; }

    int32_t y, height, avgHeight;
    bool water;
    MapEntryCore* entry;
    int32_t flavour = 0;
    int32_t lastT = 0;
};

// A floor element: bottom y, full height, walking surface y + avgHeight.
inline std::shared_ptr<TestCollisionData> floorAt(int32_t y, int32_t height, std::optional<int32_t> avgHeight = {}) {
    return std::make_shared<TestCollisionData>(y, height, avgHeight.value_or(height));
}

inline std::shared_ptr<TestCollisionData> waterAt(int32_t y, int32_t height) {
    return std::make_shared<TestCollisionData>(y, height, height, true);
}

// An ordinary world object. Its collision element answers the model height for
// both heights and -5 for the flavour, like the engine's world objects.
class TestItem : public virtual ItemInterface, public CollisionDataInterface {
public:
    explicit TestItem(int64_t id = 1, int16_t type = 1) : id(id), type(type) {}

    // ItemInterface
    int64_t getID() const override { return id; }
    bool isContainer() const override { return container; }
    bool isCharacter() const override { return character; }
    bool isNPC() const override { return npc; }
    bool isAmmo() const override { return ammo; }
    bool isArmour() const override { return armour; }
    bool isAnimal() const override { return animal; }
    bool isWeapon() const override { return weapon; }
    bool isTorch() const override { return torch; }
    bool isMonster() const override { return monster; }
    bool isPlayer() const override { return character && !npc && !animal; }
    bool isMovable() const override { return movable; }
    bool isUnique() const override { return unique; }
    bool isBonusItem() const override { return bonusItem; }
    bool isFist() const override { return fist; }
    bool isVisible(const ItemInterface& other) const override {
        int32_t dx = x - other.getXIndex();
        int32_t dz = z - other.getZIndex();
        return dx * dx + dz * dz <= 400;
    }
    int16_t getType() const override { return type; }
    int32_t getY() const override { return y; }
    int32_t getHeight() const override { return height; }
    int8_t getDirection() const override { return direction; }
    int32_t getWeight() const override { return typeWeight * menge; }
    int16_t getMenge() const override { return menge; }
    void setMenge(int16_t value) override { menge = value; }
    void reset(PlayerInterface&) override { ++resets; }
    void removeItem() override { removed = true; }
    int16_t getSlotIndex() const override { return slotIndex; }
    std::optional<std::string> getEnscription() const override { return enscription; }
    int16_t getStructurePoints() const override { return structurePoints; }
    int16_t getFadingFactor() const override { return 0; }
    int16_t getWIndex() const override { return w; }
    int16_t getXIndex() const override { return x; }
    int16_t getZIndex() const override { return z; }
    int16_t getSkillType() const override { return skillType; }
    int16_t getMinimumSkill() const override { return minimumSkill; }
    int16_t getLowerTol() const override { return lowerTol; }
    int16_t getUpperTol() const override { return upperTol; }
    int32_t getWidth() const override { return getWidth(direction); }
    int32_t getDepth() const override { return getDepth(direction); }
    int32_t getWidth(int8_t dir) const override { return widths[static_cast<size_t>(dir & 3)]; }
    int32_t getDepth(int8_t dir) const override { return depths[static_cast<size_t>(dir & 3)]; }
    ItemInterface* getOwner() const override { return owner; }
    const std::vector<int8_t>* getPlayerSlots() const override { return playerSlots ? &*playerSlots : nullptr; }
    void sendMengeToPlayersInView() override { ++mengeAnnouncements; }

    // CollisionDataInterface
    int32_t getAvgHeight() const override { return height; }
    bool isItem() const override { return true; }
    bool isWater() const override { return false; }
    MapEntryCore* getModelEntry() const override { return nullptr; }
    void increaseFlavour() override {}
    int32_t getFlavour(int32_t) override { return -5; }
    void setFlavour(int32_t) override {}

    // The same footprint for every facing.
    void setFootprint(int32_t width, int32_t depth) {
        widths.fill(width);
        depths.fill(depth);
    }

    int64_t id;
    int16_t type;
    bool container = false, character = false, npc = false, ammo = false, armour = false, animal = false;
    bool weapon = false, torch = false, monster = false, bonusItem = false, fist = false;
    bool movable = true, unique = false;
    int16_t w = OFF_MAP, x = OFF_MAP, z = OFF_MAP;
    int32_t y = 0;
    int32_t height = 10;
    int8_t direction = 0;
    int32_t typeWeight = 1;
    int16_t menge = 1;
    int16_t slotIndex = -1;
    std::optional<std::string> enscription;
    int16_t structurePoints = -1;
    int16_t skillType = -1, minimumSkill = -1;
    int16_t lowerTol = 10, upperTol = 0;
    // Footprint by direction code (down, right, up, left).
    std::array<int32_t, 4> widths{1, 1, 1, 1};
    std::array<int32_t, 4> depths{1, 1, 1, 1};
    ItemInterface* owner = nullptr;
    std::optional<std::vector<int8_t>> playerSlots;
    bool removed = false;
    int resets = 0;
    int mengeAnnouncements = 0;
};

// A container with a fixed number of slots; weight includes the contents.
class TestContainer : public TestItem, public virtual ContainerInterface {
public:
    TestContainer(int64_t id, int16_t type, int32_t maxSlots) : TestItem(id, type), slots(static_cast<size_t>(maxSlots)) {
        container = true;
    }

    int32_t getWeight() const override {
        int32_t weight = TestItem::getWeight();
        for (const auto& item : slots)
            if (item) weight += item->getWeight();
        return weight;
    }
    bool isFree(int32_t slot, const ItemInterface& item) const override {
        if (slot < 0 || slot >= getMaxSlots()) return false;
        const auto& held = slots[static_cast<size_t>(slot)];
        return !held || (held->getType() == item.getType() && !held->isUnique() && !item.isUnique());
    }
    bool isDepot() const override { return false; }
    int32_t getNumberOfItems() const override {
        int32_t count = 0;
        for (const auto& item : slots) {
            if (!item) continue;
            ++count;
            if (auto inner = std::dynamic_pointer_cast<ContainerInterface>(item)) count += inner->getNumberOfItems();
        }
        return count;
    }
    int32_t getMaxSlots() const override { return static_cast<int32_t>(slots.size()); }
    std::shared_ptr<ItemInterface> get(int32_t slot) const override {
        if (slot < 0 || slot >= getMaxSlots()) return nullptr;
        return slots[static_cast<size_t>(slot)];
    }

    std::vector<std::shared_ptr<ItemInterface>> slots;
};

// A container that may hold at most maxItems objects, nested ones counted.
class TestDepot : public TestContainer, public virtual DepotInterface {
public:
    TestDepot(int64_t id, int16_t type, int32_t maxSlots, int32_t maxItems)
        : TestContainer(id, type, maxSlots), maxItems(maxItems) {}

    bool isDepot() const override { return true; }
    int32_t getNumberOfMaxItems() const override { return maxItems; }

    int32_t maxItems;
};

class TestWeapon : public TestItem, public virtual WeaponInterface {
public:
    TestWeapon(int64_t id, int16_t type) : TestItem(id, type) { weapon = true; }

    const std::vector<int8_t>* getSecondSlots() const override { return secondSlots ? &*secondSlots : nullptr; }

    std::optional<std::vector<int8_t>> secondSlots;
};

// A player's skill, kept in a type-sorted list by skill type.
class TestSkill : public SkillInterface, public quilmar::core::lists::TypeSortedInterface {
public:
    TestSkill(int16_t type, int32_t level) : type(type), level(level) {}

    int32_t getLevel() const override { return level; }
    int16_t getType() const override { return type; }

    int16_t type;
    int32_t level;
};

// The local player with thirteen character slots. Reach is decided by the
// reach callback (true when none is set); every container counts as open
// unless listed in closedContainers.
class TestPlayer : public TestItem, public virtual PlayerInterface {
public:
    explicit TestPlayer(int64_t id = 1000, int16_t type = 1000) : TestItem(id, type) {
        character = true;
        height = 50;
        slots.resize(CHARACTER_SLOTS);
    }

    int32_t getWeight() const override { return TestItem::getWeight() + getCarriageWeight(); }
    int32_t getCapacity(int32_t kind) const override {
        return kind >= 0 && kind < 3 ? capacity[static_cast<size_t>(kind)] : 0;
    }
    int32_t getCarriageWeight() const override {
        int32_t weight = 0;
        for (const auto& item : slots)
            if (item) weight += item->getWeight();
        return weight;
    }
    bool isContainerOpen(const ContainerInterface& c) const override { return closedContainers.count(c.getID()) == 0; }
    bool isFree(int32_t slot, const ItemInterface& item) const override {
        if (slot < 0 || slot >= CHARACTER_SLOTS) return false;
        // A two-handed weapon in another slot blocks the slots it also occupies.
        for (const auto& held : slots) {
            auto weaponHeld = std::dynamic_pointer_cast<WeaponInterface>(held);
            if (!weaponHeld || weaponHeld.get() == dynamic_cast<const WeaponInterface*>(&item)) continue;
            if (const auto* second = weaponHeld->getSecondSlots()) {
                for (int8_t s : *second)
                    if (s == slot) return false;
            }
        }
        const auto& held = slots[static_cast<size_t>(slot)];
        return !held || (held->getType() == item.getType() && !held->isUnique() && !item.isUnique());
    }
    bool checkMinimumSkill(const ItemInterface& item) const override {
        if (item.getSkillType() == -1) return true;
        auto skill = getSkill(item.getSkillType());
        return skill && skill->getLevel() >= item.getMinimumSkill();
    }
    std::shared_ptr<ContainerInterface> getBag() const override {
        return std::dynamic_pointer_cast<ContainerInterface>(slots[BAG_SLOT]);
    }
    bool isReachable(const ItemInterface& item, int32_t range) const override {
        return reach ? reach(item, range) : true;
    }
    std::shared_ptr<SkillInterface> getSkill(int16_t skillType) const override { return skills.getByType(skillType); }
    bool getSpokenDialog(int32_t dialogId) const override { return spokenDialogs.count(dialogId) != 0; }
    bool hasOpenQuest(int16_t quest) const override { return openQuests.count(quest) != 0; }
    std::shared_ptr<const quilmar::core::lists::SortedShortArray> getFinishedQuests() const override {
        return finishedQuests;
    }
    std::shared_ptr<quilmar::core::quests::QuestMonsterHelper> getQuestMonster(int16_t monsterType) const override {
        return questMonsters.getByType(monsterType);
    }

    // LIFT, PUSH, CARRY.
    std::array<int32_t, 3> capacity{100, 200, 300};
    std::vector<std::shared_ptr<ItemInterface>> slots;
    std::set<int64_t> closedContainers;
    std::function<bool(const ItemInterface&, int32_t)> reach;
    quilmar::core::lists::TypeSortedList<TestSkill> skills;
    std::set<int32_t> spokenDialogs;
    std::set<int16_t> openQuests;
    std::shared_ptr<quilmar::core::lists::SortedShortArray> finishedQuests;
    // Kill counters by monster type; empty like the client's own player.
    quilmar::core::lists::TypeSortedList<quilmar::core::quests::QuestMonsterHelper> questMonsters;
};

// A map of width × depth tiles whose columns are made on first use.
class TestMap : public MapInterface {
public:
    TestMap(int16_t index, int16_t width, int16_t depth, float tileSize = 80.0f)
        : index(index), width(width), depth(depth), tileSize(tileSize) {}

    // The column of an inside tile (made empty on first use), null outside.
    std::shared_ptr<TileStack> getFloors(int16_t x, int16_t z) override {
        if (!isPointInsideMap(x, z)) return nullptr;
        auto& column = columns[{x, z}];
        if (!column) column = std::make_shared<TileStack>();
        return column;
    }
    bool isPointInsideMap(int16_t x, int16_t z) const override { return x >= 0 && x < width && z >= 0 && z < depth; }
    float getTileSize() const override { return tileSize; }
    int16_t getMapIndex() const override { return index; }
    void forceRedraw() override { ++redraws; }
    int32_t getMaxKarmaValue(int16_t x, int16_t z) const override {
        auto found = karma.find({x, z});
        return found == karma.end() ? 0 : found->second;
    }

    // Adds a static element to the column of (x, z).
    void addElement(int16_t x, int16_t z, std::shared_ptr<CollisionDataInterface> element) {
        getFloors(x, z)->add(std::move(element));
    }
    // Adds a floor element to every column of the map.
    void fill(int32_t y, int32_t height) {
        for (int16_t tx = 0; tx < width; ++tx)
            for (int16_t tz = 0; tz < depth; ++tz) addElement(tx, tz, floorAt(y, height));
    }

    int16_t index, width, depth;
    float tileSize;
    std::map<std::pair<int16_t, int16_t>, std::shared_ptr<TileStack>> columns;
    std::map<std::pair<int16_t, int16_t>, int32_t> karma;
    int redraws = 0;
};

// Clears the world registry for the life of a test.
class WorldReset {
public:
    WorldReset() { World::getWorld().clear(); }
    ~WorldReset() { World::getWorld().clear(); }
    WorldReset(const WorldReset&) = delete;
    WorldReset& operator=(const WorldReset&) = delete;
};

// Takes the object out of the columns of its footprint on map (when it lies there).
inline void removeFromMap(const std::shared_ptr<TestItem>& item, TestMap& map) {
    if (item->w != map.getMapIndex()) return;
    for (int32_t dx = 0; dx < item->getWidth(); ++dx) {
        for (int32_t dz = 0; dz < item->getDepth(); ++dz) {
            auto column = map.getFloors(static_cast<int16_t>(item->x + dx), static_cast<int16_t>(item->z + dz));
            if (column) column->remove(*item);
        }
    }
}

// Puts the object on tile (x, z) of map at height y, as the engine does: it
// leaves its holder, and every column of its footprint drops an older element
// with its id and then holds it.
inline void placeOnMap(const std::shared_ptr<TestItem>& item, TestMap& map, int16_t x, int16_t z, int32_t y) {
    removeFromMap(item, map);
    item->owner = nullptr;
    item->slotIndex = -1;
    item->w = map.getMapIndex();
    item->x = x;
    item->z = z;
    item->y = y;
    for (int32_t dx = 0; dx < item->getWidth(); ++dx) {
        for (int32_t dz = 0; dz < item->getDepth(); ++dz) {
            auto column = map.getFloors(static_cast<int16_t>(x + dx), static_cast<int16_t>(z + dz));
            if (!column) continue;
            int32_t old = column->getItemIndex(*item);
            if (old >= 0) column->removeElementAt(old);
            column->add(item);
        }
    }
}

// Marks the object as held by owner in slot: it is no longer on any map.
inline void holdIn(TestItem& item, ItemInterface& owner, int16_t slot) {
    item.owner = &owner;
    item.slotIndex = slot;
    item.w = item.x = item.z = OFF_MAP;
}

// Puts the object into a container slot.
inline void putInto(TestContainer& container, int32_t slot, const std::shared_ptr<TestItem>& item) {
    container.slots[static_cast<size_t>(slot)] = item;
    holdIn(*item, container, static_cast<int16_t>(slot));
}

// Puts the object into a character slot of the player.
inline void equip(TestPlayer& player, int32_t slot, const std::shared_ptr<TestItem>& item) {
    player.slots[static_cast<size_t>(slot)] = item;
    holdIn(*item, player, static_cast<int16_t>(slot));
}

}  // namespace testdoubles
