#include "client/ExceptionPrinter.h"

#include <gtest/gtest.h>

#include "client/EngineFrame.h"
#include "network/client/MemoryChannel.h"
#include "network/client/NetworkClient.h"
#include "support/Capture.h"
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
    ExceptionPrinter printer{local};
    MemoryChannel* channel = nullptr;
    std::unique_ptr<NetworkClient> client;

    Reporting() {
        auto memory = std::make_unique<MemoryChannel>();
        channel = memory.get();
        client = std::make_unique<NetworkClient>(std::move(memory));
        Logger::setErrorPrinter(&printer);
        EngineFrame::sed = &client->getServerEventDispatcher();
    }
    ~Reporting() {
        Logger::setErrorPrinter(nullptr);
        EngineFrame::sed = nullptr;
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
    EXPECT_EQ(r.local.text.rfind("IOException: after login"), r.local.text.find("IOException: after login"));
}

TEST(ExceptionPrinterTest, AReportThatCannotBeSentIsNotReportedAgain) {
    Reporting r;
    EngineFrame::loggedIn = true;
    r.channel->failWrites(true);
    Logger::println(zun::tools::IOException("lost"));
    // The failed send breaks the connection once; later traces are only printed.
    Logger::println(zun::tools::IOException("later"));
    EXPECT_TRUE(r.channel->written.empty());
    EXPECT_NE(r.local.text.find("IOException: later"), std::string::npos);
}
