/*
 * Checks the sell slot of the shop window. Dropping an owned item asks the server for a price in
 * the current mode: 1 sell, 2 identify, 3 repair. The price answer sets the header text and
 * decides whether the confirm button shows. Confirming then either credits the sale and removes
 * the item, or charges for a repair or identify, and only when the player has the money. The
 * fixture opens a trader's shop, gives the player a damaged sword in slot 3, and clears the
 * recorded requests so each test starts with an empty log.
 */
#include "client/shop/SellPanel.h"

#include <gtest/gtest.h>

#include "client/PanelWorld.h"
#include "client/StatusPanel.h"
#include "client/shop/HeaderPanel.h"
#include "client/shop/ShopPanel.h"
#include "client/shop/Tradeslot.h"
#include "core/Messages.h"
#include "gui/KWButton.h"
#include "gui/KWLabel.h"
#include "gui/event/KWEvent.h"
#include "kestavel/Item.h"
#include "kestavel/Npc.h"

using quilmar::client::EngineFrame;
using quilmar::client::GUIConstants;
using quilmar::client::StatusPanel;
using quilmar::client::shop::HeaderPanel;
using quilmar::client::shop::SellPanel;
using quilmar::client::shop::ShopPanel;

namespace {

using Strings = std::vector<std::string>;

class SellPanelTest : public clienttest::PanelWorld {
protected:
    // The panels are installed as EngineFrame globals because SellPanel and HeaderPanel reach them
    // statically; the destructor resets them so no later test sees this window.
    SellPanelTest() {
        EngineFrame::shopPanel = panel;
        EngineFrame::statusPanel = status;
        auto npc = std::dynamic_pointer_cast<zun::kestavel::Npc>(item(500, TRADER));
        panel->show(npc);
        sword = item(301, SWORD);
        sword->setOwner(player, 3);
        sword->setStructurePoints(40);
        // Drops the catalogue request sent by show(), so tests see only what their own actions
        // send.
        requests.take();
    }
    ~SellPanelTest() override {
        EngineFrame::shopPanel.reset();
        EngineFrame::statusPanel.reset();
    }

    // Drops an item on the sell slot, as the toolkit does on a left release.
    void drop(const std::shared_ptr<zun::kestavel::Item>& carried) {
        zun::gui::KWPointer::getInstance()->setContent(carried);
        auto& slot = *SellPanel::getTradeslot();
        // Fires the release on the sell slot itself, with the slot as source and a left-button
        // mask, after loading the pointer; the slot then takes whatever the pointer carries.
        slot.mouseReleased(&slot, 5, 5, zun::gui::event::KWEvent::LEFT_BUTTON_MASK);
    }
    static std::string infos() { return HeaderPanel::getInfos()->getText().value_or("<none>"); }
    static bool confirmShown() { return HeaderPanel::getButtonOK()->isVisible(); }

    std::shared_ptr<ShopPanel> panel = std::make_shared<ShopPanel>();
    std::shared_ptr<StatusPanel> status = std::make_shared<StatusPanel>();
    std::shared_ptr<zun::kestavel::Item> sword;
};

TEST_F(SellPanelTest, PricesAreAskedOncePerItemAndModeAndAnsweredInTheHeader) {
    drop(sword);
    EXPECT_EQ(requests.take(), Strings{"requestPrice(500,301,1)"});
    EXPECT_EQ(SellPanel::getTradeslot()->getItem(), sword);
    panel->updateNpcPrice(12);
    EXPECT_TRUE(confirmShown());
    EXPECT_EQ(infos(), "Do you want to sell this item for 12 gold?");

    // The item already lying there brings no new query.
    drop(sword);
    EXPECT_TRUE(requests.take().empty());

    // A mode change asks again, clears the old price and hides confirm until the answer.
    SellPanel::getButtonRepair()->triggerActionEvent();
    EXPECT_EQ(requests.take(), Strings{"requestPrice(500,301,3)"});
    EXPECT_FALSE(confirmShown());
    EXPECT_EQ(infos(), "");
    // A red background marks the active mode and green the others, so repair is now red and money
    // green.
    EXPECT_EQ(SellPanel::getButtonRepair()->getBgBitmap(), GUIConstants::BG_BUTTON_RED());
    EXPECT_EQ(SellPanel::getButtonMoney()->getBgBitmap(), GUIConstants::BUTTON_BG_GREEN());
    // Choosing the mode that is already active sends no new query.
    SellPanel::getButtonRepair()->triggerActionEvent();
    EXPECT_TRUE(requests.take().empty());

    struct Case {
        int8_t mode;
        int32_t price;
        bool confirm;
        const char* text;
    };
    const Case cases[] = {
        {3, 30, true, "Should I repair your item for 30 gold?"},
        {3, -99, false, "your item is in perfect condition"},
        {3, -1, false, "I cannot repair your item!"},
        {2, 25, true, "Should I identify this item for 25 gold?"},
        {2, -1, false, "This item is already identified"},
        {1, -1, false, "I do not buy your item, sorry!"},
        {1, -99, false, "I do not buy your item, sorry!"},
        // Any other negative price is no price; 0 is a price.
        {1, -5, false, "I do not buy your item, sorry!"},
        {1, 0, true, "Do you want to sell this item for 0 gold?"},
        {3, 0, true, "Should I repair your item for 0 gold?"},
    };
    // Indexed by mode, so entry 0 is never used and modes 1 to 3 map to money, identify and
    // repair.
    const std::shared_ptr<zun::gui::KWButton> buttons[] = {nullptr, SellPanel::getButtonMoney(),
                                                           SellPanel::getButtonIdentify(),
                                                           SellPanel::getButtonRepair()};
    for (const Case& c : cases) {
        // Each case first selects its mode, so the price answer is read in that mode; the same -1
        // gives three different texts for modes 3, 2 and 1.
        buttons[c.mode]->triggerActionEvent();
        panel->updateNpcPrice(c.price);
        EXPECT_EQ(confirmShown(), c.confirm) << c.text;
        EXPECT_EQ(infos(), c.text);
    }
}

TEST_F(SellPanelTest, ModeChosenOnAnEmptySlotLastsUntilTheNextDrop) {
    SellPanel::getButtonRepair()->triggerActionEvent();
    EXPECT_TRUE(requests.take().empty());
    // On an empty slot the mode still changes, but there is nothing to price, so no request goes
    // out.
    EXPECT_EQ(SellPanel::getPriceType(), 3);
    drop(sword);
    // A drop sets the mode back to sell, so the query carries 1 even though repair was chosen
    // before.
    EXPECT_EQ(requests.take(), Strings{"requestPrice(500,301,1)"});
    EXPECT_EQ(SellPanel::getPriceType(), 1);
    EXPECT_EQ(SellPanel::getButtonMoney()->getBgBitmap(), GUIConstants::BG_BUTTON_RED());

    // Shop items and buttons are not taken.
    auto& slot = *SellPanel::getTradeslot();
    // Items created by createShopItem are catalogue entries with negative ids such as -50001, not
    // items the player owns, so the slot refuses them.
    zun::gui::KWPointer::getInstance()->setContent(zun::kestavel::ItemType::createShopItem(-50001, GRAIN, 1));
    EXPECT_FALSE(slot.isDropTarget(5, 5, 1));
    zun::gui::KWPointer::getInstance()->setContent(std::make_shared<zun::gui::KWButton>());
    EXPECT_FALSE(slot.isDropTarget(5, 5, 1));
    // Empties the pointer so nothing stays carried into later tests or teardown.
    zun::gui::KWPointer::getInstance()->setContent(nullptr);
}

TEST_F(SellPanelTest, PriceForAnEmptiedSlotShowsNoConfirmAndConfirmingNothingDoesNothing) {
    drop(sword);
    requests.take();
    // The delete button empties the slot; an answer that arrives afterwards must not offer
    // confirmation.
    panel->getSell()->getDelete()->triggerActionEvent();
    EXPECT_EQ(SellPanel::getTradeslot()->getItem(), nullptr);
    panel->updateNpcPrice(12);
    EXPECT_FALSE(confirmShown());
    SellPanel::proceed();
    EXPECT_TRUE(requests.calls.empty());
    // Money is still the 120 the player held at the start of this test.
    EXPECT_EQ(player->getMoney(), 120);
}

TEST_F(SellPanelTest, SellingCreditsAtOnceAndRemovesTheItemBeforeTheServerAnswers) {
    drop(sword);
    panel->updateNpcPrice(12);
    requests.take();
    HeaderPanel::getButtonOK()->triggerActionEvent();
    // The sword leaves the weapon hand, which ends an attack, then is sold.
    EXPECT_EQ(requests.take(), (Strings{"stopAttack()", "sell(500,301)"}));
    // 120 + 12 = 132: the money is credited locally, without waiting for a reply.
    EXPECT_EQ(player->getMoney(), 132);
    // The sold item is removed from the item registry right away.
    EXPECT_EQ(zun::kestavel::ItemType::getItem(301), nullptr);
    EXPECT_EQ(SellPanel::getTradeslot()->getItem(), nullptr);
    EXPECT_FALSE(confirmShown());
}

TEST_F(SellPanelTest, RepairAndIdentifyPayFirstAndNeedTheMoney) {
    using quilmar::core::Messages;
    const auto notEnough = Messages::getMessage(Messages::NOT_ENOUGH_MONEY);
    // Both prices exceed the player's 120, by 10 and by 1, so each proceed is refused.
    for (auto [button, price] : {std::pair{SellPanel::getButtonRepair(), 130}, {SellPanel::getButtonIdentify(), 121}}) {
        drop(sword);
        button->triggerActionEvent();
        panel->updateNpcPrice(price);
        requests.take();
        SellPanel::proceed();
        EXPECT_TRUE(requests.calls.empty());
        EXPECT_EQ(player->getMoney(), 120);
        // The refusal is reported on the status panel's last line.
        EXPECT_EQ(status->getLine(StatusPanel::MAX_LINES - 1)->getText(), notEnough);
        // The sell part stays as it was.
        EXPECT_EQ(SellPanel::getTradeslot()->getItem(), sword);
        EXPECT_TRUE(confirmShown());
        // Empties the slot so the next round's drop starts a fresh query.
        panel->getSell()->getDelete()->triggerActionEvent();
    }

    drop(sword);
    SellPanel::getButtonRepair()->triggerActionEvent();
    panel->updateNpcPrice(30);
    requests.take();
    SellPanel::proceed();
    EXPECT_EQ(requests.take(), Strings{"repair(500,301)"});
    // 120 − 30 = 90, paid before any reply.
    EXPECT_EQ(player->getMoney(), 90);
    // Repair restores the sword from 40 to 100 structure points on the client.
    EXPECT_EQ(sword->getStructurePoints(), 100);
    EXPECT_EQ(SellPanel::getTradeslot()->getItem(), nullptr);
    // After a repair the mode falls back to sell.
    EXPECT_EQ(SellPanel::getPriceType(), 1);

    drop(sword);
    SellPanel::getButtonIdentify()->triggerActionEvent();
    panel->updateNpcPrice(90);
    requests.take();
    SellPanel::proceed();
    EXPECT_EQ(requests.take(), Strings{"identify(500,301)"});
    // 90 − 90 = 0: a price equal to the money held is still paid.
    EXPECT_EQ(player->getMoney(), 0);
    // Unlike selling, identifying leaves the item registered.
    EXPECT_NE(zun::kestavel::ItemType::getItem(301), nullptr);
}

}  // namespace
