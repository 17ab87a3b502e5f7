// Mouse input on the engine view: clicks select or mark, drags lift or push,
// releases drop, push or buy, right clicks run the default action; events on a
// panel over the map never reach these rules.
#include "client/MapMouseListener.h"

#include <gtest/gtest.h>


#include <string>
#include <vector>

#include "MapClickWorld.h"
#include "core/CharacterSlots.h"
#include "gui/KWContainer.h"
#include "gui/event/KWEvent.h"
#include "client/shop/ShopPanel.h"
#include "kestavel/Npc.h"
#include "support/MouseButtons.h"

namespace {

using clienttest::MapClickWorld;
using quilmar::client::EngineFrame;
using quilmar::client::ItemSlot;
using quilmar::client::MapMouseListener;
using zun::gui::KWPointer;
using zun::gui::event::KWEvent;
using zun::kestavel::Kestavel;
using zun::kestavel::Player;
using Strings = std::vector<std::string>;

using testsupport::LEFT;
using testsupport::RIGHT;
// Modifier bit ORed with a button mask. With it, a left drag pushes a liftable object instead of
// lifting it, and a left release pushes it one tile.
constexpr int32_t CTRL = KWEvent::CTRL_MASK;

// Builds on MapClickWorld, which supplies the map, player, pointer, request recorder, log and
// status line. Each helper turns tile coordinates or an object's drawn spot into screen pixels and
// passes them to the listener singleton, with the engine view as the source.
class MapMouseListenerTest : public MapClickWorld {
protected:
    static MapMouseListener& listener() { return MapMouseListener::getInstance(); }
    // The object the pointer carries, unwrapped from its content through ItemSlot::itemOf. The
    // drag cases use it to check what was picked up.
    static ItemPtr dragged() { return ItemSlot::itemOf(pointer()->getContent()); }
    // Releases over the floor drawn for tile (x, z), so the pick lands on the ground rather than
    // on an object.
    void release(int16_t x, int16_t z, int32_t mods) {
        auto [px, py] = floorAt(x, z);
        listener().mouseReleased(Kestavel::getEngine().get(), px, py, mods);
    }
    // Releases over the spot where the object itself is drawn, so the pick finds the object and
    // not the floor.
    void releaseOn(const ItemPtr& item, int32_t mods) {
        auto [px, py] = drawnAt(item);
        listener().mouseReleased(Kestavel::getEngine().get(), px, py, mods);
    }
    // No press is sent first: the drag event alone decides whether a lift or push starts.
    void drag(const ItemPtr& item, int32_t mods) {
        auto [px, py] = drawnAt(item);
        listener().mouseDragged(Kestavel::getEngine().get(), px, py, mods);
    }
};

// A left release on the stone shows it in the info panel and marks it. One on bare tile (12, 12)
// hides the panel and marks the tile by its indices. Neither sends a request.
TEST_F(MapMouseListenerTest, ALeftClickSelectsTheObjectOrMarksTheTile) {
    auto stone = onMap(60, STONE, 11, 11);
    releaseOn(stone, LEFT);
    EXPECT_EQ(EngineFrame::infoPanel->getItem(), stone);
    EXPECT_EQ(Player::markedTile().getMapEntry(), stone.get());

    // Made visible first, so that hiding it on a floor click can be seen.
    EngineFrame::infoPanel->setVisible(true);
    release(12, 12, LEFT);
    EXPECT_FALSE(EngineFrame::infoPanel->isVisible());
    EXPECT_NE(Player::markedTile().getMapEntry(), stone.get());
    EXPECT_EQ(Player::markedTile().getXIndex(), 12);
    EXPECT_EQ(Player::markedTile().getZIndex(), 12);
    // take() hands back what was sent and clears the record; here nothing was sent.
    EXPECT_EQ(requests.take(), Strings{});
}

// A 10 × 10 opaque container centred on the wolf's drawn spot covers it. Left and right releases
// and a left drag there must select, mark, lift and send nothing.
TEST_F(MapMouseListenerTest, EventsOnAPanelOverTheMapAreIgnored) {
    auto wolf = onMap(60, WOLF, 11, 11);
    auto [px, py] = drawnAt(wolf);
    auto panel = std::make_shared<zun::gui::KWContainer>();
    panel->setBgColor(0xFF000000u);
    panel->setBounds(px - 5, py - 5, 10, 10);
    Kestavel::getEngine()->add(panel);
    listener().mouseReleased(Kestavel::getEngine().get(), px, py, LEFT);
    listener().mouseReleased(Kestavel::getEngine().get(), px, py, RIGHT);
    listener().mouseDragged(Kestavel::getEngine().get(), px, py, LEFT);
    EXPECT_EQ(EngineFrame::infoPanel->getItem(), nullptr);
    EXPECT_EQ(Player::markedTile().getMapEntry(), nullptr);
    EXPECT_EQ(pointer()->getContent(), nullptr);
    EXPECT_EQ(requests.take(), Strings{});
    // Taken off the engine again so the cover does not stay over the map afterwards.
    Kestavel::getEngine()->remove(panel);
}

// The wolf's default action is an attack on its id 60. Bare floor has no default action and sends
// nothing.
TEST_F(MapMouseListenerTest, ARightClickRunsTheDefaultAction) {
    releaseOn(onMap(60, WOLF, 11, 11), RIGHT);
    EXPECT_EQ(requests.take(), Strings{"attack(60)"});
    release(12, 12, RIGHT);
    EXPECT_EQ(requests.take(), Strings{});
}

// Hovering sets the pointer shape: the attack shape over the wolf, the default shape over the
// sheep.
TEST_F(MapMouseListenerTest, ThePointerShowsWhereAnAnimalCanBeAttacked) {
    auto wolf = onMap(60, WOLF, 11, 11);
    auto sheep = onMap(61, SHEEP, 9, 9);
    for (const auto& [animal, shape] : {std::pair{wolf, KWPointer::ATTACK_POINTER()},
                                        std::pair{sheep, KWPointer::DEFAULT_POINTER()}}) {
        // Cleared before each move, so a shape left from the previous case cannot satisfy the
        // check.
        pointer()->setFgBitmap(nullptr);
        auto [px, py] = drawnAt(animal);
        listener().mouseMoved(Kestavel::getEngine().get(), px, py, 0);
        EXPECT_EQ(pointer()->getFgBitmap(), shape) << animal->getID();
    }
}

// Three cases, each from an empty pointer. A plain left drag lifts the stone: a background image
// and the default drag pointer. Ctrl turns it into a push: no image and the move pointer. The
// rock, which can only be pushed, is pushed without ctrl. In each case the pointer holds the
// object, which stays on its tile.
TEST_F(MapMouseListenerTest, DraggingLiftsOrPushesByCtrlAndWeight) {
    auto stone = onMap(60, STONE, 11, 11);
    auto rock = onMap(61, ROCK, 9, 9);
    auto heavy = onMap(62, HEAVY, 9, 11);
    struct Case {
        const char* what;
        ItemPtr item;
        int32_t mods;
        bool lifted;
    };
    for (const Case& c : {Case{"lifted", stone, LEFT, true}, Case{"pushed with ctrl", stone, LEFT | CTRL, false},
                          Case{"only pushable: pushed", rock, LEFT, false}}) {
        SCOPED_TRACE(c.what);
        // Empties the pointer so each case starts a fresh drag.
        pointer()->clear();
        drag(c.item, c.mods);
        EXPECT_EQ(dragged(), c.item);
        EXPECT_EQ(pointer()->getBgBitmap() != nullptr, c.lifted);
        EXPECT_EQ(Kestavel::getEngine()->getDragPointer(),
                  c.lifted ? KWPointer::DEFAULT_POINTER() : KWPointer::MOVE_POINTER());
        // The stone lies at x 11, the rock at x 9.
        EXPECT_EQ(c.item->getXIndex(), c.item == stone ? 11 : 9) << "the object stays where it lies";
    }

    // Nothing starts while the pointer is busy, without the left button, or for what cannot be taken.
    drag(heavy, LEFT);
    EXPECT_EQ(dragged(), rock);
    pointer()->clear();
    // A right-button drag with an empty pointer starts nothing.
    drag(stone, RIGHT);
    EXPECT_EQ(pointer()->getContent(), nullptr);
    // With a free pointer and the left button, the heavy object is refused with a status text and
    // a log line naming id 62.
    drag(heavy, LEFT);
    EXPECT_EQ(pointer()->getContent(), nullptr);
    EXPECT_EQ(status(), "item is too heavy");
    EXPECT_TRUE(log.contains("Angeklicktes item: 62"));
}

// The stone is dropped from (11, 10) onto the floor of (11, 11). One setPosition request goes out
// with its id, the target indices and height 0, the local object moves at once, and the pointer is
// emptied.
TEST_F(MapMouseListenerTest, DropsPutDownPushOrAreRefused) {
    auto stone = onMap(60, STONE, 11, 10);
    pointer()->setContent(stone);
    release(11, 11, LEFT);
    EXPECT_EQ(requests.take(), Strings{"setPosition(60,0,11,11,0)"});
    EXPECT_EQ(stone->getXIndex(), 11);
    EXPECT_EQ(stone->getZIndex(), 11);
    EXPECT_EQ(pointer()->getContent(), nullptr);

    // Back onto the very tile and height where it lies: nothing moves, nothing is sent.
    // (Placed outside the tile's column, so that the pick answers the floor's height.)
    stone->removeFromMap();
    stone->forcePos(0, 11, 11, 0);
    pointer()->setContent(stone);
    release(11, 11, LEFT);
    // Same tile and height as it already has: no request, yet the pointer is still emptied.
    EXPECT_EQ(requests.take(), Strings{});
    EXPECT_EQ(pointer()->getContent(), nullptr);

    // With ctrl a liftable object is pushed one tile (animated), also out of lifting reach.
    pointer()->setContent(stone);
    // (12, 11) is one tile over from (11, 11); the push is sent and applied locally.
    release(12, 11, LEFT | CTRL);
    EXPECT_EQ(requests.take(), Strings{"setPosition(60,0,12,11,0)"});
    EXPECT_EQ(stone->getXIndex(), 12);

    // Out of reach without ctrl: refused, the object stays.
    pointer()->setContent(stone);
    // (14, 14) lies two tiles in x and three in z from (12, 11). Without ctrl the drop is refused
    // with a status text and a log line. The pointer is emptied while the object keeps x 12.
    release(14, 14, LEFT);
    EXPECT_EQ(requests.take(), Strings{});
    EXPECT_EQ(stone->getXIndex(), 12);
    EXPECT_EQ(status(), "You cannot move the item to the given position.");
    EXPECT_TRUE(log.contains("item could not be moved -> abort"));
    EXPECT_EQ(pointer()->getContent(), nullptr);
}

TEST_F(MapMouseListenerTest, ADropSendsTheTilesAverageHeightNotTheRestingHeight) {
    // A crate of 2 × 2 tiles rests on the highest of its tiles' tops (0), while
    // the picked tile slopes: its top at 0, its average height at -4.
    auto floors = map->getFloors(11, 9);
    // Replaces the tile's first floor entry with sloping collision data, giving the top and
    // average heights named above.
    floors->removeElementAt(0);
    floors->add(std::make_shared<zun::kestavel::modelentries::CollisionData>(-10, 6, 10));
    auto crate = onMap(60, CRATE, 11, 11);
    // The crate must span more than one tile, or its resting height and the picked tile's height
    // could not differ.
    ASSERT_EQ(crate->getWidth(), 2);
    pointer()->setContent(crate);
    release(11, 9, LEFT);
    // The request carries the picked tile's average height, -4, while locally the crate rests at y
    // 0.
    EXPECT_EQ(requests.take(), Strings{"setPosition(60,0,11,9,-4)"});
    EXPECT_EQ(crate->getZIndex(), 9);
    EXPECT_EQ(crate->getY(), 0) << "the crate rests on its tiles' highest top";
}

// A pushable-only rock lying on the map is pushed one tile, from (11, 10) to (11, 11), like any
// drop.
TEST_F(MapMouseListenerTest, AnOnlyPushableObjectIsPushedOnlyFromTheMap) {
    auto rock = onMap(61, ROCK, 11, 10);
    pointer()->setContent(rock);
    release(11, 11, LEFT);
    EXPECT_EQ(requests.take(), Strings{"setPosition(61,0,11,11,0)"});

    // Held in a slot it cannot be pushed anywhere, and goes back to its slot.
    auto held = MapClickWorld::held(63, ROCK, player, quilmar::core::CharacterSlots::SHIELD);
    pointer()->setContent(held);
    // Released on (11, 9): no request is sent, the rock stays owned by the player, and the status
    // line shows the refusal.
    release(11, 9, LEFT);
    EXPECT_EQ(requests.take(), Strings{});
    EXPECT_EQ(held->getOwnerItem(), player);
    EXPECT_EQ(status(), "You cannot move the item to the given position.");
}

// An item from the ammo slot dropped on the floor is sent with setPosition, loses its owner and
// lies at x 11.
TEST_F(MapMouseListenerTest, ASlotItemDroppedOnTheMapIsPutDown) {
    auto bread = held(64, BREAD, player, quilmar::core::CharacterSlots::AMMO);
    pointer()->setContent(bread);
    release(11, 11, LEFT);
    EXPECT_EQ(requests.take(), Strings{"setPosition(64,0,11,11,0)"});
    EXPECT_EQ(bread->getOwnerItem(), nullptr);
    EXPECT_EQ(bread->getXIndex(), 11);
}

// The trader lists shop item -50001 for 30; -50002 is not listed. With 29 the buy is refused, and
// the unlisted item is refused even with 100. With 100, one buy request goes out for trader 50,
// item -50001 and tile (11, 11), leaving 100 − 30 = 70.
TEST_F(MapMouseListenerTest, AShopItemDroppedOnTheMapIsBoughtWhenAffordable) {
    auto trader = std::dynamic_pointer_cast<zun::kestavel::Npc>(onMap(50, TRADER, 12, 12));
    ASSERT_TRUE(trader);
    // The shop panel is static; it is reset at the end so later tests find no shop.
    EngineFrame::shopPanel = std::make_shared<quilmar::client::shop::ShopPanel>();
    EngineFrame::shopPanel->show(trader);
    EngineFrame::shopPanel->addShopItem(50, -50001, BREAD, 1, 30);
    auto bread = ItemPtr(zun::kestavel::ItemType::createShopItem(-50001, BREAD, 1));
    auto unsold = ItemPtr(zun::kestavel::ItemType::createShopItem(-50002, BREAD, 1));
    bread->setOwner(trader);
    unsold->setOwner(trader);
    struct Case {
        const char* what;
        ItemPtr item;
        int64_t money, after;
        Strings requests;
    };
    for (const Case& c : {Case{"too dear", bread, 29, 29, {}}, Case{"not sold", unsold, 100, 100, {}},
                          Case{"bought", bread, 100, 70, {"buy(50,-50001,0,11,11,0)"}}}) {
        SCOPED_TRACE(c.what);
        player->setMoney(c.money);
        pointer()->setContent(c.item);
        // Discards anything sent earlier, so only this release's requests are compared.
        requests.take();
        release(11, 11, LEFT);
        EXPECT_EQ(requests.take(), c.requests);
        EXPECT_EQ(player->getMoney(), c.after);
        EXPECT_EQ(dragged(), c.item) << "the shop item stays in the pointer, to go back to the shop";
        // Even after a buy the item is not placed on the map.
        EXPECT_EQ(c.item->getWIndex(), zun::kestavel::Item::OFF_MAP);
    }
    EngineFrame::shopPanel.reset();
}

}  // namespace
