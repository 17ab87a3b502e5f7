// What the world-object events show in the panels: the loot of the marked
// opponent, torches going out and burning down, the player's death, items
// coming into player, container and trade slots.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "MapClickWorld.h"
#include "client/ButtonPanel.h"
#include "client/HotItemBar.h"
#include "client/Inventory.h"
#include "client/NetworkAdapter.h"
#include "client/TitledInfoLabel.h"
#include "client/info/TorchPanel.h"
#include "client/trade/PartnerSlot.h"
#include "client/trade/TradePanel.h"
#include "core/CharacterSlots.h"
#include "gui/KWBar.h"
#include "gui/KWToggleButton.h"
#include "gui/event/KWActionEvent.h"
#include "kestavel/Container.h"
#include "kestavel/Torch.h"

namespace {

using clienttest::MapClickWorld;
using quilmar::client::EngineFrame;
using quilmar::client::NetworkAdapter;
using quilmar::core::CharacterSlots;
using zun::kestavel::ItemType;
using zun::kestavel::Torch;

class WorldEventPanelsTest : public MapClickWorld {
protected:
    static NetworkAdapter& net() { return NetworkAdapter::getInstance(); }
    static std::string burningTimeShown() {
        return EngineFrame::infoPanel->getTorchPanel()->getBurningTime()->getValue().value_or("");
    }
    static bool lightButtonPressed() {
        return EngineFrame::infoPanel->getButtonPanel()->getLightButton()->isPressed();
    }
    std::shared_ptr<Torch> shownTorch(int64_t id) {
        auto torch = std::dynamic_pointer_cast<Torch>(onMap(id, TORCH, 11, 10));
        torch->setBurningTime(125);
        EngineFrame::infoPanel->setPanel(torch);
        EngineFrame::infoPanel->setVisible(true);
        EngineFrame::infoPanel->updateLightButton(true);
        return torch;
    }
};

TEST_F(WorldEventPanelsTest, TheMarkedOpponentsLootTakesItsPlaceInTheInformationWindow) {
    auto wolf = onMap(60, WOLF, 12, 11);
    EngineFrame::infoPanel->setPanel(wolf);
    EngineFrame::infoPanel->setMarkedOpponent(60);
    EngineFrame::infoPanel->setVisible(true);
    net().newLootContainer(80, CORPSE, 60, PLAYER_ID, 1000);
    auto loot = ItemType::getItem(80);
    ASSERT_TRUE(loot);
    EXPECT_EQ(EngineFrame::infoPanel->getItem(), loot);
    EXPECT_TRUE(EngineFrame::infoPanel->isVisible());
    EXPECT_EQ(ItemType::getItem(60), nullptr);
    EXPECT_EQ(loot->getXIndex(), 12);

    // Another dead character's loot leaves the window alone.
    auto sheep = onMap(61, SHEEP, 9, 9);
    net().newLootContainer(81, CORPSE, 61);
    EXPECT_EQ(EngineFrame::infoPanel->getItem(), loot);
}

TEST_F(WorldEventPanelsTest, ATorchGoingOutReleasesTheLightButtonAndShowsItsTime) {
    auto torch = shownTorch(66);
    auto other = std::dynamic_pointer_cast<Torch>(onMap(67, TORCH, 9, 9));
    net().extinguishLight(int64_t{67}, 40);
    EXPECT_FALSE(lightButtonPressed()) << "whatever torch goes out";
    EXPECT_EQ(other->getBurningTime(), 40);
    EXPECT_EQ(burningTimeShown(), torch->getBurningTimeAsString()) << "the shown torch's time is unchanged";

    EngineFrame::infoPanel->updateLightButton(true);
    net().extinguishLight(int64_t{66}, 61);
    EXPECT_FALSE(lightButtonPressed());
    EXPECT_EQ(torch->getBurningTime(), 61);
    EXPECT_EQ(burningTimeShown(), torch->getBurningTimeAsString());
}

TEST_F(WorldEventPanelsTest, BurningDownRefreshesTheShownTorchOnly) {
    auto torch = shownTorch(66);
    auto other = std::dynamic_pointer_cast<Torch>(onMap(67, TORCH, 9, 9));
    other->setBurningTime(1);
    EngineFrame::TORCH_QUEUE->add(torch);
    EngineFrame::TORCH_QUEUE->add(other);
    zun::gui::event::KWActionEvent tick(nullptr);
    EngineFrame::TORCH_QUEUE->actionPerformed(tick);
    EXPECT_EQ(torch->getBurningTime(), 124);
    EXPECT_EQ(burningTimeShown(), torch->getBurningTimeAsString());
    EngineFrame::TORCH_QUEUE->actionPerformed(tick);
    EXPECT_EQ(other->getBurningTime(), 0);
    EXPECT_EQ(burningTimeShown(), torch->getBurningTimeAsString());
}

TEST_F(WorldEventPanelsTest, DyingRefreshesTheCapacityBar) {
    EngineFrame::equipment->setVisible(true);
    held(60, STONE, player, CharacterSlots::SHIELD);
    net().dying();
    EXPECT_EQ(EngineFrame::equipment->getCapacityBar()->getMaximum(), player->getCapacity(2));
    EXPECT_EQ(EngineFrame::equipment->getCapacityBar()->getValue(), player->getCarriageWeight());
}

TEST_F(WorldEventPanelsTest, ItemsComeIntoTheViewsOfTheirNewSlots) {
    auto bread = onMap(60, BREAD, 11, 11);
    net().setPosition(int64_t{60}, int16_t{CharacterSlots::SHIELD});
    EXPECT_EQ(EngineFrame::ITEM_SLOTS[CharacterSlots::SHIELD]->getItem(), bread);

    auto chest = onMap(70, CHEST, 12, 12);
    EngineFrame::PRIM_PANEL->setContainer(std::dynamic_pointer_cast<zun::kestavel::Container>(chest));
    net().setPosition(int64_t{60}, int64_t{70}, int16_t{5});
    EXPECT_EQ(EngineFrame::PRIM_PANEL->getSlot(5)->getItem(), bread);
    EXPECT_EQ(EngineFrame::ITEM_SLOTS[CharacterSlots::SHIELD]->getItem(), nullptr);
    EXPECT_EQ(EngineFrame::ITEM_SLOTS[CharacterSlots::SHIELD]->getFgBitmap(),
              zun::kestavel::Player::DEFAULT_SLOT_GFX()[CharacterSlots::SHIELD]);
}

TEST_F(WorldEventPanelsTest, ThePartnersOffersGoToTheTradeWindowAndSlotMinus32768IsRefused) {
    EngineFrame::tradePanel = std::make_shared<quilmar::client::trade::TradePanel>();
    auto bread = onMap(60, BREAD, 11, 11);
    net().setPosition(int64_t{60}, int16_t{-3});
    EXPECT_EQ(EngineFrame::tradePanel->getPartnerSlot(2)->getItem(), bread);
    EXPECT_EQ(bread->getOwnerItem(), nullptr) << "an offer does not move the item";
    EXPECT_EQ(bread->getXIndex(), 11);

    net().setPosition(int64_t{60}, int16_t{-32768});
    EXPECT_TRUE(log.contains("setPosition: trade slot -32768 for object 60, dropped"));
    EXPECT_FALSE(log.contains("ignored"));
    EngineFrame::tradePanel.reset();
}

TEST_F(WorldEventPanelsTest, ANewObjectUnderAKnownIdTakesTheOldOneOutOfItsViewsAndThePlayerKeepsItsOwn) {
    auto bread = onMap(60, BREAD, 11, 11);
    net().setPosition(int64_t{60}, int16_t{CharacterSlots::SHIELD});
    ASSERT_EQ(EngineFrame::ITEM_SLOTS[CharacterSlots::SHIELD]->getItem(), bread);
    net().newItem(60, STONE);
    EXPECT_NE(ItemType::getItem(60), bread);
    EXPECT_EQ(player->getSlot(CharacterSlots::SHIELD), nullptr);
    EXPECT_EQ(EngineFrame::ITEM_SLOTS[CharacterSlots::SHIELD]->getItem(), nullptr);

    // The player's own id is never given to another object, nor removed.
    const auto before = ItemType::getItem(PLAYER_ID);
    for (auto event : {+[] { net().newItem(PLAYER_ID, STONE); }, +[] { net().newLootContainer(PLAYER_ID, CORPSE, 60); },
                       +[] { net().removeItem(PLAYER_ID); }}) {
        event();
        EXPECT_EQ(ItemType::getItem(PLAYER_ID), before);
    }
    EXPECT_TRUE(log.contains("newItem: object 5 is the player, dropped"));
    EXPECT_TRUE(log.contains("removeItem: object 5 is the player, dropped"));
}

// Whether an item is the registered object of its id.
bool registered(const std::shared_ptr<zun::kestavel::Item>& item) {
    return item && ItemType::getItem(item->getID()) == item;
}

// What every view must show after any event: no object holds itself; each
// slot view of a container window shows what its container holds in that
// slot; and every object a slot view shows (container windows, the bag, the
// hot item bar, the equipment) is the registered object of its id. (The test
// also hands the bag's views containers that are not the player's bag, which
// the events then do not keep up to date; those views are held to the last
// rule only.)
template <class View>
void expectShownObjectsRegistered(const View& view, int32_t slots, const char* what, int32_t step) {
    for (int32_t i = 0; i < slots; ++i) {
        auto slot = view->getSlot(i);
        const auto shown = slot ? slot->getItem() : nullptr;
        if (shown) {
            EXPECT_TRUE(registered(shown)) << what << " slot " << i << " at step " << step;
        }
    }
}

void expectSoundViews(int32_t step) {
    auto& items = ItemType::getItems();
    for (int32_t i = 0; i < items.size(); ++i) {
        auto item = items.get(i);
        int32_t depth = 0;
        for (auto owner = item->getOwnerItem(); owner && depth < 64; owner = owner->getOwnerItem(), ++depth)
            ASSERT_NE(owner, item) << "object " << item->getID() << " holds itself at step " << step;
    }
    for (const auto& panel : {EngineFrame::PRIM_PANEL, EngineFrame::SEC_PANEL}) {
        const auto& container = panel->getContainer();
        if (!container) continue;
        for (int32_t i = 0; i < container->getMaxSlots(); ++i) {
            auto slot = panel->getSlot(i);
            EXPECT_EQ(slot ? slot->getItem() : nullptr, container->getItemAt(i))
                << "container window slot " << i << " at step " << step;
        }
        expectShownObjectsRegistered(panel, container->getMaxSlots(), "container window", step);
    }
    if (const auto& bag = EngineFrame::inventory->getContainer())
        expectShownObjectsRegistered(EngineFrame::inventory, bag->getMaxSlots(), "bag", step);
    expectShownObjectsRegistered(EngineFrame::hotItems, quilmar::client::HotItemBar::SLOTS, "hot item bar", step);
    for (size_t i = 0; i < EngineFrame::ITEM_SLOTS.size(); ++i) {
        const auto shown = EngineFrame::ITEM_SLOTS[i]->getItem();
        if (shown) {
            EXPECT_TRUE(registered(shown)) << "equipment slot " << i << " at step " << step;
        }
    }
}

// Random world-object events, with the bag, container windows, the trade
// window and the information window all showing objects: no event may crash
// (run under the sanitizers, no view may touch freed or foreign memory), and
// after each the views agree with the world.
TEST_F(WorldEventPanelsTest, RandomEventsKeepTheViewsSound) {
    EngineFrame::tradePanel = std::make_shared<quilmar::client::trade::TradePanel>();
    std::mt19937 random(22);
    auto pick = [&](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
    const int16_t types[] = {STONE, CHEST, BAG, TORCH, BREAD, WOLF, OTHER};
    auto id = [&] { return pick(10) == 0 ? PLAYER_ID : int64_t{100 + pick(16)}; };
    auto slot = [&] { return static_cast<int16_t>(pick(6) == 0 ? pick(65536) - 32768 : pick(16) - 2); };
    auto tile = [&] { return static_cast<int16_t>(6 + pick(10)); };
    for (int32_t step = 0; step < 4000; ++step) {
        try {
            switch (pick(10)) {
                case 0: net().newItem(id(), types[pick(7)]); break;
                case 1: net().removeItem(id()); break;
                case 2: net().setPosition(id(), 0, tile(), tile(), 0); break;
                case 3: net().setPosition(id(), id(), slot()); break;
                case 4: net().setPosition(id(), slot()); break;
                case 5: net().newLootContainer(id(), CORPSE, id()); break;
                case 6: {
                    auto shown = std::dynamic_pointer_cast<zun::kestavel::Container>(ItemType::getItem(id()));
                    (pick(2) ? EngineFrame::PRIM_PANEL : EngineFrame::SEC_PANEL)->setContainer(shown);
                    if (pick(2)) {
                        EngineFrame::inventory->setContainer(shown);
                        EngineFrame::hotItems->setContainer(shown);
                    }
                    break;
                }
                case 7:
                    if (auto item = ItemType::getItem(id())) {
                        item->setMenge(static_cast<int16_t>(pick(5)));
                        EngineFrame::updateMenge(item);
                    }
                    break;
                case 8:
                    if (auto item = ItemType::getItem(id())) EngineFrame::infoPanel->setPanel(item);
                    break;
                default:
                    if (auto item = ItemType::getItem(id())) EngineFrame::closeContainer(item);
                    break;
            }
        } catch (const std::exception&) {
            // An event naming an object of the wrong kind fails, as the event reader expects.
        }
        expectSoundViews(step);
        if (HasFailure()) break;
    }
    EngineFrame::tradePanel.reset();
}

}  // namespace
