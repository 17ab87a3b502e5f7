// The item slots' mouse listener: selection, the views refreshed after the
// server put an item somewhere, and indexes from the server outside the views.
#include "client/SlotMouseListener.h"

#include <gtest/gtest.h>

#include "SlotWorld.h"
#include "kestavel/TileIndex.h"
#include "support/Capture.h"

namespace {

using namespace slotsupport;
using quilmar::client::SlotMouseListener;
using zun::kestavel::Player;

// Uses SlotWorld's screen, player and recorded requests unchanged.
class SlotMouseListenerTest : public SlotWorld {};

TEST_F(SlotMouseListenerTest, ALeftClickSelectsTheSlotsItemAndAnEmptySlotClearsIt) {
    auto bag = container(500, 21);
    auto stone = make(502, 10);
    // The bag is worn in the bag slot, so its slot 4 is shown by the hot item bar's view 4.
    ASSERT_TRUE(stone->setPos(bag, 4));
    wear(bag, CharacterSlots::BAG);
    auto slot = EngineFrame::hotItems->getSlot(4);
    // Painting comes before the click so that cx and cy read the slot's laid-out screen position.
    layout();
    releaseAt(cx(*slot), cy(*slot));
    EXPECT_EQ(SlotMouseListener::getSelectedSlot(), slot.get());
    EXPECT_EQ(Player::markedTile().getMapEntry(), stone.get());
    // Selecting marks the map tile with the item and shows the info window.
    EXPECT_TRUE(EngineFrame::infoPanel->isVisible());

    // Another kind of selection keeps the map's marked tile only when asked to.
    SlotMouseListener::unselectOldItem(true);
    // With true the selection is dropped but the map marker stays.
    EXPECT_EQ(SlotMouseListener::getSelectedSlot(), nullptr);
    EXPECT_EQ(Player::markedTile().getMapEntry(), stone.get());

    auto empty = EngineFrame::hotItems->getSlot(5);
    releaseAt(cx(*empty), cy(*empty));
    EXPECT_EQ(SlotMouseListener::getSelectedSlot(), nullptr);
    // Clicking an empty view clears the selection and the marker together and hides the info
    // window.
    EXPECT_EQ(Player::markedTile().getMapEntry(), nullptr);
    EXPECT_FALSE(EngineFrame::infoPanel->isVisible());

    // A selected view that goes away is forgotten.
    releaseAt(cx(*slot), cy(*slot));
    ASSERT_EQ(SlotMouseListener::getSelectedSlot(), slot.get());
    slot.reset();
    EngineFrame::hotItems->clear();
    // Once the last owner of the view is gone the listener reports no selection, so it must not
    // keep the view alive itself.
    EXPECT_EQ(SlotMouseListener::getSelectedSlot(), nullptr);
}

TEST_F(SlotMouseListenerTest, AnItemMarkedFromASlotMayBeGoneWhenItIsUnmarked) {
    // Without an information window, which would keep the shown item alive.
    root->remove(EngineFrame::infoPanel);
    EngineFrame::infoPanel.reset();
    auto chest = container(200, 20);
    chest->setPos(false, 0, 5, 6, 0);
    make(100, 10)->setPos(chest, 0);
    // A weak pointer lets the test see the stone destroyed without holding it alive.
    std::weak_ptr<Item> stone = ItemType::getItem(100);
    EngineFrame::SML->openContainer(chest);
    // Mirrors the server event that shows the stone in chest slot 0 in the primary window.
    EngineFrame::SML->updateContainerPanels(chest->getItemAt(0), chest, 0);
    auto slot = EngineFrame::PRIM_PANEL->getSlot(0);
    layout();
    releaseAt(cx(*slot), cy(*slot));
    ASSERT_NE(Player::markedTile().getMapEntry(), nullptr);
    // Another selection keeps the map marker; the chest closes and forgets the
    // stone; the window shows another container, and the last view of the stone goes.
    auto other = container(201, 20);
    other->setPos(false, 0, 4, 6, 0);
    SlotMouseListener::unselectOldItem(true);
    slot.reset();
    EngineFrame::PRIM_PANEL->getCloseButton()->triggerActionEvent();
    EngineFrame::SML->openContainer(other);
    // Closing the chest and showing another container dropped the stone from the registry.
    EXPECT_EQ(ItemType::getItem(100), nullptr);
    ASSERT_TRUE(stone.expired());
    SlotMouseListener::unselectOldItem();
    // Unmarking after the item is gone clears the marker without needing the item.
    EXPECT_EQ(Player::markedTile().getMapEntry(), nullptr);
}

TEST_F(SlotMouseListenerTest, ARightClickRunsTheDefaultActionOfTheSlotsItem) {
    auto chest = container(200, 20);
    chest->setPos(false, 0, 5, 6, 0);
    auto pouch = container(501, 22);
    ASSERT_TRUE(pouch->setPos(chest, 2));
    EngineFrame::SML->openContainer(chest);
    chest->setOpen(true);
    // Clears the requests sent while opening the chest so that only the right click's request is
    // checked.
    requests.calls.clear();
    auto slot = EngineFrame::PRIM_PANEL->getSlot(2);
    layout();
    releaseAt(cx(*slot), cy(*slot), RIGHT);
    // The pouch opens in the secondary window, leaving the chest in the primary one.
    EXPECT_EQ(EngineFrame::SEC_PANEL->getContainer(), pouch);
    EXPECT_TRUE(EngineFrame::SEC_PANEL->isVisible());
    EXPECT_EQ(requests.calls, (std::vector<std::string>{"openContainer(501)"}));
    // An empty slot has no action, and selects nothing.
    auto empty = EngineFrame::PRIM_PANEL->getSlot(0);
    releaseAt(cx(*empty), cy(*empty), RIGHT);
    // Still only the one request: the empty slot sent nothing.
    EXPECT_EQ(requests.calls.size(), 1u);
    EXPECT_EQ(SlotMouseListener::getSelectedSlot(), nullptr);
}

TEST_F(SlotMouseListenerTest, ServerPlacementsReachTheViewThatShowsTheSlot) {
    auto bag = container(500, 21);
    wear(bag, CharacterSlots::BAG);
    auto chest = container(200, 20);
    chest->setPos(false, 0, 5, 6, 0);
    EngineFrame::SML->openContainer(chest);
    auto a = make(100, 10), b = make(101, 10), c = make(102, 10);
    ASSERT_TRUE(a->setPos(bag, 3));
    EngineFrame::SML->updateContainerPanels(a, bag, 3);
    ASSERT_TRUE(b->setPos(bag, 25));
    EngineFrame::SML->updateContainerPanels(b, bag, 25);
    ASSERT_TRUE(c->setPos(chest, 1));
    EngineFrame::SML->updateContainerPanels(c, chest, 1);
    // Bag slot 3 lands in the hot item bar, bag slot 25 in the inventory and chest slot 1 in the
    // primary container window.
    EXPECT_EQ(EngineFrame::hotItems->getSlot(3)->getItem(), a);
    EXPECT_EQ(EngineFrame::inventory->getSlot(25)->getItem(), b);
    EXPECT_EQ(EngineFrame::PRIM_PANEL->getSlot(1)->getItem(), c);

    // Indexes that no view has are logged and change nothing.
    testsupport::LogCapture log;
    // A bag has 30 slots (0 to 29) and the chest 4 (0 to 3), so each index here lies outside, on
    // either side.
    for (int32_t slot : {-1, 30, 40000}) EngineFrame::SML->updateContainerPanels(a, bag, slot);
    for (int32_t slot : {-5, 4, 99}) EngineFrame::SML->updateContainerPanels(c, chest, slot);
    // 13 player views exist, 0 to 12; -1, 13 and 32767 lie outside that range.
    for (int16_t slot : {int16_t{-1}, int16_t{13}, int16_t{32767}}) EngineFrame::SML->updatePlayerPanels(a, slot);
    EXPECT_TRUE(log.contains("HotItemBar.setSlot: no view for bag slot -1"));
    EXPECT_TRUE(log.contains("Inventory.setSlot: no view for bag slot 40000"));
    EXPECT_TRUE(log.contains("ContainerPanel.setSlot: no view for container slot 99"));
    EXPECT_TRUE(log.contains("Equipment.setSlot: no view for character slot 13"));
    EXPECT_EQ(EngineFrame::hotItems->getSlot(3)->getItem(), a);
    // The rejected updates left the earlier placements in place.
    EXPECT_EQ(EngineFrame::PRIM_PANEL->getSlot(1)->getItem(), c);
}

TEST_F(SlotMouseListenerTest, IsShownKnowsEveryWindow) {
    auto bag = container(500, 21);
    wear(bag, CharacterSlots::BAG);
    auto depot = container(300, 23);
    auto chest = container(200, 20);
    chest->setPos(false, 0, 5, 6, 0);
    // A worn bag counts as shown only while the inventory window is visible.
    EXPECT_FALSE(EngineFrame::SML->isShown(bag));
    EngineFrame::inventory->show();
    EXPECT_TRUE(EngineFrame::SML->isShown(bag));
    EXPECT_FALSE(EngineFrame::SML->isShown(depot));
    depot->setOpen(true);
    // A depot counts as shown from its open flag alone, without any window.
    EXPECT_TRUE(EngineFrame::SML->isShown(depot));
    depot->setOpen(false);
    EngineFrame::SML->openContainer(chest);
    EXPECT_TRUE(EngineFrame::SML->isShown(chest));
    chest->close();
    // Closing the chest removes it from the windows; a null container is never shown.
    EXPECT_FALSE(EngineFrame::SML->isShown(chest));
    EXPECT_FALSE(EngineFrame::SML->isShown(nullptr));
}

}  // namespace
