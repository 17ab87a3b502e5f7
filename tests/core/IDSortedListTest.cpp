/*
 * Tests IDSortedList, a list of shared pointers kept in ascending order of signed 64-bit getID
 * values. It covers the binary-search result convention, replacing an entry whose id is already
 * present, lookup and removal by id, indexed access with bounds exceptions, logging, copying and
 * the default element type. Listed carries a name so that a replaced entry can be told apart from
 * the one it replaced.
 */
#include "core/lists/IDSortedList.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/Capture.h"
#include "tools/Exception.h"

using quilmar::core::lists::IDSortedInterface;
using quilmar::core::lists::IDSortedList;

namespace {

struct Listed : IDSortedInterface {
    explicit Listed(int64_t id, std::string name = {}) : id(id), name(std::move(name)) {}
    int64_t getID() const override { return id; }
    int64_t id;
    std::string name;
};

std::shared_ptr<Listed> entry(int64_t id, std::string name = {}) { return std::make_shared<Listed>(id, std::move(name)); }

// Gathers ids in iteration order, which exposes the sort order.
std::vector<int64_t> ids(const IDSortedList<Listed>& list) {
    std::vector<int64_t> out;
    for (const auto& e : list) out.push_back(e->getID());
    return out;
}

}  // namespace

TEST(IDSortedListTest, BinarySearchGivesIndexOrComplementOfInsertionPoint) {
    IDSortedList<Listed> list;
    // An empty list gives -1, the complement of insertion point 0.
    EXPECT_EQ(list.binarySearch(5), -1);
    for (int64_t id : {30, 10, 20}) EXPECT_TRUE(list.add(entry(id)));
    EXPECT_EQ(ids(list), (std::vector<int64_t>{10, 20, 30}));
    struct Case {
        int64_t key;
        int32_t result;
    };
    // A missing key gives -(insertion point) - 1: 15 belongs at index 1 and gives -2, while 40
    // belongs at index 3 and gives -4.
    for (Case c : {Case{10, 0}, Case{20, 1}, Case{30, 2}, Case{5, -1}, Case{15, -2}, Case{25, -3}, Case{40, -4}}) {
        EXPECT_EQ(list.binarySearch(c.key), c.result) << c.key;
    }
}

TEST(IDSortedListTest, DuplicateIdReplacesInPlaceAndWarnsOnce) {
    testsupport::LogCapture log;
    IDSortedList<Listed> list;
    for (int64_t id : {10, 20, 30}) list.add(entry(id, "old"));
    // add returns false for an id already present, keeps the size, puts the new object at the old
    // index and logs one warning.
    EXPECT_FALSE(list.add(entry(20, "new")));
    EXPECT_EQ(list.size(), 3);
    EXPECT_EQ(list.get(1)->name, "new");
    EXPECT_EQ(log.lines(), "WARNING: IDSortedList.add: Item bereits in Liste -> update \n");
}

TEST(IDSortedListTest, IdsCompareAsSigned64BitValues) {
    IDSortedList<Listed> list;
    const int64_t lowest = std::numeric_limits<int64_t>::min();
    const int64_t highest = std::numeric_limits<int64_t>::max();
    for (int64_t id : {int64_t{3}, int64_t{-5}, highest, lowest, int64_t{0x100000000}, int64_t{0xFFFFFFFF}}) {
        list.add(entry(id));
    }
    // 0xFFFFFFFF sorts below 0x100000000 and the int64 minimum sorts first, so ids are compared as
    // full signed 64-bit values, not as their low 32 bits or as unsigned values.
    EXPECT_EQ(ids(list), (std::vector<int64_t>{lowest, -5, 3, 0xFFFFFFFF, 0x100000000, highest}));
}

TEST(IDSortedListTest, LookupRemovalAndMissingIds) {
    testsupport::LogCapture log;
    IDSortedList<Listed> list;
    auto a = entry(1), b = entry(2);
    list.add(a);
    list.add(b);
    EXPECT_EQ(list.getByID(2), b);
    EXPECT_TRUE(list.contains(1));
    EXPECT_TRUE(list.contains(Listed(2)));
    EXPECT_FALSE(list.contains(3));
    // contains logs nothing, even when it fails. Only the failed getByID below writes a warning.
    EXPECT_EQ(log.lines(), "");

    EXPECT_EQ(list.getByID(7), nullptr);
    EXPECT_EQ(log.lines(), "WARNING: item nicht in liste \n");

    // remove goes by id, whichever object is passed.
    EXPECT_TRUE(list.remove(Listed(1)));
    EXPECT_FALSE(list.remove(Listed(1)));
    EXPECT_EQ(ids(list), (std::vector<int64_t>{2}));
    // A null entry is refused and not counted.
    EXPECT_FALSE(list.add(nullptr));
    EXPECT_EQ(list.size(), 1);
}

TEST(IDSortedListTest, ArrayOperationsAndDump) {
    testsupport::LogCapture log;
    IDSortedList<Listed> list;
    for (int64_t id : {9, -4}) list.add(entry(id));
    list.dumpList();
    EXPECT_EQ(log.lines(), "INFO: element 0 -4\nINFO: element 1 9\n");

    // Indices are checked on both sides; 2 is one past the end here.
    EXPECT_THROW(list.get(2), zun::tools::IndexOutOfBoundsException);
    EXPECT_THROW(list.removeElementAt(-1), zun::tools::IndexOutOfBoundsException);
    EXPECT_EQ(list.removeElementAt(0)->getID(), -4);
    EXPECT_EQ(list.elementAt(0)->getID(), 9);

    // The copy keeps its entry after the source is cleared.
    IDSortedList<Listed> copy = list;
    list.clear();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(copy.size(), 1);

    // The plain list holds any IDSortedInterface.
    IDSortedList<> plain;
    plain.add(entry(4));
    EXPECT_EQ(plain.getByID(4)->getID(), 4);
}
