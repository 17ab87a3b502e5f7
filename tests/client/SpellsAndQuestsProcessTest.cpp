// The client as a process against the scripted game server: hot spell slots
// restored by the server, the quest log asking for the quests when it opens
// and a quest line asking for its conditions.
#include <gtest/gtest.h>

#include "client/ClientProcess.h"

using clienttest::configuration;
using clienttest::has;
using clienttest::runClient;
using clienttest::ServerProcess;
using clienttest::WorkFolder;

TEST(SpellsAndQuestsProcessTest, HotSpellsAreRestoredAndTheQuestLogAsksTheServer) {
    WorkFolder work;
    // Stone skin (2) into hot slot 0; Fireball (1) needs a skill the player lacks; slot 9 does not exist.
    ServerProcess server(
        "login 0 1\nsend SET_POSITION_SSSI 0 32 32 0\nsend SET_MANA_I 100\n"
        "send ADD_HOT_MAGIC_BUTTON_SS 2 0\nsend ADD_HOT_MAGIC_BUTTON_SS 1 1\nsend ADD_HOT_MAGIC_BUTTON_SS 2 9\n"
        "once REQUEST_QUEST_UPDATE_L send ADD_QUEST_SZ 1 false\n"
        "on REQUEST_CONDITION_UPDATE_LS(1) send UPDATE_CONDITION_IZ 102 true\n"
        "serve\n");
    work.configure(configuration(server.getPort()));
    // The quest log (F7), then a left click on its first line.
    auto run = runClient(work.path(), "demo secret",
                         "wait:200,click:login,until:no hot slot 9,key:F7,until:addQuest(1,click:900:110,"
                         "until:server calls : true,key:ESCAPE,wait:100,click:exit,wait:3000");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(has(run.output, "no hot slot 9")) << run.output;
    EXPECT_TRUE(has(run.output, "####### server calls : true"));
    const std::string requests = server.requests();
    EXPECT_TRUE(has(requests, "REQUEST_QUEST_UPDATE_L()\nREQUEST_CONDITION_UPDATE_LS(1)\n")) << requests;
    EXPECT_FALSE(has(requests, "ADD_HOT_MAGIC_BUTTON_LSS")) << "restored slots are not reported back";
}
