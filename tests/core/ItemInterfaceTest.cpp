/*
 * Exercises the item, container, player and map-column interfaces through the test doubles,
 * checking the rules the engine's world objects share. A root owner is found by walking owner
 * links to the outermost holder, and a looping chain ends with one warning after 256 steps. One
 * double can be seen through several interfaces, with casts and itemOf leading from one view to
 * another. Map columns stack static elements and items, and weights, item counts, visibility, slot
 * blocking, skill checks and the flavour counter are checked with worked numbers.
 */
#include "core/interfaces/ItemInterface.h"

#include <gtest/gtest.h>

#include "doubles/StillMapEntry.h"
#include "doubles/WorldDoubles.h"
#include "support/Capture.h"

using namespace testdoubles;

namespace {

// Shaped like the engine's world object: a map entry that is also an item and a
// collision element. Operations the three bases share are defined once.
class DrawnItem : public StillMapEntry, public TestItem {
public:
    using TestItem::TestItem;

    // StillMapEntry and TestItem both declare getY and getDepth; routing both to TestItem's fields
    // gives one answer whichever base the object is seen through, which the entry, item and
    // element checks below rely on.
    int32_t getY() const override { return TestItem::getY(); }
    int32_t getDepth() const override { return TestItem::getDepth(); }
    bool isItem() const override { return true; }
    // The map entry's u and v are the item's x and z, so its place as an entry is the item's own.
    float getU() const override { return static_cast<float>(x); }
    float getV() const override { return static_cast<float>(z); }
    int32_t getShadowDepth() const override { return 1; }
    bool isTile() const override { return false; }
    int32_t compareTo(const MapEntryCore&) const override { return 0; }
};

}  // namespace

// The direct owner is the innermost holder, and the root owner is the top of the chain: coin to
// bag to player. The player, held by nothing, answers nullptr.
TEST(ItemInterfaceTest, RootOwnerIsTheOutermostHolder) {
    auto player = std::make_shared<TestPlayer>();
    auto bag = std::make_shared<TestContainer>(2, 20, 10);
    auto coin = std::make_shared<TestItem>(3, 30);
    equip(*player, BAG_SLOT, bag);
    putInto(*bag, 4, coin);

    EXPECT_EQ(coin->getOwner(), bag.get());
    EXPECT_EQ(coin->getRootOwner(), player.get());
    EXPECT_EQ(bag->getRootOwner(), player.get());
    EXPECT_EQ(player->getRootOwner(), nullptr);
    EXPECT_EQ(player->getBag(), bag);
    EXPECT_EQ(coin->getSlotIndex(), 4);

    TestMap map(0, 8, 8);
    placeOnMap(coin, map, 1, 1, 0);
    EXPECT_EQ(coin->getRootOwner(), nullptr);  // lying on a map
}

// held points to a, and a and b point at each other, so the walk never reaches an owner-less
// object; either of the two may come back, and the log must hold exactly one warning.
TEST(ItemInterfaceTest, LoopingOwnerChainStopsWithAWarning) {
    testsupport::LogCapture log;
    TestContainer a(1, 1, 1), b(2, 1, 1);
    TestItem held(3, 1);
    held.owner = &a;
    a.owner = &b;
    b.owner = &a;
    ItemInterface* root = held.getRootOwner();
    EXPECT_TRUE(root == &a || root == &b);
    EXPECT_EQ(log.lines(), "WARNING: ItemInterface.getRootOwner: owner chain of item 3 does not end after 256 steps\n");

    // A self-owning object is a loop too.
    TestItem self(4, 1);
    // A chain that loops at once: the object comes back as its own root.
    self.owner = &self;
    EXPECT_EQ(self.getRootOwner(), &self);
}

TEST(ItemInterfaceTest, OneObjectServesEveryInterfaceItImplements) {
    auto depot = std::make_shared<TestDepot>(10, 1, 4, 5);
    depot->y = 30;
    std::shared_ptr<ItemInterface> asItem = depot;
    std::shared_ptr<ContainerInterface> asContainer = depot;
    std::shared_ptr<DepotInterface> asDepot = depot;
    std::shared_ptr<CollisionDataInterface> asElement = depot;
    EXPECT_EQ(asItem->getY(), 30);
    EXPECT_EQ(asElement->getY(), 30);
    EXPECT_EQ(asDepot->getY(), 30);
    EXPECT_TRUE(asDepot->isDepot());
    EXPECT_EQ(asDepot->getNumberOfMaxItems(), 5);

    // The rules reach a holder's further interfaces from an ItemInterface.
    EXPECT_EQ(dynamic_cast<ContainerInterface*>(asItem.get()), asContainer.get());
    EXPECT_EQ(dynamic_cast<DepotInterface*>(asContainer.get()), asDepot.get());
    // itemOf turns a collision element back into the item behind it; a plain floor element has no
    // item and yields nullptr.
    EXPECT_EQ(CollisionDataInterface::itemOf(*asElement), asItem.get());
    EXPECT_EQ(CollisionDataInterface::itemOf(*floorAt(0, 1)), nullptr);

    DrawnItem drawn(11, 2);
    drawn.y = 7;
    // The second footprint value is the depth read back below as 3; the first is the width, as the
    // two-column box further down shows.
    drawn.setFootprint(2, 3);
    const MapEntryCore& entry = drawn;
    const ItemInterface& item = drawn;
    const CollisionDataInterface& element = drawn;
    EXPECT_EQ(entry.getY(), 7);
    EXPECT_EQ(item.getY(), 7);
    EXPECT_EQ(element.getY(), 7);
    EXPECT_EQ(entry.getDepth(), 3);
    EXPECT_EQ(item.getDepth(), 3);
    EXPECT_TRUE(entry.isItem());
    EXPECT_TRUE(element.isItem());
}

TEST(ItemInterfaceTest, PlayerReachWithoutRangeAsksForRangeZero) {
    TestPlayer player;
    std::vector<int32_t> asked;
    // The hook records each range it is asked with and allows only positive ones, so the call
    // without a range fails and shows that 0 was passed.
    player.reach = [&](const ItemInterface&, int32_t range) {
        asked.push_back(range);
        return range > 0;
    };
    TestItem item;
    const PlayerInterface& p = player;
    EXPECT_FALSE(p.isReachable(item));
    EXPECT_TRUE(p.isReachable(item, 2));
    EXPECT_EQ(asked, (std::vector<int32_t>{0, 2}));
}

TEST(ItemInterfaceTest, ColumnsHoldObjectsAndStaticElementsAlike) {
    TestMap map(0, 4, 4);
    map.addElement(1, 1, floorAt(0, 20));
    auto box = std::make_shared<TestItem>(5, 1);
    box->setFootprint(2, 1);
    placeOnMap(box, map, 1, 1, 20);
    placeOnMap(box, map, 1, 1, 20);  // placing again replaces the older element
    auto column = map.getFloors(1, 1);
    // Index 0 is the floor added first and index 1 the box at the same height, so
    // getColDataBeneath of the box finds the floor.
    ASSERT_EQ(column->size(), 2);
    EXPECT_FALSE(column->elementAt(0)->isItem());
    EXPECT_TRUE(column->elementAt(1)->isItem());
    EXPECT_EQ(map.getFloors(2, 1)->getItemIndex(*box), 0);  // the footprint's second column
    EXPECT_EQ(column->getColDataBeneath(*box), column->elementAt(0));
    EXPECT_EQ(box->getFlavour(3), -5);

    // Removal clears every column the footprint covered, not only the one the box was placed at.
    removeFromMap(box, map);
    EXPECT_EQ(column->size(), 1);
    EXPECT_EQ(map.getFloors(2, 1)->size(), 0);
}

TEST(ItemInterfaceTest, DoublesFollowTheWorldObjectRules) {
    TestItem a(1, 1), b(2, 1);
    a.x = 0, a.z = 0;
    b.x = 20, b.z = 0;
    // Visibility holds up to a distance of 20 along x and fails at 21.
    EXPECT_TRUE(a.isVisible(b));
    b.x = 21;
    EXPECT_FALSE(a.isVisible(b));

    auto player = std::make_shared<TestPlayer>();
    auto bag = std::make_shared<TestContainer>(2, 20, 3);
    auto pouch = std::make_shared<TestContainer>(3, 21, 3);
    auto gold = std::make_shared<TestItem>(4, 30);
    gold->typeWeight = 2;
    gold->menge = 5;
    equip(*player, BAG_SLOT, bag);
    putInto(*bag, 0, pouch);
    putInto(*pouch, 0, gold);
    // An item weighs typeWeight times menge, 2 × 5 = 10; the bag adds its own 1 and the pouch's 1,
    // and the player's carriage weight is the bag's 12.
    EXPECT_EQ(gold->getWeight(), 10);
    EXPECT_EQ(bag->getWeight(), 1 + 1 + 10);
    EXPECT_EQ(player->getCarriageWeight(), 12);
    EXPECT_EQ(bag->getNumberOfItems(), 2);  // the pouch counts 1 plus its own item
    EXPECT_TRUE(player->isPlayer());
    player->npc = true;
    EXPECT_FALSE(player->isPlayer());

    // The sword in slot 3 also claims slot 4 through secondSlots, so slot 4 is not free for the
    // shield while slot 5 is.
    auto sword = std::make_shared<TestWeapon>(5, 40);
    sword->secondSlots = std::vector<int8_t>{4};
    equip(*player, 3, sword);
    TestItem shield(6, 41);
    EXPECT_FALSE(player->isFree(4, shield));  // blocked by the two-handed weapon
    EXPECT_TRUE(player->isFree(5, shield));

    // The shield needs skill type 7 at level 3; the check fails until the player has a skill of
    // that type at that level.
    shield.skillType = 7;
    shield.minimumSkill = 3;
    EXPECT_FALSE(player->checkMinimumSkill(shield));
    player->skills.add(std::make_shared<TestSkill>(7, 3));
    EXPECT_TRUE(player->checkMinimumSkill(shield));
}

// The counter is read shifted right by the given amount; increasing it at int32 max leaves it at
// max instead of wrapping.
TEST(ItemInterfaceTest, StaticElementFlavourCounter) {
    TestCollisionData e(0, 10, 10);
    e.setFlavour(64);
    e.increaseFlavour();
    EXPECT_EQ(e.getFlavour(2), 16);  // 65 >> 2
    EXPECT_EQ(e.getFlavour(2), 16);  // no time passed
    e.setFlavour(std::numeric_limits<int32_t>::max());
    e.increaseFlavour();
    EXPECT_EQ(e.flavour, std::numeric_limits<int32_t>::max());
}
