// The client as a process against a server that sends a message in parts: the
// game goes on meanwhile and applies the message once whole, and a message
// that is not whole 30 s after its first byte breaks the connection.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "WireCodec.h"
#include "client/ClientProcess.h"

using clienttest::configuration;
using clienttest::has;
using clienttest::runClient;
using clienttest::ServerProcess;
using clienttest::WorkFolder;

namespace {

// A channel name that makes NEW_CHAT_CHANNEL_BL 41 bytes long: a trickle of it
// takes 40 pauses.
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

// The channel's message in parts that end at the cuts (the first cuts the
// event's id in two): each part is sent once the client has opened its quest
// log again, so the next part needs a frame that the client takes while the
// parts before wait for the rest.
TEST(SlowServerProcessTest, AMessageInPartsLeavesTheGameRunningAndIsAppliedWhole) {
    const std::string message =
        quilmar::testserver::WireCodec::encodeEvent("NEW_CHAT_CHANNEL_BL", {int64_t{3}, std::string(NAME)});
    ASSERT_EQ(message.size(), 41u);
    const std::vector<size_t> ends = {1, 4, 15, 30, message.size()};
    std::string parts = "login 0 1\nsend SET_POSITION_SSSI 0 32 32 0\n";
    for (size_t from = 0, i = 0; i < ends.size(); from = ends[i++]) {
        parts += "expect REQUEST_QUEST_UPDATE_L\nraw";
        for (size_t b = from; b < ends[i]; ++b) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned char>(message[b]));
            parts += hex;
        }
        parts += "\n";
    }
    WorkFolder work;
    ServerProcess server(parts + "serve\n");
    work.configure(configuration(server.getPort()));
    // Step 4 opens the quest log for the first part; each later part follows a
    // pause that lets the part before arrive, a key that closes the log and one
    // that opens it again. The parts all come well within the stall bound.
    std::string steps = "wait:200,click:login,until:setPosition,key:F7";
    for (size_t i = 1; i < ends.size(); ++i) steps += ",wait:500,key:F7,key:F7";
    steps += ",until:newChatChannel,key:ESCAPE,click:exit";
    auto run = runClient(work.path(), "demo secret", steps, false, 300);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string applied = "newChatChannel: 3, " + NAME + "\n";
    EXPECT_EQ(clienttest::count(run.output, applied), 1u) << run.output;
    const std::vector<int> taken = timesOf(run.output, "autoplay: step ");
    const std::vector<int> shown = timesOf(run.output, "newChatChannel: 3, ");
    if (taken.size() >= 4 && !shown.empty())
        std::printf("from the first part's request to the message applied: %d s\n", shown[0] - taken[3]);
    // The last part came in answer to the last opening: the message was not
    // whole before it, and the steps between were taken all the same.
    const std::string lastOpening = "autoplay: step " + std::to_string(4 + 3 * (ends.size() - 1)) + " of ";
    EXPECT_LT(run.output.find(lastOpening), run.output.find(applied)) << run.output;
    EXPECT_EQ(clienttest::count(server.requests(), "REQUEST_QUEST_UPDATE_L"), ends.size()) << server.requests();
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
