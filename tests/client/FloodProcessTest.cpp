// The client as a process against a server that floods it: what one message can
// make live is capped, so memory stays bounded, one warning tells of each cap,
// and the client goes on and leaves in order.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "client/ClientProcess.h"
#include "client/chat/ChatButtons.h"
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

// One such message listing 32,767 effects once cost about 266 MB.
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

// 5,000 private messages from distinct senders once opened 5,000 tabs.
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

}  // namespace
