/*
 * Checks SortedShortArray's sorted insertion, its duplicate warning, the negative result
 * binarySearch gives for a miss, and the raw insert and remove calls, which check only the index
 * bounds.
 */
#include "core/lists/SortedShortArray.h"

#include <gtest/gtest.h>

#include "support/Capture.h"
#include "tools/Exception.h"

using quilmar::core::lists::SortedShortArray;

TEST(SortedShortArrayTest, AddKeepsOrderAndPackedLength) {
    SortedShortArray a(77);
    EXPECT_EQ(a.getID(), 77);
    // On an empty array, 4 would go at index 0, which gives -(0) - 1 = -1.
    EXPECT_EQ(a.binarySearch(4), -1);
    for (int16_t v : {3, 1, 2}) a.add(v);
    EXPECT_EQ(a.values(), (std::vector<int16_t>{1, 2, 3}));
    EXPECT_EQ(a.values().size(), 3u);
    EXPECT_EQ(a.size(), 3);
    EXPECT_EQ(a.get(2), 3);
    EXPECT_TRUE(a.contains(2));
    EXPECT_FALSE(a.contains(4));
    // After 1, 2 and 3, the value 4 would go at index 3, which gives -4.
    EXPECT_EQ(a.binarySearch(4), -4);
    a.add(-32768);
    EXPECT_EQ(a.get(0), -32768);
}

TEST(SortedShortArrayTest, DuplicateIsRefusedWithOneWarning) {
    testsupport::LogCapture log;
    SortedShortArray a(1);
    a.add(7);
    EXPECT_EQ(log.lines(), "");
    a.add(7);
    EXPECT_EQ(a.values(), (std::vector<int16_t>{7}));
    EXPECT_EQ(log.lines(), "WARNING: Short, 7, bereits vorhanden.\n");
}

TEST(SortedShortArrayTest, RawInsertAndRemoveCheckOnlyTheIndex) {
    SortedShortArray a(1);
    a.insertModelEntryAt(0, 9);
    a.insertModelEntryAt(1, 4);  // the order is the caller's business
    EXPECT_EQ(a.values(), (std::vector<int16_t>{9, 4}));
    a.removeAt(0);
    EXPECT_EQ(a.values(), (std::vector<int16_t>{4}));
    // Inserting at an index equal to the size is allowed, as the insert at 1 above shows; index 3
    // is past a size of 1, so it throws.
    EXPECT_THROW(a.insertModelEntryAt(3, 1), zun::tools::IndexOutOfBoundsException);
    EXPECT_THROW(a.removeAt(1), zun::tools::IndexOutOfBoundsException);
    EXPECT_THROW(a.get(-1), zun::tools::IndexOutOfBoundsException);
    // None of the failed calls changed the contents.
    EXPECT_EQ(a.values(), (std::vector<int16_t>{4}));
}
