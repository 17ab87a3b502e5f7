/*
 * Checks the World singleton, a registry of maps kept by their map index. Its checks decide
 * whether a point or an object lies inside a registered map.
 */
#include "core/World.h"

#include <gtest/gtest.h>

#include "doubles/WorldDoubles.h"

using namespace testdoubles;

TEST(WorldTest, RegistersMapsByTheirIndex) {
    WorldReset reset;
    World& world = World::getWorld();
    EXPECT_EQ(&world, &World::getWorld());
    EXPECT_EQ(world.getMap(0), nullptr);

    auto second = std::make_shared<TestMap>(2, 10, 10);
    world.add(second);
    EXPECT_EQ(world.getMap(2), second);
    EXPECT_EQ(world.getMap(0), nullptr);  // empty slot
    EXPECT_EQ(world.getMap(3), nullptr);  // beyond the registry
    EXPECT_EQ(world.getMap(-1), nullptr);

    auto first = std::make_shared<TestMap>(0, 5, 5);
    world.add(first);
    EXPECT_EQ(world.getMap(0), first);
    EXPECT_EQ(world.getMap(2), second);

    // Adding a map whose index is already taken replaces the earlier one.
    auto replacement = std::make_shared<TestMap>(2, 1, 1);
    world.add(replacement);
    EXPECT_EQ(world.getMap(2), replacement);

    world.add(std::make_shared<TestMap>(-4, 5, 5));  // registers nothing
    world.add(nullptr);
    EXPECT_EQ(world.getMap(0), first);

    world.clear();
    EXPECT_EQ(world.getMap(0), nullptr);
    EXPECT_EQ(world.getMap(2), nullptr);
}

TEST(WorldTest, PointsAndObjectsInsideTheWorld) {
    WorldReset reset;
    World& world = World::getWorld();
    world.add(std::make_shared<TestMap>(1, 10, 20));
    struct Case {
        int32_t m;
        int16_t x, z;
        bool inside;
    };
    // A point is inside only on a registered map and only within 0 ≤ x < width and 0 ≤ z < depth;
    // the map index -32768 used by OFF_MAP is never registered.
    for (Case c : {Case{1, 0, 0, true}, Case{1, 9, 19, true}, Case{1, 10, 0, false}, Case{1, 0, 20, false},
                   Case{1, -1, 0, false}, Case{0, 0, 0, false}, Case{2, 0, 0, false}, Case{-32768, 0, 0, false},
                   Case{-32768, -32768, -32768, false}}) {
        EXPECT_EQ(world.isPointInsideWorld(c.m, c.x, c.z), c.inside) << c.m << " " << c.x << " " << c.z;
    }

    TestItem item;
    EXPECT_FALSE(world.isItemInsideWorld(&item));  // a new object is not on a map
    item.w = 1, item.x = 3, item.z = 4;
    EXPECT_TRUE(world.isItemInsideWorld(&item));
    TestContainer bag(5, 5, 4);
    // putInto sets the owner and moves the copied item to OFF_MAP coordinates, so it no longer
    // counts as inside.
    putInto(bag, 0, std::make_shared<TestItem>(item));
    EXPECT_FALSE(world.isItemInsideWorld(bag.get(0).get()));  // taken into a container, whatever its height
    EXPECT_FALSE(world.isItemInsideWorld(nullptr));
}
