/*
 * These tests check how an ExceptionPrinter installed as the Logger's error printer handles logged
 * lines and traces. It prints to a local string stream and sends reports through the server event
 * dispatcher that EngineFrame::sed points at. Reporting sets up these globals in its constructor
 * and undoes them in its destructor, so each test starts logged out with no printer. The clock's
 * monotonic source is swapped for the fake clock before a Reporting is built and restored after
 * its scope closes, so the fake time governs the whole life of the printer. The tests cover when
 * traces are sent, a failed send, and the report budget.
 */
#include "client/ExceptionPrinter.h"

#include <gtest/gtest.h>

#include "client/EngineFrame.h"
#include "network/client/MemoryChannel.h"
#include "network/client/NetworkClient.h"
#include "network/client/ServerEventDispatcher.h"
#include "support/Capture.h"
#include "support/FakeClock.h"
#include "tools/Clock.h"
#include "tools/Exception.h"
#include "tools/Logger.h"

using quilmar::client::EngineFrame;
using quilmar::client::ExceptionPrinter;
using zun::network::client::MemoryChannel;
using zun::network::client::NetworkClient;
using zun::tools::Logger;

namespace {

// The log's error printer and the request writer of a connection in memory,
// restored afterwards.
struct Reporting {
    testsupport::LogCapture log;
    testsupport::StringPrintStream local;
    // local is declared before printer, so it is already constructed when printer is given it.
    ExceptionPrinter printer{local};
    MemoryChannel* channel = nullptr;
    std::unique_ptr<NetworkClient> client;

    Reporting() {
        auto memory = std::make_unique<MemoryChannel>();
        // The raw pointer is taken before ownership moves into client; it stays valid as long as
        // client lives.
        channel = memory.get();
        client = std::make_unique<NetworkClient>(std::move(memory));
        Logger::setErrorPrinter(&printer);
        // sed points into client; the destructor body clears it before the members, client among
        // them, are destroyed.
        EngineFrame::sed = &client->getServerEventDispatcher();
    }
    ~Reporting() {
        Logger::setErrorPrinter(nullptr);
        EngineFrame::sed = nullptr;
        // loggedIn is reset too, because tests set it and it would otherwise carry into the next
        // test.
        EngineFrame::loggedIn = false;
    }
};

}  // namespace

TEST(ExceptionPrinterTest, TracesGoToTheServerOnlyWhileLoggedInAndErrorLinesStayLocal) {
    Reporting r;
    Logger::println(zun::tools::IOException("before login"));
    EXPECT_TRUE(r.channel->written.empty());
    EXPECT_NE(r.local.text.find("IOException: before login"), std::string::npos);

    EngineFrame::loggedIn = true;
    Logger::println("an error line", Logger::ERROR);
    EXPECT_TRUE(r.channel->written.empty());
    EXPECT_NE(r.local.text.find("an error line\n"), std::string::npos);

    Logger::println(zun::tools::IOException("after login"));
    EXPECT_NE(r.channel->written.find("IOException: after login"), std::string::npos);
    // find and rfind agree only when the text occurs at most once, so the trace that was sent is
    // printed locally just once.
    EXPECT_EQ(r.local.text.rfind("IOException: after login"), r.local.text.find("IOException: after login"));
}

TEST(ExceptionPrinterTest, AReportThatCannotBeSentIsNotReportedAgain) {
    Reporting r;
    EngineFrame::loggedIn = true;
    // From here on every write to the channel fails.
    r.channel->failWrites(true);
    Logger::println(zun::tools::IOException("lost"));
    // The failed send breaks the connection once; later traces are only printed.
    Logger::println(zun::tools::IOException("later"));
    // Two traces were logged, and neither reached the channel.
    EXPECT_TRUE(r.channel->written.empty());
    EXPECT_NE(r.local.text.find("IOException: later"), std::string::npos);
}

// Past REPORT_BURST reports within REPORT_INTERVAL_MS the traces are only
// printed here; the first report after the interval tells the server how many
// were left out, in a report of its own before the trace.
TEST(ExceptionPrinterTest, ReportsPastTheBudgetAreCountedAndTheCountIsReported) {
    zun::tools::Clock::setMonotonicSourceForTests(&testsupport::fakeClock);
    testsupport::fakeNow = 1797185828000LL;
    {
        Reporting r;
        EngineFrame::loggedIn = true;
        const int64_t burst = ExceptionPrinter::REPORT_BURST;
        // All of these fall in the same instant: the first REPORT_BURST are sent and 5 are
        // counted. The line below adds a sixth, which gives the "6 client error reports" checked
        // later.
        for (int64_t i = 0; i < burst + 5; ++i) Logger::println(zun::tools::IOException("report " + std::to_string(i)));
        // One millisecond short of the interval, so the next trace still counts against the
        // budget.
        testsupport::fakeNow += ExceptionPrinter::REPORT_INTERVAL_MS - 1;
        Logger::println(zun::tools::IOException("still within the interval"));
        auto count = [](const std::string& text, const std::string& part) {
            size_t n = 0;
            for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
            return n;
        };
        EXPECT_EQ(count(r.channel->written, "IOException: "), static_cast<size_t>(burst));
        EXPECT_NE(r.channel->written.find("IOException: report " + std::to_string(burst - 1) + "\n"), std::string::npos);
        EXPECT_EQ(count(r.local.text, "IOException: "), static_cast<size_t>(burst + 6)) << "every trace is still printed";

        // Now exactly REPORT_INTERVAL_MS after the first report, which starts a new interval.
        testsupport::fakeNow += 1;
        Logger::println(zun::tools::IOException("a new interval"));
        const size_t told = r.channel->written.find("6 client error reports left out: more than " + std::to_string(burst) +
                                                    " within " +
                                                    std::to_string(ExceptionPrinter::REPORT_INTERVAL_MS / 1000) + " s");
        ASSERT_NE(told, std::string::npos);
        // The count is written before the trace that opens the new interval.
        EXPECT_GT(r.channel->written.find("IOException: a new interval"), told);
        EXPECT_EQ(count(r.local.text, "reports left out"), 0u) << "the count goes to the server only";
    }
    zun::tools::Clock::setMonotonicSourceForTests(nullptr);
}

namespace {

// A request writer whose first sends throw, as a failing send might; the rest
// are written to the channel.
struct ThrowingDispatcher : zun::network::client::ServerEventDispatcher {
    // The number of sends still to fail; each failure decrements it before throwing.
    int throwsLeft;
    ThrowingDispatcher(zun::network::client::DataOutputStream& output,
                       std::vector<zun::network::client::ClientEventListener*>& listeners, int throws)
        : ServerEventDispatcher(output, listeners), throwsLeft(throws) {}
    void sendException(const std::string& text) override {
        if (throwsLeft > 0) {
            --throwsLeft;
            throw std::runtime_error("send failed");
        }
        ServerEventDispatcher::sendException(text);
    }
};

}  // namespace

// A single report left out is told too; a count whose sending throws is kept
// and told with the next report.
TEST(ExceptionPrinterTest, ASingleLeftOutReportIsToldAndACountWhoseSendThrowsIsKept) {
    zun::tools::Clock::setMonotonicSourceForTests(&testsupport::fakeClock);
    testsupport::fakeNow = 5000;
    {
        Reporting r;
        // A separate channel and dispatcher stand in for the one from Reporting, so reports land
        // in this channel and not in r.channel.
        zun::network::client::MemoryChannel channel;
        zun::network::client::DataOutputStream output(channel);
        std::vector<zun::network::client::ClientEventListener*> listeners;
        ThrowingDispatcher throwing(output, listeners, 0);
        EngineFrame::sed = &throwing;
        EngineFrame::loggedIn = true;
        const int64_t burst = ExceptionPrinter::REPORT_BURST;
        // i runs to burst inclusive: burst + 1 reports, so exactly one is left out, hence the
        // singular "1 client error report".
        for (int64_t i = 0; i <= burst; ++i) Logger::println(zun::tools::IOException("report " + std::to_string(i)));
        // A whole interval passes, so the next trace tries to send the kept count first.
        testsupport::fakeNow += ExceptionPrinter::REPORT_INTERVAL_MS;
        // The count's send throws: nothing reaches the server, the count is kept.
        throwing.throwsLeft = 1;
        Logger::println(zun::tools::IOException("its count fails"));
        EXPECT_EQ(channel.written.find("left out"), std::string::npos);
        Logger::println(zun::tools::IOException("the next one"));
        const size_t told = channel.written.find("1 client error report left out: more than " + std::to_string(burst));
        ASSERT_NE(told, std::string::npos) << channel.written.substr(channel.written.size() - 300);
        EXPECT_GT(channel.written.find("IOException: the next one"), told);
        // throwing is declared after r and is destroyed before r's destructor runs; clearing sed
        // here keeps it from pointing at a destroyed dispatcher in between.
        EngineFrame::sed = nullptr;
    }
    zun::tools::Clock::setMonotonicSourceForTests(nullptr);
}
