// The client as a process against a server that floods it: what one message can
// make live is capped, so memory stays bounded, one warning tells of each cap,
// and the client goes on and leaves in order.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "client/ClientProcess.h"
#include "client/EngineFrame.h"
#include "client/chat/ChatButtons.h"
#include "kestavel/Item.h"
#include "kestavel/Map.h"

using clienttest::configuration;
using clienttest::count;
using clienttest::has;
using clienttest::runClient;
using clienttest::ServerProcess;
using clienttest::WorkFolder;

namespace {

// The lines of the state file's section, each after a line feed.
std::string section(const std::string& state, const std::string& name) {
    const size_t start = state.find("[" + name + "]\n");
    if (start == std::string::npos) return "";
    const size_t from = start + name.size() + 2;
    const size_t end = state.find("\n[", from);
    return state.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

// The value of "key: value" in the section's lines, empty without it.
std::string value(const std::string& lines, const std::string& key) {
    const size_t at = lines.find("\n" + key + ": ");
    if (at == std::string::npos) return "";
    const size_t from = at + key.size() + 3;
    return lines.substr(from, lines.find('\n', from) - from);
}

const std::string SERVER_LOGIN = "login 0 1\nsend SET_POSITION_SSSI 0 32 32 0\n";

// The number of the last autoplay step the log shows, 0 before the first.
int lastStep(const std::string& log) {
    const std::string mark = "autoplay: step ";
    const size_t at = log.rfind(mark);
    return at == std::string::npos ? 0 : std::atoi(log.c_str() + at + mark.size());
}

// The process's peak resident memory in KiB (VmHWM), 0 when unknown.
long peakKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}
const std::string FLAME = "1848972370";

class FloodProcessTest : public testing::Test {
protected:
    FloodProcessTest() { setenv("QUILMAR_STATE_FILE", (work.path() + "/state.txt").c_str(), 1); }
    ~FloodProcessTest() override { unsetenv("QUILMAR_STATE_FILE"); }

    clienttest::RunResult run(const std::string& script, const std::string& steps) {
        ServerProcess server(script);
        work.configure(configuration(server.getPort()));
        return runClient(work.path(), "demo secret", "wait:200,click:login," + steps + ",key:ESCAPE,click:exit", false,
                         120);
    }
    std::string state() const { return testsupport::readFile(work.path() + "/state.txt"); }

    WorkFolder work;
};

// Four messages each listing 32,767 effects for one cell: the cell keeps its
// cap of them, and memory stays near a plain login's.
TEST_F(FloodProcessTest, RepeatedEffectListsKeepTheClientSmall) {
    const auto plain = run(SERVER_LOGIN + "serve\n", "until:setPosition: 0/32/32/0,wait:300");
    ASSERT_EQ(plain.exitCode, 0) << plain.output;
    ASSERT_GT(plain.peakKiB, 10 * 1024) << "the client's peak is measured";

    std::string list = "[" + FLAME;
    for (int i = 1; i < 32767; ++i) list += "," + FLAME;
    list += "]";
    std::string script = SERVER_LOGIN;
    std::string steps;
    for (int i = 0; i < 4; ++i) {
        script += "send SET_PARTICLE_SSSII1 0 33 33 0 " + list + "\n";
        steps += "until:[" + FLAME + ",";  // the list's start; a step holds no comma
    }
    const auto flood = run(script + "serve\n", steps + "dump:flood,wait:300");
    EXPECT_EQ(flood.exitCode, 0) << flood.output.substr(0, 4000);
    EXPECT_EQ(count(flood.output, "particle effects of one map cell: more than 128 at once, the extra is dropped"), 1u);

    // The effects kept are the cell's share; none of the list is shown twice over.
    const std::string kept = value(section(state(), "flood"), "map particle at 33.5/33.5");
    ASSERT_FALSE(kept.empty()) << state().substr(0, 4000);
    EXPECT_LE(count(" " + kept, " " + FLAME), static_cast<size_t>(zun::kestavel::Map::MAX_CELL_PARTICLES));

    // Growth over a plain login and logout, and the absolute figure where no sanitizer inflates it.
    EXPECT_LT(flood.peakKiB - plain.peakKiB, 100 * 1024) << flood.peakKiB << " KiB against " << plain.peakKiB;
    std::printf("peak resident memory: %ld KiB flooded, %ld KiB plain\n", flood.peakKiB, plain.peakKiB);
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(flood.peakKiB, 150 * 1024);
#endif
}

// 5,000 private messages from distinct senders open no more tabs than the cap.
TEST_F(FloodProcessTest, PrivateMessagesFromManySendersOpenAtMostTheTabCap) {
    std::string script = SERVER_LOGIN;
    for (int i = 0; i < 5000; ++i)
        script += "send SEND_PRIVATE_MESSAGE_JLL " + std::to_string(1000 + i) + " \"s" + std::to_string(i) + "\" \"hi\"\n";
    const auto result = run(script + "serve\n", "until:sendPrivateMessage: 5999,dump:tabs");
    EXPECT_EQ(result.exitCode, 0) << result.output.substr(0, 4000);
    EXPECT_EQ(count(result.output, "chat tabs: more than 64 at once, the extra is dropped"), 1u);
    const std::string tabs = section(state(), "tabs");
    EXPECT_EQ(count(tabs, "\nchat tab "), static_cast<size_t>(quilmar::client::chat::ChatButtons::MAX_TABS)) << tabs;
    // The tabs opened first keep their messages; the senders past the cap got none.
    EXPECT_EQ(value(tabs, "chat tab s0"), "s0:> hi");
    EXPECT_EQ(value(tabs, "chat tab s62"), "s62:> hi");
    EXPECT_FALSE(has(tabs, "chat tab s63:"));
}

// Forty containers, each put into the one before: the first 33 nest 32 deep,
// the cap; the move that would nest one deeper is refused, with one warning for
// all, and the moves after it start a chain of their own.
TEST_F(FloodProcessTest, ADeepChainOfContainersStopsAtTheNestingCap) {
    constexpr int COUNT = 40;
    const auto id = [](int k) { return std::to_string(1000 + k); };
    std::string script = SERVER_LOGIN;
    for (int k = 0; k < COUNT; ++k) {
        script += "send NEW_ITEM_JS " + id(k) + " 40\n";
        if (k > 0) script += "send SET_POSITION_JJS " + id(k) + " " + id(k - 1) + " 0\n";
    }
    // An until step holds no comma: the last move's start stands for it.
    const auto chain = run(script + "serve\n", "until:setPosition(" + id(COUNT - 1) + ",wait:300");
    EXPECT_EQ(chain.exitCode, 0) << chain.output.substr(chain.output.size() > 4000 ? chain.output.size() - 4000 : 0);
    // The state at the end shows where each container is held.
    const std::string end = section(state(), "end");
    const auto place = [&](int k) { return value(end, "item " + id(k) + " place"); };
    constexpr int CAP = zun::kestavel::Item::MAX_NESTING;
    EXPECT_EQ(place(CAP), "in " + id(CAP - 1) + " slot 0") << "the deepest allowed";
    EXPECT_EQ(place(CAP + 1).substr(0, 3), "at ") << "one deeper is refused: " << place(CAP + 1);
    EXPECT_EQ(place(COUNT - 1), "in " + id(COUNT - 2) + " slot 0");
    EXPECT_EQ(count(chain.output, "holders nested around one object: more than 32 at once, the extra is dropped"), 1u)
        << chain.output.substr(chain.output.size() > 4000 ? chain.output.size() - 4000 : 0);
}

// A server that sends an unknown id (80 54) 1 MB at a time: each poll has its
// budget and a repeated line is counted, so the frames keep their pace, a
// SIGTERM is heard at once and the log stays small.
// The flood here lasts as long as the client stays, so nothing in the test
// waits for it to end: steps taken, a logout request sent and an end reached
// while it goes on are what the budget makes possible, however slow the machine.
TEST_F(FloodProcessTest, AServerThatKeepsSendingLeavesTheFramesTheirPace) {
    ServerProcess server(SERVER_LOGIN + "on REQUEST_LOGOUT_L send LOGOUT_BI 0 0\nflood 65536 0 3600000\nraw 80 54\nserve\n");
    work.configure(configuration(server.getPort()));
    std::string steps = "wait:200,click:login,until:unknown event: -32684";
    for (int i = 0; i < 400; ++i) steps += ",wait:250";
    // The file-size limit keeps a log that would run away from filling the disk.
    clienttest::ClientChild client(work.path(), {"demo", "secret"}, steps, 256L << 20);
    ASSERT_TRUE(client.waitForOutput("unknown event: -32684", 120000)) << client.output().substr(0, 4000);

    // Steps of 250 ms while the flood goes on: each one is a frame that the
    // flood did not hold. A loop held by it takes none.
    constexpr int STEPS = 8;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto lastSeen = start;
    int firstStep = lastStep(client.output()), step = firstStep;
    double longestGap = 0;
    while (step - firstStep < STEPS && Clock::now() - start < std::chrono::seconds(120)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const int now = lastStep(client.output());
        if (now == step) continue;
        longestGap = std::max(longestGap, std::chrono::duration<double>(Clock::now() - lastSeen).count());
        lastSeen = Clock::now();
        step = now;
    }
    const double stepSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    const long peak = peakKiB(client.getPid());

    // The signal is taken at once: the logout request leaves in the next frame.
    // The client ends when the answer, queued behind what the server has sent
    // before it, is read, or 5 s after the request without it.
    const auto signalled = Clock::now();
    ASSERT_TRUE(client.signal(SIGTERM)) << client.output().substr(0, 4000);
    double requestSeconds = -1;
    std::optional<int> code;
    while (!(code = client.waitForEnd(10)) && Clock::now() - signalled < std::chrono::seconds(60))
        if (requestSeconds < 0 && has(server.requests(), "REQUEST_LOGOUT_L("))
            requestSeconds = std::chrono::duration<double>(Clock::now() - signalled).count();
    const double endSeconds = std::chrono::duration<double>(Clock::now() - signalled).count();
    if (requestSeconds < 0 && has(server.requests(), "REQUEST_LOGOUT_L(")) requestSeconds = endSeconds;
    const std::string log = client.output();
    std::printf("during the flood: %d steps in %.2f s (%.2f s at their own pace), longest gap %.2f s; SIGTERM to the "
                "logout request %.2f s, to the end %.2f s; log %zu bytes, %zu unknown-id lines; peak resident memory "
                "%ld KiB\n",
                step - firstStep, stepSeconds, STEPS * 0.25, longestGap, requestSeconds, endSeconds, log.size(),
                count(log, "unknown event: -32684"), peak);
    EXPECT_GE(step - firstStep, STEPS);
    // Bounds for a sanitizer build on a busy machine; a held loop misses them by minutes.
    EXPECT_LT(longestGap, 10.0);
    EXPECT_GE(requestSeconds, 0.0);
    EXPECT_LT(requestSeconds, 20.0);
    ASSERT_TRUE(code.has_value()) << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    EXPECT_EQ(*code, 0);
    EXPECT_TRUE(has(log, "end of the program requested by a signal"));
    // The answer or the end of the wait, whichever came first, before the last
    // line; within the wait and room for a loaded sanitizer build to take its
    // last frames and write its closing lines, short of the backstop.
    const size_t end = std::min(log.find("INFO: #### server calls:  logout (0)\n"),
                                log.find("WARNING: the server has not answered the logout within "));
    EXPECT_LT(end, log.rfind("INFO: Und wir sind raus\n"));
    EXPECT_LT(endSeconds, quilmar::client::EngineFrame::SIGNAL_LOGOUT_WAIT_MS / 1000.0 + 8.0);
    // One line a second or so, each with the count of the repeats it stands for.
    EXPECT_LT(log.size(), 2u << 20);
    EXPECT_TRUE(has(log, "more times)")) << log.substr(0, 4000);
}

}  // namespace
