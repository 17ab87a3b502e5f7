#include "client/StartClient.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "client/ClientProcess.h"
#include "client/EngineFrame.h"
#include "client/login/LoginDialog.h"
#include "client/login/TitledInputField.h"
#include "support/Capture.h"
#include "support/Files.h"
#include "tools/Fatal.h"
#include "tools/INIParser.h"
#include "tools/SystemProperties.h"
#include "tools/TerminationSignals.h"

TEST(StartClientProcessTest, TakesTheLogLevelFromTheConfigurationFile) {
    struct Case {
        const char* config;  // nullptr: no file
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {nullptr, {"INFO: no file loaded, make call to loadFile() first."}, {}},
        {"[logging]\nlevel = 1\n", {"INFO: INIParser, key not found: server.ip"}, {}},
        {"[logging]\nlevel = 2\n", {}, {"server.ip"}},
        {"[logging]\nlevel = 0\n[server]\nip = 127.0.0.1\n", {}, {"not found: server.ip"}},
        {"[logging]\nlevel = two\n",
         {"WARNING: INIParser.getInt, Could not parse: logging.level", "INFO: INIParser, key not found: server.ip"},
         {}},
    };
    for (const Case& c : cases) {
        clienttest::WorkFolder dir;
        if (c.config) dir.configure(c.config);
        // The options window's "Exit" ends the client before login.
        auto run = clienttest::runClient(dir.path(), "", "wait:100,key:ESCAPE,wait:100,click:exit,wait:3000");
        EXPECT_EQ(run.exitCode, 0);
        for (const std::string& text : c.present) {
            EXPECT_NE(run.output.find(text), std::string::npos) << (c.config ? c.config : "no file") << run.output;
        }
        for (const std::string& text : c.absent) {
            EXPECT_EQ(run.output.find(text), std::string::npos) << (c.config ? c.config : "no file") << run.output;
        }
    }
}

// A theme picture that is there but that the picture loader refuses (the
// login background cut before its coded blocks) ends the start as a missing
// one does: named in an ERROR line, exit code -1, no login window.
TEST(StartClientProcessTest, AThemePictureTheLoaderRefusesEndsTheStart) {
    clienttest::WorkFolder work;
    const std::string theme = work.copyTheme("cut");
    const std::string background = theme + "/backgrounds/login.jpg";
    const std::string whole = testsupport::readFile(background);
    const size_t scan = whole.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    std::filesystem::resize_file(background, scan + 2);
    auto run = clienttest::runClient(work.path(), "", "");
    EXPECT_EQ(run.exitCode, 255) << run.output;
    EXPECT_TRUE(clienttest::has(run.output, "ERROR: Theme image unreadable: data/gui/cut/backgrounds/login.jpg\n"))
        << run.output;
    EXPECT_TRUE(clienttest::has(run.output, "\"data/gui/cut/backgrounds/login.jpg\": JPEG file cut short"))
        << run.output;
    EXPECT_FALSE(clienttest::has(run.output, "Theme image missing")) << run.output;
    EXPECT_FALSE(clienttest::has(run.output, "login window shown")) << run.output;
    EXPECT_TRUE(clienttest::has(run.errors, "The interface theme is incomplete, the client cannot start.\n"))
        << run.errors;
}

// Started from a folder without data/, the client says once where it looked
// and where to start it from, and ends with code -1: no error per file, no trace.
TEST(StartClientProcessTest, WithoutADataFolderOneLineSaysWhereToStart) {
    testsupport::TempDir empty;
    auto run = clienttest::runClient(empty.path(), "", "");
    EXPECT_EQ(run.exitCode, 255) << run.output;
    const std::string line = "No folder \"data\" in " + std::filesystem::canonical(empty.path()).string() +
                             ": the client starts from the folder that holds data/.\n";
    EXPECT_TRUE(clienttest::has(run.output, "ERROR: " + line)) << run.output;
    EXPECT_EQ(run.errors, line);
    EXPECT_EQ(clienttest::count(run.output, "ERROR"), 1u) << run.output;
    EXPECT_FALSE(clienttest::has(run.output, "   at ")) << run.output;
    EXPECT_TRUE(std::filesystem::is_empty(empty.path()));
}

TEST(StartClientTest, ArgumentsGiveAddressUserAndPassword) {
    testsupport::LogCapture log;
    zun::tools::INIParser::resetForTests();
    zun::tools::INIParser::setValue("server.ip", "10.0.0.9");
    struct Case {
        std::vector<std::string> args;
        std::optional<std::string> ip, user, pass;
    };
    const Case cases[] = {
        {{"host", "anna", "secret"}, "host", "anna", "secret"},
        {{"anna", "secret"}, "10.0.0.9", "anna", "secret"},
        {{"anna"}, "10.0.0.9", std::nullopt, std::nullopt},
        {{}, "10.0.0.9", std::nullopt, std::nullopt},
        {{"a", "b", "c", "d"}, "10.0.0.9", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        StartClient::LoginData login = StartClient::readArguments(c.args);
        EXPECT_EQ(login.ip, c.ip);
        EXPECT_EQ(login.username, c.user);
        EXPECT_EQ(login.password, c.pass);
    }
    zun::tools::INIParser::resetForTests();
}

namespace {

// The handler of the signal: SIG_DFL, SIG_IGN or a function.
void (*handlerOf(int signal))(int) {
    struct sigaction action {};
    sigaction(signal, nullptr, &action);
    return action.sa_handler;
}

// Runs the client's start-up in a work folder over the sample data, from a
// process whose handlers are the defaults, and tells on the error stream each
// handler or login value that start-up did not set; the number of those.
int startAndCheck() {
    int faults = 0;
    const auto check = [&](bool holds, const char* what) {
        if (!holds) std::fprintf(stderr, "not so: %s\n", what), ++faults;
    };
    std::set_terminate(nullptr);
    for (int signal : {SIGINT, SIGTERM, SIGALRM, SIGXFSZ, SIGPIPE}) ::signal(signal, SIG_DFL);
    check(!zun::tools::Fatal::terminateHandlerInstalled(), "the default terminate handler before the start");
    {
        clienttest::WorkFolder work;
        work.configure("[logging]\nlevel = 2\n");
        testsupport::WorkingFolder there(work.path());
        zun::tools::SystemProperties::setProperty("SDL", "true");
        StartClient::start({"127.0.0.3", "anna", "secret"});
    }
    check(zun::tools::Fatal::terminateHandlerInstalled(), "the terminate handler installed");
    check(handlerOf(SIGINT) != SIG_DFL && handlerOf(SIGINT) != SIG_IGN, "SIGINT handled");
    check(handlerOf(SIGTERM) == handlerOf(SIGINT), "SIGTERM handled as SIGINT");
    check(handlerOf(SIGALRM) != SIG_DFL && handlerOf(SIGALRM) != SIG_IGN && handlerOf(SIGALRM) != handlerOf(SIGINT),
          "SIGALRM handled by the backstop");
    check(handlerOf(SIGXFSZ) == SIG_IGN, "SIGXFSZ ignored");
    check(handlerOf(SIGPIPE) == SIG_IGN, "SIGPIPE ignored");
    const auto& login = quilmar::client::EngineFrame::LOGIN_PANEL;
    check(login && login->getAccount()->getText() == "anna", "the user name in the login window");
    // Counted by the client's handlers, not ending the process.
    raise(SIGINT);
    raise(SIGTERM);
    check(zun::tools::TerminationSignals::take() == 2, "both signals counted");
    return faults;
}

}  // namespace

// The start-up before the game loop installs the process's handlers: an
// exception that escapes ends through the log's terminate handler, SIGINT and
// SIGTERM reach the client's own handlers and SIGALRM the backstop's, a write
// past a file-size limit or to a pipe with no reader fails instead of ending
// the process; and the login window has the user name. Run in a child
// process, which ends the client's way, as the handlers and the application
// object are the process's own.
TEST(StartClientTest, TheStartInstallsTheProcessHandlersBeforeTheGameLoop) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(zun::tools::Fatal::exit(startAndCheck()), ::testing::ExitedWithCode(0), "");
}
