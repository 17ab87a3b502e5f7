#include "kestavel/modelentries/CollisionData.h"

#include <gtest/gtest.h>

#include <limits>

using zun::kestavel::modelentries::CollisionData;

namespace {

TEST(CollisionDataTest, FloorElementAndItsFlavourCounter) {
    CollisionData floor(-4, 10, 20);
    EXPECT_EQ(floor.getY(), -4);
    EXPECT_EQ(floor.getAvgHeight(), 10);
    EXPECT_EQ(floor.getHeight(), 20);
    EXPECT_FALSE(floor.isItem());
    EXPECT_FALSE(floor.isWater());
    EXPECT_EQ(floor.getModelEntry(), nullptr);
    EXPECT_EQ(floor.toString(), "y: -4, avgHeight: 10, height: 20");

    floor.setFlavour(64);
    EXPECT_EQ(floor.getFlavour(3), 8);   // 3 - 0 = 3 bits
    EXPECT_EQ(floor.getFlavour(3), 8);   // no time passed
    EXPECT_EQ(floor.getFlavour(36), 4);  // 33 & 31 = 1 bit
    // A clock that went backwards still shifts by the low five bits of the difference.
    floor.setFlavour(1 << 30);
    EXPECT_EQ(floor.getFlavour(5), 1 << 30 >> 1);  // 5 - 36 = -31, & 31 = 1
    floor.setFlavour(std::numeric_limits<int32_t>::max() - 1);
    floor.increaseFlavour();
    floor.increaseFlavour();
    EXPECT_EQ(floor.getFlavour(5), std::numeric_limits<int32_t>::max());
}

}  // namespace
