// The client as a process against a server that streams events whose log
// lines all differ, or events that all fail: the log keeps to its budget of
// lines and the server gets a bounded number of error reports, however fast
// the machine and however long the stream goes on.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "client/ClientProcess.h"
#include "client/EngineFrame.h"
#include "client/ExceptionPrinter.h"
#include "tools/Logger.h"

using clienttest::configuration;
using clienttest::count;
using clienttest::has;
using clienttest::ServerProcess;
using clienttest::WorkFolder;
using quilmar::client::EngineFrame;
using quilmar::client::ExceptionPrinter;
using zun::tools::Logger;

namespace {

// A stream for the flood: the events of the step, sent over and over in blocks
// of so many bytes with the pause after each, for as long as the client stays.
// The server answers the logout, behind what it has already sent.
std::string floodScript(const std::string& before, const std::string& blocks, const std::string& step) {
    return "login 0 1\nsend SET_POSITION_SSSI 0 32 32 0\n" + before + "on REQUEST_LOGOUT_L send LOGOUT_BI 0 0\nflood " +
           blocks + " 3600000\n" + step + "\nserve\n";
}

// How long a test waits for the progress it asserts: far more than a loaded
// sanitizer build needs to log in and get through the flood's first interval.
constexpr int PROGRESS_LIMIT_MS = 180000;

// How often the part occurs in a text that only grows, counted on from where
// the last call left off.
class GrowingCount {
public:
    explicit GrowingCount(std::string part) : part(std::move(part)) {}
    size_t operator()(const std::string& text) {
        for (size_t at; (at = text.find(part, from)) != std::string::npos; from = at + part.size()) ++n;
        // A match not found so far starts past what was searched.
        from = std::max(from, text.size() >= part.size() ? text.size() - part.size() + 1 : 0);
        return n;
    }

private:
    std::string part;
    size_t from = 0, n = 0;
};

// Whether the log's budget of lines is spent, and a line left out, or about to
// be while the flood goes on: the log holds BUDGET_LINES lines for every
// interval that can have begun since the client started (an interval begins
// with the first line after the one before ended), so every one of them is
// full, the current one too; and that interval has a few seconds left for the
// flood to meet it full. A message with line feeds counts each of them here,
// so the count may run a few lines ahead of the budget (the start writes a few
// such messages); the flood's next lines make up the difference.
class BudgetSpent {
public:
    bool operator()(const std::string& log, double seconds) {
        const double interval = Logger::BUDGET_INTERVAL_MS / 1000.0;
        const double begun = std::floor(seconds / interval) + 1;
        return static_cast<double>(lines(log)) >= begun * static_cast<double>(Logger::BUDGET_LINES) &&
               begun * interval - seconds >= 5.0;
    }

private:
    GrowingCount lines{"\n"};
};

// SET_MANA_I (80 33) with the values 0 to 2047: no two lines in a row alike.
std::string changingMana() {
    std::string raw = "raw";
    char bytes[32];
    for (int value = 0; value < 2048; ++value) {
        std::snprintf(bytes, sizeof bytes, " 80 33 00 00 %02x %02x", value >> 8, value & 0xFF);
        raw += bytes;
    }
    return raw;
}

struct FloodRun {
    std::string log;             // the standard output and error, in one file
    std::string requests;        // what the server received
    double seconds = 0;          // from the client's start to its end
    double afterSignal = 0;      // from SIGTERM to the end
    bool progressed = false;     // the progress awaited came before the signal
    std::optional<int> code;
};

// Logs in, waits until the progress that the test asserts is in the log (or
// the server's record) while the stream goes on, then ends the client with
// SIGTERM, which ends it on the logout's answer or 5 s after asking without
// one: a client still running 30 s after the signal is stuck.
using Progress = std::function<bool(const std::string& log, double seconds, const ServerProcess& server)>;
FloodRun runFlood(const std::string& script, const Progress& progress) {
    WorkFolder work;
    ServerProcess server(script);
    work.configure(configuration(server.getPort()));
    using Steady = std::chrono::steady_clock;
    const auto start = Steady::now();
    // The file-size limit keeps a log that would run away from filling the disk.
    clienttest::ClientChild client(work.path(), {"demo", "secret"}, "wait:200,click:login", 256L << 20);
    FloodRun run;
    run.progressed = client.waitFor(
        [&](const std::string& log) {
            return progress(log, std::chrono::duration<double>(Steady::now() - start).count(), server);
        },
        PROGRESS_LIMIT_MS);
    if (run.progressed && client.signal(SIGTERM)) {
        const auto signalled = Steady::now();
        run.code = client.waitForEnd(30000);
        run.afterSignal = std::chrono::duration<double>(Steady::now() - signalled).count();
    }
    run.seconds = std::chrono::duration<double>(Steady::now() - start).count();
    run.log = client.output();
    run.requests = server.requests();
    return run;
}

// The most entries a budget lets through in so many seconds: a burst in each interval begun.
double mostEntries(double seconds, int64_t intervalMs, int64_t burst) {
    return static_cast<double>(burst) * (static_cast<double>(static_cast<int64_t>(seconds * 1000) / intervalMs) + 1);
}

// Two unknown ids in turn, or a stream of changing mana values, the signal
// coming once the budget is spent: no line repeats the one before, so only the
// budget bounds them. The count of the lines left out is written at the end.
TEST(LogBudgetProcessTest, LinesThatAllDifferKeepToTheLogsBudget) {
    struct Case {
        const char* name;
        std::string step;
        const char* line;
    };
    const Case cases[] = {
        {"two unknown ids in turn", "raw 80 54 80 55", "unknown event: -32683"},
        {"changing mana values", changingMana(), "set Mana: 7\n"},
    };
    for (const Case& c : cases) {
        BudgetSpent spent;
        const FloodRun run = runFlood(floodScript("", "1048576 0", c.step),
                                      [&](const std::string& log, double seconds, const ServerProcess&) {
                                          return spent(log, seconds);
                                      });
        const size_t lines = count(run.log, "\n");
        const double most = mostEntries(run.seconds, Logger::BUDGET_INTERVAL_MS, Logger::BUDGET_LINES);
        std::printf("%s: %.1f s, log %zu bytes in %zu lines, at most %.0f lines\n", c.name, run.seconds, run.log.size(),
                    lines, most);
        ASSERT_TRUE(run.progressed) << c.name << ": the budget not spent\n" << run.log.substr(0, 4000);
        ASSERT_TRUE(run.code.has_value()) << c.name << "\n" << run.log.substr(0, 4000);
        EXPECT_EQ(*run.code, 0) << c.name;
        EXPECT_TRUE(has(run.log, c.line)) << c.name;
        // The lines of the log in and out and the told counts come on top of the budget.
        EXPECT_LT(static_cast<double>(lines), most + 200) << c.name;
        EXPECT_LT(static_cast<double>(run.log.size()), (most + 200) * 200) << c.name;
        // The stream outlasts the budget; the lines that end the session are
        // written all the same, and what was left out is told before the last.
        const size_t told = run.log.find("log lines left out: more than ");
        ASSERT_NE(told, std::string::npos) << c.name;
        EXPECT_TRUE(has(run.log, "INFO: end of the program requested by a signal\n")) << c.name;
        EXPECT_TRUE(run.log.ends_with("INFO: Und wir sind raus\n")) << c.name << ": the last line\n"
                                                                   << run.log.substr(run.log.size() - 2000);
        EXPECT_LT(told, run.log.rfind("INFO: Und wir sind raus\n")) << c.name;
    }
}

// Every event failing, 2,500 (35 KB) a second, the signal coming once the
// reports' burst has reached the server and more traces than that are in the
// log: the reports keep to their budget, and the traces to the log's.
TEST(LogBudgetProcessTest, EventsThatAllFailSendABoundedNumberOfReports) {
    // A chest, then the burning time of a torch for it: a failing event ends
    // the poll, so the logout's answer waits behind what the server has sent,
    // and a slow client ends 5 s after asking, without it.
    const std::string trace = "setBurningTime: object 900 is no torch\n";
    GrowingCount tracesSoFar(trace);
    const FloodRun run = runFlood(floodScript("send NEW_ITEM_JS 900 41\nsend SET_POSITION_JSSSI 900 0 33 32 0\n",
                                              "700 20", "send SET_BURNING_TIME_JI 900 5"),
                                  [&](const std::string& log, double, const ServerProcess& server) {
                                      return tracesSoFar(log) > 2u * ExceptionPrinter::REPORT_BURST &&
                                             count(server.requests(), "SEND_EXCEPTION_LL(") >=
                                                 static_cast<size_t>(ExceptionPrinter::REPORT_BURST);
                                  });
    const size_t reports = count(run.requests, "SEND_EXCEPTION_LL(");
    const size_t told = count(run.requests, "client error reports left out");
    const double most = mostEntries(run.seconds, ExceptionPrinter::REPORT_INTERVAL_MS, ExceptionPrinter::REPORT_BURST);
    const size_t traces = count(run.log, trace);
    std::printf("%.1f s (%.1f s after SIGTERM): %zu reports (%zu of them counts), at most %.0f; %zu traces, log %zu bytes\n",
                run.seconds, run.afterSignal, reports, told, most, traces, run.log.size());
    ASSERT_TRUE(run.progressed) << run.requests.substr(0, 4000) << run.log.substr(0, 4000);
    ASSERT_TRUE(run.code.has_value()) << run.log.substr(0, 4000);
    EXPECT_EQ(*run.code, 0);
    EXPECT_GE(reports, static_cast<size_t>(ExceptionPrinter::REPORT_BURST)) << run.requests.substr(0, 4000);
    EXPECT_LE(static_cast<double>(reports - told), most);
    EXPECT_LE(static_cast<double>(told), most / static_cast<double>(ExceptionPrinter::REPORT_BURST));
    // Each trace is in the log and in its copy on the error stream; both within the log's budget of lines.
    EXPECT_GT(traces, 2u * ExceptionPrinter::REPORT_BURST);
    EXPECT_LT(static_cast<double>(count(run.log, "\n")),
              2 * mostEntries(run.seconds, Logger::BUDGET_INTERVAL_MS, Logger::BUDGET_LINES) + 400);
    // Whichever end came first, it is told before the last line, within the
    // wait and room for a loaded sanitizer build to take its last frames and
    // write its closing lines, short of the backstop.
    const size_t end = std::min(run.log.find("INFO: #### server calls:  logout (0)\n"),
                                run.log.find("WARNING: the server has not answered the logout within "));
    EXPECT_LT(end, run.log.rfind("INFO: Und wir sind raus\n"));
    EXPECT_LT(run.afterSignal, EngineFrame::SIGNAL_LOGOUT_WAIT_MS / 1000.0 + 8.0);
}

// Chat texts of 32,767 control characters, each escaped to four bytes, and
// lists of 32,767 effect ids, streamed until the signal, which comes once a cut
// line is in the log: each line is cut at MAX_LINE_BYTES, and the bytes keep
// to the budgets.
TEST(LogBudgetProcessTest, LongTextsAndListsKeepToTheLogsBudgetOfBytes) {
    std::string controls = "send SEND_MESSAGE_JL 1 \"";
    for (int i = 0; i < 32767; ++i) controls += "\\x01";
    controls += "\"";
    std::string ids = "send SET_PARTICLE_SSSII1 0 32 32 0 [0";
    for (int i = 1; i < 32767; ++i) ids += "," + std::to_string(i);
    ids += "]";
    struct Case {
        const char* name;
        std::string step;
        const char* line;
    };
    const Case cases[] = {
        {"chat texts of control characters", controls, "sendMessage: 1, \\x01\\x01"},
        {"lists of effect ids", ids, "characters left out)"},
    };
    for (const Case& c : cases) {
        const FloodRun run = runFlood(floodScript("", "1048576 0", c.step),
                                      [&](const std::string& log, double, const ServerProcess&) {
                                          return has(log, c.line) && has(log, "characters left out)\n");
                                      });
        const double intervals = static_cast<double>(static_cast<int64_t>(run.seconds * 1000) / Logger::BUDGET_INTERVAL_MS + 1);
        // The log's budget, and the ERROR budget's lines again as their copy on the error stream.
        const double most = intervals * static_cast<double>(Logger::BUDGET_BYTES + 2 * Logger::ERROR_BUDGET_BYTES) + (1 << 20);
        size_t longest = 0;
        for (size_t from = 0, end; (end = run.log.find('\n', from)) != std::string::npos; from = end + 1)
            longest = std::max(longest, end - from);
        std::printf("%s: %.1f s, log %zu bytes, at most %.0f; longest line %zu bytes\n", c.name, run.seconds,
                    run.log.size(), most, longest);
        ASSERT_TRUE(run.progressed) << c.name << ": no cut line\n" << run.log.substr(0, 4000);
        ASSERT_TRUE(run.code.has_value()) << c.name << "\n" << run.log.substr(0, 4000);
        EXPECT_EQ(*run.code, 0) << c.name;
        EXPECT_TRUE(has(run.log, c.line)) << c.name;
        EXPECT_TRUE(has(run.log, "characters left out)\n")) << c.name;
        EXPECT_LT(static_cast<double>(run.log.size()), most) << c.name;
        EXPECT_LT(longest, Logger::MAX_LINE_BYTES + 200) << c.name;
    }
}

// A flood of unknown ids spends the budget; then the connection ends (the
// server closes it, or a malformed message makes the client close it) or the
// client is asked to end once it is through the flood (SIGTERM, then the
// logout's answer, or the end of its 5 s wait): the lines that say so are
// written all the same, after the count of what was left out. The flood is
// larger than the budget of one interval, so a client that gets through the
// budget's worth within the interval's 30 s, as a loaded sanitizer build does
// with room to spare, leaves some of it out.
TEST(LogBudgetProcessTest, TheLinesThatEndASessionSurviveAFlood) {
    // 12,000 unknown events, two ids in turn so that no repeat is counted.
    std::string flood = "raw";
    for (int i = 0; i < 6000; ++i) flood += " 80 54 80 55";
    // Behind the flood, an event that fails: its trace, under the ERROR budget
    // of its own, shows that the client is through the flood.
    const std::string chest = "send NEW_ITEM_JS 900 41\nsend SET_POSITION_JSSSI 900 0 33 32 0\n";
    const std::string through = "setBurningTime: object 900 is no torch";
    const std::vector<std::string> bySignal = {"INFO: end of the program requested by a signal"};
    const std::vector<std::string> broken = {"INFO: #### network layer says:  connection broken!"};
    const std::vector<std::string> last = {"INFO: Und wir sind raus"};
    struct Case {
        const char* name;
        const char* end;
        // The lines in the log, each one of its alternatives.
        std::vector<std::vector<std::string>> lines;
    };
    const Case cases[] = {
        {"closed", "close", {broken, bySignal, last}},
        {"malformed", "raw 80 3D FF FF",
         {{"ERROR: Malformed message from the server, closing the connection: "}, broken, bySignal, last}},
        {"logout", "send SET_BURNING_TIME_JI 900 5\nserve",
         {bySignal,
          {"INFO: #### server calls:  logout (0)", "WARNING: the server has not answered the logout within "},
          last}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkFolder work;
        ServerProcess server("login 0 1\nsend SET_POSITION_SSSI 0 32 32 0\n" + chest + flood + "\n" + c.end + "\nserve\n");
        work.configure(configuration(server.getPort()));
        clienttest::ClientChild client(work.path(), {"demo", "secret"}, "wait:200,click:login", 256L << 20);
        // The connection's end, or the event behind the flood, is awaited in the log.
        const bool logout = std::string(c.name) == "logout";
        ASSERT_TRUE(client.waitForOutput(logout ? through : "connection broken!", PROGRESS_LIMIT_MS))
            << client.output().substr(0, 4000);
        const auto signalled = std::chrono::steady_clock::now();
        ASSERT_TRUE(client.signal(SIGTERM)) << client.output().substr(0, 4000);
        // Past the logout's 5 s wait and the room for a loaded sanitizer build's
        // closing lines, the client is stuck.
        const std::optional<int> code = client.waitForEnd(30000);
        std::printf("%s: SIGTERM to the end %.2f s\n", c.name,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count());
        const std::string log = client.output();
        ASSERT_TRUE(code.has_value()) << log.substr(0, 4000);
        EXPECT_EQ(*code, 0);
        const size_t told = log.find(" log lines left out: more than ");
        ASSERT_NE(told, std::string::npos) << "the flood spent the budget\n" << log.substr(log.size() - std::min<size_t>(log.size(), 3000));
        for (const std::vector<std::string>& line : c.lines) {
            size_t at = std::string::npos;
            for (const std::string& form : line) at = std::min(at, log.find(form));
            EXPECT_NE(at, std::string::npos) << line.front() << "\n" << log.substr(told);
        }
        EXPECT_GT(log.find(last.front()), told);
        EXPECT_EQ(log.find(last.front()), log.rfind(last.front()));
    }
}

}  // namespace
