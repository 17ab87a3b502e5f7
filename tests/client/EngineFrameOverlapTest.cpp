// The centre windows (shop, trade, dialogue, quest conditions) share one
// screen area: opening one closes the others.
#include <gtest/gtest.h>

#include "client/PanelWorld.h"
#include "client/quest/QuestConditionPanel.h"
#include "client/shop/DialogPanel.h"
#include "client/shop/HeaderPanel.h"
#include "client/shop/SellPanel.h"
#include "client/shop/ShopPanel.h"
#include "client/trade/TradePanel.h"
#include "gui/KWLabel.h"
#include "kestavel/Npc.h"

using quilmar::client::EngineFrame;

namespace {

class EngineFrameOverlapTest : public clienttest::PanelWorld {
protected:
    // Each test gets fresh shop, trade, dialogue and quest condition panels on EngineFrame, and
    // the destructor resets them so none outlives the fixture.
    EngineFrameOverlapTest() {
        EngineFrame::tradePanel = std::make_shared<quilmar::client::trade::TradePanel>();
        EngineFrame::shopPanel = std::make_shared<quilmar::client::shop::ShopPanel>();
        EngineFrame::dialogPanel = std::make_shared<quilmar::client::shop::DialogPanel>();
        EngineFrame::QUEST_CONDITION_PANEL = std::make_shared<quilmar::client::quest::QuestConditionPanel>();
        npc = std::dynamic_pointer_cast<zun::kestavel::Npc>(item(500, TRADER));
    }
    ~EngineFrameOverlapTest() override {
        EngineFrame::tradePanel.reset();
        EngineFrame::shopPanel.reset();
        EngineFrame::dialogPanel.reset();
        EngineFrame::QUEST_CONDITION_PANEL.reset();
    }
    // Visibility in the fixed order shop, trade, dialogue, quest conditions, which is the order of
    // the vectors compared below.
    std::vector<bool> shown() const {
        return {EngineFrame::shopPanel->isVisible(), EngineFrame::tradePanel->isVisible(),
                EngineFrame::dialogPanel->isVisible(), EngineFrame::QUEST_CONDITION_PANEL->isVisible()};
    }

    std::shared_ptr<zun::kestavel::Npc> npc;
};

TEST_F(EngineFrameOverlapTest, OpeningACentreWindowClosesTheOthers) {
    // The quest conditions start visible, so opening the shop must hide them.
    EngineFrame::QUEST_CONDITION_PANEL->setVisible(true);
    EngineFrame::shopPanel->show(npc);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false, false}));
    // A sell prompt in the header lets the next step show that closing the shop clears it.
    quilmar::client::shop::HeaderPanel::setInfos("Do you want to sell this item for 3 gold?");

    // The shop's sell part is reset as it closes.
    EngineFrame::tradePanel->show(400);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(quilmar::client::shop::HeaderPanel::getInfos()->getText(), std::optional<std::string>(""));
    // Requests from opening the trade are not checked; only the later ones are compared.
    requests.take();

    // An open trade is cancelled with the server.
    EngineFrame::dialogPanel->show(npc);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true, false}));
    // Leaving an open trade sends cancelTrade before the dialogue request for trader 500.
    EXPECT_EQ(requests.take(), (std::vector<std::string>{"cancelTrade()", "requestDialogs(500)"}));

    EngineFrame::shopPanel->show(npc);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false, false}));
    // Closing the dialogue sends nothing of its own; the shop asks for trader 500's catalogue.
    EXPECT_EQ(requests.take(), (std::vector<std::string>{"requestCatalog(500)"}));
}

}  // namespace
