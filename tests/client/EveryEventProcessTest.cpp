// The client as a process against the scripted server's every-event script:
// each event is logged as it arrives, leaves its mark in the state file the
// client writes, and no event makes the client send an error report. Events
// whose effect passes are checked in a state section written right after
// them, in lock-step with the server.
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
using clienttest::stateSections;
using clienttest::ServerProcess;
using clienttest::WorkFolder;

namespace {

// One expected fact of the client's state file: "key: value" in a section
// (value GONE: no such key there).
struct StateFact {
    // The script event and an optional note. It appears only in failure messages, so several rows
    // may name the same event.
    const char* event;
    // The state section to look in: END for the one written when the client ends, or a
    // checkpoint's section name.
    const char* section;
    // Looked up as a whole key inside the section's map.
    std::string key;
    // Compared as an exact string with the value in the state file, or GONE to require the key's
    // absence.
    std::string value;
};
// Checked before any lookup in the comparison loop, so this marker is never compared with a value
// from the state file.
const std::string GONE = "(gone)";
// The name of the state section the client writes when it ends, as opposed to the checkpoint
// sections.
const char* const END = "end";

// The script is read from the source tree, through the QUILMAR_SOURCE_DIR definition, and handed
// to the server as text rather than as a path.
std::string everyEventScript() {
    const auto path = std::filesystem::path(QUILMAR_SOURCE_DIR) / "testserver/everyevent.script";
    return testsupport::readFile(path.string());
}

// The client's steps at a lock-step point of the script: once the log shows
// the awaited event, the last of its group, write the state section, then
// open and close the quest log, whose request lets the server go on.
std::string checkpoint(const std::string& awaited, const std::string& section) {
    // For example, checkpoint("setAnimation(2)", "animation") gives
    // "until:setAnimation(2),dump:animation,key:F7,key:F7,". The trailing comma lets checkpoints
    // be chained directly, with the next step string appended.
    return "until:" + awaited + ",dump:" + section + ",key:F7,key:F7,";
}

// Starts a real server process from the script and runs the client against it as a separate
// process. The test then judges the client by its output, its state file and the requests the
// server recorded.
TEST(EveryEventProcessTest, EveryEventIsLoggedAppliedAndReportsNoError) {
    // The work folder holds the client's configuration and, through the environment variable, its
    // state file.
    WorkFolder work;
    ServerProcess server(everyEventScript());
    // The client configuration points at the port the scripted server is listening on.
    work.configure(configuration(server.getPort()));
    const std::string stateFile = work.path() + "/state.txt";
    // The environment variable tells the client where to write its state sections. The 1
    // overwrites any value already set.
    setenv("QUILMAR_STATE_FILE", stateFile.c_str(), 1);
    // The chest is shown in the information window before the sword's
    // identification; the refused logout's message box is written before the
    // client leaves through the options window.
    const std::string steps = "wait:200,click:login,until:setPosition(906,click:object:900,key:F7,key:F7," +
                              checkpoint("item identified 906", "identify") +
                              checkpoint("setAnimation(2)", "animation") +
                              checkpoint("[1848972370", "effects") +
                              checkpoint("setMagicBullet(33", "bullet1") +
                              checkpoint("setMagicBullet(902", "bullet2") +
                              checkpoint("extinguishLight(907)", "lights") +
                              checkpoint("new server message: (9", "messages1") +
                              checkpoint("new server message: (10", "messages2") +
                              checkpoint("new server message: (50", "messages3") +
                              checkpoint("setLevel : (2)", "changes") +
                              "until:logout (1),dump:logout,key:ESCAPE,click:exit";
    // Lock-step needs no fixed pauses; the limit only ends a stuck client.
    auto run = runClient(work.path(), "demo secret", steps, false, 300);
    // Removed right after the run, so later tests in the same process do not inherit the state
    // file location.
    unsetenv("QUILMAR_STATE_FILE");
    // Exit code 0 means the client left normally through the options window at the end of the
    // steps.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // Each entry is matched as a substring of the client's output. Some stop before a variable
    // part, such as "setParticle(0, 33, 33, 0, " or "setLight( 0x", so only their fixed start is
    // checked.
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
        "#### server calls:  setAnimation(2)",
        "#### server calls:  setAnimation(1, 9000)",
        "#### server calls:  setAnimation(902, 1)",
        "#### server calls:  setAnimation(902, 1, 18000)",
        "#### server calls:  setParticle(1848972370)",
        "#### server calls:  setParticle(902, 1848972370)",
        "#### server calls:  setParticle(0, 32, 32, 0, 1848972370)",
        "#### server calls:  setParticle(0, 33, 33, 0, ",
        "#### server calls:  setParticle(902, 1848972370, 0)",
        "#### server calls:  setMagicBullet(33, 35, 0, 13)",
        "#### server calls:  setMagicBullet(902, 35,33, 0, 13)",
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
        "#### server calls setLevel : (1)",
        "#### server calls setLevel : (2)",
        "#### server calls:  set Money: 1234",
        "#### server calls:  newChatChannel: 1, Trade",
        "#### server calls:  chat: 1, Bob , selling bread",
        "#### server calls:  sendMessage: 904, hello",
        "#### server calls:  sendPrivateMessage: 904, Bob, psst",
        "#### server calls:  sendVIP: 904, Bob, logged on: 2",
        "#### server calls:  updateVIP: 904, logged on: 0",
        "#### server calls:  set hitpoints (Player: er selber): BODY: 20",
        "#### server calls:  set hitpoints (Opponent): 902, BODY: 5",
        "#### server calls:  set hitpoints (Player: der andere)",
        "BODY: hp/max 5/10",
        "########## server calls: setGoodKarma: 904, 3",
        "#### server calls:  setLevel: (904, 1)",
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
    // Lines are checked one by one, not in order, so one missing line is reported by name without
    // stopping the rest.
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
    // These are checked independently of the event lines above, so a fact can fail even though its
    // event was logged.
    for (const char* fact : facts) EXPECT_TRUE(has(run.output, fact)) << fact;
    // What each event left behind, as the client's state file tells it: in the
    // section written at its end, or, for an effect that passes, in the section
    // written right after the event. GONE marks a fact that must be absent.
    // Later events of the script leave the end facts standing, or the table
    // names the fact the later event leaves.
    ASSERT_TRUE(std::filesystem::exists(stateFile)) << run.output;
    // The whole state file is read once and kept, so it can be printed in full on failure.
    const std::string stateText = testsupport::readFile(stateFile);
    // stateSections maps each section name to that section's key-to-value map, which the loop
    // below searches in two steps.
    const auto state = stateSections(stateText);
    // A row whose section is not END must be checked in the section written right after its event,
    // because the effect it records has passed by the end.
    const StateFact stateTable[] = {
        {"LOGIN_RESULT_BJ", END, "player name", "demo"},
        {"SET_POSITION_SSSI", END, "player place", "at 0/32/32"},
        {"NEW_ITEM_JS", END, "item 900 type", "41"},
        {"SET_POSITION_JSSSI", END, "item 900 place", "at 0/33/32"},
        {"SET_POSITION_JJS", END, "item 901 place", "in 900 slot 1"},
        {"SET_POSITION_JS", END, "item 905 place", "in 1 slot 5"},
        {"SET_POSITION_JS (partner's offer)", END, "trade partner slot 0", "913"},
        {"SET_POSITION_JJ", END, "item 906 place", "in 903 slot 0"},
        {"SET_POSITION_JS (shown in its equipment slot)", END, "equipment slot 5", "905, type 20, text -"},
        {"SET_POSITION_JS (the backpack in its slot)", END, "equipment slot 8", "915, type 40, text -"},
        {"SET_POSITION_JJS (into the backpack's hot bar slot)", END, "hot bar slot 2", "916, type 33, text -"},
        {"SET_POSITION_JJS (into the backpack past the hot bar)", END, "inventory slot 12", "917, type 33, text 4"},
        {"IDENTIFIED_ITEM_J (it takes the chest's place)", "identify", "info window", "item 906"},
        {"OPEN_CONTAINER_J (the client opens its own)", END, "item 900 open", "no"},
        {"CLOSE_CONTAINER_J (drops the contents)", END, "item 912 type", GONE},
        {"NEW_LOOT_CONTAINER_JSJ", END, "item 910 place", "at 0/35/35"},
        {"NEW_LOOT_CONTAINER_JSJ (the corpse goes)", END, "item 908 type", GONE},
        {"NEW_LOOT_CONTAINER_JSJJI (the corpse goes)", END, "item 909 type", GONE},
        {"REMOVE_ITEM_J", END, "item 911 type", GONE},
        {"SET_SPEED_JS", END, "item 902 speed", "0.004"},
        {"SET_ANIMATION_B", "animation", "player anim", "2"},
        {"SET_ANIMATION_BS", END, "player angle", "90"},
        {"SET_ANIMATION_JB", "effects", "item 902 anim", "1"},
        {"SET_ANIMATION_JBS", "effects", "item 902 angle", "180"},
        {"SET_PARTICLE_I, once after DYING took the first", END, "player particles", "1848972370"},
        {"SET_PARTICLE_JI, SET_PARTICLE_LOOPS_JIB (endless)", END, "item 902 particles", "1848972370"},
        {"SET_PARTICLE_SSSII", END, "map particle at 32.5/32.5", "1848972370"},
        {"SET_PARTICLE_SSSII1 (a flame and a spark)", "effects", "map particle at 33.5/33.5", "1848972370 2135170735"},
        {"SET_BULLET_SSIS (from the player)", "bullet1", "map bullet from 32/32", "type 13 to 33/35"},
        {"SET_BULLET_JSSIS (from the wolf)", "bullet2", "map bullet from 34/32", "type 13 to 35/33"},
        {"SET_LIGHT_ISS (radius raised to the least)", "lights", "player light", "16744448 radius 30"},
        {"SET_LIGHT_JISS", "lights", "item 902 light", "16744448 radius 30"},
        {"SET_LIGHT_ISSSSSI", "lights", "map light at 31/31", "255 radius 30"},
        {"EXTINGUISH_LIGHT_JI (the flame stays on the map)", "lights", "map particle at 30.5/30.5", "1848972370"},
        {"SET_BURNING_TIME_JI", END, "item 907 burning time", "100"},
        {"EXTINGUISH_LIGHT_J", END, "item 907 light", "none"},
        {"NEW_SERVER_MESSAGE_I", "messages1", "status line 0", "Monster moved out of reach."},
        {"NEW_SERVER_MESSAGE_IB", "messages1", "status line 1", "You miss."},
        {"NEW_SERVER_MESSAGE_IJB", "messages1", "status line 2", "Container cannot be opened. But why, I wonder?"},
        {"NEW_SERVER_MESSAGE_II (a skill's name)", "messages1", "status line 3",
         "You need Swords level 0 to identify this item."},
        {"NEW_SERVER_MESSAGE_IIB", "messages2", "status line 1", "Ahh.. delicious. This will refresh some hitpoints."},
        {"NEW_SERVER_MESSAGE_III (a hit on the player)", "messages2", "status line 2",
         "Failed shield block. You loose 7 hitpoints on your Left Arm."},
        {"NEW_SERVER_MESSAGE_IIIB (a hit shown only as a floating number)", "messages2", "player floating", "7 12"},
        {"NEW_SERVER_MESSAGE_IIII", "messages2", "status line 3", "You failed to identify the item."},
        {"NEW_SERVER_MESSAGE_IIIIB", "messages3", "status line 1", "5 raised by 2 level(s)."},
        {"NEW_SERVER_MESSAGE_IIIL", "messages3", "status line 2", "Strength raised by 1 level(s)."},
        {"NEW_SERVER_MESSAGE_IIILB", "messages3", "status line 3", "You are healed for 4 on your Head."},
        {"SET_SKILL_SSIIB", END, "player skill 1", "level 2, exp 5/100, energy 3"},
        {"SET_SKILL_SSIIB (its change text)", "changes", "status line 2", "You have learnt \"Swords\""},
        {"SET_STAT_BSII", END, "player stat 0", "level 3, exp 10/100"},
        {"SET_STAT_BSII (its change text)", "changes", "status line 3", "You have learnt \"Strength\""},
        {"SET_MANA_I", END, "mana bar", "30"},
        {"SET_GOOD_KARMA_S", END, "karma bar", "5"},
        {"SET_LEVEL_S", END, "stat panel level", "2"},
        {"SET_LEVEL_S (1 to 2: the level-up effect)", "changes", "player particles", "1848972370 -224263225"},
        {"SET_MONEY_J", END, "equipment money", "Money 1234"},
        {"NEW_CHAT_CHANNEL_BL", END, "channel button 0", "Trade"},
        {"CHAT_BLL (no tab before the channel is joined)", END, "chat tab Trade", GONE},
        {"SEND_MESSAGE_JL", END, "chat tab Default", "Bob:> hello"},
        {"SEND_PRIVATE_MESSAGE_JLL", END, "chat tab Bob", "Bob:> psst"},
        {"SEND_V_I_P_JLB, then UPDATE_V_I_P_JB", END, "friend 904", "Bob, status 0"},
        {"SET_HITPOINTS_BI", END, "hitpoint bar 1", "20/35"},
        {"SET_HITPOINTS_JBI", END, "item 902 hitpoints", "0 5 0 0 0 0"},
        {"SET_HITPOINTS_JBIII", END, "item 904 hitpoints", "0 5 0 0 0 0"},
        {"SET_HITPOINTS_JBI, SET_HITPOINTS_JBIII", END, "opponent bar 1", "5"},
        {"SET_GOOD_KARMA_JS", END, "item 904 karma", "3"},
        {"SET_LEVEL_JS", END, "item 904 level", "2"},
        {"SET_LEVEL_JS (1 to 2: the level-up effect)", END, "item 904 particles", "-224263225"},
        {"SET_NAME_JL", END, "item 904 name", "Bob"},
        {"SET_NAME_JLZZ", END, "item 903 offers", "dialogues yes, catalogues yes"},
        {"SET_DEFENSE_JFFFFFFFF", END, "item 905 defence", "1 2 3 4 5 6 7 8"},
        {"SET_OFFENSE_JFFFFFFFF", END, "item 906 offence", "8 7 6 5 4 3 2 1.5"},
        {"SET_STRUCTURE_POINTS_JS", END, "structure bar 5", "50/100"},
        {"SET_MENGE_JS", END, "item 901 menge", "3"},
        {"NEW_SHOP_ITEM_JJSSI (no shop open: dropped)", END, "shop items", "0"},
        {"SET_PRICE_I", END, "sell price", "10"},
        {"SEND_TEXT_L", END, "dialogue text", "Good day"},
        {"SEND_ANSWER_LI", END, "dialogue answer 0", "Farewell"},
        {"CLOSE_DIALOG", END, "dialogue visible", "no"},
        {"ADD_QUEST_SZ, then UPDATE_QUEST_SZ", END, "quest 1", "Bread for the trader, fulfilled"},
        {"UPDATE_CONDITION_IZ (its quest is not on show)", END, "quest conditions shown", "0"},
        {"ADD_HOT_MAGIC_BUTTON_SS (a spell the player cannot cast)", END, "hot spell slot 0", GONE},
        {"ASK_FOR_TRADE_J", "logout", "status line 0", "Bob wants to trade with you..."},
        {"CANCEL_ASK_FOR_TRADE_J", "logout", "status line 1", "Trade cancelled."},
        {"CANCEL_TRADE", "logout", "status line 2", "Trade cancelled."},
        {"ASK_FOR_TRADE_J (again)", "logout", "status line 3", "Bob wants to trade with you..."},
        {"FINISH_TRADE (after the second ask)", END, "player trade partner", "-9223372036854775808"},
        {"SHOW_TRADE_WINDOW_J", END, "trade visible", "yes"},
        {"SHOW_TRADE_WINDOW_J", END, "trade partner name", "Bob"},
        {"RESET_TRADE_ITEM_S", END, "trade partner slot 1", GONE},
        {"SEND_TRADE_MONEY_J", END, "trade partner money", "50"},
        {"SEND_TRADE_STATUS_B", END, "trade ok button", "orange"},
        {"LOGOUT_BI (the refused logout's message box)", "logout", "message box",
         "<BR> <BR> You cannot logout during or right after a battle. <BR> You have to wait for 30 seconds"},
    };
    for (const auto& fact : stateTable) {
        const auto section = state.find(fact.section);
        // A missing section is reported once per row, and the loop goes on so the remaining rows
        // are still checked, rather than stopping at the first missing section.
        if (section == state.end()) {
            ADD_FAILURE() << fact.event << ": no state section " << fact.section;
            continue;
        }
        const auto found = section->second.find(fact.key);
        // For example, "SET_MANA_I: [end] mana bar", naming the row's event, section and key in
        // any failure.
        const std::string where = std::string(fact.event) + ": [" + fact.section + "] " + fact.key;
        // For GONE, only the key's absence is required, and no value is read.
        if (fact.value == GONE)
            EXPECT_EQ(found, section->second.end()) << where;
        else if (found == section->second.end())
            ADD_FAILURE() << where << " missing";
        else
            EXPECT_EQ(found->second, fact.value) << where;
    }
    // HasFailure covers every failure above, including the log lines, so the full state file is
    // printed once instead of once per failing row.
    if (HasFailure()) ADD_FAILURE() << "the state file:\n" << stateText;
    // SEND_EXCEPTION among the server's recorded requests would mean the client reported an error
    // for some event.
    EXPECT_FALSE(has(server.requests(), "SEND_EXCEPTION")) << server.requests();
}

}  // namespace
