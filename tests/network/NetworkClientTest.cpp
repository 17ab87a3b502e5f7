#include "network/client/NetworkClient.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "Script.h"
#include "TestServer.h"
#include "network/client/MemoryChannel.h"
#include "support/Capture.h"
#include "support/FakeClock.h"
#include "support/Files.h"
#include "support/RecordingEventListener.h"
#include "tools/Clock.h"
#include "tools/Exception.h"
#include "tools/Logger.h"

using quilmar::testserver::Script;
using quilmar::testserver::TestServer;
using testsupport::RecordingEventListener;
using zun::network::client::NetworkClient;
using zun::network::client::SocketChannel;
using namespace std::chrono_literals;

namespace {

// How long a test waits for an event: what a loaded machine meets.
constexpr auto LIMIT = 30s;

// Whether the condition came to hold within LIMIT, looked at every millisecond.
bool waitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + LIMIT;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return done();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Whether the condition came to hold within LIMIT, the client polled meanwhile.
bool pollUntil(NetworkClient& client, const std::function<bool()>& done) {
    return waitUntil([&] {
        client.processEvent();
        return done();
    });
}

// A test server on a free loopback port playing the script to one client.
struct Loopback {
    explicit Loopback(const std::string& script) : server(Script::parse(script)) {
        server.listen(0);
        server.start();
        client = std::make_unique<NetworkClient>("127.0.0.1", server.getPort());
    }
    ~Loopback() {
        client.reset();  // the server's session ends when the client leaves
        server.join();
    }
    bool pollUntil(const std::function<bool()>& done) { return ::pollUntil(*client, done); }

    TestServer server;
    std::unique_ptr<NetworkClient> client;
};

TEST(NetworkClientTest, ConnectingLogsAndFailuresThrow) {
    testsupport::LogCapture log;
    {
        Loopback net("");
        EXPECT_TRUE(log.contains("INFO: Connected to 127.0.0.1\n"));
        EXPECT_TRUE(log.contains("INFO: input and output stream established\n"));
    }
    // A port that nobody listens on: take a free one and let it go again.
    int port;
    {
        TestServer probe({});
        probe.listen(0);
        port = probe.getPort();
    }
    EXPECT_THROW(NetworkClient("127.0.0.1", port), zun::tools::IOException);
    EXPECT_THROW(NetworkClient("no-such-host.invalid", 8191), zun::tools::IOException);
}

// Three messages that arrive together reach every listener, in registration
// order, in the one poll that first sees them.
TEST(NetworkClientTest, OnePollDeliversEveryMessageThatHasArrived) {
    Loopback net("raw 80 33 00 00 00 01 80 37 00 02 80 38 00 00 00 00 00 00 00 03 00 03 41 64 61\n");
    std::vector<std::string> order;
    struct Ordered : RecordingEventListener {
        std::vector<std::string>* order;
        void setLevel(int16_t level) override {
            RecordingEventListener::setLevel(level);
            order->push_back(this == first ? "first" : "second");
        }
        const RecordingEventListener* first;
    } first, second;
    first.order = second.order = &order;
    first.first = second.first = &first;
    net.client->addEventListener(&first);
    net.client->addEventListener(&second);
    net.client->processEvent();  // nothing may have arrived yet: returns at once
    ASSERT_TRUE(net.pollUntil([&] { return !first.calls.empty(); }));
    const std::vector<std::string> all = {"setMana(1)", "setLevel(2)", "setName(3,\"Ada\")"};
    EXPECT_EQ(first.calls, all);
    EXPECT_EQ(second.calls, all);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

// A message arriving a byte at a time is delivered once whole, and no poll
// waits for its bytes meanwhile.
TEST(NetworkClientTest, APartMessageIsDeliveredOnceWholeWithoutWaiting) {
    Loopback net("split 5 150\nsend SET_POSITION_SSSI 1 10 20 300\ntrickle 100\nsend SET_NAME_JL 3 \"Adalbert\"\n");
    RecordingEventListener listener;
    net.client->addEventListener(&listener);
    auto longest = std::chrono::steady_clock::duration::zero();
    waitUntil([&] {
        auto started = std::chrono::steady_clock::now();
        net.client->processEvent();
        longest = std::max(longest, std::chrono::steady_clock::now() - started);
        return listener.calls.size() >= 2;
    });
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"setPosition(1,10,20,300)", "setName(3,\"Adalbert\")"}));
    // The name takes 19 pauses of 100 ms to arrive: a poll that waited for it
    // would take most of that; a busy machine may hold one up a while.
    EXPECT_LT(longest, 1000ms);
    EXPECT_FALSE(net.client->isConnectionBroken());
}

TEST(NetworkClientTest, UnknownIdIsLoggedAndTheStreamGoesOn) {
    testsupport::LogCapture log;
    Loopback net("raw 80 54\nsend SET_MANA_I 5\n");
    RecordingEventListener listener;
    net.client->addEventListener(&listener);
    ASSERT_TRUE(net.pollUntil([&] { return !listener.calls.empty(); }));
    EXPECT_EQ(listener.calls, std::vector<std::string>{"setMana(5)"});
    EXPECT_TRUE(log.contains("INFO: unknown event: -32684\n"));
}

TEST(NetworkClientTest, AThrowingListenerEndsThePollAndTheNextPollGoesOn) {
    testsupport::LogCapture log;
    Loopback net("send SET_MANA_I 1\nsend SET_MANA_I 2\nsend SET_MANA_I 3\n");
    struct Throwing : RecordingEventListener {
        void setMana(int32_t mana) override {
            RecordingEventListener::setMana(mana);
            if (mana == 2) throw std::runtime_error("listener failed");
        }
    } listener;
    net.client->addEventListener(&listener);
    ASSERT_TRUE(net.pollUntil([&] { return listener.calls.size() == 3; }));
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"setMana(1)", "setMana(2)", "setMana(3)"}));
    EXPECT_TRUE(log.contains("listener failed"));
    EXPECT_FALSE(net.client->isConnectionBroken());
}

// A reset is heard once by every listener; requests after it neither raise
// SIGPIPE nor report again.
TEST(NetworkClientTest, ResetBreaksTheConnectionOncePerListener) {
    testsupport::LogCapture log;
    Loopback net("send SET_MANA_I 7\nsleep 50\nreset\n");
    RecordingEventListener first, second;
    net.client->addEventListener(&first);
    net.client->addEventListener(&second);
    ASSERT_TRUE(net.pollUntil([&] { return first.brokenCount > 0; }));
    EXPECT_EQ(first.calls, std::vector<std::string>{"setMana(7)"});
    auto& sed = net.client->getServerEventDispatcher();
    for (int i = 0; i < 20; ++i) sed.gotoPos(0, 1, 2, 3);
    sed.sendException("trace");
    net.client->processEvent();
    EXPECT_EQ(first.brokenCount, 1);
    EXPECT_EQ(second.brokenCount, 1);
    EXPECT_TRUE(net.client->isConnectionBroken());
}

// The last message and the end of the connection, arrived together: the
// message is delivered, then the end is heard.
TEST(NetworkClientTest, AMessageRightBeforeTheEndIsDelivered) {
    testsupport::LogCapture log;
    Loopback net("send SET_MANA_I 3\nsend SET_LEVEL_S 2\nclose\n");
    RecordingEventListener listener;
    net.client->addEventListener(&listener);
    net.server.join();  // the messages and the end are all there before the first poll
    ASSERT_TRUE(net.pollUntil([&] { return listener.brokenCount > 0; }));
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"setMana(3)", "setLevel(2)"}));
    EXPECT_EQ(listener.brokenCount, 1);
    // The header's line says what ended, the trace follows.
    EXPECT_NE(log.lines().find("ERROR: connection broken: Connection closed by the peer\n"
                               "zun::tools::IOException: Connection closed by the peer\n"),
              std::string::npos)
        << log.lines();
}

TEST(NetworkClientTest, ClosedConnectionMakesRequestsFailQuietly) {
    testsupport::LogCapture log;
    Loopback net("close\n");
    RecordingEventListener listener;
    net.client->addEventListener(&listener);
    net.server.join();
    // Writing into the closed connection: no SIGPIPE, one report.
    auto& sed = net.client->getServerEventDispatcher();
    waitUntil([&] {
        sed.sendMessage(std::string(1000, 'x'));
        return net.client->isConnectionBroken();
    });
    net.client->processEvent();
    EXPECT_TRUE(net.client->isConnectionBroken());
    EXPECT_EQ(listener.brokenCount, 1);
}

// The bound holds for the whole message: bytes that keep coming, each well
// within it, do not stretch it.
TEST(NetworkClientTest, MessageNotWholeWithinTheStallTimeoutBreaksTheConnection) {
    testsupport::LogCapture log;
    SocketChannel::setStallTimeoutForTests(300);
    Loopback net("send SET_MANA_I 1\ntrickle 200\nsend SET_NAME_JL 3 \"Adalbert\"\n");
    RecordingEventListener listener;
    net.client->addEventListener(&listener);
    auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(net.pollUntil([&] { return listener.brokenCount > 0; }));
    auto took = std::chrono::steady_clock::now() - started;
    SocketChannel::setStallTimeoutForTests(0);
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 3000ms);  // the name would take 3.8 s in all
    net.client->processEvent();
    EXPECT_EQ(listener.calls, std::vector<std::string>{"setMana(1)"});
    EXPECT_EQ(listener.brokenCount, 1);
    EXPECT_TRUE(log.contains("Connection stalled: a message did not arrive whole within 300 ms")) << log.lines();
}

// A channel whose bytes the test hands over a part at a time; with nothing
// left it has nothing to read yet, until the test ends the stream.
class GrowingChannel : public zun::network::client::ByteChannel {
public:
    void append(const std::string& bytes) { input += bytes; }
    void close() { closed = true; }
    size_t read(uint8_t* buffer, size_t size) override {
        if (closed && position == input.size()) throw zun::tools::IOException("Connection closed by the peer");
        const size_t n = std::min(size, input.size() - position);
        std::memcpy(buffer, input.data() + position, n);
        position += n;
        return n;
    }
    // The end counts as readable, so that the next read reports it.
    size_t available() override { return closed && position == input.size() ? 1 : input.size() - position; }
    void write(const uint8_t*, size_t) override {}

private:
    std::string input;
    size_t position = 0;
    bool closed = false;
};

// Each message has the stall bound from its own first byte: one that begins
// in the poll that completes a late one is not cut with the late one's time.
// The bound is a second, so that only a pause of a second between two polls
// on a busy machine could cut the second message.
TEST(NetworkClientTest, TheStallBoundRestartsWithEachMessage) {
    struct Timeout {
        Timeout() { SocketChannel::setStallTimeoutForTests(1000); }
        ~Timeout() { SocketChannel::setStallTimeoutForTests(0); }
    } timeout;
    auto owned = std::make_unique<GrowingChannel>();
    GrowingChannel& channel = *owned;
    NetworkClient client(std::move(owned));
    RecordingEventListener listener;
    client.addEventListener(&listener);
    const std::string mana{'\x80', '\x33', 0, 0, 0, 7};  // SET_MANA_I 7
    channel.append(mana.substr(0, 3));
    client.processEvent();
    std::this_thread::sleep_until(std::chrono::steady_clock::now() + 1001ms);
    channel.append(mana.substr(3) + mana.substr(0, 4));
    client.processEvent();
    EXPECT_EQ(listener.calls, std::vector<std::string>{"setMana(7)"});
    EXPECT_FALSE(client.isConnectionBroken());
    channel.append(mana.substr(4));
    client.processEvent();
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"setMana(7)", "setMana(7)"}));
    EXPECT_EQ(listener.brokenCount, 0);
}

// The end of the stream read right behind a message: the message is
// delivered and the end breaks the connection, both in that one poll.
TEST(NetworkClientTest, TheEndRightBehindAMessageBreaksTheConnectionInTheSamePoll) {
    testsupport::LogCapture log;
    auto owned = std::make_unique<GrowingChannel>();
    owned->append({'\x80', '\x33', 0, 0, 0, 3});
    owned->close();
    NetworkClient client(std::move(owned));
    RecordingEventListener listener;
    client.addEventListener(&listener);
    client.processEvent();
    EXPECT_EQ(listener.calls, std::vector<std::string>{"setMana(3)"});
    EXPECT_EQ(listener.brokenCount, 1);
    EXPECT_TRUE(client.isConnectionBroken());
    EXPECT_TRUE(log.contains("Connection closed by the peer")) << log.lines();
}

TEST(NetworkClientTest, NegativeCountBreaksTheConnectionWithOneErrorLine) {
    testsupport::LogCapture log;
    Loopback net("raw 80 3D FF FF 41 42\nsend SET_MANA_I 1\n");
    RecordingEventListener listener;
    net.client->addEventListener(&listener);
    ASSERT_TRUE(net.pollUntil([&] { return listener.brokenCount > 0; }));
    net.client->processEvent();
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_EQ(listener.brokenCount, 1);
    std::string lines = log.lines();
    size_t first = lines.find("ERROR: ");
    ASSERT_NE(first, std::string::npos) << lines;
    EXPECT_EQ(lines.find("ERROR: ", first + 1), std::string::npos) << lines;
    EXPECT_NE(lines.find("negative text length -1"), std::string::npos) << lines;
}

// The malformed message's line and the broken connection's reason with its
// trace end a session: they reach the log when a flood has spent the ERROR
// budget of the interval, which the clock held still keeps from renewing.
TEST(NetworkClientTest, TheClosingLinesPassAnErrorBudgetAlreadySpent) {
    using zun::tools::Logger;
    struct HeldClock {
        HeldClock() {
            testsupport::fakeNow = 5000;
            zun::tools::Clock::setMonotonicSourceForTests(&testsupport::fakeClock);
        }
        ~HeldClock() { zun::tools::Clock::setMonotonicSourceForTests(nullptr); }
    } clock;
    testsupport::LogCapture log;
    for (int64_t i = 0; i < Logger::ERROR_BUDGET_LINES; ++i) Logger::println("flood " + std::to_string(i), Logger::ERROR);
    Logger::println("past the budget", Logger::ERROR);
    ASSERT_TRUE(log.contains("flood " + std::to_string(Logger::ERROR_BUDGET_LINES - 1) + "\n"));
    ASSERT_FALSE(log.contains("past the budget"));

    auto malformed = std::make_unique<GrowingChannel>();
    malformed->append({'\x80', '\x3D', '\xFF', '\xFF', 'A', 'B'});  // a name of length -1
    NetworkClient first(std::move(malformed));
    first.processEvent();
    auto closed = std::make_unique<GrowingChannel>();
    closed->close();
    NetworkClient second(std::move(closed));
    second.processEvent();
    ASSERT_TRUE(first.isConnectionBroken());
    ASSERT_TRUE(second.isConnectionBroken());

    const std::string lines = log.lines();
    EXPECT_NE(lines.find("ERROR: Malformed message from the server, closing the connection: "), std::string::npos)
        << lines.substr(lines.size() - std::min<size_t>(lines.size(), 2000));
    const size_t reason = lines.find("ERROR: connection broken: Connection closed by the peer\n"
                                     "zun::tools::IOException: Connection closed by the peer\n   at ");
    EXPECT_NE(reason, std::string::npos) << lines.substr(lines.size() - std::min<size_t>(lines.size(), 2000));
}

TEST(NetworkClientTest, RequestsReachTheServerInOrder) {
    Loopback net("login 0 42\nexpect GOTO_POS_LSSSI\nsend SET_POSITION_JSSSI 5 0 1 2 3\n");
    RecordingEventListener listener;
    net.client->addEventListener(&listener);
    auto& sed = net.client->getServerEventDispatcher();
    sed.login("anna", "0123456789ABCDEF0123456789ABCDEF01234567");
    ASSERT_TRUE(net.pollUntil([&] { return !listener.calls.empty(); }));
    EXPECT_EQ(listener.calls, std::vector<std::string>{"loginResult(0,42)"});
    sed.gotoPos(0, 11, 12, 0);
    ASSERT_TRUE(net.pollUntil([&] { return listener.calls.size() == 2; }));
    EXPECT_EQ(listener.calls[1], "setPosition(5,0,1,2,3)");
    EXPECT_EQ(net.server.getRequests(),
              (std::vector<std::string>{"LOGIN_LLL(\"anna\",\"***\")", "GOTO_POS_LSSSI(0,11,12,0)"}));
    EXPECT_EQ(net.server.getError(), "");
}

// A login is compared with the digest in force where the script expects it,
// however far the script's thread has come when the login arrives: here all
// three arrive while it still sleeps. A login past the expected ones takes the
// last digest.
TEST(NetworkClientTest, EachLoginIsComparedWithTheDigestWhereTheScriptExpectsIt) {
    const std::string first = "E5E9FA1BA31ECD1AE84F75CAAA474F3A663F05F4", second = "0123456789ABCDEF0123456789ABCDEF01234567";
    Loopback net("sleep 300\ndigest " + first + "\nlogin 0 1\ndigest " + second + "\nlogin 0 2\nserve\n");
    auto& sed = net.client->getServerEventDispatcher();
    sed.login("anna", first);
    sed.login("anna", first);
    sed.login("anna", second);
    ASSERT_TRUE(net.server.waitForRequests(3, LIMIT));
    EXPECT_EQ(net.server.getRequests(),
              (std::vector<std::string>{"LOGIN_LLL(\"anna\",\"=digest\")", "LOGIN_LLL(\"anna\",\"!=digest\")",
                                        "LOGIN_LLL(\"anna\",\"=digest\")"}));
}

// "on" steps answer every matching request from where they stand in the
// script: by request name, or by a pattern of the recorded line.
TEST(NetworkClientTest, OnStepsAnswerMatchingRequests) {
    Loopback net("on REQUEST_PRICE_LJJI(*,3) send SET_PRICE_I 30\non REQUEST_PRICE_LJJI send SET_MANA_I 1\n"
                 "on REQUEST_PRICE_LJJI send SET_MANA_I 2\nserve\n");
    RecordingEventListener listener;
    net.client->addEventListener(&listener);
    auto& sed = net.client->getServerEventDispatcher();
    sed.requestPrice(700, 5, 3);
    ASSERT_TRUE(net.pollUntil([&] { return listener.calls.size() == 3; }));
    sed.requestPrice(700, 5, 1);
    sed.requestCatalog(700);
    ASSERT_TRUE(net.pollUntil([&] { return listener.calls.size() == 5; }));
    EXPECT_EQ(listener.calls,
              (std::vector<std::string>{"setPrice(30)", "setMana(1)", "setMana(2)", "setMana(1)", "setMana(2)"}));
}

// A "once" step answers only the first matching request; "on" steps go on answering.
TEST(NetworkClientTest, OnceStepsAnswerTheFirstMatchingRequestOnly) {
    Loopback net(
        "once REQUEST_QUEST_UPDATE_L send ADD_QUEST_SZ 1 false\n"
        "on REQUEST_QUEST_UPDATE_L send UPDATE_QUEST_SZ 1 true\n"
        "serve\n");
    RecordingEventListener listener;
    net.client->addEventListener(&listener);
    auto& sed = net.client->getServerEventDispatcher();
    sed.requestQuestUpdate();
    ASSERT_TRUE(net.pollUntil([&] { return listener.calls.size() == 2; }));
    sed.requestQuestUpdate();
    ASSERT_TRUE(net.pollUntil([&] { return listener.calls.size() == 3; }));
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"addQuest(1,false)", "updateQuest(1,true)",
                                                        "updateQuest(1,true)"}));
    EXPECT_EQ(net.server.getError(), "");
}

// A server that keeps sending cannot hold the frame: a poll delivers for its
// budget and leaves the rest, and the polls after it deliver the rest in order.
// The clock is read after every stride of messages, and each event here costs
// more than the budget's share of a stride: every poll delivers one stride.
TEST(NetworkClientTest, APollDeliversForItsBudgetAndLeavesTheRestForTheNext) {
    testsupport::LogCapture log;
    constexpr int STRIDE = static_cast<int>(NetworkClient::BUDGET_CHECK_STRIDE);
    constexpr int MESSAGES = 3 * STRIDE + 5;
    constexpr auto COST = std::chrono::microseconds(NetworkClient::POLL_BUDGET_US / STRIDE + 1);
    std::string bytes;
    for (int i = 0; i < MESSAGES; ++i) bytes += {'\x80', '\x33', 0, 0, static_cast<char>(i >> 8), static_cast<char>(i)};
    NetworkClient client(std::make_unique<zun::network::client::MemoryChannel>(bytes));
    struct Slow : RecordingEventListener {
        std::chrono::microseconds cost{0};
        void setMana(int32_t value) override {
            RecordingEventListener::setMana(value);
            std::this_thread::sleep_for(cost);
        }
    } listener;
    listener.cost = COST;
    client.addEventListener(&listener);
    for (const int expected : {STRIDE, 2 * STRIDE, 3 * STRIDE, MESSAGES}) {
        client.processEvent();
        ASSERT_EQ(listener.calls.size(), static_cast<size_t>(expected));
    }
    for (int i = 0; i < MESSAGES; ++i) EXPECT_EQ(listener.calls[i], "setMana(" + std::to_string(i) + ")");
    EXPECT_FALSE(client.isConnectionBroken());
}

// Large messages cannot hold the frame for a stride of them: the clock is also
// read once the messages delivered since it was last read hold
// BUDGET_CHECK_BYTES. Each text here costs more than the whole budget, so
// every poll stops at its first reading.
TEST(NetworkClientTest, APollReadsTheClockAfterABudgetOfBytes) {
    constexpr size_t CHECK = NetworkClient::BUDGET_CHECK_BYTES;
    struct Case {
        size_t messageBytes;
        std::vector<size_t> deliveredAfterEachPoll;
    };
    const Case cases[] = {
        {CHECK + 907, {1, 2, 3, 4, 5, 6, 7}},  // each message alone reaches the bytes
        {CHECK / 4, {4, 7}},                   // four together do
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.messageBytes);
        std::string bytes;
        const size_t textBytes = c.messageBytes - 12;  // SEND_MESSAGE_JL: id, sender, count, text
        for (int i = 0; i < 7; ++i) {
            bytes += {'\x80', '\x02', 0, 0, 0, 0, 0, 0, 0, static_cast<char>(33 + i)};
            bytes += {static_cast<char>(textBytes >> 8), static_cast<char>(textBytes & 0xFF)};
            bytes += std::string(textBytes, static_cast<char>('a' + i));
        }
        NetworkClient client(std::make_unique<zun::network::client::MemoryChannel>(bytes));
        struct Slow : RecordingEventListener {
            std::vector<int64_t> senders;
            void sendMessage(int64_t sender, const std::string& text) override {
                senders.push_back(sender);
                texts += text.size();
                std::this_thread::sleep_for(std::chrono::microseconds(NetworkClient::POLL_BUDGET_US + 1));
            }
            size_t texts = 0;
        } listener;
        client.addEventListener(&listener);
        for (const size_t expected : c.deliveredAfterEachPoll) {
            client.processEvent();
            ASSERT_EQ(listener.senders.size(), expected);
        }
        EXPECT_EQ(listener.senders, (std::vector<int64_t>{33, 34, 35, 36, 37, 38, 39}));
        EXPECT_EQ(listener.texts, 7 * textBytes);
        EXPECT_FALSE(client.isConnectionBroken());
    }
}

// The reader-thread mode: messages reach the listeners from the thread, and
// the end of the connection, not a silence between messages, ends the thread
// with its log line and trace.
TEST(NetworkClientTest, ReaderThreadDeliversUntilTheConnectionEnds) {
    testsupport::LogCapture log;
    // Silence between messages is longer than the stall bound: the thread waits on.
    SocketChannel::setStallTimeoutForTests(100);
    Loopback net("sleep 300\nsend SET_MANA_I 3\nclose\n");
    struct Flagged : RecordingEventListener {
        std::atomic<int> mana{0};
        void setMana(int32_t value) override { mana = value; }
    } listener;
    net.client->addEventListener(&listener);
    net.client->start();
    EXPECT_TRUE(waitUntil([&] { return listener.mana != 0; }));
    net.server.join();
    net.client.reset();  // joins the reader thread
    SocketChannel::setStallTimeoutForTests(0);
    EXPECT_EQ(listener.mana, 3);
    EXPECT_EQ(listener.brokenCount, 0);
    EXPECT_TRUE(log.contains("INFO: waiting for events\n"));
    EXPECT_TRUE(log.lines().find("INFO: Thread ended due to broken connection:\nINFO: Connection closed by the peer\n") !=
                std::string::npos)
        << log.lines();
    EXPECT_NE(log.err.printed.find("IOException"), std::string::npos) << log.err.text;
}

// The scripted server answers a logout whenever it comes, as a game server
// does; a script that takes the logout itself answers it its own way until
// it serves.
TEST(NetworkClientTest, TheScriptedServerAnswersALogoutWheneverItComes) {
    struct Case {
        const char* script;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"expect GOTO_POS_LSSSI\nsend SET_MANA_I 2\nserve\n",
         {"logout(0,0)", "setMana(2)", "logout(0,0)"}},
        {"expect REQUEST_LOGOUT_L\nsend LOGOUT_BI 1 30\nexpect GOTO_POS_LSSSI\nsend SET_MANA_I 2\nserve\n",
         {"logout(1,30)", "setMana(2)", "logout(0,0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Loopback net(c.script);
        RecordingEventListener listener;
        net.client->addEventListener(&listener);
        auto& sed = net.client->getServerEventDispatcher();
        sed.requestLogout();
        ASSERT_TRUE(net.pollUntil([&] { return listener.calls.size() == 1; }));
        sed.gotoPos(0, 1, 2, 3);
        ASSERT_TRUE(net.pollUntil([&] { return listener.calls.size() == 2; }));
        sed.requestLogout();
        ASSERT_TRUE(net.pollUntil([&] { return listener.calls.size() == 3; }));
        EXPECT_EQ(listener.calls, c.heard);
        EXPECT_EQ(net.server.getError(), "");
    }
}

// The server program run with the arguments (each quoted for the shell), after
// the shell's own commands of the prefix: its exit status and everything it printed. A server that took a wrong argument
// would wait for a client: it is stopped after 30 s.
std::pair<int, std::string> runServerProgram(const std::string& args, const std::string& shellPrefix = "") {
    const std::string command =
        "(" + shellPrefix + "timeout -s KILL 30 '" + QUILMAR_TESTSERVER + "' " + args + ") 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {-1, ""};
    std::string printed;
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) printed.append(buffer, n);
    return {pclose(pipe), printed};
}

// A port that is no number is a usage error, not a port the system picks.
TEST(NetworkClientTest, TheServerProgramRefusesAPortThatIsNoNumber) {
    for (const char* port : {"abc", "12x", "-1", "65536", "", "99999999999"}) {
        SCOPED_TRACE(port);
        const auto [status, printed] = runServerProgram(std::string("--port '") + port + "' --once");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
        EXPECT_NE(printed.find(std::string("--port takes a number from 0 to 65535, not \"") + port + "\""),
                  std::string::npos)
            << printed;
        EXPECT_NE(printed.find("usage: quilmar_testserver"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("listening"), std::string::npos) << printed;
    }
}

// A port file whose folder is missing is a usage error found before listening:
// nobody could learn the port of such a server.
TEST(NetworkClientTest, TheServerProgramRefusesAPortFileInAMissingFolder) {
    testsupport::TempDir dir;
    for (const std::string& portFile : {dir.path() + "/missing/port", dir.path() + "/a/b/port"}) {
        SCOPED_TRACE(portFile);
        const auto [status, printed] = runServerProgram("--port 0 --once --port-file '" + portFile + "'");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
        const std::string folder = std::filesystem::path(portFile).parent_path().string();
        EXPECT_NE(printed.find("--port-file: no folder \"" + folder + "\""), std::string::npos) << printed;
        EXPECT_NE(printed.find("usage: quilmar_testserver"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("listening"), std::string::npos) << printed;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// A port file that cannot be written or put in place ends the server with the
// system's reason before it listens for a client, and leaves no side file.
TEST(NetworkClientTest, TheServerProgramEndsWhenItCannotPutItsPortFileInPlace) {
    testsupport::TempDir dir;
    // A folder where the port file should go: the rename onto it fails.
    std::filesystem::create_directories(dir.path() + "/taken/inside");
    struct Case {
        std::string shellPrefix, portFile, reason;
    };
    const Case cases[] = {
        {"", dir.path() + "/taken", "cannot rename " + dir.path() + "/taken.part to " + dir.path() + "/taken: "},
        // No byte may be written; the signal the limit raises is ignored, so the write fails.
        {"trap '' XFSZ; ulimit -f 0; ", dir.path() + "/port", "cannot write " + dir.path() + "/port.part: File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.portFile);
        const auto [status, printed] =
            runServerProgram("--port 0 --once --port-file '" + c.portFile + "'", c.shellPrefix);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        EXPECT_NE(printed.find("quilmar_testserver: " + c.reason), std::string::npos) << printed;
        EXPECT_EQ(printed.find("listening"), std::string::npos) << printed;
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
        left.push_back(std::filesystem::relative(entry.path(), dir.path()).string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"taken", "taken/inside"}));
}

// The server program with its demo script: login, the start position, steps recorded.
TEST(NetworkClientTest, DemoServerProgramTakesLoginAndSteps) {
    testsupport::TempDir dir;
    std::string portFile = dir.path() + "/port", record = dir.path() + "/requests";
    pid_t server = fork();
    ASSERT_GE(server, 0);
    if (server == 0) {
        int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, 2);
        execl(QUILMAR_TESTSERVER, QUILMAR_TESTSERVER, "--port", "0", "--once", "--port-file", portFile.c_str(),
              "--record", record.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int port = 0;
    waitUntil([&] {
        std::ifstream(portFile) >> port;
        return port != 0;
    });
    if (port != 0) {
        NetworkClient client("127.0.0.1", port);
        RecordingEventListener listener;
        client.addEventListener(&listener);
        client.getServerEventDispatcher().login("demo", "DIGEST");
        EXPECT_TRUE(pollUntil(client, [&] { return listener.calls.size() >= 2; }));
        // The demo world's objects follow the start position.
        if (listener.calls.size() >= 2) {
            EXPECT_EQ(std::vector<std::string>(listener.calls.begin(), listener.calls.begin() + 2),
                      (std::vector<std::string>{"loginResult(0,1)", "setPosition(0,44,38,0)"}));
        }
        // Sent while the demo world may still be arriving: the logout is answered all the same.
        client.getServerEventDispatcher().gotoPos(0, 45, 38, 0);
        client.getServerEventDispatcher().requestLogout();
        EXPECT_TRUE(pollUntil(client, [&] {
            return std::find(listener.calls.begin(), listener.calls.end(), "logout(0,0)") != listener.calls.end();
        }));
    }
    // The program ends once its one client has left; it is stopped if not.
    int status = 0;
    if (!waitUntil([&] { return waitpid(server, &status, WNOHANG) == server; })) {
        kill(server, SIGKILL);
        waitpid(server, &status, 0);
        ADD_FAILURE() << "the server did not end";
    }
    ASSERT_NE(port, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(testsupport::readFile(record),
              "LOGIN_LLL(\"demo\",\"***\")\nGOTO_POS_LSSSI(0,45,38,0)\nREQUEST_LOGOUT_L()\n");
}

}  // namespace
