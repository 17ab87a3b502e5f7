// The client as a process against the scripted game server: a whole trade
// with another player and a purchase in a shop, played through the mouse.
#include <gtest/gtest.h>

#include "client/ClientProcess.h"

using clienttest::configuration;
using clienttest::has;
using clienttest::runClient;
using clienttest::ServerProcess;
using clienttest::WorkFolder;

namespace {

// The player's backpack (800) in its bag slot, with grain (801) in bag slot 12.
const std::string BAG =
    "send NEW_ITEM_JS 800 40\nsend SET_POSITION_JS 800 8\n"
    "send NEW_ITEM_JS 801 33\nsend SET_POSITION_JJS 801 800 12\n";

TEST(TradeShopProcessTest, AWholeTradeOffersConfirmsAndFinishes) {
    WorkFolder work;
    // Bert (600) opens a trade and offers bread (601) and 25 gold; he confirms
    // each handshake at once and the server then finishes the trade.
    ServerProcess server("login 0 1\nsend SET_POSITION_SSSI 0 32 32 0\n" + BAG +
                         "send NEW_ITEM_JS 600 1\nsend SET_NAME_JL 600 \"Bert\"\n"
                         "send SET_POSITION_JSSSI 600 0 31 33 0\nsend NEW_ITEM_JS 601 32\n"
                         "send SHOW_TRADE_WINDOW_J 600\nsend SET_POSITION_JS 601 -1\nsend SEND_TRADE_MONEY_J 25\n"
                         "on SEND_TRADE_STATUS_O_K_L send SEND_TRADE_STATUS_B 2\n"
                         "on SEND_TRADE_STATUS_FINISH_L send FINISH_TRADE\nserve\n");
    work.configure(configuration(server.getPort()));
    auto run = runClient(work.path(), "demo secret",
                         "wait:200,click:login,until:sendTradeMoney,drag:bag:12>trade-slot1,wait:300,click:trade-ok,"
                         "until:sendTradeStatus(2),click:trade-finish,until:finish trade,key:ESCAPE,wait:100,click:exit,wait:3000");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(has(run.output, "autoplay: nothing to")) << run.output;
    const std::string requests = server.requests();
    const size_t item = requests.find("SEND_TRADE_ITEM_LJS(801,-1)\n");
    const size_t ok = requests.find("SEND_TRADE_STATUS_O_K_L()\n");
    const size_t finish = requests.find("SEND_TRADE_STATUS_FINISH_L()\n");
    EXPECT_NE(item, std::string::npos) << requests;
    EXPECT_NE(ok, std::string::npos) << requests;
    EXPECT_NE(finish, std::string::npos) << requests;
    EXPECT_TRUE(item < ok && ok < finish) << requests;
    // Finishing closes the window: nothing cancels the trade afterwards.
    EXPECT_FALSE(has(requests, "CANCEL_TRADE_L()")) << requests;
}

TEST(TradeShopProcessTest, AShopPurchaseDragsACatalogueEntryIntoTheBag) {
    WorkFolder work;
    // Tilda (700), a trader without dialogues, next to a player strong enough to carry.
    ServerProcess server("login 0 1\nsend SET_POSITION_SSSI 0 32 32 0\nsend SET_MONEY_J 500\n"
                         "send SET_STAT_BSII 0 10 0 100\n" + BAG +
                         "send NEW_ITEM_JS 700 50\nsend SET_NAME_JLZZ 700 \"Tilda\" false true\n"
                         "send SET_POSITION_JSSSI 700 0 33 32 0\n"
                         "on REQUEST_CATALOG_LJ(700) send NEW_SHOP_ITEM_JJSSI 700 -50001 32 1 5\nserve\n");
    work.configure(configuration(server.getPort()));
    auto run = runClient(work.path(), "demo secret",
                         "wait:200,click:login,until:setPosition(700,rclick:object:700,until:NPC: 700,drag:shop-item1>bag:13,"
                         "wait:500,key:ESCAPE,wait:100,click:exit,wait:3000");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(has(run.output, "autoplay: nothing to")) << run.output;
    const std::string requests = server.requests();
    EXPECT_TRUE(has(requests, "REQUEST_CATALOG_LJ(700)\n")) << requests;
    EXPECT_TRUE(has(requests, "BUY_LJJJS(700,-50001,800,13)\n")) << requests;
}

}  // namespace
