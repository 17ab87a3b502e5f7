#include "tools/RateLimit.h"

#include <gtest/gtest.h>

using zun::tools::RateLimit;

// An interval begins with the first entry after the last one ended, so a quiet
// spell costs nothing; entries past the burst are counted, told once their
// interval has ended, and all of them at the end.
TEST(RateLimitTest, TheBurstOfEachIntervalPassesAndTheRestIsCounted) {
    RateLimit limit(1000, 3);
    const int64_t t = 5000;
    EXPECT_TRUE(limit.admit(t + 0));
    EXPECT_TRUE(limit.admit(t + 10));
    EXPECT_TRUE(limit.admit(t + 999));
    EXPECT_FALSE(limit.admit(t + 999));
    EXPECT_EQ(limit.takeEnded(), 0) << "the interval has not ended";
    // 1000 ms after the first entry: a new interval, the one left out is told.
    EXPECT_TRUE(limit.admit(t + 1000));
    EXPECT_EQ(limit.takeEnded(), 1);
    EXPECT_EQ(limit.takeEnded(), 0);
    // An entry of more lines passes whole or not at all, and counts as one.
    EXPECT_FALSE(limit.wouldAdmit(t + 1001, 3));
    EXPECT_FALSE(limit.admit(t + 1001, 3));
    EXPECT_TRUE(limit.admit(t + 1002, 2));
    EXPECT_FALSE(limit.admit(t + 1003));
    EXPECT_EQ(limit.takeAll(), 2);
    EXPECT_EQ(limit.takeAll(), 0);
    // Long after: the interval begins at the next entry, not on a grid.
    EXPECT_TRUE(limit.admit(t + 7777));
    EXPECT_TRUE(limit.admit(t + 7777 + 999));
    EXPECT_TRUE(limit.admit(t + 7777 + 999));
    EXPECT_FALSE(limit.admit(t + 7777 + 999));
    // A clock set back begins an interval too.
    EXPECT_TRUE(limit.admit(t));
    EXPECT_EQ(limit.takeEnded(), 1);
}

// Bytes bound an interval as lines do: an entry passes while both hold it.
TEST(RateLimitTest, BytesBoundAnIntervalAsLinesDo) {
    RateLimit limit(1000, 10, 100);
    EXPECT_TRUE(limit.admit(0, 1, 60));
    EXPECT_FALSE(limit.admit(1, 1, 41));
    EXPECT_TRUE(limit.wouldAdmit(2, 1, 40));
    EXPECT_TRUE(limit.admit(2, 1, 40));
    EXPECT_FALSE(limit.admit(3, 1, 1));
    EXPECT_TRUE(limit.admit(3, 1, 0));
    EXPECT_EQ(limit.intervalEnd(), 1000);
    // A count given back is told with the next.
    EXPECT_EQ(limit.takeAll(), 2);
    limit.giveBack(2);
    EXPECT_TRUE(limit.admit(1000, 1, 100));
    EXPECT_EQ(limit.takeEnded(), 2);
}
