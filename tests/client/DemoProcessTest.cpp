// The demo as a new user sees it: the demo server's script against the client
// on the sample data. Every picture, model and effect the client asks for is
// there, so nothing is logged as an error while the player walks and opens
// every window.
#include <gtest/gtest.h>

#include "client/ClientProcess.h"
#include "support/Files.h"

using clienttest::configuration;
using clienttest::runClient;
using clienttest::ServerProcess;
using clienttest::WorkFolder;

namespace {

TEST(DemoProcessTest, TheDemoRunsWithoutAnError) {
    WorkFolder work;
    ServerProcess server(testsupport::readFile(QUILMAR_DEMO_SCRIPT));
    work.configure(configuration(server.getPort()));
    auto run = runClient(work.path(), "demo secret",
                         "wait:200,click:login,wait:1500,key:RIGHT,wait:400,key:DOWN,wait:400,key:F6,wait:200,"
                         "key:F7,wait:200,key:F8,wait:200,key:F9,wait:200,key:F10,wait:300,key:ESCAPE,wait:100,"
                         "click:exit,wait:3000");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;
    const std::string requests = server.requests();
    EXPECT_NE(requests.find("GOTO_POS_LSSSI(0,33,32"), std::string::npos) << requests;
    EXPECT_NE(requests.find("REQUEST_QUEST_UPDATE_L"), std::string::npos) << requests;
    EXPECT_NE(requests.find("REQUEST_LOGOUT_L"), std::string::npos) << requests;
}

}  // namespace
