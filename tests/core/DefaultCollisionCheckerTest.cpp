#include "core/collision/DefaultCollisionChecker.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "core/CharacterSlots.h"
#include "doubles/WorldDoubles.h"
#include "support/Capture.h"

using namespace testdoubles;
using quilmar::core::CharacterSlots;
using quilmar::core::collision::CollisionInterface;
using quilmar::core::collision::DefaultCollisionChecker;

namespace {

constexpr int32_t MAX_INT = std::numeric_limits<int32_t>::max();

// A 10 × 10 map 0 with tile size 80 and ground at surface 0 everywhere, and
// the local player (height 50) standing at (5, 5).
struct Field {
    Field() {
        World::getWorld().add(map);
        map->fill(-10, 10);
        placeOnMap(player, *map, 5, 5, 0);
    }

    std::shared_ptr<TestItem> lying(int64_t id, int16_t x, int16_t z, int32_t y = 0) {
        auto item = std::make_shared<TestItem>(id);
        placeOnMap(item, *map, x, z, y);
        return item;
    }
    // Replaces the column of (x, z) by the given elements.
    void column(int16_t x, int16_t z, std::vector<std::shared_ptr<CollisionDataInterface>> elements) {
        map->columns.erase({x, z});
        for (auto& e : elements) map->addElement(x, z, e);
    }

    WorldReset reset;
    const DefaultCollisionChecker rules;
    const World& world = World::getWorld();
    std::shared_ptr<TestMap> map = std::make_shared<TestMap>(0, 10, 10);
    std::shared_ptr<TestPlayer> player = std::make_shared<TestPlayer>();
};

}  // namespace

TEST(DefaultCollisionCheckerTest, AWideObjectStepsWithItsLeadingEdgeOnly) {
    // A 2 × 2 object at (2, 2) on ground 0; water at one tile. Only the tiles
    // the object moves onto are stepped on: water on a tile it keeps covering
    // or leaves behind gives the surface beneath, water on the new edge blocks.
    struct Case {
        int16_t x, z;          // where the step goes
        int16_t waterX, waterZ;
        int32_t expected;
    };
    for (Case c : {Case{2, 3, 3, 4, COLLISION}, Case{2, 3, 3, 3, 0}, Case{2, 3, 3, 2, 0},   // down
                   Case{2, 1, 2, 1, COLLISION}, Case{2, 1, 2, 2, 0}, Case{2, 1, 2, 3, 0},   // up
                   Case{3, 2, 4, 3, COLLISION}, Case{3, 2, 3, 3, 0}, Case{3, 2, 2, 2, 0},   // right
                   Case{1, 2, 1, 2, COLLISION}, Case{1, 2, 2, 3, 0}, Case{1, 2, 3, 2, 0}}) {  // left
        Field f;
        f.column(c.waterX, c.waterZ, {waterAt(-10, 10)});
        auto item = std::make_shared<TestItem>(1);
        item->setFootprint(2, 2);
        placeOnMap(item, *f.map, 2, 2, 0);
        EXPECT_EQ(f.rules.check(f.world, *item, c.x, c.z), c.expected)
            << "to " << c.x << "," << c.z << " water at " << c.waterX << "," << c.waterZ;
    }
}

TEST(DefaultCollisionCheckerTest, ASharedColumnOnlyGivesTheSurfaceBeneath) {
    // A two-wide object at (1, 1)-(2, 1) steps right: column 2 stays covered and
    // is not stepped on, column 3 is the new edge.
    {
        Field f;
        auto item = std::make_shared<TestItem>(1);
        item->setFootprint(2, 1);
        placeOnMap(item, *f.map, 1, 1, 0);
        f.column(2, 1, {waterAt(-10, 10)});  // would stop a step onto it
        f.column(3, 1, {floorAt(-15, 10)});  // five lower
        EXPECT_EQ(f.rules.check(f.world, *item, 2, 1), 0);  // the shared column's surface is higher
        f.column(3, 1, {floorAt(-2, 10)});   // eight higher
        EXPECT_EQ(f.rules.check(f.world, *item, 2, 1), 8);
        f.column(3, 1, {floorAt(1, 10)});    // eleven higher: beyond the lower tolerance
        EXPECT_EQ(f.rules.check(f.world, *item, 2, 1), COLLISION);
    }
    {
        // Its footprint for the step's direction counts, not for its facing: one
        // wide facing down, two wide facing right.
        Field f;
        auto turning = std::make_shared<TestItem>(2);
        turning->widths = {1, 2, 1, 1};
        placeOnMap(turning, *f.map, 1, 1, 0);
        f.column(3, 1, {waterAt(-10, 10)});
        EXPECT_EQ(f.rules.check(f.world, *turning, 2, 1), COLLISION);
        EXPECT_EQ(f.rules.check(f.world, *turning, 1, 2), 0);
    }
}

TEST(DefaultCollisionCheckerTest, StepsStayOnTheMapAndGoToNeighbours) {
    struct Case {
        int16_t fromX, fromZ, x, z;
        int32_t expected;
    };
    for (Case c : {Case{1, 1, 2, 2, 0},  // a diagonal neighbour
                   Case{1, 1, 3, 1, COLLISION}, Case{1, 1, 1, 3, COLLISION}, Case{0, 1, -1, 1, COLLISION},
                   Case{9, 9, 10, 9, COLLISION}, Case{9, 9, 9, 10, COLLISION}, Case{0, 0, 0, -1, COLLISION}}) {
        Field f;
        auto item = f.lying(1, c.fromX, c.fromZ);
        EXPECT_EQ(f.rules.check(f.world, *item, c.x, c.z), c.expected)
            << c.fromX << "," << c.fromZ << " -> " << c.x << "," << c.z;
    }
    Field f;
    TestItem held(2);
    holdIn(held, *f.player, 3);
    EXPECT_EQ(f.rules.check(f.world, held, 1, 1), COLLISION);  // not on a map
    TestItem elsewhere(3);
    elsewhere.w = 4, elsewhere.x = 1, elsewhere.z = 1;
    EXPECT_EQ(f.rules.check(f.world, elsewhere, 2, 1), COLLISION);  // no map 4
    EXPECT_EQ(f.rules.check(*f.map, *f.player, 5, 5, 0, 6, 7, false), COLLISION);  // one tile, two rows off
}

TEST(DefaultCollisionCheckerTest, ReachOfObjects) {
    // The player (1 × 1, height 50) at (5, 5) on ground 0; a 1 × 1 object of height 10.
    struct Case {
        const char* name;
        int16_t x, z;
        int32_t y;
        int32_t distance;
        bool reachable;
    };
    for (Case c : {Case{"own tile", 5, 5, 0, 0, true}, Case{"neighbour", 6, 5, 0, 0, true},
                   Case{"diagonal neighbour", 4, 4, 0, 0, true}, Case{"two tiles off", 7, 5, 0, 0, false},
                   Case{"two tiles off, distance 1", 7, 5, 0, 1, true}, Case{"two rows off", 5, 3, 0, 0, false},
                   Case{"20 above the top", 6, 5, 70, 0, true}, Case{"21 above the top", 6, 5, 71, 0, false},
                   Case{"20 below the feet", 6, 5, -30, 0, true}, Case{"21 below the feet", 6, 5, -31, 0, false},
                   Case{"100 above, distance 1", 6, 5, 150, 1, true},
                   Case{"101 above, distance 1", 6, 5, 151, 1, false}}) {
        Field f;
        auto item = f.lying(1, c.x, c.z, c.y);
        EXPECT_EQ(f.rules.isReachable(f.world, *f.player, *item, c.distance), c.reachable) << c.name;
    }

    Field f;
    auto far = f.lying(1, 8, 5);
    f.player->setFootprint(2, 1);  // the character's footprint counts too
    EXPECT_FALSE(f.rules.isReachable(f.world, *f.player, *far, 0));
    f.player->setFootprint(3, 1);
    EXPECT_TRUE(f.rules.isReachable(f.world, *f.player, *far, 0));

    TestItem nowhere(2);
    EXPECT_FALSE(f.rules.isReachable(f.world, *f.player, nowhere, 5));
    auto otherMap = std::make_shared<TestMap>(1, 10, 10);
    World::getWorld().add(otherMap);
    auto elsewhere = std::make_shared<TestItem>(3);
    placeOnMap(elsewhere, *otherMap, 5, 5, 0);
    EXPECT_FALSE(f.rules.isReachable(f.world, *f.player, *elsewhere, 0));

    // A non-player character is reachable when it sees the player, at any height.
    f.map->depth = 30;
    auto npc = f.lying(4, 5, 5 + 20, 500);
    npc->character = npc->npc = true;
    EXPECT_TRUE(f.rules.isReachable(f.world, *f.player, *npc, 0));
    placeOnMap(npc, *f.map, 5, 5 + 21, 0);
    EXPECT_FALSE(f.rules.isReachable(f.world, *f.player, *npc, 5));
}

TEST(DefaultCollisionCheckerTest, AHeldObjectIsAsReachableAsItsOutermostHolder) {
    Field f;
    auto ownBag = std::make_shared<TestContainer>(10, 10, 4);
    equip(*f.player, CharacterSlots::BAG, ownBag);
    auto inOwnBag = std::make_shared<TestItem>(11);
    putInto(*ownBag, 0, inOwnBag);
    EXPECT_TRUE(f.rules.isReachable(f.world, *f.player, *inOwnBag, 0));
    f.player->closedContainers.insert(10);  // the player is the holder: open or not does not matter
    EXPECT_TRUE(f.rules.isReachable(f.world, *f.player, *inOwnBag, 0));
    removeFromMap(f.player, *f.map);
    f.player->w = f.player->x = f.player->z = OFF_MAP;  // nor whether it stands on a map
    EXPECT_TRUE(f.rules.isReachable(f.world, *f.player, *inOwnBag, 0));
    placeOnMap(f.player, *f.map, 5, 5, 0);

    auto chest = std::make_shared<TestContainer>(20, 20, 4);
    placeOnMap(chest, *f.map, 6, 5, 0);
    auto inChest = std::make_shared<TestItem>(21);
    putInto(*chest, 0, inChest);
    EXPECT_TRUE(f.rules.isReachable(f.world, *f.player, *inChest, 0));
    f.player->closedContainers.insert(20);
    EXPECT_FALSE(f.rules.isReachable(f.world, *f.player, *inChest, 0));
    f.player->closedContainers.erase(20);
    placeOnMap(chest, *f.map, 8, 5, 0);
    EXPECT_FALSE(f.rules.isReachable(f.world, *f.player, *inChest, 0));

    // In another character's hands: as reachable as that character.
    auto other = std::make_shared<TestPlayer>(30);
    placeOnMap(other, *f.map, 6, 6, 0);
    auto carried = std::make_shared<TestItem>(31);
    equip(*other, 3, carried);
    EXPECT_TRUE(f.rules.isReachable(f.world, *f.player, *carried, 0));
    placeOnMap(other, *f.map, 9, 9, 0);
    EXPECT_FALSE(f.rules.isReachable(f.world, *f.player, *carried, 0));

    // Holders that hold each other: the answer comes back, and is false.
    testsupport::LogCapture log;
    TestContainer a(40, 40, 1), b(41, 41, 1);
    a.owner = &b;
    b.owner = &a;
    TestItem lost(42);
    lost.owner = &a;
    EXPECT_FALSE(f.rules.isReachable(f.world, *f.player, lost, 0));
    EXPECT_TRUE(log.contains("WARNING"));
}

TEST(DefaultCollisionCheckerTest, ReachOfPoints) {
    Field f;
    struct Case {
        int32_t m, x, z, y, distance;
        bool reachable;
    };
    for (Case c : {Case{0, 5, 5, 0, 0, true}, Case{0, 4, 4, 0, 0, true}, Case{0, 6, 4, 0, 0, true},
                   Case{0, 6, 6, 0, 0, true}, Case{0, 7, 5, 0, 0, false}, Case{0, 5, 3, 0, 0, false},
                   Case{0, 7, 3, 0, 1, true}, Case{0, 5, 5, 70, 0, true}, Case{0, 5, 5, 71, 0, false},
                   Case{0, 5, 5, -20, 0, true}, Case{0, 5, 5, -21, 0, false}, Case{0, 5, 5, 150, 1, true},
                   Case{0, 5, 5, 151, 1, false}, Case{1, 5, 5, 0, 0, false}, Case{-32768, 5, 5, 0, 0, false}}) {
        EXPECT_EQ(f.rules.isReachable(*f.player, c.m, c.x, c.z, c.y, c.distance), c.reachable)
            << c.m << ": " << c.x << "," << c.z << "," << c.y << " within " << c.distance;
    }
    // The tile size times the distance is rounded: 80.5 gives 81, the slack 101.
    f.map->tileSize = 80.5f;
    EXPECT_TRUE(f.rules.isReachable(*f.player, 0, 5, 5, 151, 1));
    EXPECT_FALSE(f.rules.isReachable(*f.player, 0, 5, 5, 152, 1));
}

TEST(DefaultCollisionCheckerTest, ExtremeSizesAndHeightsDoNotWrap) {
    Field f;
    // A surface beyond the 32-bit range is no height to stand at.
    auto sky = std::make_shared<TestCollisionData>(MAX_INT - 5, 10, 10);
    TestItem item(1);
    item.y = MAX_INT - 5;
    EXPECT_EQ(f.rules.checkBottom(*f.map, item, nullptr, *sky, item.y), COLLISION);
    EXPECT_EQ(f.rules.checkBottom(*f.map, item, *sky, item.y), COLLISION);
    // However tall the object, what starts inside it blocks it.
    TileStack column;
    column.add(floorAt(20, 100));
    item.height = MAX_INT;
    EXPECT_FALSE(f.rules.checkTop(*f.map, item, &column, 10));
    EXPECT_TRUE(f.rules.checkTop(*f.map, item, nullptr, 10));

    // Far-reaching footprints, heights and distances are compared exactly.
    auto target = f.lying(2, 9, 9, MAX_INT - 100);
    target->height = MAX_INT;
    f.player->setFootprint(MAX_INT, MAX_INT);
    f.player->height = MAX_INT;
    EXPECT_TRUE(f.rules.isReachable(f.world, *f.player, *target, MAX_INT));
    EXPECT_TRUE(f.rules.isReachable(*f.player, 0, 9, 9, MAX_INT, MAX_INT));
    EXPECT_FALSE(f.rules.isReachable(*f.player, 0, std::numeric_limits<int32_t>::min(), 5, 0, MAX_INT));

    // A footprint reaching beyond the 16-bit coordinates is off the map.
    auto huge = f.lying(3, 1, 1);
    huge->widths = {1, MAX_INT, 1, 1};
    EXPECT_EQ(f.rules.check(f.world, *huge, 2, 1), COLLISION);
    EXPECT_FALSE(f.rules.arePointsInsideMap(*f.map, MAX_INT, 0, 1, 1));
    EXPECT_FALSE(f.rules.arePointsInsideMap(*f.map, 0, 0, std::numeric_limits<int32_t>::min(), 1));
}

TEST(DefaultCollisionCheckerTest, Taking) {
    struct Case {
        const char* name;
        bool movable;
        int16_t x;
        int32_t weight;
        bool objectOnTop;
        bool ceilingAbove;
        int32_t expected;
    };
    // Capacities: lift 100, push 200.
    for (Case c : {Case{"liftable", true, 6, 100, false, false, CollisionInterface::LIFTABLE + CollisionInterface::PUSHABLE},
                   Case{"only pushable", true, 6, 101, false, false, CollisionInterface::PUSHABLE},
                   Case{"push limit", true, 6, 200, false, false, CollisionInterface::PUSHABLE},
                   Case{"too heavy", true, 6, 201, false, false, CollisionInterface::TOO_HEAVY},
                   Case{"not movable", false, 6, 1, true, false, CollisionInterface::NOT_MOVABLE},
                   Case{"out of reach", true, 8, 1, true, false, CollisionInterface::OUT_OF_REACH},
                   Case{"an object lies on it", true, 6, 1, true, false, CollisionInterface::NOT_TOP_OF_STACK},
                   Case{"a ceiling above", true, 6, 1, false, true, 3}}) {
        Field f;
        auto item = f.lying(1, c.x, 5);
        item->movable = c.movable;
        item->typeWeight = c.weight;
        if (c.objectOnTop) f.lying(2, c.x, 5, item->height);
        if (c.ceilingAbove) f.map->addElement(c.x, 5, floorAt(100, 10));
        EXPECT_EQ(f.rules.isTakable(f.world, *f.player, *item), c.expected) << c.name;
    }

    // Held objects have no stack to be on top of.
    Field f;
    auto chest = std::make_shared<TestContainer>(10, 10, 2);
    placeOnMap(chest, *f.map, 6, 5, 0);
    auto inside = std::make_shared<TestItem>(11);
    putInto(*chest, 0, inside);
    f.lying(12, 6, 5, 10);  // lies on the chest
    EXPECT_EQ(f.rules.isTakable(f.world, *f.player, *inside), 3);
    EXPECT_EQ(f.rules.isTakable(f.world, *f.player, *chest), CollisionInterface::NOT_TOP_OF_STACK);
}

TEST(DefaultCollisionCheckerTest, PuttingIntoCharacterSlots) {
    using Slots = std::vector<int8_t>;
    struct Case {
        const char* name;
        std::optional<Slots> playerSlots;
        int32_t slot;
        int32_t weight;
        bool held;
        int16_t skill;
        std::optional<Slots> secondSlots;
        int32_t occupied;
        int32_t expected;
    };
    // The player carries 50 of 300 and has skill 7 at level 3.
    for (Case c : {Case{"fits", Slots{3}, 3, 250, false, -1, {}, -1, CollisionInterface::OK},
                   Case{"too heavy", Slots{3}, 3, 251, false, -1, {}, -1, CollisionInterface::TOO_HEAVY},
                   Case{"already carried", Slots{3}, 3, 251, true, -1, {}, -1, CollisionInterface::OK},
                   Case{"no slots", {}, 3, 1, false, -1, {}, -1, CollisionInterface::WRONG_SLOT},
                   Case{"other slot", Slots{1, 2}, 3, 1, false, -1, {}, -1, CollisionInterface::WRONG_SLOT},
                   Case{"no such slot", Slots{20}, 20, 1, false, -1, {}, -1, CollisionInterface::WRONG_SLOT},
                   Case{"negative slot", Slots{-1}, -1, 1, false, -1, {}, -1, CollisionInterface::WRONG_SLOT},
                   Case{"skill too low", Slots{3}, 3, 1, false, 4, {}, -1, CollisionInterface::NO_PROPER_SKILL},
                   Case{"skill enough", Slots{3}, 3, 1, false, 3, {}, -1, CollisionInterface::OK},
                   Case{"second slot full", Slots{3}, 3, 1, false, -1, Slots{4}, 4, CollisionInterface::SECOND_SLOT_FULL},
                   Case{"second slot free", Slots{3}, 3, 1, false, -1, Slots{4}, 2, CollisionInterface::OK},
                   Case{"slot full", Slots{3}, 3, 1, false, -1, Slots{4}, 3, CollisionInterface::SLOT_FULL}}) {
        Field f;
        auto armour = std::make_shared<TestItem>(50, 50);
        armour->typeWeight = 50;
        equip(*f.player, CharacterSlots::BODY, armour);
        f.player->skills.add(std::make_shared<TestSkill>(7, 3));
        auto weapon = std::make_shared<TestWeapon>(1, 1);
        weapon->playerSlots = c.playerSlots;
        weapon->typeWeight = c.weight;
        weapon->secondSlots = c.secondSlots;
        if (c.skill >= 0) weapon->skillType = 7, weapon->minimumSkill = c.skill;
        if (c.held) {
            auto bag = std::make_shared<TestContainer>(60, 60, 2);
            equip(*f.player, CharacterSlots::BAG, bag);
            putInto(*bag, 0, weapon);
        }
        if (c.occupied >= 0) equip(*f.player, c.occupied, std::make_shared<TestItem>(70, 70));
        EXPECT_EQ(f.rules.isPutable(*f.player, *weapon, c.slot), c.expected) << c.name;
    }

    // A second slot that does not exist is named in a WARNING and passed over.
    Field f;
    testsupport::LogCapture log;
    auto weapon = std::make_shared<TestWeapon>(1, 9);
    weapon->playerSlots = Slots{3};
    weapon->secondSlots = Slots{99};
    EXPECT_EQ(f.rules.isPutable(*f.player, *weapon, 3), CollisionInterface::OK);
    EXPECT_TRUE(log.contains("WARNING: quilmar.core.collision.DefaultCollisionChecker.isPutable: item type 9 names "
                             "the second slot 99, which does not exist"));
}

TEST(DefaultCollisionCheckerTest, PuttingIntoContainers) {
    enum Where { ON_MAP_NEAR, ON_MAP_FAR, IN_OWN_BAG, IN_OTHER_PLAYER, IN_DEPOT_NEAR, IN_DEPOT_FAR };
    struct Case {
        const char* name;
        Where where;
        bool depot;
        int32_t inDepot;    // objects already in the depot, of 5
        int32_t carried;    // objects inside the put container
        int32_t slot;
        bool closed;
        int32_t weight;
        int32_t expected;
    };
    for (Case c : {Case{"chest next to the player", ON_MAP_NEAR, false, 0, 0, 0, false, 1, CollisionInterface::OK},
                   Case{"chest out of reach", ON_MAP_FAR, false, 0, 0, 0, false, 1, CollisionInterface::OUT_OF_REACH},
                   Case{"chest closed", ON_MAP_NEAR, false, 0, 0, 0, true, 1, CollisionInterface::CONTAINER_CLOSED},
                   Case{"slot taken", ON_MAP_NEAR, false, 0, 0, 1, false, 1, CollisionInterface::SLOT_FULL},
                   Case{"no such slot", ON_MAP_NEAR, false, 0, 0, 4, false, 1, CollisionInterface::WRONG_SLOT},
                   Case{"negative slot", ON_MAP_NEAR, false, 0, 0, -1, false, 1, CollisionInterface::WRONG_SLOT},
                   Case{"depot: 2 + 1 + 2 of 5", ON_MAP_NEAR, true, 2, 2, 0, false, 1, CollisionInterface::OK},
                   Case{"depot: 2 + 1 + 3 of 5", ON_MAP_NEAR, true, 2, 3, 0, false, 1, CollisionInterface::DEPOT_FULL},
                   Case{"bag in a depot: room", IN_DEPOT_NEAR, false, 2, 2, 0, false, 1, CollisionInterface::OK},
                   Case{"bag in a full depot", IN_DEPOT_NEAR, false, 2, 3, 0, false, 1, CollisionInterface::DEPOT_FULL},
                   Case{"bag in a far depot", IN_DEPOT_FAR, false, 0, 0, 0, false, 1, CollisionInterface::OUT_OF_REACH},
                   // Carrying 50 + the bag with one object, 2: 248 more fit.
                   Case{"own bag", IN_OWN_BAG, false, 0, 0, 0, false, 248, CollisionInterface::OK},
                   Case{"own bag, too heavy", IN_OWN_BAG, false, 0, 0, 0, false, 249, CollisionInterface::TOO_HEAVY},
                   Case{"another player's bag", IN_OTHER_PLAYER, false, 0, 0, 0, false, 1, CollisionInterface::WRONG_PLAYER}}) {
        Field f;
        auto armour = std::make_shared<TestItem>(50, 50);
        armour->typeWeight = 50;
        equip(*f.player, CharacterSlots::BODY, armour);  // carries 50 of 300

        std::shared_ptr<TestContainer> target;
        if (c.depot) {
            target = std::make_shared<TestDepot>(10, 10, 4, 5);
        } else {
            target = std::make_shared<TestContainer>(10, 10, 4);
        }
        putInto(*target, 1, std::make_shared<TestItem>(11, 11));  // slot 1 is taken
        auto depot = std::make_shared<TestDepot>(20, 20, 8, 5);
        auto other = std::make_shared<TestPlayer>(30);
        switch (c.where) {
            case ON_MAP_NEAR: placeOnMap(target, *f.map, 6, 5, 0); break;
            case ON_MAP_FAR: placeOnMap(target, *f.map, 8, 5, 0); break;
            case IN_OWN_BAG: equip(*f.player, CharacterSlots::BAG, target); break;
            case IN_OTHER_PLAYER:
                placeOnMap(other, *f.map, 6, 5, 0);
                equip(*other, CharacterSlots::BAG, target);
                break;
            case IN_DEPOT_NEAR:
            case IN_DEPOT_FAR:
                placeOnMap(depot, *f.map, c.where == IN_DEPOT_NEAR ? 6 : 8, 5, 0);
                putInto(*depot, 0, target);  // holds the bag and its one object
                break;
        }
        if (c.depot) {
            target->slots[1].reset();
            for (int32_t i = 0; i < c.inDepot; ++i) putInto(*target, 1 + i, std::make_shared<TestItem>(12 + i, 11));
        }
        if (c.where == IN_DEPOT_NEAR || c.where == IN_DEPOT_FAR) {
            // Fill the depot to c.inDepot counted objects: the bag and its content count 2.
            for (int32_t i = 2; i < c.inDepot; ++i) putInto(*depot, i, std::make_shared<TestItem>(22 + i, 21));
        }
        if (c.closed) f.player->closedContainers.insert(10);

        // The object put: a box holding c.carried objects, or a plain one of weight c.weight.
        std::shared_ptr<TestItem> item;
        if (c.carried > 0) {
            auto box = std::make_shared<TestContainer>(40, 40, 4);
            for (int32_t i = 0; i < c.carried; ++i) putInto(*box, i, std::make_shared<TestItem>(41 + i, 41));
            item = box;
        } else {
            item = std::make_shared<TestItem>(40, 40);
            item->typeWeight = c.weight;
        }
        placeOnMap(item, *f.map, 5, 6, 0);
        EXPECT_EQ(f.rules.isPutable(f.world, *f.player, *item, *target, c.slot), c.expected) << c.name;
    }
}

TEST(DefaultCollisionCheckerTest, PuttingIntoContainersOfUnknownHolders) {
    Field f;
    auto own = std::make_shared<TestContainer>(10, 10, 4);
    equip(*f.player, CharacterSlots::BAG, own);
    auto moved = std::make_shared<TestItem>(11);
    moved->typeWeight = 1000;  // already carried: its weight does not count again
    putInto(*own, 0, moved);
    EXPECT_EQ(f.rules.isPutable(f.world, *f.player, *moved, *own, 1), CollisionInterface::OK);

    // A container whose outermost holder is neither a container nor a player.
    testsupport::LogCapture log;
    TestItem statue(20);
    TestContainer held(21, 21, 2);
    holdIn(held, statue, 0);
    TestItem item(22);
    EXPECT_EQ(f.rules.isPutable(f.world, *f.player, item, held, 0), CollisionInterface::WRONG_PLAYER);
    EXPECT_TRUE(log.contains(
        "WARNING: quilmar.core.collision.DefaultCollisionChecker.isPutable: kein player, kein container ?!?"));
}

TEST(DefaultCollisionCheckerTest, CheckingDepotRoom) {
    Field f;
    TestDepot depot(1, 1, 8, 5);
    for (int32_t i = 0; i < 2; ++i) putInto(depot, i, std::make_shared<TestItem>(10 + i));
    TestItem single(20);
    EXPECT_TRUE(f.rules.checkDepot(depot, single));
    TestContainer box(30, 30, 4);
    for (int32_t i = 0; i < 2; ++i) putInto(box, i, std::make_shared<TestItem>(31 + i));
    EXPECT_TRUE(f.rules.checkDepot(depot, box));  // 2 + 3 of 5
    putInto(box, 2, std::make_shared<TestItem>(33));
    EXPECT_FALSE(f.rules.checkDepot(depot, box));  // 2 + 4 of 5
    depot.maxItems = MAX_INT;
    EXPECT_TRUE(f.rules.checkDepot(depot, box));
}

TEST(DefaultCollisionCheckerTest, PuttingOnTheMapNextToThePlayer) {
    struct Case {
        const char* name;
        int16_t x, z;
        int32_t surface;  // of the target tile
        int32_t y;
        int32_t expected;
    };
    // The player (height 50) stands at (5, 5) on ground 0; a held 1 × 1 object of
    // height 10 and lower tolerance 10.
    for (Case c : {Case{"on the ground beside", 6, 5, 0, 0, 0}, Case{"onto the player's tile", 5, 5, 0, 0, COLLISION},
                   Case{"diagonal", 4, 6, 0, 0, 0}, Case{"not touching", 7, 5, 0, 0, COLLISION},
                   Case{"two rows off", 5, 3, 0, 0, COLLISION}, Case{"off the map", -1, 5, 0, 0, COLLISION},
                   Case{"height within the lower tolerance", 6, 5, 0, 10, 10},
                   Case{"height beyond the lower tolerance", 6, 5, 0, 11, COLLISION},
                   Case{"onto 70", 6, 5, 70, 70, 70}, Case{"onto 75, above the reach limit", 6, 5, 75, 75, COLLISION},
                   Case{"top 20 below the feet", 6, 5, -30, -30, -30},
                   Case{"top 21 below the feet", 6, 5, -31, -31, COLLISION}}) {
        Field f;
        f.column(6, 5, {floorAt(c.surface - 10, 10)});
        auto item = std::make_shared<TestItem>(1);
        equip(*f.player, 3, item);
        EXPECT_EQ(f.rules.isPutable(f.world, *f.player, *item, c.x, c.z, c.y), c.expected) << c.name;
    }

    Field f;
    auto wide = std::make_shared<TestItem>(1);
    wide->setFootprint(3, 1);
    equip(*f.player, 3, wide);
    EXPECT_EQ(f.rules.isPutable(f.world, *f.player, *wide, 6, 5, 0), 0);
    EXPECT_EQ(f.rules.isPutable(f.world, *f.player, *wide, 8, 5, 0), COLLISION);  // not touching
    f.column(8, 5, {waterAt(-10, 10)});
    EXPECT_EQ(f.rules.isPutable(f.world, *f.player, *wide, 6, 5, 0), COLLISION);
    // Only the tiles next to the player limit the height to its reach: 75 on
    // (8, 5) is fine, on (6, 5) it is not.
    wide->lowerTol = 100;
    f.column(8, 5, {floorAt(65, 10)});
    EXPECT_EQ(f.rules.isPutable(f.world, *f.player, *wide, 6, 5, 75), 75);
    f.column(6, 5, {floorAt(65, 10)});
    EXPECT_EQ(f.rules.isPutable(f.world, *f.player, *wide, 6, 5, 75), COLLISION);

    TestItem outside(2);
    TestPlayer away(3);
    EXPECT_EQ(f.rules.isPutable(f.world, away, outside, 0, 0, 0), COLLISION);  // the player is on no map
}

TEST(DefaultCollisionCheckerTest, AWideObjectLyingOnTheMapIsNotInItsOwnWay) {
    // A 2 × 1 object at (6, 4)-(7, 4), shifted left by one tile to (5, 4)-(6, 4),
    // takes the height of the highest surface beneath its new footprint.
    Field f;
    auto wide = std::make_shared<TestItem>(1);
    wide->setFootprint(2, 1);
    placeOnMap(wide, *f.map, 6, 4, 0);
    EXPECT_EQ(f.rules.isPutable(f.world, *f.player, *wide, 5, 4, 0), 0);
    EXPECT_EQ(f.rules.isPutable(f.world, *wide, 0, 5, 4, 0), 0);
}

TEST(DefaultCollisionCheckerTest, PlacingAnywhere) {
    Field f;
    auto item = std::make_shared<TestItem>(1);
    item->setFootprint(2, 1);
    EXPECT_EQ(f.rules.isPutable(f.world, *item, 0, 1, 1, 0), 0);
    EXPECT_EQ(f.rules.isPutable(f.world, *item, 0, 1, 1, 10), 0);        // within the lower tolerance
    EXPECT_EQ(f.rules.isPutable(f.world, *item, 0, 1, 1, 11), COLLISION);
    EXPECT_EQ(f.rules.isPutable(f.world, *item, 3, 1, 1, 0), COLLISION);  // no map 3
    EXPECT_EQ(f.rules.isPutable(f.world, *item, 0, 9, 1, 0), COLLISION);  // reaches off the map
    f.column(2, 1, {floorAt(-5, 10)});
    EXPECT_EQ(f.rules.isPutable(f.world, *item, 0, 1, 1, 0), COLLISION);  // the tiles answer 0 and 5

    // A footprint without tiles has nothing to stand on.
    item->setFootprint(0, 1);
    EXPECT_EQ(f.rules.isPutable(f.world, *item, 0, 3, 3, 0), COLLISION);
    equip(*f.player, 3, item);
    EXPECT_EQ(f.rules.isPutable(f.world, *f.player, *item, 5, 5, 0), COLLISION);

    // One tile: the first element in column order that passes gives the height.
    TestItem reaching(2);
    reaching.lowerTol = 100;
    f.column(3, 3, {floorAt(50, 10), floorAt(-10, 10)});
    EXPECT_EQ(f.rules.isPutable(*f.map, reaching, 3, 3, 0), 60);
    f.column(3, 3, {floorAt(-10, 10), floorAt(50, 10)});
    EXPECT_EQ(f.rules.isPutable(*f.map, reaching, 3, 3, 0), 0);
    f.column(3, 3, {});
    EXPECT_EQ(f.rules.isPutable(*f.map, reaching, 3, 3, 0), COLLISION);

    // Water takes nothing; characters are not placed on objects nor objects on characters.
    f.column(3, 3, {waterAt(-10, 10)});
    EXPECT_EQ(f.rules.isPutable(*f.map, reaching, 3, 3, 0), COLLISION);
    f.column(3, 3, {});
    auto box = f.lying(3, 3, 3, 0);
    TestItem animal(4);
    animal.character = animal.animal = true;
    EXPECT_EQ(f.rules.isPutable(*f.map, animal, 3, 3, 10), COLLISION);
    EXPECT_EQ(f.rules.isPutable(*f.map, reaching, 3, 3, 10), 10);
    box->character = true;
    EXPECT_EQ(f.rules.isPutable(*f.map, reaching, 3, 3, 10), COLLISION);
}
