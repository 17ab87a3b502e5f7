// The game screen's buttons and steps as a process against the scripted
// server: the quest log asks for its quests only when it opens, and a step
// ends an open trade.
#include <gtest/gtest.h>

#include "client/ClientProcess.h"

using clienttest::configuration;
using clienttest::count;
using clienttest::runClient;
using clienttest::ServerProcess;
using clienttest::WorkFolder;

namespace {

TEST(GameScreenProcessTest, TheQuestLogAsksForItsQuestsOnlyWhenItOpens) {
    WorkFolder work;
    ServerProcess server("login 0 1\nsend SET_POSITION_SSSI 0 32 32 0\nsend NEW_ITEM_JS 904 1\n"
                         "send SET_POSITION_JSSSI 904 0 32 33 0\nserve\n");
    work.configure(configuration(server.getPort()));
    // F7 opens, closes and opens the quest log; F8 then shows the stats instead.
    auto run = runClient(work.path(), "demo secret",
                         "wait:200,click:login,until:loginResult,key:F7,wait:200,key:F7,wait:200,key:F7,wait:200,key:F8,"
                         "wait:200,key:ESCAPE,wait:100,click:exit,wait:3000");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(count(server.requests(), "REQUEST_QUEST_UPDATE_L"), 2u) << server.requests();
}

TEST(GameScreenProcessTest, AStepCancelsAnOpenTrade) {
    WorkFolder work;
    ServerProcess server("login 0 1\nsend SET_POSITION_SSSI 0 32 32 0\nsend NEW_ITEM_JS 904 1\n"
                         "send SET_POSITION_JSSSI 904 0 32 33 0\nsend SHOW_TRADE_WINDOW_J 904\nserve\n");
    work.configure(configuration(server.getPort()));
    auto run = runClient(work.path(), "demo secret",
                         "wait:200,click:login,until:showTradeWindow,key:LEFT,wait:300,key:ESCAPE,wait:100,click:exit,wait:3000");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string requests = server.requests();
    const size_t step = requests.find("GOTO_POS_LSSSI");
    ASSERT_NE(step, std::string::npos) << requests;
    EXPECT_NE(requests.find("CANCEL_TRADE_L", step), std::string::npos) << requests;
}

}  // namespace
