/*
 * Tests Group's spawn-point parser, which turns ';'-separated entries of four ','-separated
 * numbers into MapCoords4D values, along with the text form, type-only equality and the
 * spawn-point accessors. Errors come in two kinds: an entry with too few fields throws
 * IllegalArgumentException, and a field that is not a valid number in range throws
 * NumberFormatException.
 */
#include "core/util/Group.h"

#include <gtest/gtest.h>

#include "tools/Exception.h"

using quilmar::core::util::Group;
using quilmar::core::util::MapCoords4D;

namespace {

// w, x and z are int16 and y is int32, matching the range errors tested below.
void expectPoint(const MapCoords4D& p, int16_t w, int16_t x, int32_t y, int16_t z) {
    EXPECT_EQ(p.w, w);
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
    EXPECT_EQ(p.z, z);
}

TEST(GroupTest, ParseSpawnPoints) {
    auto points = Group::parseSpawnPoints("1,10,0,20;1,11,5,21");
    ASSERT_TRUE(points);
    ASSERT_EQ(points->size(), 2u);
    expectPoint((*points)[0], 1, 10, 0, 20);
    expectPoint((*points)[1], 1, 11, 5, 21);

    // Blanks around fields, doubled separators, further fields and a trailing ";".
    auto loose = Group::parseSpawnPoints(" -1 , 2,,-70000 , 3 , 99 ;; 4,5,6,7; ");
    ASSERT_TRUE(loose);
    ASSERT_EQ(loose->size(), 2u);
    // Empty fields are skipped before counting, so "2,,-70000" gives x 2 and y -70000, and the
    // fifth value 99 is ignored.
    expectPoint((*loose)[0], -1, 2, -70000, 3);
    expectPoint((*loose)[1], 4, 5, 6, 7);

    // Text with no point in it yields an empty result, not an exception.
    EXPECT_FALSE(Group::parseSpawnPoints(""));
    EXPECT_FALSE(Group::parseSpawnPoints(" ;; "));
}

TEST(GroupTest, BadSpawnPointsFail) {
    // An entry short of four fields throws even when the entries before it are valid.
    EXPECT_THROW(Group::parseSpawnPoints("1,2,3"), zun::tools::IllegalArgumentException);
    EXPECT_THROW(Group::parseSpawnPoints("1,2,3,4;5,6"), zun::tools::IllegalArgumentException);
    // 40000 exceeds int16 and 3000000000 exceeds int32. A leading plus and a blank inside a field
    // are refused, though blanks around a field are trimmed.
    for (const char* text : {"1,2,3,x", "40000,1,1,1", "1,1,3000000000,1", "1,+2,3,4", "1,2 5,3,4"}) {
        EXPECT_THROW(Group::parseSpawnPoints(text), zun::tools::NumberFormatException) << text;
    }
}

TEST(GroupTest, EqualityAndText) {
    Group camp(12, "Camp");
    // The type is zero-padded to at least four digits, and wider numbers are kept whole.
    EXPECT_EQ(camp.toString(), "0012: Camp");
    EXPECT_EQ(Group(12345, "Wide").toString(), "12345: Wide");

    Group a(3, "a"), b(3, "b"), c(4, "a");
    // equals and == compare only the type, so the names may differ. A null pointer is not equal.
    EXPECT_TRUE(a.equals(&b));
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a.equals(&c));
    EXPECT_FALSE(a.equals(nullptr));

    EXPECT_FALSE(camp.getSpawnPoints());
    camp.setSpawnPoints(Group::parseSpawnPoints("1,2,3,4"));
    ASSERT_TRUE(camp.getSpawnPoints());
    EXPECT_EQ(camp.getSpawnPoints()->size(), 1u);
    EXPECT_EQ(camp.getType(), 12);
    EXPECT_EQ(camp.getName(), "Camp");
}

}  // namespace
