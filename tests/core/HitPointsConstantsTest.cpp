/*
 * Tests how HitPointsConstants splits a hit-point total among body regions, and what its tables
 * return for region numbers outside them. The split is checked for the fixed case of 100 and for
 * its sum over many totals, because shares rounded one by one could drift away from the total.
 */
#include "core/constants/HitPointsConstants.h"

#include <gtest/gtest.h>

#include <climits>

using quilmar::core::constants::HitPointsConstants;

TEST(HitPointsConstantsTest, OneHundredSplitsThirteenThirtyFiveAndThirteenPerLimb) {
    const int32_t expected[] = {13, 35, 13, 13, 13, 13};
    for (int32_t region = 0; region < HitPointsConstants::REGIONS; ++region) {
        EXPECT_EQ(HitPointsConstants::getRegionMaxHitPoints(100, region), expected[region]) << region;
    }
}

TEST(HitPointsConstantsTest, RegionSharesAlwaysAddUpToTheTotal) {
    // The totals include 0, small values where rounding matters most, values around multiples of
    // 100 and 300, and INT_MAX. The sum is kept in int64 so that adding six shares of INT_MAX
    // cannot overflow.
    for (int32_t total : {0, 1, 7, 99, 100, 101, 299, 300, 301, 2999, 30000, 1 << 20, INT_MAX}) {
        int64_t sum = 0;
        for (int32_t region = 0; region < HitPointsConstants::REGIONS; ++region) {
            int32_t share = HitPointsConstants::getRegionMaxHitPoints(total, region);
            // No share may be negative, even for a total of 0 or 1.
            EXPECT_GE(share, 0) << total << " region " << region;
            sum += share;
        }
        // Up to 2^24 the product with 1.0 is exact; beyond it the float total may round.
        if (total <= (1 << 24)) {
            EXPECT_EQ(sum, total) << total;
        }
    }
    // 7 × 0.13 = 0.91 rounds to 1; 7 × 0.48 = 3.36 to 3, so the body gets 2.
    EXPECT_EQ(HitPointsConstants::getRegionMaxHitPoints(7, HitPointsConstants::HEAD), 1);
    EXPECT_EQ(HitPointsConstants::getRegionMaxHitPoints(7, HitPointsConstants::BODY), 2);
}

TEST(HitPointsConstantsTest, RegionsOutsideTheTableGiveNeutralValues) {
    // ALL lies outside the per-region table and gets the whole total. Every other out-of-range
    // number, including the int32 extremes, gets 0, 0.0f or an empty name.
    EXPECT_EQ(HitPointsConstants::getRegionMaxHitPoints(100, HitPointsConstants::ALL), 100);
    for (int32_t region : {HitPointsConstants::REGIONS, -2, INT_MIN, INT_MAX}) {
        EXPECT_EQ(HitPointsConstants::getRegionMaxHitPoints(100, region), 0) << region;
        EXPECT_EQ(HitPointsConstants::getWeight(region), 0.0f) << region;
        EXPECT_EQ(HitPointsConstants::getRefreshValue(region), 0) << region;
        EXPECT_EQ(HitPointsConstants::getName(region), "") << region;
        EXPECT_EQ(HitPointsConstants::getHitName(region), "") << region;
        EXPECT_EQ(HitPointsConstants::getItpName(region), "") << region;
        EXPECT_EQ(HitPointsConstants::getItpLabelsName(region), "") << region;
    }
    // Inside the table, each region has three distinct name forms.
    EXPECT_EQ(HitPointsConstants::getName(HitPointsConstants::LEFT_ARM), "Left Arm");
    EXPECT_EQ(HitPointsConstants::getHitName(HitPointsConstants::LEFT_ARM), "ARML");
    EXPECT_EQ(HitPointsConstants::getItpName(HitPointsConstants::RIGHT_LEG), "hitpointslegright");
}
