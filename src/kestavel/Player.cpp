/*
 * Holds the local player's own numbers (stats, skills, money, mana, reload times) and turns them
 * into derived limits: maximum mana and hit points, carrying capacity, carried weight and walking
 * speed. The reach, take and put checks go straight to the collisionCheck rules, most of them with
 * the world. Picking under the pointer goes to the map the player stands on, looked up afresh
 * through the world on each call. Stats start unknown, and until the server sends one, each rule
 * that needs it falls back to a fixed value. A change of CONSTITUTION rescales each region's hit
 * points so they keep their share of the new maximum.
 */
#include "kestavel/Player.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/CharacterSlots.h"
#include "core/World.h"
#include "core/collision/CollisionInterface.h"
#include "core/constants/HitPointsConstants.h"
#include "core/constants/IOConstants.h"
#include "core/constants/PlayerConstants.h"
#include "core/constants/StatConstants.h"
#include "core/interfaces/ContainerInterface.h"
#include "core/interfaces/WeaponInterface.h"
#include "core/util/IngredientHelper.h"
#include "image/Bitmap.h"
#include "kestavel/IO.h"
#include "kestavel/ItemType.h"
#include "kestavel/Map.h"
#include "kestavel/TileIndex.h"
#include "tools/Convert.h"
#include "tools/Logger.h"

namespace zun::kestavel {

using quilmar::core::CharacterSlots;
using quilmar::core::World;
using quilmar::core::constants::HitPointsConstants;
using quilmar::core::constants::IOConstants;
using quilmar::core::constants::PlayerConstants;
using quilmar::core::constants::StatConstants;
using quilmar::core::interfaces::ContainerInterface;
using quilmar::core::interfaces::ItemInterface;
using zun::tools::Convert;
using zun::tools::Logger;

// Built on the first call, one file per slot, in slot order, from DEFAULT_SLOT_FILES under the
// equipment path.
const std::array<Item::BitmapPtr, Character::SLOTS>& Player::DEFAULT_SLOT_GFX() {
    // Loaded once and never destroyed: a bitmap frees its surface only when
    // unloaded, and slot views show these pictures until the process ends.
    static const auto* images = [] {
        auto* loaded = new std::array<BitmapPtr, SLOTS>{};
        for (size_t i = 0; i < loaded->size(); ++i)
            (*loaded)[i] = IO::readImage(IOConstants::EQUIPMENT_PATH() + DEFAULT_SLOT_FILES[i], true);
        return loaded;
    }();
    return *images;
}

std::string Player::LEVEL_UPGRADE_EFFECT() { return IOConstants::PARTICLES_PATH() + "levelUpgrade.ptl"; }

TileIndex& Player::markedTile() {
    // Never destroyed: items that end after main still check it as they go.
    static auto* tile = new TileIndex();
    return *tile;
}

void Player::setMarkedTile(const Item& item) {
    // The server may place the item at either end of the height range.
    using zun::tools::Convert;
    // The Y sums are done in 64 bits before clamping, so a Y near the int32 limit plus a height
    // saturates instead of wrapping.
    markedTile().setData(item.getWIndex(), item.getXIndex(), item.getZIndex(),
                         Convert::clampToInt(int64_t{item.getY()} + item.getHeight()),
                         Convert::clampToInt(int64_t{item.getY()} + item.getAvgHeight()), const_cast<Item*>(&item));
}

Player::Player(int64_t id, int16_t type) : Character(id, type) { setSpeed(DEFAULT_SPEED); }

Player::Player(int64_t id, int16_t type, std::string playerName) : Player(id, type) { setName(std::move(playerName)); }

// Skips the typed Character constructor, sets type to 1 directly, then does the same setup as the
// typed constructors.
Player::Player(Untyped, int64_t id, std::string playerName) : Character(id) {
    type = 1;
    setSpeed(DEFAULT_SPEED);
    setName(std::move(playerName));
}

std::shared_ptr<Player> Player::createUntyped(int64_t id, std::string playerName) {
    // Built with new because the constructor is private, which make_shared could not reach.
    return std::shared_ptr<Player>(new Player(Untyped{}, id, std::move(playerName)));
}

void Player::login(int64_t newId) {
    setID(newId);
    loggedIn = true;
}

// No checks here: every caller in this file first sees getStat(i) as non-null.
int32_t Player::statLevel(int32_t i) const { return stats[static_cast<size_t>(i)]->getLevel(); }

const Stat* Player::getStat(int32_t i) const {
    if (i < 0 || i >= NUMBER_OF_STATS || !stats[static_cast<size_t>(i)]) return nullptr;
    return &*stats[static_cast<size_t>(i)];
}

int32_t Player::getMaxMana() const {
    if (!getStat(StatConstants::WILLPOWER) || !getStat(StatConstants::INTUITION)) return 0;
    // Both levels are summed in 64 bits, multiplied by MANA_FACTOR and clamped to int32.
    return Convert::clampToInt((int64_t{statLevel(StatConstants::WILLPOWER)} + statLevel(StatConstants::INTUITION)) *
                    StatConstants::MANA_FACTOR);
}

int32_t Player::getMaxHitPoints() const {
    if (!getStat(StatConstants::CONSTITUTION)) return 100;
    return Convert::clampToInt(int64_t{statLevel(StatConstants::CONSTITUTION)} * StatConstants::HITPOINTS_FACTOR);
}

int32_t Player::getMaxHitPoints(int32_t region) const {
    // The whole-body maximum is split into the region's share by HitPointsConstants.
    return HitPointsConstants::getRegionMaxHitPoints(getMaxHitPoints(), region);
}

void Player::setStat(int32_t i, int32_t level, int32_t exp, int32_t maxExp) {
    if (i < 0 || i >= NUMBER_OF_STATS) {
        Logger::println("setStat: no stat " + std::to_string(i), Logger::WARNING);
        return;
    }
    auto& stat = stats[static_cast<size_t>(i)];
    const bool constitution = i == StatConstants::CONSTITUTION;
    if (!stat) {
        // First value of a stat: for CONSTITUTION every region fills to its new maximum, since
        // there is no earlier share to keep.
        stat.emplace(level, exp, maxExp);
        if (constitution)
            for (int32_t r = 0; r < HitPointsConstants::REGIONS; ++r) setHitPoints(r, getMaxHitPoints(r));
        return;
    }
    // Old maxima and current points are read before the stat changes, because getMaxHitPoints
    // reads the stat.
    std::array<int64_t, HitPointsConstants::REGIONS> oldMax{};
    std::array<int64_t, HitPointsConstants::REGIONS> current{};
    if (constitution) {
        for (int32_t r = 0; r < HitPointsConstants::REGIONS; ++r) {
            oldMax[static_cast<size_t>(r)] = getMaxHitPoints(r);
            current[static_cast<size_t>(r)] = getHitPoints(r);
        }
    }
    stat->setStat(level, exp, maxExp);
    if (!constitution) return;
    for (int32_t r = 0; r < HitPointsConstants::REGIONS; ++r) {
        const int64_t m = oldMax[static_cast<size_t>(r)];
        const int64_t n = getMaxHitPoints(r);
        // A region without a maximum before has nothing to scale: it starts full.
        const int64_t scaled = m == 0 ? n : (m / 2 + n * current[static_cast<size_t>(r)]) / m;
        setHitPoints(r, Convert::clampToInt(scaled));
    }
}

void Player::setSkill(int16_t skillType, int32_t level, int32_t exp, int32_t max, int32_t energy) {
    // A known skill is updated in place, so holders of its shared pointer see the change; an
    // unknown one is added.
    if (std::shared_ptr<Skill> known = skills.getByType(skillType)) {
        known->setSkill(level, exp, max, energy);
        return;
    }
    skills.add(std::make_shared<Skill>(skillType, level, exp, max, energy));
}

std::shared_ptr<quilmar::core::interfaces::SkillInterface> Player::getSkill(int16_t skillType) const {
    return skills.getByType(skillType);
}

Item::ItemPtr Player::getShield() const { return getSlot(CharacterSlots::SHIELD); }
Item::ItemPtr Player::getWeapon() const { return getSlot(CharacterSlots::WEAPON); }
Item::ItemPtr Player::getAmmo() const { return getSlot(CharacterSlots::AMMO); }

bool Player::hasDistanceWeapon() const {
    ItemPtr weapon = getWeapon();
    return weapon && weapon->isDistanceWeapon();
}

std::shared_ptr<ContainerInterface> Player::getBag() const {
    ItemPtr bag = getSlot(CharacterSlots::BAG);
    if (!bag || !bag->isContainer()) return nullptr;
    return std::dynamic_pointer_cast<ContainerInterface>(bag);
}

bool Player::isBlockedByTwoHandedWeapon(int32_t i) const {
    ItemPtr weapon = getWeapon();
    // Every weapon kind counts (distance weapons and torches too), as in the slot view.
    const auto* twoHanded = dynamic_cast<const quilmar::core::interfaces::WeaponInterface*>(weapon.get());
    // A missing weapon, or an item that is not a weapon, yields no second slots, so nothing is
    // blocked.
    const std::vector<int8_t>* second = twoHanded ? twoHanded->getSecondSlots() : nullptr;
    return second && std::find(second->begin(), second->end(), i) != second->end();
}

bool Player::isFree(int32_t slot, const ItemInterface& item) const {
    if (slot < 0 || slot >= SLOTS) return false;
    if (ItemPtr held = getSlot(slot)) {
        // An occupied slot accepts only an item of the same type, and never while it holds a
        // unique item.
        if (held->isUnique() || held->getType() != item.getType()) return false;
    }
    // Even an empty slot is not free while the weapon claims it as a second slot.
    return !isBlockedByTwoHandedWeapon(slot);
}

bool Player::checkMinimumSkill(const ItemInterface& item) const {
    // A skill type of -1 means the item needs no skill.
    if (item.getSkillType() == -1) return true;
    std::shared_ptr<Skill> skill = skills.getByType(item.getSkillType());
    return skill && skill->getLevel() >= item.getMinimumSkill();
}

bool Player::checkIngreds(const Ingredients& list, const ItemInterface* item, int32_t distance) const {
    for (const auto& ingredient : list)
        if (!ingredient || !ingredient->check(*this, item, distance)) return false;
    return true;
}

bool Player::checkSkills(const SkillHelpers& list) const {
    for (int32_t i = 0; i < list.size(); ++i) {
        auto needed = list.get(i);
        // Unlike checkIngreds, null entries are skipped here; a skill the player lacks fails.
        if (!needed) continue;
        std::shared_ptr<Skill> skill = skills.getByType(needed->getType());
        if (!skill || skill->getLevel() < needed->getMinSkill()) return false;
    }
    return true;
}

int32_t Player::getCapacity(int32_t mode) const {
    // Zero before login or while strength is unknown, so nothing can be carried.
    if (!loggedIn || !getStat(StatConstants::STRENGTH)) return 0;
    // PUSH uses the push factor and any other mode the lift factor: strength 3 gives 150000 to
    // push but 30000 to lift.
    const int64_t factor = mode == PlayerConstants::PUSH ? PUSH_FACTOR : LIFT_FACTOR;
    return Convert::clampToInt(int64_t{statLevel(StatConstants::STRENGTH)} * factor);
}

int32_t Player::getCarriageWeight() const {
    int64_t sum = 0;
    for (const ItemPtr& item : slots)
        if (item) sum += item->getWeight();
    return Convert::clampToInt(sum);
}

// Item::getWeight is named explicitly to get the bare weight, not this override, which would
// recurse.
int32_t Player::getWeight() const { return Convert::clampToInt(int64_t{Item::getWeight()} + getCarriageWeight()); }

float Player::getSpeed() const {
    if (!getStat(StatConstants::AGILITY)) return DEFAULT_SPEED;
    const int64_t hp = int64_t{getHitPoints(HitPointsConstants::LEFT_LEG)} + getHitPoints(HitPointsConstants::RIGHT_LEG);
    const int64_t max =
        int64_t{getMaxHitPoints(HitPointsConstants::LEFT_LEG)} + getMaxHitPoints(HitPointsConstants::RIGHT_LEG);
    // The divisor is taken as a 16-bit value, as the server does, but never drops below 1.
    const auto raw = static_cast<int16_t>(static_cast<uint32_t>(550 - 10 * int64_t{statLevel(StatConstants::AGILITY)}));
    const int32_t d = std::max<int32_t>(raw, 1);
    // Without leg maxima there is no injury to measure: the legs count as whole.
    if (max == 0) return (0.3f + 0.7f) / static_cast<float>(d);
    // Left to right in single precision, as the server computes it: 0.7 x hp first, then / max.
    return (0.3f + 0.7f * static_cast<float>(hp) / static_cast<float>(max)) / static_cast<float>(d);
}

bool Player::isReachable(const ItemInterface& item) const { return isReachable(item, 0); }

bool Player::isReachable(const ItemInterface& item, int32_t distance) const {
    return collisionCheck->isReachable(World::getWorld(), *this, item, distance);
}

bool Player::isReachable(int16_t w, int16_t x, int16_t z, int32_t y, int32_t distance) const {
    return collisionCheck->isReachable(*this, w, x, z, y, distance);
}

int32_t Player::isTakable(const ItemInterface& item) const {
    return collisionCheck->isTakable(World::getWorld(), *this, item);
}

int32_t Player::isPutable(const ItemInterface& item, int16_t x, int16_t z, int32_t y) const {
    return collisionCheck->isPutable(World::getWorld(), *this, item, x, z, y);
}

int32_t Player::isPutable(const ItemInterface& item, int32_t slot) const {
    return collisionCheck->isPutable(*this, item, slot);
}

int32_t Player::isPutable(const ItemInterface& item, const ContainerInterface& container, int32_t slot) const {
    return collisionCheck->isPutable(World::getWorld(), *this, item, container, slot);
}

std::shared_ptr<Map> Player::currentMap() const {
    // Null also when the world's map at wIndex is not a kestavel Map.
    if (!World::getWorld().isItemInsideWorld(this)) return nullptr;
    return std::dynamic_pointer_cast<Map>(World::getWorld().getMap(wIndex));
}

TileIndex* Player::getTile(int32_t x, int32_t y) {
    // Shared by every call without a tile, so each call overwrites the tile the previous one
    // returned.
    static TileIndex tmpTile;
    return getTile(x, y, &tmpTile);
}

TileIndex* Player::getTile(int32_t x, int32_t y, TileIndex* tile) {
    std::shared_ptr<Map> map = currentMap();
    return map ? map->calcDst(x, y, tile) : nullptr;
}

quilmar::core::MapEntryCore* Player::getModel(int32_t x, int32_t y) {
    std::shared_ptr<Map> map = currentMap();
    return map ? map->getModel(x, y) : nullptr;
}

quilmar::core::MapEntryCore* Player::getAlphaModel(int32_t x, int32_t y) {
    std::shared_ptr<Map> map = currentMap();
    return map ? map->getAlphaModel(x, y) : nullptr;
}

Item* Player::getItem(int32_t x, int32_t y) {
    std::shared_ptr<Map> map = currentMap();
    if (!map) return nullptr;
    // A character from getOccludedCharacter wins over the ordinary item pick at that point.
    if (Character* hidden = map->getOccludedCharacter(ItemType::getItems(), x, y)) return hidden;
    return map->getItem(ItemType::getItems(), x, y);
}

void Player::setPos(bool animate, int16_t w, int16_t x, int16_t z, int32_t newY) {
    // Recorded before moving, so lastMapIndex holds the index the player was on, even when w does
    // not change.
    lastMapIndex = wIndex;
    Item::setPos(animate, w, x, z, newY);
}

}  // namespace zun::kestavel
