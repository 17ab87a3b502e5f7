// The client as a process against the scripted server's every-event script:
// each event is logged as it arrives, leaves its mark in the state file the
// client writes at its end, and no event makes the client send an error report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "client/ClientProcess.h"

using clienttest::configuration;
using clienttest::has;
using clienttest::runClient;
using clienttest::ServerProcess;
using clienttest::WorkFolder;

namespace {

// One expected fact of the client's state file: "key: value" (value GONE: no such key).
struct StateFact {
    const char* event;
    std::string key;
    std::string value;
};
const std::string GONE = "(gone)";

std::map<std::string, std::string> stateFacts(const std::string& text) {
    std::map<std::string, std::string> facts;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t colon = line.find(": ");
        if (colon != std::string::npos)
            facts[line.substr(0, colon)] = line.substr(colon + 2);
        else if (!line.empty() && line.back() == ':')
            facts[line.substr(0, line.size() - 1)] = "";
    }
    return facts;
}

std::string everyEventScript() {
    const auto path = std::filesystem::path(__FILE__).parent_path() / "../../testserver/everyevent.script";
    return testsupport::readFile(path.string());
}

TEST(EveryEventProcessTest, EveryEventIsLoggedAppliedAndReportsNoError) {
    WorkFolder work;
    ServerProcess server(everyEventScript());
    work.configure(configuration(server.getPort()));
    const std::string stateFile = work.path() + "/state.txt";
    setenv("QUILMAR_STATE_FILE", stateFile.c_str(), 1);
    auto run = runClient(work.path(), "demo secret",
                         "wait:200,click:login,wait:2500,key:ESCAPE,wait:100,click:exit,wait:3000");
    unsetenv("QUILMAR_STATE_FILE");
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
        "#### server calls:  setParticle(1848972370)",
        "#### server calls:  setParticle(902, 1848972370)",
        "#### server calls:  setParticle(0, 32, 32, 0, 1848972370)",
        "#### server calls:  setParticle(0, 33, 33, 0, ",
        "#### server calls:  setParticle(902, 1848972370, 0)",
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
        "#### server calls: resetTradeItem(1)",
        "#### server calls: cancelTrade()",
        "finish trade................",
        "#### server calls:  remove item: 911",
        "#### server calls:  dying",
        "#### server calls:  logout (1)",
        "#### server calls:  logout (0)",
    };
    for (const char* line : lines) EXPECT_TRUE(has(run.output, line)) << line;
    // What the events left behind, as the log tells it.
    const char* const facts[] = {
        "++++ pos: 33, 32",                                    // the chest stands on the map
        "clearAtCurrentPosition: Coords of item: 908, 0/35/",  // the troll's corpse gave way to its loot
        "clearAtCurrentPosition: Coords of item: 909, 0/36/",
        "clearAtCurrentPosition: Coords of item: 911, 0/36/",  // and the loot went
        "ERROR: unknown channel: 1",                           // a listed channel has no tab until joined
        "You cannot logout during or right after a battle",    // the refused logout's message box
    };
    for (const char* fact : facts) EXPECT_TRUE(has(run.output, fact)) << fact;
    // What each event left behind, as the client's state file tells it; GONE
    // marks a fact that must be absent. Later events of the script leave these
    // facts standing, or the table names the fact the later event leaves.
    ASSERT_TRUE(std::filesystem::exists(stateFile)) << run.output;
    const auto state = stateFacts(testsupport::readFile(stateFile));
    const StateFact stateTable[] = {
        {"LOGIN_RESULT_BJ", "player name", "demo"},
        {"SET_POSITION_SSSI", "player place", "at 0/32/32"},
        {"NEW_ITEM_JS", "item 900 type", "41"},
        {"SET_POSITION_JSSSI", "item 900 place", "at 0/33/32"},
        {"SET_POSITION_JJS", "item 901 place", "in 900 slot 1"},
        {"SET_POSITION_JS", "item 905 place", "in 1 slot 5"},
        {"SET_POSITION_JS (partner's offer)", "trade partner slot 0", "913"},
        {"SET_POSITION_JJ", "item 906 place", "in 903 slot 0"},
        {"OPEN_CONTAINER_J (the client opens its own)", "item 900 open", "no"},
        {"CLOSE_CONTAINER_J (drops the contents)", "item 912 type", GONE},
        {"NEW_LOOT_CONTAINER_JSJ", "item 910 place", "at 0/35/35"},
        {"NEW_LOOT_CONTAINER_JSJ (the corpse goes)", "item 908 type", GONE},
        {"NEW_LOOT_CONTAINER_JSJJI (the corpse goes)", "item 909 type", GONE},
        {"REMOVE_ITEM_J", "item 911 type", GONE},
        {"SET_SPEED_JS", "item 902 speed", "0.004"},
        {"SET_ANIMATION_BS", "player angle", "90"},
        {"SET_ANIMATION_JB", "item 902 anim", "1"},
        {"SET_ANIMATION_JBS", "item 902 angle", "180"},
        {"SET_PARTICLE_I, once after DYING took the first", "player particles", "1848972370"},
        {"SET_PARTICLE_JI, SET_PARTICLE_LOOPS_JIB (endless)", "item 902 particles", "1848972370"},
        {"SET_PARTICLE_SSSII", "map particle at 32.5/32.5", "1848972370"},
        {"SET_PARTICLE_SSSII1 (the torch's flame outlasts the spark)", "map particle at 33.5/33.5", "1848972370"},
        {"SET_LIGHT_ISS (radius raised to the least)", "player light", "16744448 radius 30"},
        {"SET_LIGHT_JISS", "item 902 light", "16744448 radius 30"},
        {"SET_LIGHT_ISSSSSI", "map light at 31/31", "255 radius 30"},
        {"EXTINGUISH_LIGHT_JI (the flame stays on the map)", "map particle at 30.5/30.5", "1848972370"},
        {"SET_BURNING_TIME_JI", "item 907 burning time", "100"},
        {"EXTINGUISH_LIGHT_J", "item 907 light", "none"},
        {"SET_SKILL_SSIIB", "player skill 1", "level 2, exp 5/100, energy 3"},
        {"SET_STAT_BSII", "player stat 0", "level 3, exp 10/100"},
        {"SET_MANA_I", "mana bar", "30"},
        {"SET_GOOD_KARMA_S", "karma bar", "5"},
        {"SET_LEVEL_S", "stat panel level", "2"},
        {"SET_MONEY_J", "equipment money", "Money 1234"},
        {"NEW_CHAT_CHANNEL_BL", "channel button 0", "Trade"},
        {"CHAT_BLL (no tab before the channel is joined)", "chat tab Trade", GONE},
        {"SEND_MESSAGE_JL", "chat tab Default", "Bob:> hello"},
        {"SEND_PRIVATE_MESSAGE_JLL", "chat tab Bob", "Bob:> psst"},
        {"SEND_V_I_P_JLB, then UPDATE_V_I_P_JB", "friend 904", "Bob, status 0"},
        {"SET_HITPOINTS_BI", "hitpoint bar 1", "20/35"},
        {"SET_HITPOINTS_JBI", "item 902 hitpoints", "0 5 0 0 0 0"},
        {"SET_HITPOINTS_JBIII", "item 904 hitpoints", "0 5 0 0 0 0"},
        {"SET_HITPOINTS_JBI, SET_HITPOINTS_JBIII", "opponent bar 1", "5"},
        {"SET_GOOD_KARMA_JS", "item 904 karma", "3"},
        {"SET_LEVEL_JS", "item 904 level", "2"},
        {"SET_NAME_JL", "item 904 name", "Bob"},
        {"SET_NAME_JLZZ", "item 903 offers", "dialogues yes, catalogues yes"},
        {"SET_DEFENSE_JFFFFFFFF", "item 905 defence", "1 2 3 4 5 6 7 8"},
        {"SET_OFFENSE_JFFFFFFFF", "item 906 offence", "8 7 6 5 4 3 2 1.5"},
        {"SET_STRUCTURE_POINTS_JS", "structure bar 5", "50/100"},
        {"SET_MENGE_JS", "item 901 menge", "3"},
        {"NEW_SHOP_ITEM_JJSSI (no shop open: dropped)", "shop items", "0"},
        {"SET_PRICE_I", "sell price", "10"},
        {"SEND_TEXT_L", "dialogue text", "Good day"},
        {"SEND_ANSWER_LI", "dialogue answer 0", "Farewell"},
        {"CLOSE_DIALOG", "dialogue visible", "no"},
        {"ADD_QUEST_SZ, then UPDATE_QUEST_SZ", "quest 1", "Bread for the trader, fulfilled"},
        {"UPDATE_CONDITION_IZ (its quest is not on show)", "quest conditions shown", "0"},
        {"ADD_HOT_MAGIC_BUTTON_SS (a spell the player cannot cast)", "hot spell slot 0", GONE},
        {"ASK_FOR_TRADE_J", "status line 0", "Bob wants to trade with you..."},
        {"CANCEL_ASK_FOR_TRADE_J", "status line 1", "Trade cancelled."},
        {"CANCEL_TRADE", "status line 2", "Trade cancelled."},
        {"ASK_FOR_TRADE_J (again)", "status line 3", "Bob wants to trade with you..."},
        {"FINISH_TRADE (after the second ask)", "player trade partner", "-9223372036854775808"},
        {"SHOW_TRADE_WINDOW_J", "trade visible", "yes"},
        {"SHOW_TRADE_WINDOW_J", "trade partner name", "Bob"},
        {"RESET_TRADE_ITEM_S", "trade partner slot 1", GONE},
        {"SEND_TRADE_MONEY_J", "trade partner money", "50"},
        {"SEND_TRADE_STATUS_B", "trade ok button", "orange"},
    };
    for (const auto& fact : stateTable) {
        const auto found = state.find(fact.key);
        if (fact.value == GONE)
            EXPECT_EQ(found, state.end()) << fact.event << ": " << fact.key;
        else if (found == state.end())
            ADD_FAILURE() << fact.event << ": no " << fact.key;
        else
            EXPECT_EQ(found->second, fact.value) << fact.event << ": " << fact.key;
    }
    EXPECT_FALSE(has(server.requests(), "SEND_EXCEPTION")) << server.requests();
}

}  // namespace
