// Drag and drop between item slots, through the root as the toolkit dispatches
// the mouse: moves, stack merges, torches into containers, the bag slot,
// aborts by the right button or a release outside every slot, refused drops.
#include "client/ItemSlot.h"

#include <gtest/gtest.h>

#include <limits>

#include "SlotWorld.h"
#include "client/ButtonPanel.h"
#include "client/shop/ShopPanel.h"
#include "core/collision/CollisionInterface.h"
#include "kestavel/Torch.h"
#include "support/Capture.h"

namespace {

using namespace slotsupport;
using quilmar::client::ItemSlot;
using quilmar::client::SlotMouseListener;
using zun::gui::KWPointer;

using Strings = std::vector<std::string>;

// A shop whose catalogue is a price list: shop item id -> price.
class PriceList : public quilmar::client::shop::ShopPanel {
public:
    int32_t getSellPrice(int64_t npcId, int64_t shopItemId) override {
        if (npcId != 800) return -1;
        for (auto [id, price] : prices)
            if (id == shopItemId) return price;
        return -1;
    }
    std::vector<std::pair<int64_t, int32_t>> prices;
};

class ItemSlotTest : public SlotWorld {
protected:
    // The player's slot views take drops only while the equipment window is shown.
    ItemSlotTest() { EngineFrame::equipment->setVisible(true); }
    // A chest next to the player, shown in the first container window.
    std::shared_ptr<Container> openChest() {
        auto chest = container(200, 20);
        chest->setPos(false, 0, 5, 6, 0);
        EngineFrame::SML->openContainer(chest);
        requests.calls.clear();
        return chest;
    }
    // Puts an item into a container slot as the server's events do.
    void putInto(const std::shared_ptr<Item>& item, const std::shared_ptr<Container>& holder, int16_t slot) {
        ASSERT_TRUE(item->setPos(holder, slot));
        EngineFrame::SML->updateContainerPanels(item, holder, slot);
    }
    static std::shared_ptr<ItemSlot> prim(int i) { return EngineFrame::PRIM_PANEL->getSlot(i); }
    std::string statusLine(int i) { return EngineFrame::statusPanel->getLine(i)->getText().value_or(""); }
};

TEST_F(ItemSlotTest, ADragMovesTheItemAndSendsOnePositionRequest) {
    auto chest = openChest();
    auto stone = make(100, 10);
    putInto(stone, chest, 0);
    EXPECT_EQ(prim(0)->getItem(), stone);

    dragFrom(prim(0));
    EXPECT_EQ(pointerItem(), stone);
    EXPECT_EQ(KWPointer::getInstance()->getBgBitmap(), stone->getThumbnail());
    EXPECT_EQ(prim(0)->getItem(), nullptr);
    EXPECT_EQ(chest->getSlots()[0], nullptr);
    // The item keeps its place until it is dropped.
    EXPECT_EQ(stone->getOwnerItem(), chest);

    releaseOn(prim(2));
    EXPECT_EQ(KWPointer::getInstance()->getContent(), nullptr);
    EXPECT_EQ(prim(2)->getItem(), stone);
    EXPECT_EQ(prim(2)->getFgBitmap(), stone->getThumbnailSmall());
    EXPECT_EQ(chest->getSlots()[2], stone);
    EXPECT_EQ(stone->getSlotIndex(), 2);
    EXPECT_EQ(requests.calls, (Strings{"setPosition(100,200,2)"}));

    // Back into the slot it came from: no move, no request.
    requests.calls.clear();
    dragFrom(prim(2));
    releaseOn(prim(2));
    EXPECT_EQ(prim(2)->getItem(), stone);
    EXPECT_EQ(chest->getSlots()[2], stone);
    EXPECT_TRUE(requests.calls.empty());

    // Into the player's head slot: the slot request, and nothing starts from an empty slot.
    auto helmet = make(101, 41);
    helmet->setStructurePoints(30);
    putInto(helmet, chest, 1);
    dragFrom(prim(1));
    releaseOn(view(CharacterSlots::HEAD));
    EXPECT_EQ(player->getSlot(CharacterSlots::HEAD), helmet);
    EXPECT_EQ(requests.calls, (Strings{"setPosition(101,0)"}));
    EXPECT_EQ(EngineFrame::equipment->getStructureBar(CharacterSlots::HEAD)->getValue(), 30);
    dragFrom(prim(1));
    EXPECT_EQ(KWPointer::getInstance()->getContent(), nullptr);
}

TEST_F(ItemSlotTest, AStackDroppedOnItsKindMergesAndNeverWraps) {
    auto chest = openChest();
    auto five = make(300, 40);
    five->setMenge(5);
    auto seven = make(301, 40);
    seven->setMenge(7);
    putInto(five, chest, 0);
    putInto(seven, chest, 1);
    EXPECT_EQ(prim(0)->getText(), std::optional<std::string>("5"));

    dragFrom(prim(1));
    releaseOn(prim(0));
    EXPECT_EQ(requests.calls, (Strings{"setPosition(301,200,0)"}));
    EXPECT_EQ(five->getMenge(), 12);
    EXPECT_EQ(prim(0)->getItem(), five);
    EXPECT_EQ(prim(0)->getText(), std::optional<std::string>("12"));
    EXPECT_EQ(ItemType::getItem(301), nullptr);
    EXPECT_EQ(chest->getSlots()[1], nullptr);

    // A quantity of 1 shows no number.
    five->setMenge(1);
    prim(0)->updateMenge(five);
    EXPECT_EQ(prim(0)->getText(), std::nullopt);

    // A merge beyond the 16-bit quantity is refused: the stack goes back untouched.
    requests.calls.clear();
    five->setMenge(30000);
    auto many = make(302, 40);
    many->setMenge(5000);
    putInto(many, chest, 3);
    dragFrom(prim(3));
    releaseOn(prim(0));
    EXPECT_TRUE(requests.calls.empty());
    EXPECT_EQ(five->getMenge(), 30000);
    EXPECT_EQ(many->getMenge(), 5000);
    EXPECT_EQ(chest->getSlots()[3], many);
    EXPECT_EQ(prim(3)->getItem(), many);
    EXPECT_NE(ItemType::getItem(302), nullptr);
}

TEST_F(ItemSlotTest, OnlyAStackOfTheSameTypeMerges) {
    auto chest = openChest();
    auto five = make(300, 40);
    five->setMenge(5);
    auto other = make(301, 10);
    other->setMenge(7);
    putInto(five, chest, 0);
    putInto(other, chest, 1);

    // Dropped onto a stack of another type: refused, both stay as they were.
    dragFrom(prim(1));
    EXPECT_FALSE(prim(0)->isDropTarget(0, 0, LEFT));
    releaseOn(prim(0));
    EXPECT_TRUE(requests.calls.empty());
    EXPECT_EQ(five->getMenge(), 5);
    EXPECT_EQ(chest->getSlots()[1], other);
    EXPECT_NE(ItemType::getItem(301), nullptr);

    // A view given an object of another type shows it instead of merging.
    prim(0)->setContent(other);
    EXPECT_EQ(prim(0)->getItem(), other);
    EXPECT_EQ(prim(0)->getText(), std::optional<std::string>("7"));
    EXPECT_EQ(five->getMenge(), 5);
    EXPECT_NE(ItemType::getItem(301), nullptr);
    EXPECT_TRUE(requests.calls.empty());
}

TEST_F(ItemSlotTest, ABurningTorchGoesOutInAContainerButNotInAHand) {
    auto chest = openChest();
    auto torch = std::dynamic_pointer_cast<zun::kestavel::Torch>(make(400, 31));
    ASSERT_NE(torch, nullptr);
    torch->setBurningTime(600);
    torch->setLight(torch->getRefLight());
    EngineFrame::TORCH_QUEUE->add(torch);
    wear(torch, CharacterSlots::WEAPON);
    ASSERT_TRUE(torch->isBurning());

    dragFrom(view(CharacterSlots::WEAPON));
    releaseOn(view(CharacterSlots::WEAPON));
    EXPECT_TRUE(torch->isBurning());

    requests.calls.clear();
    dragFrom(view(CharacterSlots::WEAPON));
    EXPECT_EQ(view(CharacterSlots::WEAPON)->getFgBitmap(),
              zun::kestavel::Player::DEFAULT_SLOT_GFX()[CharacterSlots::WEAPON]);
    releaseOn(prim(3));
    EXPECT_EQ(requests.calls, (Strings{"stopAttack()", "extinguishLight(400)", "setPosition(400,200,3)"}));
    EXPECT_FALSE(torch->isBurning());
    EXPECT_FALSE(EngineFrame::TORCH_QUEUE->contains(400));
    EXPECT_EQ(torch->getOwnerItem(), chest);
}

TEST_F(ItemSlotTest, TheBagSlotFillsAndEmptiesTheHotBarAndTheInventory) {
    auto bag = container(500, 21);
    auto pouch = container(501, 22);
    auto stone = make(502, 10);
    ASSERT_TRUE(stone->setPos(bag, 12));
    wear(bag, CharacterSlots::BAG);
    EXPECT_TRUE(bag->isOpen());
    EXPECT_EQ(EngineFrame::hotItems->getComponents().size(), 10u);
    EXPECT_EQ(EngineFrame::inventory->getBagSlots()->getComponents().size(), 20u);
    EXPECT_EQ(EngineFrame::inventory->getSlot(12)->getItem(), stone);
    EXPECT_EQ(EngineFrame::inventory->getSlot(12)->getIndex(), 12);
    // Indexes without a view answer none.
    EXPECT_EQ(EngineFrame::inventory->getSlot(9), nullptr);
    EXPECT_EQ(EngineFrame::inventory->getSlot(30), nullptr);
    EXPECT_EQ(EngineFrame::hotItems->getSlot(10), nullptr);
    EXPECT_EQ(EngineFrame::hotItems->getSlot(-1), nullptr);

    // The pouch goes into hot bar slot 3 of the bag, then the bag is taken off.
    ASSERT_TRUE(pouch->setPos(player, 1));
    dragFrom(EngineFrame::hotItems->getSlot(3));
    EXPECT_EQ(KWPointer::getInstance()->getContent(), nullptr);  // empty slot: nothing to drag
    pouch->setOwner(nullptr);
    ASSERT_TRUE(pouch->setPos(bag, 3));
    EngineFrame::SML->updateContainerPanels(pouch, bag, 3);
    dragFrom(view(CharacterSlots::BAG));
    EXPECT_EQ(EngineFrame::hotItems->getComponents().size(), 0u);
    EXPECT_EQ(EngineFrame::inventory->getBagSlots()->getComponents().size(), 0u);
    EXPECT_EQ(EngineFrame::hotItems->getContainer(), nullptr);
    // Aborted by the right button: the bag is worn again and fills both views.
    pressAt(10, 10, RIGHT);
    EXPECT_EQ(player->getSlot(CharacterSlots::BAG), bag);
    EXPECT_EQ(EngineFrame::hotItems->getComponents().size(), 10u);
    EXPECT_EQ(EngineFrame::hotItems->getSlot(3)->getItem(), pouch);
    EXPECT_TRUE(requests.calls.empty());
}

TEST_F(ItemSlotTest, ASmallBagInTheBagSlotLeavesTheInventoryEmpty) {
    auto chest = openChest();
    auto pouch = container(501, 22);
    putInto(pouch, chest, 0);
    dragFrom(prim(0));
    releaseOn(view(CharacterSlots::BAG));
    EXPECT_EQ(requests.calls, (Strings{"setPosition(501,8)"}));
    EXPECT_EQ(EngineFrame::hotItems->getComponents().size(), 8u);
    EXPECT_EQ(EngineFrame::inventory->getBagSlots()->getComponents().size(), 0u);
    EXPECT_EQ(EngineFrame::hotItems->getContainer(), pouch);
    EXPECT_TRUE(pouch->isOpen());
}

TEST_F(ItemSlotTest, TheRightButtonOrAReleaseOutsideEverySlotPutsTheItemBack) {
    auto chest = openChest();
    auto stone = make(100, 10);
    putInto(stone, chest, 0);
    struct Case {
        const char* name;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"right press", [&] { pressAt(600, 300, RIGHT); }},
        {"right release", [&] { releaseAt(600, 300, RIGHT); }},
        // The equipment window's background is no slot.
        {"release over a panel", [&] { releaseAt(814 + 5, 90 + 400); }},
        {"release over nothing", [&] { releaseAt(600, 300); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dragFrom(prim(0));
        ASSERT_EQ(pointerItem(), stone);
        c.end();
        EXPECT_EQ(KWPointer::getInstance()->getContent(), nullptr);
        EXPECT_EQ(chest->getSlots()[0], stone);
        EXPECT_EQ(prim(0)->getItem(), stone);
        EXPECT_EQ(prim(0)->getFgBitmap(), stone->getThumbnailSmall());
    }
    EXPECT_TRUE(requests.calls.empty());

    // An item dragged from the map has no slot to go back to: it stays where it lay.
    auto onMap = make(103, 10);
    onMap->setPos(false, 0, 6, 5, 0);
    KWPointer::getInstance()->setContent(onMap);
    pressAt(600, 300, RIGHT);
    EXPECT_EQ(KWPointer::getInstance()->getContent(), nullptr);
    EXPECT_EQ(onMap->getOwnerItem(), nullptr);
    EXPECT_EQ(onMap->getXIndex(), 6);
}

TEST_F(ItemSlotTest, ARefusedDropShowsItsReasonOncePerItemAndGoesBack) {
    auto chest = openChest();
    auto anvil = make(600, 42);
    auto stone = make(601, 10);
    putInto(anvil, chest, 0);
    putInto(stone, chest, 1);
    dragFrom(prim(0));
    for (int16_t slot : {CharacterSlots::HEAD, CharacterSlots::BODY, CharacterSlots::HEAD}) hover(view(slot));
    EXPECT_EQ(statusLine(3), "item is too heavy");
    EXPECT_EQ(statusLine(2), "");
    releaseOn(view(CharacterSlots::HEAD));
    EXPECT_EQ(player->getSlot(CharacterSlots::HEAD), nullptr);
    EXPECT_EQ(chest->getSlots()[0], anvil);
    EXPECT_EQ(prim(0)->getItem(), anvil);
    EXPECT_EQ(KWPointer::getInstance()->getContent(), nullptr);

    // A wrong slot is refused without a text; the text comes again only after
    // another item was refused with one.
    dragFrom(prim(1));
    hover(view(CharacterSlots::BODY));
    releaseOn(view(CharacterSlots::BODY));
    EXPECT_EQ(statusLine(2), "");
    EXPECT_EQ(chest->getSlots()[1], stone);
    dragFrom(prim(0));
    hover(view(CharacterSlots::HEAD));
    releaseAt(600, 300);
    EXPECT_EQ(statusLine(2), "");
    auto second = make(602, 42);
    putInto(second, chest, 2);
    dragFrom(prim(2));
    hover(view(CharacterSlots::HEAD));
    releaseAt(600, 300);
    EXPECT_EQ(statusLine(2), "item is too heavy");
    dragFrom(prim(0));
    hover(view(CharacterSlots::HEAD));
    EXPECT_EQ(statusLine(1), "item is too heavy");
    releaseAt(600, 300);
    EXPECT_TRUE(requests.calls.empty());
}

// A spell button dragged from the spell panel.
struct SpellButton : zun::gui::KWButton {
    SpellButton() : KWButton("spell") {}
    void removeAccelerator() override {
        removed = true;
        KWButton::removeAccelerator();
    }
    bool removed = false;
};

TEST_F(ItemSlotTest, ASpellButtonIsNoItem) {
    openChest();
    auto button = std::make_shared<SpellButton>();
    KWPointer::getInstance()->setContent(button);
    EXPECT_FALSE(prim(0)->isDropTarget(0, 0, LEFT));
    pressAt(600, 300, RIGHT);  // a right press leaves it to the release
    EXPECT_EQ(KWPointer::getInstance()->getContentButton(), button);
    releaseAt(600, 300);
    EXPECT_EQ(KWPointer::getInstance()->getContent(), nullptr);
    EXPECT_TRUE(button->removed);
    // Released over an item slot: refused there, and the drag ends.
    KWPointer::getInstance()->setContent(button);
    releaseOn(prim(0));
    EXPECT_EQ(KWPointer::getInstance()->getContent(), nullptr);
    EXPECT_EQ(prim(0)->getContent(), nullptr);
}

}  // namespace

namespace {

TEST_F(ItemSlotTest, AShopItemDroppedOnASlotIsBoughtWhenAffordable) {
    auto shop = std::make_shared<PriceList>();
    shop->prices = {{-50001, 30}, {-50002, 1000}, {-50004, 20}};
    EngineFrame::shopPanel = shop;
    auto chest = openChest();
    auto npc = make(800, 50);
    auto offer = [&](int64_t id) {
        auto item = ItemType::getInstance(id, 40);
        item->setMenge(10);
        item->setPos(npc, 0);
        return item;
    };
    auto arrows = offer(-50001), dear = offer(-50002), unlisted = offer(-50003), more = offer(-50004);
    player->setMoney(100);

    KWPointer::getInstance()->setContent(arrows);
    releaseOn(prim(0));
    EXPECT_EQ(requests.calls, (Strings{"buy(800,-50001,200,0)"}));
    EXPECT_EQ(player->getMoney(), 70);
    EXPECT_EQ(prim(0)->getItem(), nullptr);
    EXPECT_EQ(chest->getSlots()[0], nullptr);
    EXPECT_EQ(KWPointer::getInstance()->getContent(), nullptr);

    // Too dear, or not sold at all: refused, nothing changes.
    requests.calls.clear();
    for (const auto& refused : {dear, unlisted}) {
        KWPointer::getInstance()->setContent(refused);
        EXPECT_FALSE(view(CharacterSlots::AMMO)->isDropTarget(0, 0, LEFT));
        releaseOn(view(CharacterSlots::AMMO));
        EXPECT_EQ(KWPointer::getInstance()->getContent(), nullptr);
    }
    EXPECT_TRUE(requests.calls.empty());
    EXPECT_EQ(player->getMoney(), 70);

    // Onto a stack of its kind in the player's ammunition slot: bought and merged.
    auto own = make(301, 40);
    own->setMenge(5);
    wear(own, CharacterSlots::AMMO);
    KWPointer::getInstance()->setContent(more);
    releaseOn(view(CharacterSlots::AMMO));
    EXPECT_EQ(requests.calls, (Strings{"buy(800,-50004,9)"}));
    EXPECT_EQ(player->getMoney(), 50);
    EXPECT_EQ(own->getMenge(), 15);
    EXPECT_EQ(view(CharacterSlots::AMMO)->getItem(), own);
    EXPECT_EQ(view(CharacterSlots::AMMO)->getText(), std::optional<std::string>("15"));

    // Money that equals the price buys: nothing is left.
    requests.calls.clear();
    player->setMoney(1000);
    KWPointer::getInstance()->setContent(dear);
    EXPECT_TRUE(prim(1)->isDropTarget(0, 0, LEFT));
    releaseOn(prim(1));
    EXPECT_EQ(requests.calls, (Strings{"buy(800,-50002,200,1)"}));
    EXPECT_EQ(player->getMoney(), 0);
}

TEST_F(ItemSlotTest, ABowInTheWeaponHandReleasesTheAttackToggle) {
    auto chest = openChest();
    auto bow = make(700, 45);
    putInto(bow, chest, 0);
    quilmar::client::ButtonPanel::setAttackButtonPressed(true);
    dragFrom(prim(0));
    releaseOn(view(CharacterSlots::WEAPON));
    EXPECT_EQ(player->getSlot(CharacterSlots::WEAPON), bow);
    EXPECT_FALSE(quilmar::client::ButtonPanel::isAattackButtonPressed());
    EXPECT_EQ(requests.calls, (Strings{"setPosition(700,3)", "stopAttack()"}));
}

// A two-handed bow blocks the shield slot: the view shows it blocked and a
// shield dropped there is refused by the put rule, as for a two-handed pike.
TEST_F(ItemSlotTest, ATwoHandedBowBlocksTheShieldSlotInTheViewAndTheRule) {
    auto bow = make(710, 45);
    auto shield = make(720, 47);
    wear(bow, CharacterSlots::WEAPON);
    zun::kestavel::FrameBuffer fb(1024, 768, 32);
    paint(fb);
    EXPECT_EQ(view(CharacterSlots::SHIELD)->getBgColor(), ItemSlot::BG_BLOCKED);
    EXPECT_NE(view(CharacterSlots::HEAD)->getBgColor(), ItemSlot::BG_BLOCKED);
    EXPECT_EQ(player->isPutable(*shield, CharacterSlots::SHIELD), quilmar::core::collision::CollisionInterface::SLOT_FULL);
}

TEST_F(ItemSlotTest, ABagPutOnClosesTheWindowThatShowedIt) {
    auto chest = openChest();
    auto pouch = container(501, 22);
    putInto(pouch, chest, 0);
    EngineFrame::SML->openContainer(pouch);
    EXPECT_EQ(EngineFrame::SEC_PANEL->getContainer(), pouch);
    requests.calls.clear();
    dragFrom(prim(0));
    releaseOn(view(CharacterSlots::BAG));
    EXPECT_FALSE(EngineFrame::SEC_PANEL->isVisible());
    EXPECT_TRUE(EngineFrame::PRIM_PANEL->isVisible());
    EXPECT_EQ(EngineFrame::hotItems->getContainer(), pouch);
    EXPECT_EQ(requests.calls, (Strings{"setPosition(501,8)"}));
}

}  // namespace
