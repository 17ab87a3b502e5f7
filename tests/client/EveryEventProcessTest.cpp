// The client as a process against the scripted server's every-event script:
// each event is logged as it arrives and leaves its mark, and no event makes
// the client send an error report.
#include <gtest/gtest.h>

#include <filesystem>

#include "client/ClientProcess.h"

using clienttest::configuration;
using clienttest::runClient;
using clienttest::ServerProcess;
using clienttest::WorkFolder;

namespace {

std::string everyEventScript() {
    const auto path = std::filesystem::path(__FILE__).parent_path() / "../../testserver/everyevent.script";
    return testsupport::readFile(path.string());
}

TEST(EveryEventProcessTest, EveryEventIsLoggedAppliedAndReportsNoError) {
    WorkFolder work;
    ServerProcess server(everyEventScript());
    work.configure(configuration(server.getPort()));
    auto run = runClient(work.path(), "demo secret",
                         "wait:200,click:login,wait:2500,key:ESCAPE,wait:100,click:exit,wait:3000");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const char* const lines[] = {
        "#### server calls:  loginResult (0, 1)",
        "#### server calls:  setPosition: 0/32/32/0",
        "#### server calls:  new item: 900, type: 41  Container",
        "#### server calls:  setPosition(900, 0, 33,32,0)",
        "#### server calls:  setPosition(901, 900,1)",
        "#### server calls:  setPosition(905, 5)",
        "#### server calls:  setPosition(906, 903)",
        "#### server calls:  newLootContainer(910, 43, 908)",
        "#### server calls:  newLootContainer(911, 43, 909, 1, 3000)",
        "#### server calls:  setSpeed: 902,250",
        "#### server calls:  setAnimation(1)",
        "#### server calls:  setAnimation(1, 9000)",
        "#### server calls:  setAnimation(902, 1)",
        "#### server calls:  setAnimation(902, 1, 18000)",
        "#### server calls:  setParticle(1)",
        "#### server calls:  setParticle(902, 1)",
        "#### server calls:  setParticle(0, 32, 32, 0, 1)",
        "#### server calls:  setParticle(0, 32, 32, 0, ",
        "#### server calls:  setParticle(902, 1, 2)",
        "#### server calls:  setMagicBullet(33, 33, 0, 13)",
        "#### server calls:  setMagicBullet(902, 33,33, 0, 13)",
        "####### server calls setLight : 16744448 - 4 - 60",
        "#### server calls setLight(907,16744448,5,0)",
        "#### server calls setLight( 0x",
        "#### server calls: setBurningTime(907, 100)",
        "#### server calls: extinguishLight(907, 50)",
        "#### server calls: extinguishLight(907)",
        "#### server calls:  new server message: (2)",
        "#### server calls:  new server message: (3, 5)",
        "#### server calls:  new server message: (37, 7)",
        "#### server calls:  new server message: (9, 1)",
        "#### server calls:  new server message: (13, 4, 6)",
        "#### server calls:  new server message: (1, 7, 2)",
        "#### server calls:  new server message: (0, 12, 1, 2)",
        "#### server calls:  new server message: (10, 1, 2, 3)",
        "#### server calls:  new server message: (44, 2, 0, 5, 3)",
        "#### server calls:  new server message: (45, 1, 0, Strength)",
        "#### server calls:  new server message: (50, 4, 0, Head, 13)",
        "#### server calls:  set skill: 1, 2, exp: 5, max: 100, energy: 3",
        "#### server calls:  set stat: Strength, level: 3, exp: 10, max: 100",
        "##### sever calls: set Mana: 30",
        "########## server calls: set GoodKarma: 5",
        "#### server calls setLevel : (2)",
        "#### server calls:  set Money: 1234",
        "#### server calls:  newChatChannel: 1, Trade",
        "#### server calls:  chat: 1, Bob , selling bread",
        "#### server calls:  sendMessage: 904, hello",
        "#### server calls:  sendPrivateMessage: 904, Bob, psst",
        "#### server calls:  sendVIP: 904, Bob, logged on: 2",
        "#### server calls:  updateVIP: 904, logged on: 0",
        "#### server calls:  set hitpoints (Player: er selber): Body: 20",
        "#### server calls:  set hitpoints (Opponent): 902, Body: 5",
        "#### server calls:  set hitpoints (Player: der andere)",
        "Body: hp/max 5/10",
        "########## server calls: setGoodKarma: 904, 3",
        "#### server calls:  setLevel: (904, 2)",
        "#### server calls:  setName: (904, Bob)",
        "#### server calls:  setName: (903, Trader,true,true)",
        "#### server calls:  setDefense: (905,1,2,3,4,5,6,7,8)",
        "#### server calls:  setOffense: (906,8,7,6,5,4,3,2,1.5)",
        "#### server calls:  setStructurePoints(905,50)",
        "######## server calls setMenge : 3",
        "####### item identified 906",
        "#### server calls:  openContainer: 900",
        "#### server calls:  closeContainer: 900",
        "#### server calls:  setPrice, NPC: 903, itemID: -50001, Type: 32, Price: 10, menge: 1",
        "#### server calls:  setPrice: 10",
        "####### server calls (NPC): Good day",
        "####### server calls (Player): Farewell",
        "#### server calls : closeDialog()",
        "####### server calls : addQuest(1, false)",
        "####### server calls Queststatus: true",
        "####### server calls : true",
        "####### server calls addHotMagicButton : 1 - 0",
        "#### server calls: askForTrade(904)",
        "#### server calls: cancelAskForTrade(904)",
        "#### server calls: showTradeWindow(904)",
        "#### server calls: sendTradeStatus(1)",
        "#### server calls: sendTradeMoney(50)",
        "#### server calls: resetTradeItem(0)",
        "#### server calls: cancelTrade()",
        "finish trade................",
        "#### server calls:  remove item: 911",
        "#### server calls:  dying",
        "#### server calls:  logout (1)",
        "#### server calls:  logout (0)",
    };
    for (const char* line : lines) EXPECT_NE(run.output.find(line), std::string::npos) << line;
    // What the events left behind, as the log tells it.
    const char* const facts[] = {
        "++++ pos: 33, 32",                                    // the chest stands on the map
        "clearAtCurrentPosition: Coords of item: 908, 0/35/",  // the troll's corpse gave way to its loot
        "clearAtCurrentPosition: Coords of item: 909, 0/36/",
        "clearAtCurrentPosition: Coords of item: 911, 0/36/",  // and the loot went
        "ERROR: unknown channel: 1",                           // a listed channel has no tab until joined
    };
    for (const char* fact : facts) EXPECT_NE(run.output.find(fact), std::string::npos) << fact;
    EXPECT_EQ(server.requests().find("SEND_EXCEPTION"), std::string::npos) << server.requests();
}

}  // namespace
