/*
 * Checks that SortedIntArray keeps its values sorted, refuses a duplicate with one warning,
 * reports misses from binary search and empties on clear.
 */
#include "core/lists/SortedIntArray.h"

#include <gtest/gtest.h>

#include "support/Capture.h"

using quilmar::core::lists::SortedIntArray;

TEST(SortedIntArrayTest, SortsWarnsAndClears) {
    testsupport::LogCapture log;
    SortedIntArray a(-9);
    for (int32_t v : {100000, -7, 42, 42}) a.add(v);
    EXPECT_EQ(a.getArray(), (std::vector<int32_t>{-7, 42, 100000}));
    EXPECT_EQ(log.lines(), "WARNING: Int, 42, bereits vorhanden.\n");
    // A miss returns minus the insertion point minus one: 50 belongs at index 2, so the result is
    // -3.
    EXPECT_EQ(a.binarySearch(50), -3);
    EXPECT_EQ(a.getID(), -9);
    a.clear();
    EXPECT_EQ(a.size(), 0);
    EXPECT_FALSE(a.contains(42));
}
