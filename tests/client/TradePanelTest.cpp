/*
 * Checks the trade window against the fixture's world, where each request the panel would send to
 * the server is recorded in requests. The server's trade status selects which handshake buttons
 * are enabled and their pictures, and any change to either side's offer returns the handshake to
 * status 0. The partner's offers arrive by slot number, while the player's own offers are made by
 * dropping objects on slots. Those are sent with negative slot numbers and withdrawn by the
 * complement of that number.
 */
#include "client/trade/TradePanel.h"

#include <gtest/gtest.h>

#include <functional>

#include "client/Inventory.h"
#include "client/PanelWorld.h"
#include "client/trade/PartnerSlot.h"
#include "client/trade/PlayerSlot.h"
#include "client/trade/PlayerSlotElement.h"
#include "gui/KWPointer.h"
#include "gui/event/KWEvent.h"
#include "core/TradeStatus.h"
#include "gui/KWButton.h"
#include "gui/KWLabel.h"
#include "gui/KWTextInputField.h"
#include "kestavel/Item.h"

using quilmar::client::EngineFrame;
using quilmar::client::GUIConstants;
using quilmar::client::trade::TradePanel;
using quilmar::core::TradeStatus;

namespace {

using Strings = std::vector<std::string>;

// The constructor registers the panel in EngineFrame::tradePanel and the destructor clears that
// global, so no later test sees this panel.
class TradePanelTest : public clienttest::PanelWorld {
protected:
    TradePanelTest() { EngineFrame::tradePanel = panel; }
    ~TradePanelTest() override { EngineFrame::tradePanel.reset(); }

    // A member initializer, so the panel already exists when the constructor body registers it.
    std::shared_ptr<TradePanel> panel = std::make_shared<TradePanel>();
};

TEST_F(TradePanelTest, StatusTableSetsTheButtonsLookAndState) {
    using B = GUIConstants::BitmapPtr;
    // Pictures are compared as pointers, so the expected ones come from the same constants the
    // panel uses.
    const B red = GUIConstants::BG_BUTTON_RED(), orange = GUIConstants::BUTTON_BG_ORANGE(),
            green = GUIConstants::BUTTON_BG_GREEN();
    struct Case {
        int8_t status;
        bool okEnabled;
        B okImage;
        bool finishEnabled;
        B finishImage;
    };
    // From status 0 (both red); a row that names no image keeps the previous one.
    const Case cases[] = {
        {TradeStatus::NO_OK, true, red, false, red},
        {TradeStatus::SINGLE_OK, true, orange, false, red},
        {TradeStatus::DOUBLE_OK, false, green, true, red},
        {TradeStatus::SINGLE_FINISH, false, red, true, orange},
        {9, true, red, true, red},
        {-1, true, red, true, red},
    };
    for (const Case& c : cases) {
        // Each case starts from NO_OK, so a row that names no picture shows the red one carried
        // over from it.
        panel->setTradestatus(TradeStatus::NO_OK);
        panel->setTradestatus(c.status);
        // Cast so the int8_t status prints as a number rather than as a character.
        SCOPED_TRACE(static_cast<int>(c.status));
        EXPECT_EQ(panel->getOk()->isEnabled(), c.okEnabled);
        EXPECT_EQ(panel->getOk()->getBgBitmap(), c.okImage);
        EXPECT_EQ(panel->getFinish()->isEnabled(), c.finishEnabled);
        EXPECT_EQ(panel->getFinish()->getBgBitmap(), c.finishImage);
    }
}

TEST_F(TradePanelTest, HandshakesAreSentOncePerStateAndANewOfferAllowsThemAgain) {
    // The second press sends nothing, because OK is sent only once per state.
    panel->getOk()->triggerActionEvent();
    panel->getOk()->triggerActionEvent();
    EXPECT_EQ(requests.take(), Strings{"sendTradeStatusOK()"});
    panel->setTradestatus(TradeStatus::DOUBLE_OK);
    EXPECT_FALSE(panel->getOk()->isEnabled());
    EXPECT_TRUE(panel->getFinish()->isEnabled());
    panel->getFinish()->triggerActionEvent();
    panel->getFinish()->triggerActionEvent();
    EXPECT_EQ(requests.take(), Strings{"sendTradeStatusFinish()"});

    // A changed offer, and the server's status 0, return to status 0: both
    // handshakes may be pressed again.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"partner item", [&] { panel->setTradeItem(item(300, GRAIN), 1); }},
        {"partner money", [&] { panel->setTradeMoney(25); }},
        {"partner offer withdrawn", [&] { panel->resetTradeItem(0); }},
        {"status NO_OK", [&] { panel->setTradestatus(TradeStatus::NO_OK); }},
    };
    // After each change, OK must be enabled and red again, and one more OK and Finish must each
    // send exactly once.
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        panel->setTradestatus(TradeStatus::DOUBLE_OK);
        panel->getFinish()->triggerActionEvent();
        // Discards whatever the setup sent, so the check below counts only requests made after the
        // change.
        requests.take();
        change();
        EXPECT_TRUE(panel->getOk()->isEnabled());
        EXPECT_FALSE(panel->getFinish()->isEnabled());
        EXPECT_EQ(panel->getOk()->getBgBitmap(), GUIConstants::BG_BUTTON_RED());
        panel->getOk()->triggerActionEvent();
        panel->setTradestatus(TradeStatus::DOUBLE_OK);
        panel->getFinish()->triggerActionEvent();
        EXPECT_EQ(requests.take(), (Strings{"sendTradeStatusOK()", "sendTradeStatusFinish()"}));
    }
}

TEST_F(TradePanelTest, PartnerOffersUseSlotNumbersMinusOneToMinusSixAndBadNumbersAreDropped) {
    auto grain = item(300, GRAIN);
    grain->setMenge(7);
    // Partner slot numbers 1 to 6 map to indices 0 to 5. The amount of 7 is shown as the slot's
    // text, while a sword whose amount was never set shows none.
    panel->setTradeItem(grain, 1);
    EXPECT_EQ(panel->getPartnerSlot(0)->getItem(), grain);
    EXPECT_EQ(panel->getPartnerSlot(0)->getText(), std::optional<std::string>("7"));
    auto sword = item(301, SWORD);
    panel->setTradeItem(sword, 6);
    EXPECT_EQ(panel->getPartnerSlot(5)->getItem(), sword);
    EXPECT_EQ(panel->getPartnerSlot(5)->getText(), std::nullopt);

    testsupport::LogCapture log;
    // Offer numbers outside 1..6 and reset indices outside 0..5 are dropped with a log line; the
    // log is checked for one of each below.
    for (int16_t k : {0, 7, -3, 32767}) panel->setTradeItem(sword, k);
    for (int16_t s : {-1, 6, -32768}) panel->resetTradeItem(s);
    for (int i = 0; i < TradePanel::SLOT_COUNT; ++i)
        EXPECT_EQ(panel->getPartnerSlot(i)->getItem(), i == 0 ? grain : i == 5 ? sword : nullptr) << i;
    EXPECT_TRUE(log.contains("partner offer in slot -7 ignored"));
    EXPECT_TRUE(log.contains("reset of partner slot 6 ignored"));

    // A reset by index clears the object, its picture and the count text.
    panel->resetTradeItem(0);
    EXPECT_EQ(panel->getPartnerSlot(0)->getItem(), nullptr);
    EXPECT_EQ(panel->getPartnerSlot(0)->getFgBitmap(), nullptr);
    EXPECT_EQ(panel->getPartnerSlot(0)->getText(), std::nullopt);
    // The partner's side only mirrors the server, so none of this sends a request.
    EXPECT_TRUE(requests.calls.empty());
}

TEST_F(TradePanelTest, MoneyOfferIsHeldToThePlayersMoney) {
    const auto& field = panel->getMoneyPlayer();
    // Pressing in the field gives it the 0xBFFFFFFF background, and each confirmation below
    // returns it to MONEY_BGCOLOR.
    panel->mousePressed(field.get(), 2, 2, 1);
    EXPECT_EQ(field->getBgColor(), 0xBFFFFFFFu);
    // Raised to SINGLE_OK so the check after the loop shows that an offer returns the buttons to
    // status 0 and red.
    panel->setTradestatus(TradeStatus::SINGLE_OK);
    struct Case {
        const char* text;
        Strings sent;
        const char* shown;
    };
    // 500 is held to 120, the player's money in this world, while 80 passes unchanged. Blank text
    // and a number too large to read send nothing and keep the text as typed.
    const Case cases[] = {
        {"500", {"sendTradeMoney(120)"}, "120"},
        {"80", {"sendTradeMoney(80)"}, "80"},
        {"  ", {}, "  "},
        {"99999999999999999999", {}, "99999999999999999999"},
    };
    for (const Case& c : cases) {
        field->setText(c.text);
        field->triggerActionEvent();
        EXPECT_EQ(requests.take(), c.sent) << c.text;
        EXPECT_EQ(field->getText(), c.shown);
        EXPECT_EQ(field->getBgColor(), TradePanel::MONEY_BGCOLOR);
    }
    // An offer returns the status to 0.
    EXPECT_EQ(panel->getOk()->getBgBitmap(), GUIConstants::BG_BUTTON_RED());

    // The partner's money goes beyond 32 bits and is shown in full.
    panel->setTradeMoney(1234567890123LL);
    EXPECT_EQ(panel->getMoneyPartner()->getText(), std::optional<std::string>("1234567890123"));
}

TEST_F(TradePanelTest, ShowNamesBothSidesAndCancelResetsTheTrade) {
    // Type 1 yields a character, as the assertion checks, so it can be given a name.
    auto partner = item(400, 1);
    ASSERT_TRUE(partner && partner->isCharacter());
    dynamic_cast<zun::kestavel::Character&>(*partner).setName(std::string("Bert"));
    player->setAskForTrade(true);
    player->setTradepartner(400);
    // The inventory starts hidden so the test can show that opening the trade window also opens
    // it; the global is cleared afterwards.
    EngineFrame::inventory = std::make_shared<quilmar::client::Inventory>();
    EngineFrame::inventory->hide();
    panel->show(400);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(EngineFrame::inventory->isVisible());
    EngineFrame::inventory.reset();
    EXPECT_FALSE(player->isAskForTrade());
    EXPECT_EQ(panel->getLabelPlayer()->getText(), std::optional<std::string>("Anna"));
    EXPECT_EQ(panel->getLabelPartner()->getText(), std::optional<std::string>("Bert"));
    EXPECT_EQ(panel->getMoneyPlayer()->getText(), "0");
    EXPECT_TRUE(panel->hasTradePartner());
    EXPECT_TRUE(requests.calls.empty());

    // A second trade window while one is open cancels the first; an unknown
    // partner id leaves the partner's name as it was.
    panel->setTradeItem(item(300, GRAIN), 2);
    panel->setTradeMoney(5);
    // Cancels the open trade, emptying the partner's slot and money. The name stays Bert because
    // 999 matches no known character.
    panel->show(999);
    EXPECT_EQ(requests.take(), Strings{"cancelTrade()"});
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->getLabelPartner()->getText(), std::optional<std::string>("Bert"));
    EXPECT_EQ(panel->getPartnerSlot(1)->getItem(), nullptr);
    EXPECT_EQ(panel->getMoneyPartner()->getText(), std::optional<std::string>(""));
    EXPECT_FALSE(panel->hasTradePartner());

    // The player's own cancel sends cancelTrade, hides the window and clears the player's trade
    // partner.
    panel->getCancel()->triggerActionEvent();
    EXPECT_EQ(requests.take(), Strings{"cancelTrade()"});
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(player->getTradepartner(), TradeStatus::NO_TRADE_PARTNER);

    // The partner's cancel and the finish reset without a request.
    panel->show(400);
    // The partner's cancel and the finish end the trade without sending anything.
    panel->cancelByPartner();
    panel->show(400);
    panel->finishTrade();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(requests.calls.empty());
}

}  // namespace

namespace {

// Drops what the pointer carries on an own offer slot, as the toolkit does on a left release.
void drop(const std::shared_ptr<zun::kestavel::Item>& carried, quilmar::client::trade::PlayerSlot& slot) {
    // The pointer is a singleton, so its content is what the slot's release handler reads as the
    // dropped object.
    zun::gui::KWPointer::getInstance()->setContent(carried);
    slot.mouseReleased(&slot, 5, 5, zun::gui::event::KWEvent::LEFT_BUTTON_MASK);
}

TEST_F(TradePanelTest, OwnOffersAreSentMarkedAndWithdrawnByTheirSlotNumbers) {
    // Maps a 1-based slot k to element k - 1, whose slot carries the index -k; slot 4 holds -4.
    auto slot = [&](int k) { return panel->getPlayerSlotElement(k - 1)->getPlayerSlot(); };
    ASSERT_EQ(slot(4)->getIndex(), -4);
    auto grain = item(300, GRAIN), sword = item(301, SWORD);
    grain->setMenge(5);

    // Sent as the object id with the slot index -1. The grain is marked as offered, shows its
    // amount 5 and cannot be dragged out of the slot.
    drop(grain, *slot(1));
    EXPECT_EQ(requests.take(), Strings{"sendTradeItem(300,-1)"});
    EXPECT_TRUE(grain->isInTradeSlot());
    EXPECT_EQ(slot(1)->getText(), std::optional<std::string>("5"));
    EXPECT_TRUE(panel->checkItem(300));
    EXPECT_FALSE(slot(1)->isDragSource());

    // The same object cannot be offered twice; a button is no offer.
    drop(grain, *slot(2));
    EXPECT_TRUE(requests.take().empty());
    EXPECT_EQ(slot(2)->getItem(), nullptr);
    zun::gui::KWPointer::getInstance()->setContent(std::make_shared<zun::gui::KWButton>());
    EXPECT_FALSE(slot(2)->isDropTarget(5, 5, 1));
    // Cleared so the button does not ride into the next drop.
    zun::gui::KWPointer::getInstance()->setContent(nullptr);

    // Another object replaces an offer: the replaced one is no longer marked.
    drop(sword, *slot(1));
    EXPECT_EQ(requests.take(), Strings{"sendTradeItem(301,-1)"});
    EXPECT_FALSE(grain->isInTradeSlot());
    EXPECT_TRUE(sword->isInTradeSlot());
    EXPECT_EQ(slot(1)->getText(), std::nullopt);

    // The clear button withdraws by the complement of the slot number; an empty slot ignores it.
    panel->setTradestatus(TradeStatus::DOUBLE_OK);
    // Element 3 is slot 4, which is still empty here, so nothing is sent.
    panel->getPlayerSlotElement(3)->getDelete()->triggerActionEvent();
    EXPECT_TRUE(requests.take().empty());
    drop(grain, *slot(4));
    requests.take();
    // Slot 4 has index -4, and ~(-4) = 3, hence resetTradeItem(3).
    panel->getPlayerSlotElement(3)->getDelete()->triggerActionEvent();
    EXPECT_EQ(requests.take(), Strings{"resetTradeItem(3)"});
    EXPECT_FALSE(grain->isInTradeSlot());
    EXPECT_EQ(slot(4)->getItem(), nullptr);
    EXPECT_TRUE(panel->getOk()->isEnabled());
    EXPECT_EQ(panel->getOk()->getBgBitmap(), GUIConstants::BG_BUTTON_RED());

    // The server moving an offered object withdraws its offer.
    TradePanel::clearTradeSlot(sword);
    EXPECT_EQ(requests.take(), Strings{"resetTradeItem(0)"});
    EXPECT_FALSE(sword->isInTradeSlot());
    EXPECT_FALSE(panel->checkItem(301));

    // The reset leaves no object marked.
    drop(sword, *slot(6));
    // The reset sends nothing that is checked here, but it unmarks the sword and empties its slot.
    panel->reset();
    EXPECT_FALSE(sword->isInTradeSlot());
    EXPECT_EQ(slot(6)->getItem(), nullptr);
}

}  // namespace
