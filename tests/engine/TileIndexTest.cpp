#include "kestavel/TileIndex.h"

#include <gtest/gtest.h>

#include <memory>

#include "kestavel/AlphaEntry.h"
#include "kestavel/Item.h"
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
    index.clear();
    EXPECT_EQ(index.getMapIndex(), -32768);
    EXPECT_EQ(index.getXIndex(), -32768);
    EXPECT_EQ(index.getZIndex(), -32768);
    EXPECT_EQ(index.getYPos(), -2147483648);
    EXPECT_EQ(index.getAvgYPos(), 30);
    EXPECT_EQ(index.getMapEntry(), nullptr);

    index.setData(0, 1, 1, 100, 0, nullptr);
    const int64_t saved = Map::now;
    struct Case {
        int64_t now;
        int32_t y;
    };
    for (Case c : {Case{0, 110}, Case{375, 120}, Case{750, 110}, Case{1125, 100}, Case{1500 * 7 + 375, 120}}) {
        Map::now = c.now;
        EXPECT_EQ(index.getY(), c.y) << c.now;
    }
    Map::now = saved;
    EXPECT_TRUE(index.isPointer());
    EXPECT_FALSE(index.isTile());
}

TEST(TileIndexTest, AlphaEntriesOrderByDepth) {
    zun::kestavel::AlphaEntry a, b;
    a.setData(nullptr, nullptr, 1, 2, 3, -1, nullptr, true);
    b.setData(nullptr, nullptr, 9, 9, 7, 0, nullptr, false);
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
    TileIndex& marker = zun::kestavel::Player::markedTile();
    zun::kestavel::Player::setMarkedTile(*marked);
    ASSERT_EQ(marker.getMapEntry(), marked.get());
    other.reset();
    EXPECT_EQ(marker.getMapEntry(), marked.get());
    marked.reset();
    EXPECT_EQ(marker.getMapEntry(), nullptr);
    EXPECT_EQ(marker.getXIndex(), -32768);
}
