/*
 * Tests the player built from item type 1 in a scratch item world. The fixture registers item
 * types from property text, then creates the default player, which reads the type table at that
 * moment. The tests cover hit point maxima per body region and how current values are rescaled
 * when constitution changes, mana, speed from agility and legs, capacities, carried weight, reload
 * times, refusal of bad stat, skill and slot numbers, two-handed weapons and the collision
 * answers. Several answers depend on call order: capacities and takeability need login and a
 * strength value, and types added after the fixture need ItemType::resetForTests before use.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "ItemWorld.h"
#include "core/CharacterSlots.h"
#include "core/collision/CollisionInterface.h"
#include "core/constants/HitPointsConstants.h"
#include "core/constants/PlayerConstants.h"
#include "core/constants/StatConstants.h"
#include "core/util/SkillHelper.h"
#include "kestavel/Model.h"
#include "kestavel/Player.h"
#include "kestavel/threedee/Skeleton.h"

namespace {

using quilmar::core::CharacterSlots;
using quilmar::core::collision::CollisionInterface;
using quilmar::core::constants::HitPointsConstants;
using quilmar::core::constants::PlayerConstants;
using quilmar::core::constants::StatConstants;
using zun::kestavel::Item;
using zun::kestavel::ItemType;
using zun::kestavel::Player;

// The local player of item type 1 (a 1 × 1 sprite weighing 7) in the scratch world.
class PlayerTest : public testsupport::ItemWorld {
protected:
    // Types 20 to 23 are registered before createDefaultPlayer because the player reads the type
    // table when made; later additions need ItemType::resetForTests, as the two-handed test does.
    PlayerTest() {
        itemType(1, "Player", "sprite = flat.mdl\nweight = 7\n");
        itemType(20, "Item", "sprite = flat.mdl\nweight = 4\nis_moveable = true\nplayerslot = 0\n");
        itemType(21, "Item", "sprite = flat.mdl\nskill = 5\nminimum_skill = 3\n");
        itemType(22, "Container", "sprite = flat.mdl\nweight = 2\nmaxSlots = 4\n");
        itemType(23, "Weapon", "sprite = flat.mdl\nsecondplayerslot = 4\n");
        player = ItemType::createDefaultPlayer();
    }
    // Region maxima in region order 0 to 5, so all six can be compared at once.
    std::array<int32_t, 6> regionMaxima() const {
        std::array<int32_t, 6> m{};
        for (int32_t r = 0; r < 6; ++r) m[static_cast<size_t>(r)] = player->getMaxHitPoints(r);
        return m;
    }

    std::shared_ptr<Player> player;
};

TEST_F(PlayerTest, TheDefaultPlayerIsLocalAndUnregistered) {
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getName(), "default");
    EXPECT_EQ(player->getType(), 1);
    EXPECT_EQ(player->getID(), 1);
    // The default player is not entered in the item table under its id.
    EXPECT_EQ(ItemType::getItem(1), nullptr);
    EXPECT_FLOAT_EQ(player->getSpeed(), 0.002f);
    EXPECT_EQ(ItemType::createDefaultPlayer("Ann")->getName(), "Ann");
    // login replaces the default id 1 with the given one.
    player->login(812);
    EXPECT_EQ(player->getID(), 812);
    EXPECT_TRUE(player->isLoggedIn());

    // Without a usable type 1 there is no default player, and the failure is logged.
    ItemWorld::reset();
    itemType(1, "Player", "sprite = flat.mdl\n", false);
    testsupport::LogCapture log;
    EXPECT_EQ(ItemType::createDefaultPlayer(), nullptr);
    EXPECT_TRUE(log.contains("ERROR"));
    // createUntyped needs no type table: the player still reports type 1 and starts off the map.
    auto stand = Player::createUntyped(9, "");
    EXPECT_EQ(stand->getType(), 1);
    EXPECT_EQ(stand->getWIndex(), Item::OFF_MAP);
}

TEST_F(PlayerTest, HitPointMaximaAndTheirScaling) {
    using A = std::array<int32_t, 6>;
    // Before any constitution is set the total is 100, split 13, 35 and four times 13.
    EXPECT_EQ(player->getMaxHitPoints(), 100);
    EXPECT_EQ(regionMaxima(), (A{13, 35, 13, 13, 13, 13}));

    player->setStat(StatConstants::CONSTITUTION, 1, 0, 10);  // the first value fills every region
    // Each constitution level gives 105 to the body and 39 to every other region, so level 1
    // triples the defaults and level 2 gives 210 and 78.
    EXPECT_EQ(player->getMaxHitPoints(), 300);
    EXPECT_EQ(regionMaxima(), (A{39, 105, 39, 39, 39, 39}));
    EXPECT_EQ(player->getHitPoints(HitPointsConstants::BODY), 105);

    player->setHitPoints(HitPointsConstants::HEAD, 20);
    player->setStat(StatConstants::CONSTITUTION, 2, 0, 10);  // proportional to the new maxima
    EXPECT_EQ(player->getHitPoints(HitPointsConstants::BODY), 210);
    // Head 20 of 39 is rescaled with rounding as (old/2 + new*hp) / old: (19 + 78*20) / 39 = 1579
    // / 39 = 40.
    EXPECT_EQ(player->getHitPoints(HitPointsConstants::HEAD), (39 / 2 + 78 * 20) / 39);
    player->setHitPoints(HitPointsConstants::BODY, 50);
    player->setStat(StatConstants::CONSTITUTION, 1, 0, 10);
    // Body 50 of 210 down to a maximum of 105: (105 + 5250) / 210 = 25, the integer division
    // dropping the half.
    EXPECT_EQ(player->getHitPoints(HitPointsConstants::BODY), (210 / 2 + 105 * 50) / 210);

    // From level 0 (all maxima 0) a region starts full at its new maximum.
    player->setStat(StatConstants::CONSTITUTION, 0, 0, 10);
    EXPECT_EQ(player->getMaxHitPoints(HitPointsConstants::BODY), 0);
    player->setStat(StatConstants::CONSTITUTION, 1, 0, 10);
    EXPECT_EQ(player->getHitPoints(HitPointsConstants::BODY), 105);

    // Scaling rounds: a head at 1 of 78 becomes (39 + 117) / 78 = 2 of 117, not 1.
    player->setStat(StatConstants::CONSTITUTION, 2, 0, 10);
    player->setHitPoints(HitPointsConstants::HEAD, 1);
    player->setStat(StatConstants::CONSTITUTION, 3, 0, 10);
    EXPECT_EQ(player->getHitPoints(HitPointsConstants::HEAD), 2);

    // An enormous level saturates instead of overflowing.
    player->setStat(StatConstants::CONSTITUTION, INT32_MAX, 0, 10);
    EXPECT_EQ(player->getMaxHitPoints(), INT32_MAX);
}

TEST_F(PlayerTest, ManaNeedsBothStats) {
    EXPECT_EQ(player->getMaxMana(), 0);
    player->setStat(StatConstants::WILLPOWER, 3, 0, 0);
    EXPECT_EQ(player->getMaxMana(), 0);
    player->setStat(StatConstants::INTUITION, 4, 0, 0);
    EXPECT_EQ(player->getMaxMana(), 70);
}

TEST_F(PlayerTest, SpeedFromAgilityAndLegs) {
    player->setStat(StatConstants::CONSTITUTION, 1, 0, 0);  // legs 39 of 39 each
    struct Case {
        int32_t agility, legs;
        float speed;
    };
    // The legs give 0.3 + 0.7 * (left + right) / (both maxima) and the divisor is 550 - 10 *
    // agility: agility 5 gives 500, 20 gives 350, -3000 gives 30550, and legs at twice their
    // maxima give 0.3 + 1.4 = 1.7.
    for (Case c : {Case{5, 39, 1.0f / 500}, Case{5, 0, 0.3f / 500}, Case{5, 39 * 2, 1.7f / 500},
                   Case{20, 39, 1.0f / 350}, Case{55, 39, 1.0f},  // the divisor 0 becomes 1
                   Case{100, 39, 1.0f},                           // so does a negative one
                   Case{-3000, 39, 1.0f / 30550}}) {
        player->setStat(StatConstants::AGILITY, c.agility, 0, 0);
        player->setHitPoints(HitPointsConstants::LEFT_LEG, c.legs);
        player->setHitPoints(HitPointsConstants::RIGHT_LEG, c.legs);
        EXPECT_FLOAT_EQ(player->getSpeed(), c.speed) << c.agility << "/" << c.legs;
    }
    // Left to right in single precision: 0.7 x (1 + 2) / 78 differs from 0.7 x (3 / 78) in the last bit.
    player->setStat(StatConstants::AGILITY, 5, 0, 0);
    player->setHitPoints(HitPointsConstants::LEFT_LEG, 1);
    player->setHitPoints(HitPointsConstants::RIGHT_LEG, 2);
    const float speed = player->getSpeed();
    uint32_t bits = 0;
    std::memcpy(&bits, &speed, sizeof bits);
    // The exact bit pattern pins the order of operations; a tolerance check would not tell the two
    // orders apart.
    EXPECT_EQ(bits, 0x3A2B66DFu);
    // No leg maxima (constitution 0): the legs count as whole, no division by zero.
    player->setStat(StatConstants::AGILITY, 5, 0, 0);
    player->setStat(StatConstants::CONSTITUTION, 0, 0, 0);
    EXPECT_FLOAT_EQ(player->getSpeed(), 1.0f / 500);
}

TEST_F(PlayerTest, CapacityWeightAndReloadTimes) {
    player->setStat(StatConstants::STRENGTH, 2, 0, 0);
    EXPECT_EQ(player->getCapacity(PlayerConstants::PUSH), 0);  // before login
    player->login(5);
    // After login, strength 2 gives push 100000 and lift and carry 20000 each; before login, or
    // for a fresh player with no strength, each is 0.
    EXPECT_EQ(player->getCapacity(PlayerConstants::PUSH), 100000);
    EXPECT_EQ(player->getCapacity(PlayerConstants::LIFT), 20000);
    EXPECT_EQ(player->getCapacity(PlayerConstants::CARRY), 20000);
    EXPECT_EQ(ItemType::createDefaultPlayer()->getCapacity(PlayerConstants::PUSH), 0);  // no strength known

    auto stone = ItemType::getInstance(2, 10);  // weight 3
    stone->setMenge(5);
    auto helm = ItemType::getInstance(3, 20);  // weight 4
    stone->setPos(player, CharacterSlots::AMMO);
    helm->setPos(player, CharacterSlots::HEAD);
    // Carried weight is amount times unit weight: five stones of 3 plus the helm's 4; getWeight
    // adds the player's own 7.
    EXPECT_EQ(player->getCarriageWeight(), 15 + 4);
    EXPECT_EQ(player->getWeight(), 7 + 19);
    EXPECT_EQ(player->getAmmo(), stone);
    EXPECT_EQ(player->getShield(), nullptr);
    EXPECT_EQ(player->getBag(), nullptr);  // not a container
    EXPECT_FALSE(player->hasDistanceWeapon());
    // A worn bag counts with what it holds.
    auto bag = ItemType::getInstance(8, 22);  // weight 2
    auto pebbles = ItemType::getInstance(9, 10);
    pebbles->setMenge(11);
    pebbles->setPos(bag, 1);
    bag->setPos(player, CharacterSlots::BAG);
    EXPECT_NE(player->getBag(), nullptr);
    // The bag counts its own 2 plus eleven pebbles of 3.
    EXPECT_EQ(player->getCarriageWeight(), 15 + 4 + 2 + 33);

    player->setNextShot(4000);
    player->setNextSpell(4500);
    // Each reload setter's value reads back 1000 higher.
    EXPECT_EQ(player->getNextShot(), 5000);
    EXPECT_EQ(player->getNextSpell(), 5500);
}

TEST_F(PlayerTest, StatsSkillsAndSlotsRefuseBadNumbers) {
    testsupport::LogCapture log;
    // Stat numbers outside the valid range are refused and logged, and a valid stat never set
    // reads as null.
    player->setStat(6, 9, 0, 0);
    player->setStat(-1, 9, 0, 0);
    EXPECT_EQ(player->getStat(6), nullptr);
    EXPECT_EQ(player->getStat(-1), nullptr);
    EXPECT_EQ(player->getStat(StatConstants::STRENGTH), nullptr);
    EXPECT_TRUE(log.contains("no stat 6"));

    auto needy = ItemType::getInstance(2, 21);  // skill 5 at 3
    EXPECT_FALSE(player->checkMinimumSkill(*needy));
    player->setSkill(5, 2, 0, 0, 0);
    EXPECT_FALSE(player->checkMinimumSkill(*needy));
    // A second setSkill for the same skill number updates the existing entry; its last argument
    // reads back as the energy.
    player->setSkill(5, 3, 10, 20, 7);  // updated in place
    EXPECT_TRUE(player->checkMinimumSkill(*needy));
    EXPECT_EQ(player->getSkills().size(), 1);
    EXPECT_EQ(player->getSkills().getByType(5)->getEnergy(), 7);
    // An item with no skill requirement passes for any player.
    EXPECT_TRUE(player->checkMinimumSkill(*ItemType::getInstance(3, 10)));

    Player::SkillHelpers needs;
    needs.add(std::make_shared<quilmar::core::util::SkillHelper>(5, 3));
    // checkSkills needs every helper met; skill 6 was never set, so adding it fails the whole set.
    EXPECT_TRUE(player->checkSkills(needs));
    needs.add(std::make_shared<quilmar::core::util::SkillHelper>(6, 1));
    EXPECT_FALSE(player->checkSkills(needs));

    // A slot takes a second unit of a stackable type, never a unique or another type.
    auto stone = ItemType::getInstance(4, 10);
    auto unique = ItemType::getInstance(5, 14);
    stone->setPos(player, CharacterSlots::AMMO);
    unique->setPos(player, CharacterSlots::LEFT_RING);
    // Another stone fits the ammo slot already holding a stone, since that type stacks.
    EXPECT_TRUE(player->isFree(CharacterSlots::AMMO, *ItemType::getInstance(6, 10)));
    EXPECT_FALSE(player->isFree(CharacterSlots::AMMO, *unique));
    EXPECT_FALSE(player->isFree(CharacterSlots::LEFT_RING, *ItemType::getInstance(7, 14)));
    EXPECT_TRUE(player->isFree(CharacterSlots::HEAD, *unique));
    EXPECT_FALSE(player->isFree(13, *unique));
    EXPECT_FALSE(player->isFree(-1, *unique));

    // A two-handed sword in the weapon slot blocks its second slot, the shield's, and no other.
    auto sword = ItemType::getInstance(10, 23);
    ASSERT_NE(sword, nullptr);
    // Type 23's second slot 4 is the shield slot, so the sword blocks the shield there but leaves
    // the body slot free.
    sword->setPos(player, CharacterSlots::WEAPON);
    auto shield = ItemType::getInstance(11, 20);
    EXPECT_FALSE(player->isFree(CharacterSlots::SHIELD, *shield));
    EXPECT_TRUE(player->isFree(CharacterSlots::BODY, *shield));
}

// A two-handed weapon blocks its second slot whatever its kind: a bow in the
// weapon slot refuses a shield, as the slot view shows it, and a bow is refused
// while the shield slot is taken.
TEST_F(PlayerTest, TwoHandedWeaponsOfEveryKindBlockTheirSecondSlot) {
    itemType(30, "DistanceWeapon", "sprite = flat.mdl\nplayerslot = 3\nsecondplayerslot = 4\nreloadtime = 9\ndistance = 7\n");
    itemType(31, "Weapon", "sprite = flat.mdl\nplayerslot = 3\nsecondplayerslot = 4\n");
    itemType(32, "Item", "sprite = flat.mdl\nplayerslot = 4\n");
    ItemType::resetForTests();  // the table was read when the fixture made its player
    // Both a distance weapon and a plain weapon are tried in both placing orders; the ids 40+type
    // and 80+type keep each round's instances distinct.
    for (int16_t type : {30, 31}) {
        for (bool shieldFirst : {false, true}) {
            auto p = ItemType::createDefaultPlayer();
            p->login(5);
            p->setStat(StatConstants::STRENGTH, 3, 0, 0);
            auto weapon = ItemType::getInstance(40 + type, type);
            auto shield = ItemType::getInstance(80 + type, 32);
            if (shieldFirst) {
                shield->setPos(p, CharacterSlots::SHIELD);
                // With the shield already worn, the weapon's second slot is taken, which gives
                // SECOND_SLOT_FULL rather than SLOT_FULL.
                EXPECT_EQ(p->isPutable(*weapon, CharacterSlots::WEAPON), CollisionInterface::SECOND_SLOT_FULL) << type;
            } else {
                weapon->setPos(p, CharacterSlots::WEAPON);
                EXPECT_FALSE(p->isFree(CharacterSlots::SHIELD, *shield)) << type;
                EXPECT_EQ(p->isPutable(*shield, CharacterSlots::SHIELD), CollisionInterface::SLOT_FULL) << type;
            }
        }
    }
}

TEST_F(PlayerTest, TheCollisionRulesAnswerOnThePlayer) {
    // A position set with false leaves the last map index off the map; with true it records map 0.
    player->setPos(false, 0, 4, 4, 0);
    EXPECT_EQ(player->getLastMapIndex(), Item::OFF_MAP);
    player->setPos(true, 0, 4, 5, 0);
    EXPECT_EQ(player->getLastMapIndex(), 0);

    auto near = placed(2, 20, 5, 5);  // movable, weight 4
    auto far = placed(3, 20, 9, 9);
    auto rock = placed(5, 21, 4, 6);   // not movable
    EXPECT_TRUE(player->isReachable(*near));
    EXPECT_FALSE(player->isReachable(*far));
    // The extra argument widens the reach enough for far.
    EXPECT_TRUE(player->isReachable(*far, 4));
    EXPECT_TRUE(player->isReachable(0, 5, 6, 0, 0));
    EXPECT_FALSE(player->isReachable(0, 8, 5, 0, 0));

    // Each failure has its own answer: rock is not movable, far is out of reach, and near is too
    // heavy while no strength is known.
    EXPECT_EQ(player->isTakable(*rock), CollisionInterface::NOT_MOVABLE);
    EXPECT_EQ(player->isTakable(*far), CollisionInterface::OUT_OF_REACH);
    EXPECT_EQ(player->isTakable(*near), CollisionInterface::TOO_HEAVY);  // no strength before login
    player->login(5);
    player->setStat(StatConstants::STRENGTH, 1, 0, 0);
    // With strength the answer is a sum of flags, here both lift and push.
    EXPECT_EQ(player->isTakable(*near), CollisionInterface::LIFTABLE + CollisionInterface::PUSHABLE);

    // near may only be worn on the head.
    EXPECT_EQ(player->isPutable(*near, CharacterSlots::HEAD), CollisionInterface::OK);
    // Type 20 names slot 0 as its playerslot, so only the head slot fits.
    EXPECT_EQ(player->isPutable(*near, CharacterSlots::BODY), CollisionInterface::WRONG_SLOT);
    EXPECT_EQ(player->isPutable(*near, static_cast<int16_t>(5), static_cast<int16_t>(4), 0), 0);

    // Picking needs the player's map to be a real map: a test map answers nothing.
    EXPECT_EQ(player->getTile(10, 10), nullptr);
    EXPECT_EQ(player->getItem(10, 10), nullptr);
}

}  // namespace

namespace {

// Runs against the sample data folder; the world is reset first so the sample type table is read,
// and the player is released before the final reset so nothing of it is left for later tests.
TEST(DemoPlayerTest, TheDemoWorldsPlayerTypeBuildsASkinnedPlayer) {
    testsupport::WorkingFolder here(testsupport::sampleRoot().path());
    testsupport::ItemWorld::reset();
    auto player = ItemType::createDefaultPlayer();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->getModel(), nullptr);
    EXPECT_TRUE(player->getModel()->is3D());
    ASSERT_NE(player->getSkeleton(), nullptr);
    EXPECT_TRUE(player->getSkeleton()->hasIdleAnim());
    EXPECT_TRUE(player->hasSlots());
    player.reset();
    testsupport::ItemWorld::reset();
}

}  // namespace
