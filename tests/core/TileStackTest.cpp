#include "core/TileStack.h"

#include <gtest/gtest.h>

#include "doubles/WorldDoubles.h"
#include "support/Capture.h"
#include "tools/Exception.h"

using namespace testdoubles;

namespace {

std::shared_ptr<TestItem> itemAt(int64_t id, int32_t y, int32_t height) {
    auto item = std::make_shared<TestItem>(id);
    item->y = y;
    item->height = height;
    return item;
}

// A column of floors with bottoms 0, 50 and 100 and average heights 50, 50, 30.
struct ThreeFloors {
    ThreeFloors() {
        for (auto& e : elements) column.add(e);
    }
    std::shared_ptr<TestCollisionData> elements[3] = {floorAt(0, 50), floorAt(50, 60, 50), floorAt(100, 30)};
    TileStack column;
};

}  // namespace

TEST(TileStackTest, WorkedColumnExample) {
    ThreeFloors f;
    EXPECT_EQ(f.column.getColData(60), f.elements[1]);
    EXPECT_EQ(f.column.getColData(75), f.elements[1]);  // ties with 100, the first wins

    auto object = itemAt(7, 100, 40);
    EXPECT_EQ(f.column.getColDataBeneath(*object), f.elements[1]);  // its top 100 equals the height
    EXPECT_EQ(f.column.getColDataAbove(*object), nullptr);          // nothing starts at or above 140
}

TEST(TileStackTest, ColumnQueryTable) {
    // e0 floor 0..50, e1 floor 50 (surface 100, full 110), e2 object at 100 (height 30),
    // e3 floor 100..130, e4 object at 200 (height 10).
    auto e0 = floorAt(0, 50), e1 = floorAt(50, 60, 50), e3 = floorAt(100, 30);
    auto e2 = itemAt(1, 100, 30), e4 = itemAt(2, 200, 10);
    TileStack column;
    for (std::shared_ptr<CollisionDataInterface> e : std::initializer_list<std::shared_ptr<CollisionDataInterface>>{
             e0, e1, e2, e3, e4})
        column.add(e);
    using Element = TileStack::Element;
    struct Case {
        const char* query;
        int32_t y;
        Element expected;
    };
    Case cases[] = {
        {"colData", 60, e1},     {"colData", 75, e1},     {"colData", 100, e2},     {"colData", -10, e0},
        {"colData", 1000, e4},   {"itemAbove", 0, e2},    {"itemAbove", 101, e4},   {"itemAbove", 201, nullptr},
        {"tileAbove", 0, e0},    {"tileAbove", 51, e3},   {"tileAbove", 101, nullptr}, {"tileBeneath", 100, e1},
        {"tileBeneath", 129, e1}, {"tileBeneath", 130, e3}, {"tileBeneath", 500, e3}, {"tileBeneath", 40, nullptr},
    };
    for (const Case& c : cases) {
        std::string q = c.query;
        Element got = q == "colData"     ? column.getColData(c.y)
                      : q == "itemAbove" ? column.getItemAbove(c.y)
                      : q == "tileAbove" ? column.getTileAbove(c.y)
                                         : column.getTileBeneath(c.y);
        EXPECT_EQ(got, c.expected) << c.query << "(" << c.y << ")";
    }

    struct ObjectCase {
        int32_t y, height;
        Element beneath, above;
    };
    ObjectCase objects[] = {
        {100, 40, e1, e4},        // stands on e1's surface; e4 is the next thing above 140
        {135, 5, e2, e4},         // e2 and e3 both surface at 130: the first wins
        {-5, 5, nullptr, e0},     // nothing below; e0 starts exactly at its top
        {300, 10, e4, nullptr},  // e4's top 210 is the nearest below
    };
    for (const ObjectCase& c : objects) {
        auto probe = itemAt(99, c.y, c.height);
        EXPECT_EQ(column.getColDataBeneath(*probe), c.beneath) << c.y;
        EXPECT_EQ(column.getColDataAbove(*probe), c.above) << c.y;
    }
    EXPECT_EQ(column.peek(), e4);
    EXPECT_EQ(column.min(), e0);
}

TEST(TileStackTest, BeneathAndAboveNeverAnswerTheObjectItself) {
    // A flat object lying in the column: its own top equals its height and its
    // own bottom equals its top.
    auto floor = floorAt(0, 20);
    auto flat = itemAt(5, 20, 0);
    TileStack column;
    column.add(flat);
    column.add(floor);
    EXPECT_EQ(column.getColDataBeneath(*flat), floor);
    EXPECT_EQ(column.getColDataAbove(*flat), nullptr);

    // Another object with the same id is not the object itself.
    auto twin = itemAt(5, 20, 0);
    EXPECT_EQ(column.getColDataBeneath(*twin), flat);
    EXPECT_EQ(column.getColDataAbove(*twin), flat);
}

TEST(TileStackTest, TiesKeepTheFirstElement) {
    auto a = floorAt(10, 5), b = floorAt(10, 5), c = floorAt(-3, 5), d = floorAt(-3, 5);
    TileStack column;
    for (auto& e : {a, b, c, d}) column.add(e);
    EXPECT_EQ(column.peek(), a);
    EXPECT_EQ(column.min(), c);
    EXPECT_EQ(column.getColData(10), a);
    EXPECT_EQ(column.getTileBeneath(15), a);
}

TEST(TileStackTest, EmptyColumnAnswersNothing) {
    TileStack column;
    auto probe = itemAt(1, 0, 10);
    EXPECT_EQ(column.size(), 0);
    EXPECT_EQ(column.getCapacity(), 0);
    EXPECT_EQ(column.getColData(0), nullptr);
    EXPECT_EQ(column.getColDataBeneath(*probe), nullptr);
    EXPECT_EQ(column.getColDataAbove(*probe), nullptr);
    EXPECT_EQ(column.getItemAbove(0), nullptr);
    EXPECT_EQ(column.getTileAbove(0), nullptr);
    EXPECT_EQ(column.getTileBeneath(0), nullptr);
    EXPECT_EQ(column.peek(), nullptr);
    EXPECT_EQ(column.min(), nullptr);
    EXPECT_EQ(column.getItemIndex(*probe), -1);
    EXPECT_EQ(column.toString(), "");
}

TEST(TileStackTest, GrowsInStepsOfFiveAndLogsTheOldCapacity) {
    testsupport::LogCapture log;
    TileStack column;
    for (int i = 0; i < 5; ++i) column.add(floorAt(i, 1));
    EXPECT_EQ(column.getCapacity(), 5);
    EXPECT_EQ(log.lines(), "");  // 0 -> 5 logs nothing
    column.add(floorAt(5, 1));
    EXPECT_EQ(log.lines(), "INFO: quilmar.core.TileStack.oldCapacity: 5\n");
    for (int i = 6; i < 11; ++i) column.add(floorAt(i, 1));
    EXPECT_EQ(log.lines(), "INFO: quilmar.core.TileStack.oldCapacity: 5\nINFO: quilmar.core.TileStack.oldCapacity: 10\n");
    EXPECT_EQ(column.size(), 11);
    EXPECT_EQ(column.getCapacity(), 15);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(column.elementAt(i)->getY(), i);  // kept in order

    // Removal never shrinks the array.
    column.removeElementAt(0);
    EXPECT_EQ(column.getCapacity(), 15);
}

// A batch grows the array once, to the next multiple of five that holds it,
// with one growth line; nulls are left out and the order is kept.
TEST(TileStackTest, AddAllGrowsOnceForTheWholeBatch) {
    testsupport::LogCapture log;
    TileStack column;
    column.add(floorAt(0, 1));
    std::vector<TileStack::Element> batch;
    for (int i = 1; i <= 12; ++i) batch.push_back(i == 6 ? nullptr : floorAt(i, 1));
    column.addAll(batch);
    EXPECT_EQ(log.lines(), "INFO: quilmar.core.TileStack.oldCapacity: 5\n");
    EXPECT_EQ(column.size(), 12);
    EXPECT_EQ(column.getCapacity(), 15);
    const int expected[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(column.elementAt(i)->getY(), expected[i]) << i;
    column.addAll({floorAt(13, 1), floorAt(14, 1), floorAt(15, 1)});  // fits: no growth
    EXPECT_EQ(column.getCapacity(), 15);
    EXPECT_EQ(column.size(), 15);
    EXPECT_EQ(log.lines(), "INFO: quilmar.core.TileStack.oldCapacity: 5\n");
}

TEST(TileStackTest, RemovalByIdentityAndIndex) {
    auto a = itemAt(1, 0, 10), c = itemAt(2, 10, 10);
    auto b = floorAt(0, 10);
    auto sameIdAsA = itemAt(1, 0, 10);
    TileStack column;
    column.add(a);
    column.add(b);
    column.add(c);

    // getItemIndex goes by id; remove by identity.
    EXPECT_EQ(column.getItemIndex(*sameIdAsA), 0);
    EXPECT_EQ(column.getItemIndex(*c), 2);
    column.remove(*sameIdAsA);
    EXPECT_EQ(column.size(), 3);
    column.remove(*b);
    EXPECT_EQ(column.size(), 2);
    EXPECT_EQ(column.elementAt(1), c);
    column.removeElementAt(0);
    EXPECT_EQ(column.size(), 1);
    EXPECT_EQ(column.elementAt(0), c);
    EXPECT_EQ(column.getItemIndex(*a), -1);

    EXPECT_THROW(column.elementAt(1), zun::tools::IndexOutOfBoundsException);
    EXPECT_THROW(column.removeElementAt(-1), zun::tools::IndexOutOfBoundsException);
    column.add(nullptr);
    EXPECT_EQ(column.size(), 1);
    EXPECT_EQ(column.toString(), "10/10/10 item\n");
}

TEST(TileStackTest, HeightsNearTheLimitsDoNotWrap) {
    auto low = floorAt(std::numeric_limits<int32_t>::min() + 1, 0);
    auto high = floorAt(std::numeric_limits<int32_t>::max() - 1, 0);
    TileStack column;
    column.add(low);
    column.add(high);
    // From the top, the low element is more than 2^31 away: nothing qualifies.
    EXPECT_EQ(column.getColData(std::numeric_limits<int32_t>::max()), high);
    EXPECT_EQ(column.getTileBeneath(std::numeric_limits<int32_t>::max() - 10), nullptr);
    EXPECT_EQ(column.getTileAbove(std::numeric_limits<int32_t>::min()), low);
}
