// The item views upkeep: an item leaving its place, disappearing, changing
// its quantity or structure points, and containers closing keep every view of
// it (slots, bag views, container windows, pointer, information window) right.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MapClickWorld.h"
#include "client/NetworkAdapter.h"
#include "client/OpponentHitpointsPanel.h"
#include "core/CharacterSlots.h"
#include "gui/KWBar.h"
#include "gui/KWToggleBar.h"
#include "kestavel/Container.h"

namespace {

using clienttest::MapClickWorld;
using quilmar::client::EngineFrame;
using quilmar::client::InfoPanel;
using quilmar::core::CharacterSlots;
using zun::kestavel::Container;
using zun::kestavel::ItemType;
using zun::kestavel::Player;
using Strings = std::vector<std::string>;

class EngineFrameItemsTest : public MapClickWorld {
protected:
    // Returns the slot's text, or empty text if it has none; a missing view yields a marker
    // string, so a failing EXPECT prints it instead of dereferencing null.
    static std::string textOf(const std::shared_ptr<quilmar::client::ItemSlot>& slot) {
        return slot ? slot->getText().value_or("") : "<no view>";
    }
    // Yields null for items that are not containers, so it is only called on CHEST and BAG items.
    static std::shared_ptr<Container> box(const ItemPtr& item) { return std::dynamic_pointer_cast<Container>(item); }
};

TEST_F(EngineFrameItemsTest, RemovingTheMarkedOpponentStopsTheAttackAndClosesTheWindow) {
    auto wolf = onMap(60, WOLF, 11, 10);
    // The wolf is made the opponent, selected, shown, marked and given 30 of 60 hit points, so
    // removing it has every link to undo.
    player->setOpponent(wolf);
    wolf->setSelected(true);
    EngineFrame::infoPanel->setPanel(wolf);
    EngineFrame::infoPanel->setMarkedOpponent(60);
    EngineFrame::infoPanel->setVisible(true);
    InfoPanel::hp()->setCurrentHitpoints(30, 60);
    // Discards the requests made during setup, so only the removal's requests are compared.
    requests.take();

    // Removing the marked opponent is expected to send stopAttack, hide the info window, zero the
    // sum bar, drop the opponent and selection, and unregister id 60.
    EngineFrame::removeItem(wolf);
    EXPECT_EQ(requests.take(), Strings{"stopAttack()"});
    EXPECT_FALSE(EngineFrame::infoPanel->isVisible());
    EXPECT_EQ(InfoPanel::hp()->getSumBar()->getValue(), 0);
    EXPECT_EQ(player->getOpponent(), nullptr);
    EXPECT_FALSE(wolf->isSelected());
    EXPECT_EQ(ItemType::getItem(60), nullptr);

    // Another shown object only closes the window; one not shown leaves it open.
    auto stone = onMap(61, STONE, 11, 11);
    // The second stone is never shown in the window, so removing it must leave the window open.
    auto other = onMap(62, STONE, 9, 9);
    EngineFrame::infoPanel->setPanel(stone);
    EngineFrame::infoPanel->setVisible(true);
    EngineFrame::removeItem(other);
    EXPECT_TRUE(EngineFrame::infoPanel->isVisible());
    EngineFrame::removeItem(stone);
    EXPECT_FALSE(EngineFrame::infoPanel->isVisible());
    // No opponent is marked any more, so neither removal sends anything.
    EXPECT_EQ(requests.take(), Strings{});
}

// A removed container's window closes; a removed item no longer carries the
// marker, while removing something else leaves both alone.
TEST_F(EngineFrameItemsTest, RemovingAnObjectClosesItsWindowAndTakesTheMarkerOff) {
    auto chest = onMap(100, CHEST, 11, 11);
    auto stone = onMap(101, STONE, 12, 11);
    auto other = onMap(102, STONE, 9, 9);
    box(chest)->setOpen(true);
    EngineFrame::PRIM_PANEL->setContainer(box(chest));
    EngineFrame::PRIM_PANEL->setVisible(true);
    // The marked tile points at the stone at 12/11; only removing that stone should clear it.
    Player::markedTile().setData(0, 12, 11, 0, 0, stone.get());
    EngineFrame::removeItem(other);
    EXPECT_TRUE(EngineFrame::PRIM_PANEL->isVisible());
    EXPECT_EQ(Player::markedTile().getMapEntry(), stone.get());
    EngineFrame::removeItem(chest);
    EXPECT_FALSE(EngineFrame::PRIM_PANEL->isVisible());
    EXPECT_EQ(Player::markedTile().getMapEntry(), stone.get());
    EngineFrame::removeItem(stone);
    EXPECT_EQ(Player::markedTile().getMapEntry(), nullptr);
}

TEST_F(EngineFrameItemsTest, RemovingAPlayerTakesItsSlotsAndTheDraggedCopyAlong) {
    auto wanderer = onMap(70, OTHER, 12, 12);
    // The sword sits in the wanderer's weapon slot, so removing the wanderer must also unregister
    // id 71.
    auto sword = held(71, STONE, wanderer, CharacterSlots::WEAPON);
    auto stone = onMap(72, STONE, 11, 11);
    // The pointer drags an unrelated stone, so the drag should survive the wanderer's removal and
    // end only when the stone itself goes.
    pointer()->setContent(stone);
    EngineFrame::removeItem(wanderer);
    EXPECT_EQ(ItemType::getItem(70), nullptr);
    EXPECT_EQ(ItemType::getItem(71), nullptr);
    EXPECT_NE(pointer()->getContent(), nullptr) << "another object's drag goes on";
    EngineFrame::removeItem(stone);
    EXPECT_EQ(pointer()->getContent(), nullptr);
    // Removing null is expected to return without failing.
    EngineFrame::removeItem(nullptr);
}

TEST_F(EngineFrameItemsTest, TakingTheBagOutOfItsSlotEmptiesBothBagViews) {
    auto bag = held(80, BAG, player, CharacterSlots::BAG);
    auto bread = held(81, BREAD, bag, 2);
    auto grain = held(82, GRAIN, bag, 12);
    // One bag is shown in the hot items, the inventory and the bag slot, so a single clear must
    // reach all three views.
    EngineFrame::hotItems->setContainer(box(bag));
    EngineFrame::inventory->setContainer(box(bag));
    EngineFrame::ITEM_SLOTS[CharacterSlots::BAG]->setContent(bag);
    ASSERT_EQ(EngineFrame::hotItems->getSlot(2)->getItem(), bread);
    ASSERT_EQ(EngineFrame::inventory->getSlot(12)->getItem(), grain);

    EngineFrame::clearAtCurrentPosition(bag);
    EXPECT_EQ(EngineFrame::hotItems->getContainer(), nullptr);
    EXPECT_EQ(EngineFrame::inventory->getContainer(), nullptr);
    // The hot items' slot 2 becomes null, not an empty view.
    EXPECT_EQ(EngineFrame::hotItems->getSlot(2), nullptr);
    const auto& view = EngineFrame::ITEM_SLOTS[CharacterSlots::BAG];
    EXPECT_EQ(view->getItem(), nullptr);
    // The emptied character slot falls back to the default picture for the bag slot.
    EXPECT_EQ(view->getFgBitmap(), Player::DEFAULT_SLOT_GFX()[CharacterSlots::BAG]);
    EXPECT_EQ(player->getSlot(CharacterSlots::BAG), nullptr);
}

TEST_F(EngineFrameItemsTest, ContainerSlotsAreClearedInTheWindowThatShowsThem) {
    auto first = onMap(90, CHEST, 11, 11);
    auto second = onMap(91, CHEST, 9, 9);
    // Both items lie in slot 1 of different chests, so clearing b checks that the window is chosen
    // by container and not by slot index.
    auto a = held(92, STONE, first, 1);
    auto b = held(93, STONE, second, 1);
    EngineFrame::PRIM_PANEL->setContainer(box(first));
    EngineFrame::SEC_PANEL->setContainer(box(second));

    EngineFrame::clearAtCurrentPosition(b);
    EXPECT_EQ(EngineFrame::SEC_PANEL->getSlot(1)->getItem(), nullptr);
    EXPECT_EQ(EngineFrame::SEC_PANEL->getSlot(1)->getFgBitmap(), nullptr);
    EXPECT_EQ(EngineFrame::PRIM_PANEL->getSlot(1)->getItem(), a);
    EXPECT_EQ(box(second)->getSlots()[1], nullptr);

    // A container that no window shows: its slot is emptied and the caller goes on.
    auto hidden = onMap(94, CHEST, 12, 12);
    auto c = held(95, STONE, hidden, 0);
    // Moving item 95 into the shield slot first clears its old place; the hidden chest still loses
    // the item, the missing window is logged, and the move goes through.
    quilmar::client::NetworkAdapter::getInstance().setPosition(int64_t{95}, int16_t{CharacterSlots::SHIELD});
    EXPECT_EQ(box(hidden)->getSlots()[0], nullptr);
    EXPECT_EQ(c->getOwnerItem(), player);
    EXPECT_EQ(player->getSlot(CharacterSlots::SHIELD), c);
    EXPECT_TRUE(log.contains("no window shows container 94"));
}

TEST_F(EngineFrameItemsTest, PickingUpFromTheMapLogsWhereTheItemLay) {
    auto stone = onMap(60, STONE, 11, 12);
    EngineFrame::clearAtCurrentPosition(stone);
    // The log line gives the item id, then 0/x/0/y for map position 11,12; an index of -1 means
    // the stone is gone from that floor.
    EXPECT_TRUE(log.contains("clearAtCurrentPosition: Coords of item: 60, 0/11/0/12"));
    EXPECT_EQ(map->getFloors(11, 12)->getItemIndex(*stone), -1);
}

TEST_F(EngineFrameItemsTest, ClosingAContainerClosesItsWindowsFromTheOutsideAndTheContainersFromTheInside) {
    auto chest = onMap(100, CHEST, 11, 11);
    // The chain is chest, inner chest, bag, bread, all open; only the outer two have windows.
    auto inner = held(101, CHEST, chest, 0);
    auto bag = held(102, BAG, inner, 3);
    auto bread = held(103, BREAD, bag, 0);
    for (const auto& c : {chest, inner, bag}) box(c)->setOpen(true);
    EngineFrame::PRIM_PANEL->setContainer(box(chest));
    EngineFrame::PRIM_PANEL->setVisible(true);
    EngineFrame::SEC_PANEL->setContainer(box(inner));
    EngineFrame::SEC_PANEL->setVisible(true);

    // Closing the outer chest is expected to hide both windows and close every container nested in
    // it.
    EngineFrame::closeContainer(chest);
    EXPECT_FALSE(EngineFrame::PRIM_PANEL->isVisible());
    EXPECT_FALSE(EngineFrame::SEC_PANEL->isVisible());
    for (const auto& c : {chest, inner, bag}) EXPECT_FALSE(box(c)->isOpen()) << c->getID();
    // Closed innermost first, each closed container is forgotten by the one around it.
    EXPECT_EQ(ItemType::getItem(103), nullptr);
    EXPECT_EQ(ItemType::getItem(102), nullptr);
    EXPECT_EQ(ItemType::getItem(101), nullptr);
    // The outer chest stays registered; only what it held is forgotten.
    EXPECT_NE(ItemType::getItem(100), nullptr);
    (void)bread;

    // The carried bag's view is only repainted, not closed.
    auto own = held(104, BAG, player, CharacterSlots::BAG);
    // The player's own bag, shown in the inventory, keeps that view through closeContainer.
    EngineFrame::inventory->setContainer(box(own));
    EngineFrame::closeContainer(own);
    EXPECT_EQ(EngineFrame::inventory->getContainer(), box(own));
}

TEST_F(EngineFrameItemsTest, QuantitiesShowInTheSlotViewAndOneShowsNothing) {
    auto chest = onMap(100, CHEST, 11, 11);
    auto bread = held(101, BREAD, chest, 4);
    auto arrows = held(102, ARROWS, player, CharacterSlots::AMMO);
    EngineFrame::PRIM_PANEL->setContainer(box(chest));
    struct Case {
        ItemPtr item;
        std::shared_ptr<quilmar::client::ItemSlot> view;
        int16_t menge;
        const char* text;
    };
    // Each case sets a quantity and checks the slot text: a count above one shows as the number
    // and one shows as empty text, both in a container window and in a character slot.
    for (const Case& c : {Case{bread, EngineFrame::PRIM_PANEL->getSlot(4), 5, "5"},
                          Case{bread, EngineFrame::PRIM_PANEL->getSlot(4), 1, ""},
                          Case{arrows, EngineFrame::ITEM_SLOTS[CharacterSlots::AMMO], 20, "20"},
                          Case{arrows, EngineFrame::ITEM_SLOTS[CharacterSlots::AMMO], 1, ""}}) {
        c.item->setMenge(c.menge);
        EngineFrame::updateMenge(c.item);
        EXPECT_EQ(textOf(c.view), c.text) << c.item->getID() << " x " << c.menge;
    }
    // On the map or in nobody's view: nothing to show, nothing fails.
    EngineFrame::updateMenge(onMap(103, BREAD, 12, 12));
    EngineFrame::updateMenge(held(104, BREAD, onMap(105, CHEST, 9, 9), 0));
}

TEST_F(EngineFrameItemsTest, SlotIndexesOutsideTheCharacterSlotsIndexNoView) {
    auto stone = ItemType::getInstance(60, STONE);
    // Slot 20 and later -1 lie outside the character slots; each call is expected to log the
    // missing slot by its number.
    stone->setOwner(player, 20);
    EngineFrame::updateMenge(stone);
    EngineFrame::clearAtCurrentPosition(stone);
    EngineFrame::updateStructurePoints(stone, 5);
    EXPECT_TRUE(log.contains("the player has no slot 20"));
    stone->setOwner(player, -1);
    EngineFrame::clearAtCurrentPosition(stone);
    EXPECT_TRUE(log.contains("the player has no slot -1"));
}

TEST_F(EngineFrameItemsTest, StructurePointsReachTheEquipmentBar) {
    auto armour = held(60, STONE, player, CharacterSlots::BODY);
    // The 42 points are expected on both the armour and the body slot's structure bar.
    EngineFrame::updateStructurePoints(armour, 42);
    EXPECT_EQ(armour->getStructurePoints(), 42);
    EXPECT_EQ(EngineFrame::equipment->getStructureBar(CharacterSlots::BODY)->getValue(), 42);

    auto loose = onMap(61, STONE, 11, 11);
    // A loose item on the map changes only its own points; the body bar keeps 42.
    EngineFrame::updateStructurePoints(loose, 7);
    EXPECT_EQ(loose->getStructurePoints(), 7);
    EXPECT_EQ(EngineFrame::equipment->getStructureBar(CharacterSlots::BODY)->getValue(), 42);
}

}  // namespace
