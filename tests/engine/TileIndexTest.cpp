/*
 * Checks how TileIndex reports its place, both over a bare tile and over an item, using the shared
 * Map::now clock to drive time-based values. It covers the cleared sentinel state, the bob offset
 * that getY adds, and the player's shared marked tile: dropping a destroyed item, following a
 * moving item's footprint middle, and holding heights at the int32 limits. It also covers
 * AlphaEntry ordering and the marker's light. Tests that change Map::now put it back afterwards,
 * so later tests start from the same clock.
 */
#include "kestavel/TileIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "kestavel/AlphaEntry.h"
#include "core/TileStack.h"
#include "kestavel/Item.h"
#include "kestavel/Model.h"
#include "kestavel/lighting/Light.h"
#include "kestavel/modelentries/CollisionData.h"
#include "kestavel/Map.h"
#include "kestavel/Player.h"

using zun::kestavel::Map;
using zun::kestavel::TileIndex;

namespace {

TEST(TileIndexTest, ClearedReferenceAndTheMarkersBob) {
    TileIndex index;
    index.setData(2, 5, 6, 40, 30, nullptr);
    EXPECT_EQ(index.getXIndex(), 5);
    EXPECT_EQ(index.getAvgYPos(), 30);
    // clear() resets the indices to the int16 minimum and yPos to the int32 minimum. avgYPos keeps
    // its last value (30 here).
    index.clear();
    EXPECT_EQ(index.getMapIndex(), -32768);
    EXPECT_EQ(index.getXIndex(), -32768);
    EXPECT_EQ(index.getZIndex(), -32768);
    EXPECT_EQ(index.getYPos(), -2147483648);
    EXPECT_EQ(index.getAvgYPos(), 30);
    EXPECT_EQ(index.getMapEntry(), nullptr);

    index.setData(0, 1, 1, 100, 0, nullptr);
    // Map::now is global state, so it is saved here and restored after the loop.
    const int64_t saved = Map::now;
    struct Case {
        int64_t now;
        int32_t y;
    };
    // The stored y is 100, and the expected values show a 1500 ms bob cycle: +10 at 0, +20 at 375,
    // +10 at 750 and +0 at 1125. Seven whole cycles plus 375 lands on +20 again.
    for (Case c : {Case{0, 110}, Case{375, 120}, Case{750, 110}, Case{1125, 100}, Case{1500 * 7 + 375, 120}}) {
        Map::now = c.now;
        EXPECT_EQ(index.getY(), c.y) << c.now;
    }
    Map::now = saved;
    // With a null entry, this state reports pointer rather than tile.
    EXPECT_TRUE(index.isPointer());
    EXPECT_FALSE(index.isTile());
}

TEST(TileIndexTest, AlphaEntriesOrderByDepth) {
    zun::kestavel::AlphaEntry a, b;
    a.setData(nullptr, nullptr, 1, 2, 3, -1, nullptr, true);
    b.setData(nullptr, nullptr, 9, 9, 7, 0, nullptr, false);
    // compareTo is antisymmetric here: a sorts first (-1), the reverse gives 1, and an entry
    // against itself gives 0.
    EXPECT_EQ(a.compareTo(b), -1);
    EXPECT_EQ(b.compareTo(a), 1);
    EXPECT_EQ(a.compareTo(a), 0);
}

}  // namespace

// The marker drops an object that is destroyed while marked; another object
// going away leaves the mark alone.
TEST(TileIndexTest, TheMarkerForgetsAMarkedObjectThatIsDestroyed) {
    struct Plain : zun::kestavel::Item {
        explicit Plain(int64_t id) : Item(id) {}
    };
    auto marked = std::make_unique<Plain>(77);
    auto other = std::make_unique<Plain>(78);
    // The marker is a single shared TileIndex, so this reference still sees the mark after the
    // items are destroyed.
    TileIndex& marker = zun::kestavel::Player::markedTile();
    zun::kestavel::Player::setMarkedTile(*marked);
    ASSERT_EQ(marker.getMapEntry(), marked.get());
    other.reset();
    EXPECT_EQ(marker.getMapEntry(), marked.get());
    marked.reset();
    EXPECT_EQ(marker.getMapEntry(), nullptr);
    // Dropping the item also puts the x index back to the cleared sentinel.
    EXPECT_EQ(marker.getXIndex(), -32768);
}

// Over an item the marker follows the move from the start tile and stands at
// the middle of the item's footprint (3 x 5 tiles: 1 and 2 added).
TEST(TileIndexTest, TheMarkerFollowsAMovingItemAndStandsAtItsMiddle) {
    struct Walker : zun::kestavel::Item {
        explicit Walker(int64_t id) : Item(id) {
            std::vector<std::shared_ptr<quilmar::core::TileStack>> columns;
            for (int i = 0; i < 15; ++i) columns.push_back(std::make_shared<quilmar::core::TileStack>());
            // This collision entry gives the model a height of 40, which the assertion below
            // relies on.
            columns[0]->add(std::make_shared<zun::kestavel::modelentries::CollisionData>(0, 10, 40));
            model = std::make_shared<zun::kestavel::Model>(3, 5, 3, 5, std::move(columns));
            startX = 33, startZ = 35, startY = 100;
            xIndex = 34, zIndex = 37, y = 300;
            // At a speed of 0.002 per ms, the one-tile step takes 500 ms, starting at moveTime
            // 1000.
            moveTime = 1000;
            speed = 0.002f;
        }
    };
    Walker walker(91);
    ASSERT_EQ(walker.getHeight(), 40);
    TileIndex index;
    // While an item is set, the stored 7, 7 heights are not used for place or height; the item's
    // motion decides them.
    index.setData(0, 34, 37, 7, 7, &walker);
    const int64_t saved = Map::now;
    struct Case {
        int64_t now;
        float u, v;
        int32_t yWithoutBob;
    };
    // 0 ms, a quarter, half and beyond the 500 ms move; before the move started.
    for (Case c : {Case{1000, 34.0f, 37.0f, 140}, Case{1125, 34.25f, 37.5f, 190}, Case{1250, 34.5f, 38.0f, 240},
                   Case{4000, 35.0f, 39.0f, 340}, Case{500, 34.0f, 37.0f, 140}}) {
        Map::now = c.now;
        EXPECT_FLOAT_EQ(index.getU(), c.u) << c.now;
        EXPECT_FLOAT_EQ(index.getV(), c.v) << c.now;
        // The bob offset is added on top of the interpolated height.
        EXPECT_EQ(index.getY(), c.yWithoutBob + TileIndex::bob(c.now)) << c.now;
    }
    // Over a tile the stored place stands.
    index.setData(0, 34, 37, 7, 7, nullptr);
    Map::now = 1125;
    EXPECT_FLOAT_EQ(index.getU(), 34.0f);
    EXPECT_FLOAT_EQ(index.getV(), 37.0f);
    EXPECT_EQ(index.getY(), 7 + TileIndex::bob(1125));
    Map::now = saved;
}

// An object the server placed at the top of the height range is marked with
// its top and walking height held to the range, not wrapped below it.
TEST(TileIndexTest, MarkingAnObjectAtTheTopOfTheHeightRangeHoldsItsHeights) {
    struct Tall : zun::kestavel::Item {
        explicit Tall(int64_t id, int32_t height) : Item(id) {
            std::vector<std::shared_ptr<quilmar::core::TileStack>> columns{std::make_shared<quilmar::core::TileStack>()};
            columns[0]->add(std::make_shared<zun::kestavel::modelentries::CollisionData>(0, 10, 40));
            model = std::make_shared<zun::kestavel::Model>(1, 1, 1, 1, std::move(columns));
            y = height;
        }
    };
    struct Case {
        int32_t y, top;
    };
    // Each expected top is y plus the height of 40, held at INT32_MAX. INT32_MIN plus 40 does not
    // overflow, and 33 gives 73.
    for (const Case c : {Case{INT32_MAX - 5, INT32_MAX}, Case{INT32_MAX - 40, INT32_MAX},
                         Case{INT32_MIN, INT32_MIN + 40}, Case{33, 73}}) {
        Tall tall(93, c.y);
        ASSERT_EQ(tall.getHeight(), 40);
        zun::kestavel::Player::setMarkedTile(tall);
        const TileIndex& marker = zun::kestavel::Player::markedTile();
        EXPECT_EQ(marker.getYPos(), c.top) << c.y;
        EXPECT_EQ(marker.getAvgYPos(), c.top) << c.y;
    }
}

TEST(TileIndexTest, TheMarkersLight) {
    const auto& light = TileIndex::LIGHT();
    ASSERT_NE(light, nullptr);
    // x and z at 0.5 put the light at the middle of the tile, 30 units up, matching its radius of
    // 30.
    EXPECT_FLOAT_EQ(light->x, 0.5f);
    EXPECT_FLOAT_EQ(light->y, 30.0f);
    EXPECT_FLOAT_EQ(light->z, 0.5f);
    EXPECT_EQ(light->dr, 85);
    EXPECT_EQ(light->dg, 85);
    EXPECT_EQ(light->db, 204);
    EXPECT_EQ(light->getRadius(), 30);
}
