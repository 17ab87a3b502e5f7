/*
 * Checks TypeSortedList, which keeps shared elements ordered by their signed 16-bit type and finds
 * them by binary search. Adding an element whose type is already present replaces the old element
 * and logs a warning naming the list's class. Typed is the minimal element, and SkillList only
 * overrides the class name used in that warning.
 */
#include "core/lists/TypeSortedList.h"

#include <gtest/gtest.h>

#include "support/Capture.h"

using quilmar::core::lists::TypeSortedInterface;
using quilmar::core::lists::TypeSortedList;

namespace {

// Carries a tag beside the type so that a replacement can be told apart from the element it
// replaced.
struct Typed : TypeSortedInterface {
    explicit Typed(int16_t type, int tag = 0) : type(type), tag(tag) {}
    int16_t getType() const override { return type; }
    int16_t type;
    int tag;
};

std::shared_ptr<Typed> typed(int16_t type, int tag = 0) { return std::make_shared<Typed>(type, tag); }

struct SkillList : TypeSortedList<Typed> {
    std::string getClassName() const override { return "quilmar.client.SkillList"; }
};

}  // namespace

TEST(TypeSortedListTest, KeepsTypesAscendingAsSigned16BitValues) {
    TypeSortedList<Typed> list;
    // A miss returns -(insertion point) - 1. On the empty list 1 would go at 0, giving -1; later 8
    // would go at index 3, giving -4, and -32767 at index 1, giving -2.
    EXPECT_EQ(list.binarySearch(1), -1);
    for (int16_t t : {300, -2, 7, -32768, 32767}) EXPECT_TRUE(list.add(typed(t)));
    std::vector<int16_t> order;
    for (const auto& e : list) order.push_back(e->getType());
    EXPECT_EQ(order, (std::vector<int16_t>{-32768, -2, 7, 300, 32767}));
    EXPECT_EQ(list.binarySearch(7), 2);
    EXPECT_EQ(list.binarySearch(8), -4);
    EXPECT_EQ(list.binarySearch(-32767), -2);
}

TEST(TypeSortedListTest, DuplicateTypeReplacesAndWarnsWithTheClassName) {
    testsupport::LogCapture log;
    TypeSortedList<Typed> list;
    list.add(typed(5, 1));
    list.add(typed(9, 1));
    EXPECT_FALSE(list.add(typed(5, 2)));
    EXPECT_EQ(list.size(), 2);
    EXPECT_EQ(list.getByType(5)->tag, 2);
    EXPECT_EQ(log.lines(), "WARNING: quilmar.core.lists.TypeSortedList.add: Type bereits in Liste -> update: 5\n");

    SkillList skills;
    skills.add(typed(-3));
    skills.add(typed(-3));
    EXPECT_TRUE(log.contains("quilmar.client.SkillList.add: Type bereits in Liste -> update: -3"));
}

TEST(TypeSortedListTest, LookupAndRemovalByType) {
    testsupport::LogCapture log;
    TypeSortedList<Typed> list;
    list.add(typed(1));
    list.add(typed(2));
    EXPECT_EQ(list.getByType(3), nullptr);  // silently
    EXPECT_EQ(log.lines(), "");
    EXPECT_TRUE(list.contains(Typed(2)));
    // Matching is by type only, so Typed(2, 99) removes the element added as typed(2).
    EXPECT_TRUE(list.remove(Typed(2, 99)));
    EXPECT_FALSE(list.contains(Typed(2)));
    EXPECT_FALSE(list.remove(Typed(2)));
    EXPECT_EQ(list.removeElementAt(0)->getType(), 1);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_THROW(list.get(0), zun::tools::IndexOutOfBoundsException);
}
