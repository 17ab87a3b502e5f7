// The default action on an object: the rule order, the attack with its
// distance-weapon refusals, torches, eating and drinking, picking up money.
#include "client/DefaultAction.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "MapClickWorld.h"
#include "core/CharacterSlots.h"
#include "kestavel/Container.h"
#include "kestavel/LootContainer.h"
#include "kestavel/ItemType.h"
#include "kestavel/Npc.h"
#include "kestavel/Torch.h"
#include "client/shop/DialogPanel.h"
#include "client/shop/ShopPanel.h"

namespace {

using clienttest::MapClickWorld;
using quilmar::client::DefaultAction;
using quilmar::client::EngineFrame;
using quilmar::client::StatusPanel;
using zun::kestavel::ItemType;
using Strings = std::vector<std::string>;

// Fixture adding clearWorld, which each table case runs after itself so the next case starts with
// no objects on the map.
class DefaultActionTest : public MapClickWorld {
protected:
    // Takes every object off the map and out of the registry.
    static void clearWorld() {
        // The items are copied into a list first, since removing them from the registry while
        // walking it by index would shift the indices still to come.
        std::vector<ItemPtr> all;
        for (int32_t i = 0; i < ItemType::getItems().size(); ++i) all.push_back(ItemType::getItems().get(i));
        for (const ItemPtr& item : all) {
            // Only items with no owner item lie on the map themselves; items inside others are
            // just dropped from the registry.
            if (!item->getOwnerItem()) item->removeFromMap();
            ItemType::removeItem(item);
        }
    }
};

TEST_F(DefaultActionTest, RulesApplyInOrderWithTheirRequestsAndMessages) {
    // requests is the exact list the click sends, status is the newest status line (empty when
    // none), and stillKnown says whether the target stays registered.
    struct Case {
        const char* what;
        std::function<ItemPtr()> target;
        Strings requests;
        std::string status;
        bool stillKnown;
    };
    // The loot box gets id 80; the last argument, 42000, shows up as "42 seconds" in the refusal
    // to anyone but the winner.
    const auto loot = [](int64_t winner) {
        auto box = ItemType::createLootContainer(80, CORPSE, winner, 42000);
        box->setPos(false, 0, 11, 10, 0);
        return ItemPtr(box);
    };
    // The order of the rules shows in the pairs of cases. An out-of-reach stone is refused while
    // an out-of-reach grain is still used, so the single-rule ingredient check comes before reach.
    // The last bread or potion leaves the registry, while one taken from a stack of 3 or 2 stays.
    // The id -50001 makes a shop item, which nothing acts on.
    const Case cases[] = {
        {"an attackable animal is attacked", [] { return onMap(60, WOLF, 11, 10); }, {"attack(60)"},
         "you attack  Wolf", true},
        {"another player is attacked", [] { return onMap(61, OTHER, 11, 10); }, {"attack(61)"},
         "you attack  Wanderer", true},
        {"an animal that cannot be attacked is only used", [] { return onMap(62, SHEEP, 11, 10); }, {}, "", true},
        {"the player itself: nothing", [this] { return ItemPtr(player); }, {}, "", true},
        {"out of reach", [] { return onMap(63, STONE, 14, 14); }, {}, "Item is out of reach.", true},
        {"an out-of-reach ingredient of one rule is used", [] { return onMap(64, GRAIN, 14, 14); },
         {"use(" + std::to_string(FLOUR) + ",64)"}, "", true},
        {"a chest opens", [] { return onMap(65, CHEST, 11, 10); }, {"openContainer(65)"}, "", true},
        {"another's loot stays shut", [&] { return loot(999); }, {},
         "This container is not accessible by you for the next 42 seconds.", true},
        {"the winner's loot opens", [&] { return loot(PLAYER_ID); }, {"openContainer(80)"}, "", true},
        {"a torch is lit", [] {
             auto torch = onMap(66, TORCH, 11, 10);
             // A burning time of 3 leaves the torch something to burn, so it can be lit.
             std::dynamic_pointer_cast<zun::kestavel::Torch>(torch)->setBurningTime(3);
             return torch;
         }, {"makeLight(66)"}, "", true},
        {"an NPC without dialogue or shop: nothing", [] { return onMap(67, TRADER, 11, 10); }, {}, "", true},
        {"the last bread is eaten", [] { return onMap(68, BREAD, 11, 10); }, {"eat(68)"}, "", false},
        {"bread from a stack is eaten", [] {
             auto bread = onMap(69, BREAD, 11, 10);
             bread->setMenge(3);
             return bread;
         }, {"eat(69)"}, "", true},
        {"the last potion is drunk", [] { return onMap(70, POTION, 11, 10); }, {"drink(70)"}, "", false},
        {"a potion from a stack is drunk", [] {
             auto potion = onMap(71, POTION, 11, 10);
             potion->setMenge(2);
             return potion;
         }, {"drink(71)"}, "", true},
        {"a book is read", [] { return onMap(72, BOOK, 11, 10); }, {"read(72)"}, "you read a book", false},
        {"coins are picked up", [] { return onMap(73, COINS, 11, 10); }, {"updateMoney(73)"}, "", false},
        {"an ingredient of one rule is used", [] { return onMap(74, GRAIN, 11, 10); },
         {"use(" + std::to_string(FLOUR) + ",74)"}, "", true},
        {"an ingredient of two rules asks", [] { return onMap(75, HERB, 11, 10); }, {}, "", true},
        {"a shop item: nothing", [] { return onMap(-50001, BREAD, 11, 10); }, {}, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh status panel for each case makes status() read only this case's message, or
        // empty when there is none.
        EngineFrame::statusPanel = std::make_shared<StatusPanel>();
        ItemPtr target = c.target();
        ASSERT_TRUE(target);
        // Read before the click: a target not registered before must stay unregistered whatever
        // stillKnown says.
        const bool registered = ItemType::getItem(target->getID()) != nullptr;
        // take() empties the recorded requests, so only the click's own requests are compared.
        requests.take();
        DefaultAction::itemClicked(target);
        EXPECT_EQ(requests.take(), c.requests);
        EXPECT_EQ(status(), c.status);
        EXPECT_EQ(ItemType::getItem(target->getID()) != nullptr, registered && c.stillKnown);
        // The opponent is cleared so that an attack in one case does not carry into the next.
        player->setOpponent(nullptr);
        clearWorld();
    }
}

TEST_F(DefaultActionTest, AnNpcTalksBeforeItSells) {
    // Both panels exist for this test only and are reset at its end.
    EngineFrame::dialogPanel = std::make_shared<quilmar::client::shop::DialogPanel>();
    EngineFrame::shopPanel = std::make_shared<quilmar::client::shop::ShopPanel>();
    struct Case {
        bool dialogs, catalogs;
        Strings requests;
    };
    // An NPC with dialogues only asks for them, even when it also sells; the catalogue is
    // requested only when there are no dialogues.
    const Case cases[] = {
        {true, true, {"requestDialogs(67)"}},
        {true, false, {"requestDialogs(67)"}},
        {false, true, {"requestCatalog(67)"}},
    };
    auto npc = std::dynamic_pointer_cast<zun::kestavel::Npc>(onMap(67, TRADER, 11, 10));
    ASSERT_TRUE(npc);
    for (const Case& c : cases) {
        npc->setHasDialogs(c.dialogs);
        npc->setHasCatalogs(c.catalogs);
        // Both panels are hidden before each click, so their visibility shows what this click
        // opened.
        EngineFrame::dialogPanel->setVisible(false);
        EngineFrame::shopPanel->setVisible(false);
        requests.take();
        DefaultAction::itemClicked(npc);
        EXPECT_EQ(requests.take(), c.requests) << c.dialogs << c.catalogs;
        EXPECT_EQ(EngineFrame::dialogPanel->isVisible(), c.dialogs);
        // The shop window is shown exactly when the dialogue window is not.
        EXPECT_EQ(EngineFrame::shopPanel->isVisible(), !c.dialogs);
    }
    EngineFrame::dialogPanel.reset();
    EngineFrame::shopPanel.reset();
}

TEST_F(DefaultActionTest, AnAttackMarksTheOpponentAndShowsIt) {
    auto first = onMap(60, WOLF, 11, 10);
    auto second = onMap(61, WOLF, 9, 10);
    DefaultAction::itemClicked(first);
    EXPECT_EQ(player->getOpponent(), first);
    EXPECT_TRUE(first->isSelected());
    EXPECT_EQ(EngineFrame::infoPanel->getItem(), first);
    EXPECT_TRUE(EngineFrame::infoPanel->isVisible());
    // The marked tile points at the opponent's own map entry.
    EXPECT_EQ(zun::kestavel::Player::markedTile().getMapEntry(), first.get());

    // Attacking a second wolf moves both the selection and the opponent off the first.
    DefaultAction::itemClicked(second);
    EXPECT_FALSE(first->isSelected());
    EXPECT_TRUE(second->isSelected());
    EXPECT_EQ(player->getOpponent(), second);
    EXPECT_TRUE(log.contains("ATTACKE!"));
}

TEST_F(DefaultActionTest, DistanceAttacksCheckReloadWalkReachAndAmmunition) {
    withApplication();
    auto bow = held(50, BOW, player, quilmar::core::CharacterSlots::WEAPON);
    auto arrows = held(51, ARROWS, player, quilmar::core::CharacterSlots::AMMO);
    arrows->setMenge(5);
    // near lies within the bow's reach and far does not, as the "beyond the bow's reach" case
    // shows.
    auto near = onMap(60, WOLF, 13, 10);
    auto far = onMap(61, WOLF, 10, 30);
    // The checks compare against this clock: a next shot at 10000 means still reloading, and a
    // next move at 10001 means still walking.
    zun::kestavel::Map::now = 10000;

    struct Case {
        const char* what;
        std::function<void()> setup;
        ItemPtr target;
        Strings requests;
        std::string status;
        int16_t arrowsLeft;
    };
    // The cases run in order and share the player's slots: the no-arrows case empties AMMO, the
    // wrong-ammunition case fills it with bolts, and the shot case puts the arrows back, so only
    // that case spends one of the 5.
    const Case cases[] = {
        {"still reloading", [this] { player->setNextShot(10000); }, near, {}, "Weapon not yet reloaded.", 5},
        {"still walking", [] { EngineFrame::nextMove = 10001; }, near, {}, "you cannot shot and walk at one time", 5},
        {"beyond the bow's reach", [] {}, far, {}, "Target is out of reach.", 5},
        {"no arrows", [&] { player->setSlot(nullptr, quilmar::core::CharacterSlots::AMMO); }, near, {},
         "Out of ammunition.", 5},
        {"wrong ammunition", [&] {
             held(52, BOLTS, player, quilmar::core::CharacterSlots::AMMO);
         }, near, {}, "Wrong ammunition type for wielded weapon.", 5},
        {"a shot", [&] { arrows->setPos(player, quilmar::core::CharacterSlots::AMMO); }, near,
         {"attack(60)"}, "you attack  Wolf", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineFrame::statusPanel = std::make_shared<StatusPanel>();
        // Before each case, the next shot is set far in the past and no move is pending, so only
        // the case's own setup can block the shot.
        player->setNextShot(-100000);
        EngineFrame::nextMove = 0;
        c.setup();
        DefaultAction::itemClicked(c.target);
        EXPECT_EQ(requests.take(), c.requests);
        EXPECT_EQ(status(), c.status);
        EXPECT_EQ(arrows->getMenge(), c.arrowsLeft);
    }
    // The shot started the reload and shows the arrows left in the ammunition slot.
    EXPECT_EQ(player->getNextShot(), 10000 + 1500 + zun::kestavel::Player::RELOAD_TIME);
    // The AMMO slot's label shows the 4 arrows left, while the bow's count stays 1, as only
    // ammunition is spent.
    EXPECT_EQ(EngineFrame::ITEM_SLOTS[quilmar::core::CharacterSlots::AMMO]->getText().value_or(""), "4");
    EXPECT_EQ(bow->getMenge(), 1);
}

TEST_F(DefaultActionTest, AThrownWeaponSpendsItself) {
    withApplication();
    auto spears = held(50, SPEAR, player, quilmar::core::CharacterSlots::WEAPON);
    spears->setMenge(3);
    DefaultAction::itemClicked(onMap(60, WOLF, 12, 10));
    EXPECT_EQ(requests.take(), Strings{"attack(60)"});
    // With no ammunition held, the spear stack itself drops from 3 to 2, and the weapon slot's
    // label follows.
    EXPECT_EQ(spears->getMenge(), 2);
    EXPECT_EQ(EngineFrame::ITEM_SLOTS[quilmar::core::CharacterSlots::WEAPON]->getText().value_or(""), "2");
}

TEST_F(DefaultActionTest, TorchesAreLitPutOutAndRefusedInABag) {
    auto torch = std::dynamic_pointer_cast<zun::kestavel::Torch>(onMap(66, TORCH, 11, 10));
    ASSERT_TRUE(torch);
    torch->setBurningTime(3);
    // The first call lights the torch, sends makeLight and puts the torch's id in TORCH_QUEUE.
    DefaultAction::handleTorch(torch);
    EXPECT_EQ(requests.take(), Strings{"makeLight(66)"});
    EXPECT_TRUE(torch->isBurning());
    EXPECT_TRUE(EngineFrame::TORCH_QUEUE->contains(66));
    ASSERT_TRUE(torch->getLight());
    EXPECT_NE(torch->getLight(), torch->getRefLight()) << "the torch carries its own copy of the light";

    // A second call on a burning torch puts it out and takes it off the queue.
    DefaultAction::handleTorch(torch);
    EXPECT_EQ(requests.take(), Strings{"extinguishLight(66)"});
    EXPECT_FALSE(torch->isBurning());
    EXPECT_FALSE(EngineFrame::TORCH_QUEUE->contains(66));

    // A torch with no burning time left is neither lit nor asked about.
    torch->setBurningTime(0);
    DefaultAction::handleTorch(torch);
    EXPECT_EQ(requests.take(), Strings{});
    EXPECT_FALSE(torch->getLight());

    torch->setBurningTime(100);
    auto bag = onMap(67, CHEST, 11, 11);
    ASSERT_TRUE(torch->setPos(bag, 0));
    // Inside a container the torch is refused with a status message, even with 100 burning time.
    DefaultAction::handleTorch(torch);
    EXPECT_EQ(requests.take(), Strings{});
    EXPECT_EQ(status(), "you cannot enlight your torch inside a bag.");
    EXPECT_FALSE(torch->getLight());
}

TEST_F(DefaultActionTest, EatingOutOfReachOrAShopItemDoesNothing) {
    DefaultAction::eat(onMap(68, BREAD, 15, 15));
    EXPECT_EQ(status(), "Item is out of reach.");
    // A shop item (negative id) and a null target are both ignored without a request.
    DefaultAction::eat(onMap(-50002, BREAD, 11, 10));
    DefaultAction::eat(nullptr);
    EXPECT_EQ(requests.take(), Strings{});

    auto potion = onMap(70, POTION, 11, 10);
    // eat on a potion drinks it, and a single potion leaves the registry.
    DefaultAction::eat(potion);
    EXPECT_EQ(requests.take(), Strings{"drink(70)"});
    EXPECT_EQ(ItemType::getItem(70), nullptr);
    EXPECT_TRUE(log.contains("Endlich was zum Beissen!"));
}

TEST_F(DefaultActionTest, PickedUpMoneyIsCountedIn64BitsAndNeverWraps) {
    struct Case {
        int64_t before;
        int16_t coins;
        int64_t after;
    };
    int64_t id = 73;
    // Each coin adds 100: 120 plus 5 coins gives 620, and 32767 coins (the int16 maximum) give
    // 3276700. Ten below the int64 maximum, one coin stops the sum at the maximum instead of
    // wrapping.
    for (const Case& c : {Case{120, 5, 620}, Case{0, 32767, 3276700},
                          Case{std::numeric_limits<int64_t>::max() - 10, 1, std::numeric_limits<int64_t>::max()}}) {
        player->setMoney(c.before);
        auto coins = onMap(id, COINS, 11, 10);
        coins->setMenge(c.coins);
        DefaultAction::itemClicked(coins);
        EXPECT_EQ(player->getMoney(), c.after) << c.before << " + " << c.coins;
        EXPECT_EQ(requests.take(), Strings{"updateMoney(" + std::to_string(id) + ")"});
        // Picked-up coins leave the registry, and each pick-up sends updateMoney with the coins'
        // id.
        EXPECT_EQ(ItemType::getItem(id), nullptr);
        ++id;
    }
    // After the last case, the money label shows the capped amount.
    EXPECT_EQ(EngineFrame::equipment->getMoneyLabel()->getText().value_or(""),
              "Money " + std::to_string(std::numeric_limits<int64_t>::max()));
}

}  // namespace
