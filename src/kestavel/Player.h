#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/interfaces/PlayerInterface.h"
#include "core/lists/TypeSortedList.h"
#include "core/util/SkillHelper.h"
#include "kestavel/Character.h"
#include "kestavel/Skill.h"
#include "kestavel/Stat.h"

namespace quilmar::core::util {
class IngredientHelper;
}

namespace zun::kestavel {

class Map;
class TileIndex;

// The local player: money, mana, stats and skills, the speed rule, maximum hit
// points and mana, the reach, take and put checks of its collision rules,
// carried weight and capacity, picking on its map under the pointer, the
// reload times of shots and spells, its opponent and the map it left last.
class Player : public Character, public virtual quilmar::core::interfaces::PlayerInterface {
public:
    using Skills = quilmar::core::lists::TypeSortedList<Skill>;
    using Ingredients = std::vector<std::shared_ptr<quilmar::core::util::IngredientHelper>>;
    using SkillHelpers = quilmar::core::lists::TypeSortedList<quilmar::core::util::SkillHelper>;

    static constexpr int32_t NUMBER_OF_STATS = 6;
    // The next shot or spell is allowed this long after the last.
    static constexpr int64_t RELOAD_TIME = 1000;
    static constexpr int32_t PUSH_FACTOR = 50000;
    static constexpr int32_t LIFT_FACTOR = 10000;
    static constexpr std::array<const char*, SLOTS> DEFAULT_SLOT_FILES{
        "helm.png",   "armrechts.png",  "armlinks.png",  "waffe.png", "schild.png", "koerper.png", "beinrechts.png",
        "beinlinks.png", "containerSlot.png", "ammo.png", "ring.png",   "amulett.png", "ring.png"};

    // The pictures of empty equipment slots, read from the equipment folder on first use.
    static const std::array<BitmapPtr, SLOTS>& DEFAULT_SLOT_GFX();
    // The effect file shown on a level up.
    static std::string LEVEL_UPGRADE_EFFECT();
    // The tile marker.
    static TileIndex& markedTile();
    // Points the tile marker at item.
    static void setMarkedTile(const Item& item);

    Player(int64_t id, int16_t type);
    Player(int64_t id, int16_t type, std::string name);
    // A player without a type entry: the local player when its item type cannot build one.
    static std::shared_ptr<Player> createUntyped(int64_t id, std::string name);

    using Item::getModel;
    using Item::setPos;

    // Takes the server's id for the local player.
    virtual void login(int64_t newId);
    bool isLoggedIn() const { return loggedIn; }

    virtual void setMoney(int64_t value) { money = value; }
    virtual int64_t getMoney() const { return money; }
    virtual void setMana(int32_t value) { mana = value; }
    virtual int32_t getMana() const { return mana; }
    virtual void setGoodKarma(int32_t value) { goodKarma = value; }
    virtual int32_t getGoodKarma() const { return goodKarma; }
    // (WILLPOWER + INTUITION) × 10; 0 while either is unknown.
    virtual int32_t getMaxMana() const;
    // Stat i, or null while unknown or for a number outside 0..5.
    virtual const Stat* getStat(int32_t i) const;
    // Sets stat i (a number outside 0..5 is logged and ignored); a change of
    // CONSTITUTION scales the region hit points to the new maxima.
    virtual void setStat(int32_t i, int32_t level, int32_t exp, int32_t maxExp);
    virtual void setSkill(int16_t skillType, int32_t level, int32_t exp, int32_t max, int32_t energy);
    // CONSTITUTION × 300, or 100 while it is unknown.
    virtual int32_t getMaxHitPoints() const;
    virtual int32_t getMaxHitPoints(int32_t region) const;
    virtual ItemPtr getShield() const;
    virtual ItemPtr getWeapon() const;
    virtual ItemPtr getAmmo() const;
    virtual bool hasDistanceWeapon() const;

    // --- the rules' view of the player
    int32_t getCapacity(int32_t mode) const override;
    int32_t getCarriageWeight() const override;
    bool isContainerOpen(const quilmar::core::interfaces::ContainerInterface&) const override { return true; }
    bool isFree(int32_t slot, const quilmar::core::interfaces::ItemInterface& item) const override;
    bool checkMinimumSkill(const quilmar::core::interfaces::ItemInterface& item) const override;
    std::shared_ptr<quilmar::core::interfaces::ContainerInterface> getBag() const override;
    bool isReachable(const quilmar::core::interfaces::ItemInterface& item) const override;
    bool isReachable(const quilmar::core::interfaces::ItemInterface& item, int32_t distance) const override;
    virtual bool isReachable(int16_t w, int16_t x, int16_t z, int32_t y, int32_t distance) const;
    // LIFTABLE, PUSHABLE and PUTABLE flags, or a negative refusal code.
    virtual int32_t isTakable(const quilmar::core::interfaces::ItemInterface& item) const;
    // The height item would rest at on (x, z) of the player's map, or COLLISION.
    virtual int32_t isPutable(const quilmar::core::interfaces::ItemInterface& item, int16_t x, int16_t z,
                              int32_t y) const;
    // OK or a negative refusal code.
    virtual int32_t isPutable(const quilmar::core::interfaces::ItemInterface& item, int32_t slot) const;
    virtual int32_t isPutable(const quilmar::core::interfaces::ItemInterface& item,
                              const quilmar::core::interfaces::ContainerInterface& container, int32_t slot) const;
    std::shared_ptr<quilmar::core::interfaces::SkillInterface> getSkill(int16_t skillType) const override;
    bool getSpokenDialog(int32_t) const override { return false; }
    bool hasOpenQuest(int16_t) const override { return false; }
    std::shared_ptr<const quilmar::core::lists::SortedShortArray> getFinishedQuests() const override { return nullptr; }
    std::shared_ptr<quilmar::core::quests::QuestMonsterHelper> getQuestMonster(int16_t) const override {
        return nullptr;
    }

    // --- picking on the player's map; null when the player is outside the world
    virtual TileIndex* getTile(int32_t x, int32_t y);
    virtual TileIndex* getTile(int32_t x, int32_t y, TileIndex* tile);
    virtual quilmar::core::MapEntryCore* getModel(int32_t x, int32_t y);
    virtual quilmar::core::MapEntryCore* getAlphaModel(int32_t x, int32_t y);
    virtual Item* getItem(int32_t x, int32_t y);

    virtual Skills& getSkills() { return skills; }
    virtual const Skills& getSkills() const { return skills; }
    // Every ingredient is at hand for a recipe used on item within distance.
    virtual bool checkIngreds(const Ingredients& list, const quilmar::core::interfaces::ItemInterface* item,
                              int32_t distance) const;
    // The player has every skill of the list at its minimum level.
    virtual bool checkSkills(const SkillHelpers& list) const;
    // The next shot or spell is allowed RELOAD_TIME after t.
    virtual void setNextShot(int64_t t) { nextShot = t + RELOAD_TIME; }
    virtual int64_t getNextShot() const { return nextShot; }
    virtual void setNextSpell(int64_t t) { nextSpell = t + RELOAD_TIME; }
    virtual int64_t getNextSpell() const { return nextSpell; }
    virtual void setOpponent(ItemPtr item) { opponent = std::move(item); }
    virtual const ItemPtr& getOpponent() const { return opponent; }
    virtual int16_t getLastMapIndex() const { return lastMapIndex; }

    // The movement speed from agility and leg health.
    float getSpeed() const override;
    // Its own weight and everything it carries.
    int32_t getWeight() const override;
    // Keeps the map index it leaves.
    void setPos(bool animate, int16_t w, int16_t x, int16_t z, int32_t newY) override;

private:
    struct Untyped {};
    Player(Untyped, int64_t id, std::string name);

    // The weapon in the WEAPON slot takes slot i as a second slot.
    bool isBlockedByTwoHandedWeapon(int32_t i) const;
    // The player's map when the player is inside the world.
    std::shared_ptr<Map> currentMap() const;
    int32_t statLevel(int32_t i) const;

    std::array<std::optional<Stat>, NUMBER_OF_STATS> stats{};
    Skills skills;
    int64_t money = 0;
    int32_t mana = 0;
    int32_t goodKarma = 0;
    int16_t lastMapIndex = std::numeric_limits<int16_t>::min();
    int64_t nextShot = 0;
    int64_t nextSpell = 0;
    ItemPtr opponent;
    bool loggedIn = false;
};

}  // namespace zun::kestavel
