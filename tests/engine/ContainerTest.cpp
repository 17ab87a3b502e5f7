/*
 * Tests for the engine's Container, Depot and LootContainer, and for core rules that read them.
 * The fixture registers six item types, and into() creates an object and places it with setPos,
 * expecting success. The tests check nested counting and weight, cycle-safe walks, isFree cases,
 * close() forgetting the objects of closed containers, the open state shared by depots, the
 * winner's delay on loot, collision codes, and ingredient checks through a player's bag. Map::now
 * is the shared clock that the loot timing reads.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/collision/CollisionInterface.h"
#include "core/util/IngredientHelper.h"
#include "engine/ItemTypeFolder.h"
#include "kestavel/Container.h"
#include "kestavel/Depot.h"
#include "kestavel/LootContainer.h"
#include "kestavel/Weapon.h"

namespace {

using quilmar::core::collision::CollisionInterface;
using zun::kestavel::Container;
using zun::kestavel::Depot;
using zun::kestavel::Item;
using zun::kestavel::ItemType;
using zun::kestavel::LootContainer;
using zun::kestavel::Map;

// Types: 1 chest (4 slots), 2 pouch (2 slots), 3 arrows (stacking, weight 2),
// 4 unique ring, 5 empty box (0 slots), 6 depot (4 slots, at most 3 objects).
class ContainerTest : public testsupport::ItemTypeFolder {
protected:
    ContainerTest() {
        itemType(1, "Container", "maxSlots = 4\n");
        itemType(2, "Container", "maxSlots = 2\n");
        itemType(3, "Item", "is_moveable = true\n");
        itemType(4, "Item", "is_unique = true\nis_moveable = true\n");
        itemType(5, "Container", "maxSlots = 0\n");
        itemType(6, "Depot", "maxSlots = 4\nmaxItems = 3\n");
    }
    // A registered object of the type put into slot of holder.
    std::shared_ptr<Item> into(const std::shared_ptr<Item>& holder, int16_t slot, int64_t id, int16_t type) {
        auto item = ItemType::getInstance(id, type);
        // EXPECT rather than ASSERT, so the object is still returned when the placement fails.
        EXPECT_TRUE(item->setPos(holder, slot));
        return item;
    }
};

TEST_F(ContainerTest, SlotsCountWeighAndFindNestedObjects) {
    auto box = make<Container>(9, 5);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getMaxSlots(), 0);
    EXPECT_EQ(box->getNumberOfItems(), 0);
    // With 0 slots, even slot 0 is not free.
    EXPECT_FALSE(box->isFree(0, *box));

    auto bag = make<Container>(10, 1);
    auto pouch = std::dynamic_pointer_cast<Container>(into(bag, 0, 11, 2));
    auto arrows = into(pouch, 0, 12, 3);
    arrows->setMenge(5);
    auto ring = into(pouch, 1, 13, 4);
    auto loose = into(bag, 3, 14, 3);
    EXPECT_EQ(bag->getItemAt(0), pouch);
    EXPECT_EQ(arrows->getOwnerItem(), pouch);
    EXPECT_EQ(arrows->getRootOwner(), static_cast<quilmar::core::interfaces::ItemInterface*>(bag.get()));
    // Nested objects count, but a stack counts once: pouch 1 + arrows 1 + ring 1 + loose arrow 1 =
    // 4, whatever the arrows' amount.
    EXPECT_EQ(bag->getNumberOfItems(), 4);  // pouch (1 + 2) and the loose arrow
    // The weight includes the bag itself, and a stack weighs its amount times 2: bag 2, pouch 2,
    // arrows 5 * 2, ring 2, loose arrow 2.
    EXPECT_EQ(bag->getWeight(), 2 + 2 + 10 + 2 + 2);
    EXPECT_TRUE(bag->contains(*ring));
    EXPECT_FALSE(pouch->contains(*loose));

    // isFree: empty, would stack, unique, other type, no such slot.
    EXPECT_TRUE(bag->isFree(1, *ring));
    // Slot 0 holds arrows of the same type, so another arrow would stack.
    EXPECT_TRUE(pouch->isFree(0, *loose));
    // Slot 1 holds the unique ring, and unique objects do not stack.
    EXPECT_FALSE(pouch->isFree(1, *ring));
    EXPECT_FALSE(pouch->isFree(0, *ring));
    // The pouch has 2 slots, numbered 0 and 1, so slot 2 does not exist.
    EXPECT_FALSE(pouch->isFree(2, *loose));
    EXPECT_FALSE(pouch->isFree(-1, *loose));
    EXPECT_EQ(pouch->get(2), nullptr);

    // A slot number from outside the container is refused with a line.
    testsupport::LogCapture log;
    // maxSlots is 4, so the valid slots are 0 to 3.
    bag->setSlot(loose, 4);
    EXPECT_TRUE(log.contains("WARNING: zun.kestavel.Container.setSlot: container 10 has no slot 4"));
    EXPECT_EQ(bag->getNumberOfItems(), 4);
}

TEST_F(ContainerTest, AContainerThatHoldsItselfEndsTheWalks) {
    auto bag = make<Container>(10, 1);
    auto pouch = make<Container>(11, 2);
    bag->setSlot(pouch, 0);
    pouch->setSlot(bag, 0);  // only the server could say so; the walks must still end
    testsupport::LogCapture log;
    // Each container is counted and weighed once: 2 objects at weight 2 + 2.
    EXPECT_EQ(bag->getNumberOfItems(), 2);
    EXPECT_EQ(bag->getWeight(), 4);
    EXPECT_FALSE(bag->contains(*make<Container>(12, 2)));
    EXPECT_TRUE(log.contains("WARNING"));
    // Empties the slot so the two containers no longer hold each other when the test ends.
    pouch->setSlot(nullptr, 0);
}

TEST_F(ContainerTest, CloseKeepsOpenContainersAndForgetsTheRest) {
    auto chest = make<Container>(10, 1);
    auto pouch = std::dynamic_pointer_cast<Container>(into(chest, 0, 11, 2));
    auto inPouch = into(pouch, 0, 12, 3);
    auto coin = into(chest, 1, 13, 3);
    auto closedPouch = std::dynamic_pointer_cast<Container>(into(chest, 2, 14, 2));
    testsupport::LogCapture log;
    chest->setOpen(true);
    pouch->setOpen(true);
    EXPECT_TRUE(log.contains("INFO: zun.kestavel.Container.setOpen(true) Container: 10"));

    // The open pouch and its content stay registered. The coin and the closed pouch are removed
    // from their slots and from ItemType's registry.
    chest->close();
    EXPECT_FALSE(chest->isOpen());
    EXPECT_EQ(chest->getItemAt(0), pouch);
    EXPECT_EQ(chest->getItemAt(1), nullptr);
    EXPECT_EQ(chest->getItemAt(2), nullptr);
    EXPECT_EQ(ItemType::getItem(11), pouch);
    EXPECT_EQ(ItemType::getItem(12), inPouch);
    EXPECT_EQ(ItemType::getItem(13), nullptr);
    EXPECT_EQ(ItemType::getItem(14), nullptr);
}

TEST_F(ContainerTest, DepotsShareOneOpenState) {
    // Two separate depot objects; opening one opens the other, and closing one closes both.
    auto first = make<Depot>(20, 6);
    auto second = make<Depot>(21, 6);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isDepot());
    EXPECT_EQ(first->getNumberOfMaxItems(), 3);
    testsupport::LogCapture log;
    first->setOpen(true);
    EXPECT_TRUE(log.contains("INFO: zun.kestavel.Depot.setOpen(true) Container: 20"));
    EXPECT_TRUE(second->isOpen());
    into(second, 0, 22, 3);
    second->close();
    EXPECT_FALSE(first->isOpen());
    // Closing forgets the depot's content, as close does for any container.
    EXPECT_EQ(ItemType::getItem(22), nullptr);

    itemType(7, "Depot", "maxSlots = 4\n");
    // A Depot type without maxItems yields no instance.
    EXPECT_EQ(ItemType::getInstance(23, 7), nullptr) << "maxItems is required";
    itemType(8, "Container", "maxSlots = -1\n");
    EXPECT_EQ(ItemType::getInstance(24, 8), nullptr);
}

TEST_F(ContainerTest, LootBelongsToItsWinnerUntilTheDelayEnds) {
    Map::now = 10000;
    // Winner 99 with a delay of 5000 ms from now (10000), so others are locked out until 15000.
    auto loot = ItemType::createLootContainer(-7, 1, 99, 5000);
    ASSERT_NE(loot, nullptr);
    EXPECT_EQ(ItemType::getItem(-7), loot) << "registered whatever the sign of its id";
    EXPECT_TRUE(loot->isLootContainer());
    EXPECT_FALSE(loot->isMovable());
    EXPECT_EQ(loot->getMaxSlots(), 4);

    testdoubles::TestPlayer winner(99), other(98);
    struct Case {
        int64_t now;
        int32_t rest;
        bool othersMayOpen;
    };
    // The rest is in whole seconds, rounded up: at 14001, 999 ms remain and read as 1. At exactly
    // 15000 the rest is 0, but others may open only from 15001 on.
    for (const Case& c : {Case{10000, 5, false}, Case{14001, 1, false}, Case{14999, 1, false},
                          Case{15000, 0, false}, Case{15001, 0, true}, Case{90000, 0, true}}) {
        Map::now = c.now;
        EXPECT_EQ(loot->getRestSeconds(), c.rest) << c.now;
        EXPECT_TRUE(loot->isOpenable(winner)) << c.now;
        EXPECT_EQ(loot->isOpenable(other), c.othersMayOpen) << c.now;
    }

    testsupport::LogCapture log;
    Map::now = 20000;
    // A second call with the same id returns the existing container and takes on the new winner
    // and delay. From 20000 plus 1000 ms the rest is 1 second, and player 99 is now the outsider.
    auto again = ItemType::createLootContainer(-7, 1, 98, 1000);
    EXPECT_EQ(again, loot);
    EXPECT_TRUE(log.contains("WARNING: createLootContainer: LootContainer already exists: -7"));
    EXPECT_EQ(loot->getWinnerId(), 98);
    EXPECT_EQ(loot->getRestSeconds(), 1);
    EXPECT_FALSE(loot->isOpenable(winner));

    EXPECT_EQ(ItemType::createLootContainer(-8, 3, 98, 1000), nullptr) << "type 3 has no maxSlots";
}

TEST_F(ContainerTest, TheCoreRulesSeeEngineContainers) {
    testdoubles::TestPlayer player;
    player.w = 0;
    player.x = 2;
    player.z = 2;
    auto chest = make<Container>(10, 1);
    // The chest is placed one tile from the player at x 2, z 2, within reach. It is moved to 8,8
    // further down.
    chest->setPos(false, 0, 3, 2, 0);
    auto ring = make<Item>(11, 4);
    auto other = make<Item>(12, 4);
    into(chest, 1, 13, 4);
    const auto& rules = CollisionInterface::DEFAULT_COL();
    const auto& world = quilmar::core::World::getWorld();

    EXPECT_EQ(rules.isPutable(world, player, *ring, *chest, 0), CollisionInterface::OK);
    // Slot 1 already holds a ring of the unique type 4.
    EXPECT_EQ(rules.isPutable(world, player, *ring, *chest, 1), CollisionInterface::SLOT_FULL);
    // The chest has 4 slots, so slot 4 lies outside it.
    EXPECT_EQ(rules.isPutable(world, player, *ring, *chest, 4), CollisionInterface::WRONG_SLOT);
    player.closedContainers.insert(10);
    // A container listed in the player's closedContainers refuses puts even though its slot is
    // free.
    EXPECT_EQ(rules.isPutable(world, player, *ring, *chest, 0), CollisionInterface::CONTAINER_CLOSED);
    player.closedContainers.clear();
    chest->setPos(false, 0, 8, 8, 0);
    EXPECT_EQ(rules.isPutable(world, player, *ring, *chest, 0), CollisionInterface::OUT_OF_REACH);

    // A depot holding three objects (a pouch with one counts 2) takes no more.
    auto depot = make<Depot>(20, 6);
    depot->setPos(false, 0, 2, 3, 0);
    auto pouch = into(depot, 0, 21, 2);
    into(pouch, 0, 22, 3);
    EXPECT_EQ(rules.isPutable(world, player, *other, *depot, 1), CollisionInterface::OK);
    // The pouch with its arrow counts 2 and this arrow 1, which reaches maxItems 3.
    into(depot, 2, 23, 3);
    EXPECT_EQ(rules.isPutable(world, player, *other, *depot, 1), CollisionInterface::DEPOT_FULL);
}

TEST_F(ContainerTest, ARecipeCountsThroughTheEngineBag) {
    testdoubles::TestPlayer player;
    auto bag = make<Container>(10, 1);
    // Placing the bag in the player's bag slot is what lets the ingredient check walk its
    // contents.
    player.slots[testdoubles::BAG_SLOT] = bag;
    auto pouch = into(bag, 3, 11, 2);
    into(bag, 0, 12, 3)->setMenge(2);
    auto ingredient = quilmar::core::util::IngredientHelper::parseIngredient("9|3:3:true:1");
    testsupport::LogCapture log;
    // Only the 2 arrows directly in the bag exist at this point, which is not yet enough.
    EXPECT_FALSE(ingredient->check(player, nullptr, 0));
    into(pouch, 1, 13, 3);
    EXPECT_TRUE(ingredient->check(player, nullptr, 0)) << "2 in the bag and 1 in the pouch inside it";
    auto unique = quilmar::core::util::IngredientHelper::parseIngredient("4:1:false:1");
    EXPECT_FALSE(unique->check(player, nullptr, 0));
}

}  // namespace
