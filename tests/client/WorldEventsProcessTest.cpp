// The client as a process against the scripted game server: objects that the
// server makes and places appear in the world, hostile values are dropped.
#include <gtest/gtest.h>

#include "client/ClientProcess.h"

using clienttest::configuration;
using clienttest::has;
using clienttest::runClient;
using clienttest::ServerProcess;
using clienttest::WorkFolder;

TEST(WorldEventsProcessTest, ObjectsTheServerPlacesAppearAndHostileValuesAreDropped) {
    WorkFolder work;
    // A chest (41) next to the player, grain (33) put into its slot 1 and then
    // into a slot it does not have, an unknown effect, a torch's burning time
    // for the chest, then the chest goes.
    ServerProcess server(
        "login 0 1\nsend SET_POSITION_SSSI 0 32 32 0\n"
        "send NEW_ITEM_JS 900 41\nsend SET_POSITION_JSSSI 900 0 33 32 0\n"
        "send NEW_ITEM_JS 901 33\nsend SET_POSITION_JJS 901 900 1\nsend SET_POSITION_JJS 901 900 999\n"
        "send SET_PARTICLE_JI 900 12345\nsend SET_SPEED_JS 900 0\nsend SET_BURNING_TIME_JI 900 5\n"
        "send REMOVE_ITEM_J 900\nserve\n");
    work.configure(configuration(server.getPort()));
    auto run = runClient(work.path(), "demo secret",
                         "wait:200,click:login,until:remove item: 900,key:ESCAPE,wait:100,click:exit,wait:3000");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(has(run.output, "#### server calls:  new item: 900, type: 41  Container")) << run.output;
    EXPECT_TRUE(has(run.output, "#### server calls:  setPosition(900, 0, 33,32,0)"));
    EXPECT_TRUE(has(run.output, "++++ pos: 33, 32"));
    EXPECT_TRUE(has(run.output, "#### server calls:  setPosition(901, 900,1)"));
    EXPECT_TRUE(has(run.output, "object 900 has no slot 999, dropped"));
    EXPECT_TRUE(has(run.output, "unknown particle effect 12345, dropped"));
    EXPECT_TRUE(has(run.output, "setSpeed: 0 ms per tile for object 900, dropped"));
    EXPECT_TRUE(has(run.output, "clearAtCurrentPosition: Coords of item: 900, 0/33/"));
    EXPECT_TRUE(has(run.output, "#### server calls:  logout (0)"));
    // The event for an object of the wrong kind reaches the server as a report with its call stack.
    const std::string report = "SEND_EXCEPTION_LL(\"zun::tools::IllegalArgumentException: setBurningTime: object 900 is no torch\n   at ";
    EXPECT_TRUE(has(server.requests(), report)) << server.requests();
}
