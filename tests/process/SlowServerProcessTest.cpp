// The client as a process against a server that sends a message one byte at a
// time: the game goes on meanwhile and applies the message once whole, and a
// message that is not whole 30 s after its first byte breaks the connection.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "client/ClientProcess.h"

using clienttest::configuration;
using clienttest::has;
using clienttest::runClient;
using clienttest::ServerProcess;
using clienttest::WorkFolder;

namespace {

// A channel name that makes NEW_CHAT_CHANNEL_BL 41 bytes long: 40 pauses.
const std::string NAME = "Channel of the slowly arriving names";

// The second of the day at which each log line holding the text was written.
std::vector<int> timesOf(const std::string& output, const std::string& text) {
    std::vector<int> times;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // "[main / Tue Dec 15 16:51:52 UTC 2026] ..."; stack traces have no time.
        static const std::regex stamp(R"(^\S*\[main / \w+ \w+ \d+ (\d\d):(\d\d):(\d\d) )");
        std::smatch time;
        if (line.find(text) == std::string::npos || !std::regex_search(line, time, stamp)) continue;
        times.push_back(std::stoi(time[1]) * 3600 + std::stoi(time[2]) * 60 + std::stoi(time[3]));
    }
    return times;
}

// The server starts the trickle once the client has opened its quest log.
std::string script(int pauseMs) {
    return "login 0 1\nsend SET_POSITION_SSSI 0 32 32 0\nexpect REQUEST_QUEST_UPDATE_L\ntrickle " +
           std::to_string(pauseMs) + "\nsend NEW_CHAT_CHANNEL_BL 3 \"" + NAME + "\"\nserve\n";
}

TEST(SlowServerProcessTest, TrickledMessageLeavesTheGameRunningAndIsAppliedWhole) {
    WorkFolder work;
    ServerProcess server(script(500));
    work.configure(configuration(server.getPort()));
    // One key a second for 24 s: every other one opens the quest log, which asks the server.
    std::string steps = "wait:200,click:login,until:setPosition,key:F7";
    for (int i = 0; i < 24; ++i) steps += ",wait:1000,key:F7";
    steps += ",until:newChatChannel,key:ESCAPE,click:exit";
    auto run = runClient(work.path(), "demo secret", steps, false, 300);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::vector<int> taken = timesOf(run.output, "autoplay: step ");
    const std::vector<int> applied = timesOf(run.output, "newChatChannel: 3, " + NAME);
    ASSERT_EQ(applied.size(), 1u) << run.output;
    ASSERT_GE(taken.size(), 52u) << run.output;
    // Steps 4 to 52 are the keys and their pauses; the trickle starts after step 4.
    const int start = taken[3];
    EXPECT_GE(applied[0] - start, 18) << run.output;
    // Each step is taken while the message trickles in: no frame waits for it.
    // At their own pace about 40 steps fit into the trickle's 20 s; the bounds
    // leave room for slow frames, a loop that waits for the message takes none.
    // The frame of step 4 loads the world first: the gaps are measured from
    // step 5, the first step after it.
    for (size_t i = 5; i < 52; ++i) EXPECT_LE(taken[i] - taken[i - 1], 5) << "step " << i + 1 << "\n" << run.output;
    size_t before = 0;
    for (int t : taken) before += t < applied[0] ? 1 : 0;
    EXPECT_GE(before, 16u) << run.output;
    // The keys reached the server meanwhile: one quest update request per opening.
    const std::string requests = server.requests();
    size_t updates = 0;
    for (size_t at = requests.find("REQUEST_QUEST_UPDATE_L"); at != std::string::npos;
         at = requests.find("REQUEST_QUEST_UPDATE_L", at + 1))
        ++updates;
    EXPECT_EQ(updates, 13u) << requests;
    EXPECT_FALSE(has(run.output, "connection broken")) << run.output;
}

TEST(SlowServerProcessTest, MessageNotWholeAfterThirtySecondsBreaksTheConnectionOnce) {
    WorkFolder work;
    ServerProcess server(script(2000));
    work.configure(configuration(server.getPort()));
    // The client cannot leave once the connection is broken: it is stopped once
    // the log shows the break and its error.
    const std::string stalled = "ERROR: connection broken: Connection stalled: a message did not arrive whole within "
                                "30000 ms\nzun::tools::IOException: Connection stalled: a message did not arrive whole "
                                "within 30000 ms";
    // The pause of step 4 lets the frame that loads the world go first, so that
    // the key of step 5, which starts the trickle, follows the load.
    clienttest::ClientChild client(work.path(), {"demo", "secret"},
                                   "wait:200,click:login,until:setPosition,wait:1,key:F7,until:connection broken");
    EXPECT_TRUE(client.waitForOutput(stalled, 180000));
    ASSERT_TRUE(client.waitForOutput("autoplay: step 6 of 6", 60000));
    const std::string output = client.output();
    const std::vector<int> taken = timesOf(output, "autoplay: step ");
    const std::vector<int> broken = timesOf(output, "#### network layer says:  connection broken!");
    ASSERT_GE(taken.size(), 5u) << output;
    ASSERT_EQ(broken.size(), 1u) << output;
    // 30 s after the first byte, which follows step 5 by the frame that sends
    // the key; a loaded sanitizer build's frames may add several seconds, a
    // bound that restarted or doubled would add 30.
    EXPECT_GE(broken[0] - taken[4], 29) << output;
    EXPECT_LE(broken[0] - taken[4], 50) << output;
    EXPECT_FALSE(has(output, "newChatChannel")) << output;
}

}  // namespace
