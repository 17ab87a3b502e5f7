#include "core/quests/ItemCondition.h"

#include <gtest/gtest.h>

#include "core/quests/Present.h"
#include "doubles/WorldDoubles.h"
#include "support/Capture.h"

using quilmar::core::quests::ItemCondition;
using quilmar::core::quests::Present;
using testdoubles::TestContainer;
using testdoubles::TestItem;
using testdoubles::TestPlayer;

namespace {

constexpr int16_t STONE = 7;

std::shared_ptr<TestItem> stones(int64_t id, int16_t menge) {
    auto item = std::make_shared<TestItem>(id, STONE);
    item->menge = menge;
    return item;
}

std::shared_ptr<TestContainer> pouchWith(int64_t id, std::shared_ptr<TestItem> content) {
    auto pouch = std::make_shared<TestContainer>(id, 200, 2);
    testdoubles::putInto(*pouch, 0, content);
    return pouch;
}

class ItemConditionTest : public ::testing::Test {
protected:
    ItemConditionTest() { testdoubles::equip(player, testdoubles::BAG_SLOT, bag); }

    testsupport::LogCapture log;
    TestPlayer player;
    std::shared_ptr<TestContainer> bag = std::make_shared<TestContainer>(1, 100, 4);
};

TEST_F(ItemConditionTest, BagThenEachPouchFromTheBagsCount) {
    ItemCondition five(1, "Bring five", true, STONE, 5);
    testdoubles::putInto(*bag, 0, stones(10, 3));
    EXPECT_FALSE(five.isFulfilled(player));
    EXPECT_TRUE(log.contains("check ItemCondition for type = 7"));

    // 3 in the bag and 2 in a pouch.
    testdoubles::putInto(*bag, 1, pouchWith(20, stones(21, 2)));
    EXPECT_TRUE(five.isFulfilled(player));

    // 3 in the bag and 1 in each of two pouches: each pouch starts from 3.
    testdoubles::putInto(*bag, 1, pouchWith(20, stones(21, 1)));
    testdoubles::putInto(*bag, 2, pouchWith(30, stones(31, 1)));
    EXPECT_FALSE(five.isFulfilled(player));

    // A pouch inside a pouch continues from the outer pouch's count: 3 + 1 + 1.
    auto outer = pouchWith(20, stones(21, 1));
    testdoubles::putInto(*outer, 1, pouchWith(40, stones(41, 1)));
    testdoubles::putInto(*bag, 1, outer);
    EXPECT_TRUE(five.isFulfilled(player));

    // Other types do not count; no bag is never enough.
    EXPECT_FALSE(ItemCondition(2, "d", true, STONE + 1, 1).isFulfilled(player));
    EXPECT_TRUE(ItemCondition(2, "d", true, STONE, 3).checkBag(bag, 0));
    EXPECT_TRUE(ItemCondition(2, "d", true, STONE, 10).checkBag(bag, 5));
    player.slots[testdoubles::BAG_SLOT] = nullptr;
    EXPECT_FALSE(five.isFulfilled(player));
}

// A pouch that holds itself in two slots, beside one stone: the pouch is
// searched once, so its stone counts once and the search ends.
TEST_F(ItemConditionTest, APouchHoldingItselfIsSearchedOnce) {
    auto pouch = std::make_shared<TestContainer>(50, 200, 3);
    testdoubles::putInto(*bag, 0, pouch);
    pouch->slots[0] = pouch;
    pouch->slots[1] = pouch;
    testdoubles::putInto(*pouch, 2, stones(51, 1));

    const struct {
        int16_t menge;
        bool fulfilled;
    } cases[] = {{1, true}, {5, false}, {300, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(ItemCondition(1, "d", true, STONE, c.menge).isFulfilled(player), c.fulfilled) << c.menge;
    }
    EXPECT_TRUE(log.contains("WARNING: ItemCondition: container 50 met twice"));
    pouch->slots.assign(3, nullptr);  // break the ownership loop
}

TEST_F(ItemConditionTest, PresentTakesFromTheBagThenFromPouches) {
    Present present(3, "Hand over five", STONE, 5);
    EXPECT_FALSE(present.doDisplay());
    auto inBag = stones(10, 3);
    auto inPouch = stones(21, 4);
    testdoubles::putInto(*bag, 0, inBag);
    testdoubles::putInto(*bag, 1, pouchWith(20, inPouch));

    present.giveIt(player);
    EXPECT_TRUE(inBag->removed);
    EXPECT_FALSE(inPouch->removed);
    EXPECT_EQ(inPouch->menge, 2);
    EXPECT_EQ(inPouch->mengeAnnouncements, 1);

    // Not enough left (the removed stack still sits in the double's slot, 3 + 2 < 10): nothing is taken.
    Present(4, "ten", STONE, 10).giveIt(player);
    EXPECT_EQ(inPouch->menge, 2);
    EXPECT_EQ(inPouch->mengeAnnouncements, 1);
}

TEST_F(ItemConditionTest, PresentTakesFromAPouchHoldingItselfOnce) {
    auto pouch = std::make_shared<TestContainer>(50, 200, 4);
    testdoubles::putInto(*bag, 0, pouch);
    pouch->slots[0] = pouch;
    pouch->slots[1] = pouch;
    auto inPouch = stones(51, 3);
    testdoubles::putInto(*pouch, 2, inPouch);
    auto inInner = stones(61, 2);
    testdoubles::putInto(*pouch, 3, pouchWith(60, inInner));

    Present(3, "Hand over five", STONE, 5).giveIt(player);
    EXPECT_TRUE(inPouch->removed);
    EXPECT_EQ(inPouch->menge, 3);
    EXPECT_EQ(inPouch->mengeAnnouncements, 0);
    EXPECT_TRUE(inInner->removed);
    EXPECT_TRUE(log.contains("WARNING: Present: container 50 met twice"));
    pouch->slots.assign(4, nullptr);  // break the ownership loop
}

}  // namespace
