#include "tools/Logger.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sdl/SDLWrapperExt.h"
#include "support/Capture.h"
#include "support/FakeClock.h"
#include "support/Files.h"
#include "support/SDLSupport.h"
#include "support/StubWindow.h"
#include "tools/Clock.h"
#include "tools/DesktopDialogs.h"
#include "tools/Exception.h"
#include "tools/Fatal.h"
#include "tools/Terminal.h"

using zun::tools::Logger;
using zun::tools::PrintStream;
using testsupport::LogCapture;
using testsupport::StringPrintStream;

namespace {

// The text n times over.
std::string times(int64_t n, const std::string& text) {
    std::string out;
    for (int64_t i = 0; i < n; ++i) out += text;
    return out;
}

// How often the part occurs in the text, occurrences not overlapping.
size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// Sunday 13 December 2026, 18:17:08 UTC.
int64_t fixedTime() { return 1797185828000LL; }

// The budgets and windows run on the monotonic clock, which tests move by hand.
class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        zun::tools::Clock::setSourceForTests(&fixedTime);
        zun::tools::Clock::setMonotonicSourceForTests(&testsupport::fakeClock);
        testsupport::fakeNow = 5000;
    }
    void TearDown() override {
        zun::tools::Clock::setSourceForTests(nullptr);
        zun::tools::Clock::setMonotonicSourceForTests(nullptr);
    }
    LogCapture log;
};

TEST_F(LoggerTest, LinesOnStandardOutputAreByteExactWithColours) {
    struct Case {
        int level;
        const char* expected;
    };
    const Case cases[] = {
        {Logger::DEBUG, "\x1b[40;32m[main / Sun Dec 13 18:17:08 UTC 2026] DEBUG: ok\n\x1b[0m"},
        {Logger::INFO, "[main / Sun Dec 13 18:17:08 UTC 2026] INFO: ok\n\x1b[0m"},
        {Logger::WARNING, "\x1b[40;33m[main / Sun Dec 13 18:17:08 UTC 2026] WARNING: ok\n\x1b[0m"},
        {Logger::ERROR, "\x1b[40;31m[main / Sun Dec 13 18:17:08 UTC 2026] ERROR: ok\n\x1b[0m"},
    };
    for (const Case& c : cases) {
        log.out.clear();
        Logger::println("ok", c.level);
        EXPECT_EQ(log.out.text, c.expected) << "level " << c.level;
    }
}

TEST_F(LoggerTest, StandardOutputThatIsNoTerminalGetsNoColours) {
    zun::tools::Terminal::setForTests(false);
    Logger::println("ok", Logger::ERROR);
    Logger::println(std::runtime_error("broken"));
    zun::tools::Terminal::setForTests(true);
    EXPECT_EQ(log.out.text.find('\x1b'), std::string::npos) << log.out.text;
    EXPECT_TRUE(log.contains("[main / Sun Dec 13 18:17:08 UTC 2026] ERROR: ok\n"));
}

TEST_F(LoggerTest, LogFileLinesCarryNoColours) {
    testsupport::TempDir dir;
    std::string path = dir.path() + "/logs/deeper/client.log";
    Logger::setLogFile(path);
    Logger::println("first", Logger::WARNING);
    Logger::println("second");
    Logger::println(42);
    Logger::println();
    EXPECT_EQ(testsupport::readFile(path),
              "[main / Sun Dec 13 18:17:08 UTC 2026] WARNING: first\n"
              "[main / Sun Dec 13 18:17:08 UTC 2026] INFO: second\n"
              "42\n"
              "\n");
    EXPECT_EQ(log.out.text, "");
}

TEST_F(LoggerTest, MinimumLevelFiltersLinesButNotTheErrorPrinter) {
    StringPrintStream printer;
    Logger::setErrorPrinter(&printer);
    const int32_t minimums[] = {Logger::DEBUG, Logger::WARNING, Logger::ERROR, Logger::OFF};
    for (int32_t minimum : minimums) {
        log.out.clear();
        printer.clear();
        Logger::setLogLevel(minimum);
        // Each round's texts are its own: a line repeating the one before would only be counted.
        const std::string round = "/" + std::to_string(minimum);
        for (int level = Logger::DEBUG; level <= Logger::ERROR; ++level)
            Logger::println("m" + std::to_string(level) + round, level);
        for (int level = Logger::DEBUG; level <= Logger::ERROR; ++level) {
            bool shown = log.lines().find(std::string(Logger::getLevelName(level)) + ": m" + std::to_string(level) +
                                          round) != std::string::npos;
            EXPECT_EQ(shown, level >= minimum) << "minimum " << minimum << " level " << level;
        }
        // Only the ERROR text reaches the printer, as a bare line, at every minimum level.
        EXPECT_EQ(printer.text, "m3" + round + "\n") << "minimum " << minimum;
        EXPECT_EQ(printer.printed, "") << "ERROR lines are println'ed, not printed";
    }
}

// A flood of one message: its first lines printed, the repeats after them
// within the window only counted, and the count told before whatever is
// written next. Other levels, other texts and a later window start anew.
TEST_F(LoggerTest, RepeatedLinesPastTheFirstFewAreCountedInOneLine) {
    StringPrintStream printer;
    Logger::setErrorPrinter(&printer);
    static int watchedHere;
    watchedHere = 0;
    Logger::setWatcher([](std::string_view) { ++watchedHere; });
    const int64_t shown = Logger::REPEATS_PRINTED;
    for (int64_t i = 0; i < shown + 5; ++i) Logger::println("unknown event: -32684");
    Logger::println("unknown event: -32684", Logger::WARNING);
    Logger::println("other");
    for (int64_t i = 0; i <= shown; ++i) Logger::println("boom", Logger::ERROR);
    Logger::println(7);
    for (int64_t i = 0; i <= shown; ++i) Logger::println("tick");
    testsupport::fakeNow += Logger::REPEAT_WINDOW_MS - 1;
    Logger::println("tick");  // still within the window of the run's first line
    testsupport::fakeNow += 1;
    Logger::println("tick");  // a window later: a new run
    Logger::println(std::runtime_error("trace"));
    Logger::setWatcher(nullptr);
    EXPECT_EQ(log.lines(), times(shown, "INFO: unknown event: -32684\n") +
                               "INFO: unknown event: -32684 (5 more times)\n"
                               "WARNING: unknown event: -32684\n"
                               "INFO: other\n" +
                               times(shown, "ERROR: boom\n") + "ERROR: boom (1 more time)\n7\n" +
                               times(shown, "INFO: tick\n") +
                               "INFO: tick (2 more times)\n"
                               "INFO: tick\n"
                               "ERROR: " +
                               zun::tools::Exception::stackTraceOf(std::runtime_error("trace")));
    EXPECT_EQ(printer.text, times(shown, "boom\n") + "boom (1 more time)\nstd::runtime_error: trace\n");
    EXPECT_EQ(watchedHere, 3 * shown + 11) << "the watcher sees every message";
}

std::vector<std::string> watched;
void watch(std::string_view message) { watched.emplace_back(message); }

TEST_F(LoggerTest, TheWatcherSeesEveryMessageEscapedWhateverTheMinimumLevel) {
    watched.clear();
    Logger::setWatcher(&watch);
    Logger::setLogLevel(Logger::OFF);
    Logger::println("quiet", Logger::DEBUG);
    Logger::println("bell\x07", Logger::ERROR);
    Logger::setWatcher(nullptr);
    Logger::println("after", Logger::ERROR);
    EXPECT_EQ(watched, (std::vector<std::string>{"quiet", "bell\\x07"}));
    EXPECT_EQ(log.out.text, "");
}

TEST_F(LoggerTest, ValueLinesFollowTheLevel) {
    Logger::setLogLevel(Logger::WARNING);
    Logger::println(7);
    Logger::println(-8, Logger::ERROR);
    EXPECT_EQ(log.out.text, "-8\n");
}

TEST_F(LoggerTest, ExceptionTraceGoesToLogAndPrinter) {
    StringPrintStream printer;
    Logger::setErrorPrinter(&printer);
    zun::tools::IOException failure("disk gone");
    std::string trace = zun::tools::Exception::stackTraceOf(failure);
    ASSERT_EQ(trace.rfind("zun::tools::IOException: disk gone\n", 0), 0u) << trace;
    ASSERT_NE(trace.find("\n   at "), std::string::npos) << trace;

    Logger::setLogLevel(Logger::ERROR);
    Logger::println(failure);
    // Without a message of its own, the header's line carries the exception's text.
    EXPECT_EQ(log.out.text, "\x1b[40;31m[main / Sun Dec 13 18:17:08 UTC 2026] ERROR: " + trace + "\x1b[0m");
    EXPECT_EQ(printer.printed, trace) << "the trace is printed as one text without an added line end";

    for (int32_t minimum : {Logger::ERROR + 1, Logger::OFF}) {
        log.out.clear();
        printer.clear();
        Logger::setLogLevel(minimum);
        Logger::println(failure);
        EXPECT_EQ(log.out.text, "");
        EXPECT_EQ(printer.printed, trace);
    }
}

TEST_F(LoggerTest, WithoutPrinterErrorsReachOnlyTheLog) {
    Logger::println("bad", Logger::ERROR);
    Logger::println(std::runtime_error("plain"));
    EXPECT_EQ(log.err.text, "");
    EXPECT_NE(log.lines().find("ERROR: bad\n"), std::string::npos);
    EXPECT_NE(log.lines().find("std::runtime_error: plain\n"), std::string::npos);
}

TEST_F(LoggerTest, CausesAreTraced) {
    zun::tools::NumberFormatException cause("For input string: \"x\"");
    zun::tools::IOException outer("while parsing", cause);
    std::string trace = zun::tools::Exception::stackTraceOf(outer);
    EXPECT_NE(trace.find("Caused by: zun::tools::NumberFormatException: For input string: \"x\"\n"),
              std::string::npos)
        << trace;
}

// Line feed and tab stay, so the program's own multi-line texts read as written;
// every other control character is written as \xNN.
TEST_F(LoggerTest, ControlCharactersAreEscaped) {
    struct Case {
        const char* message;
        const char* written;
    };
    const Case cases[] = {
        {"a\x1b[2Jb", "a\\x1B[2Jb"},
        {"tab\tstays", "tab\tstays"},
        {"line\nbreak\r", "line\nbreak\\x0D"},
        {"\n\n\n\tcalling SDL_Init()\n\n", "\n\n\n\tcalling SDL_Init()\n\n"},
        {"cr\r\nlf", "cr\\x0D\nlf"},
        {"del\x7f", "del\\x7F"},
        {"c1 \xc2\x9b end", "c1 \\x9B end"},
        {"latin \xc3\xa4 and \xc2\xa0 stay", "latin \xc3\xa4 and \xc2\xa0 stay"},
        {"invalid \xff\xc2 stays", "invalid \xff\xc2 stays"},
    };
    StringPrintStream printer;
    Logger::setErrorPrinter(&printer);
    for (const Case& c : cases) {
        log.out.clear();
        printer.clear();
        Logger::println(c.message, Logger::ERROR);
        EXPECT_NE(log.out.text.find(std::string("ERROR: ") + c.written + "\n"), std::string::npos) << c.message;
        EXPECT_EQ(printer.text, std::string(c.written) + "\n");
    }
    std::string nul("zero\0byte", 9);
    log.out.clear();
    Logger::println(nul);
    EXPECT_NE(log.out.text.find("INFO: zero\\x00byte\n"), std::string::npos);
}

TEST_F(LoggerTest, LevelNamesNeverReadOutOfRange) {
    EXPECT_STREQ(Logger::getLevelName(Logger::DEBUG), "DEBUG");
    EXPECT_STREQ(Logger::getLevelName(Logger::ERROR), "ERROR");
    EXPECT_STREQ(Logger::getLevelName(4), "OFF");
    EXPECT_STREQ(Logger::getLevelName(Logger::OFF), "OFF");
}

TEST_F(LoggerTest, DateFormat) {
    EXPECT_EQ(Logger::getDate(), "Sun Dec 13 18:17:08 UTC 2026");
}

TEST_F(LoggerTest, DumpStackWritesToTheProcessErrorStream) {
    Logger::dumpStack();
    EXPECT_EQ(log.lines(), "INFO: DUMPED STACK\n");
    EXPECT_NE(log.err.text.find("   at "), std::string::npos) << log.err.text;
}

// The trace follows its line: none below the minimum level, none for a line
// counted as a repeat.
TEST_F(LoggerTest, DumpStackWritesNoTraceForALineNotWritten) {
    Logger::setLogLevel(Logger::WARNING);
    Logger::dumpStack();
    EXPECT_EQ(log.out.text, "");
    EXPECT_EQ(log.err.text, "");

    Logger::setLogLevel(Logger::DEBUG);
    for (int64_t i = 0; i < Logger::REPEATS_PRINTED + 3; ++i) Logger::dumpStack();
    Logger::flush();
    EXPECT_EQ(log.lines(), times(Logger::REPEATS_PRINTED, "INFO: DUMPED STACK\n") + "INFO: DUMPED STACK (3 more times)\n");
    EXPECT_EQ(count(log.err.text, "Stack trace\n"), static_cast<size_t>(Logger::REPEATS_PRINTED));
}

// Past BUDGET_LINES lines within BUDGET_INTERVAL_MS of the interval's first
// line, lines of the levels below ERROR and stack dumps are only counted; the
// first such line after the interval tells the count, at the highest level
// among them. ERROR lines and traces have a budget of their own that the
// others cannot spend.
TEST_F(LoggerTest, LinesPastTheBudgetAreCountedAndToldOnceTheIntervalEnds) {
    StringPrintStream printer;
    Logger::setErrorPrinter(&printer);
    const int64_t budget = Logger::BUDGET_LINES;
    // Distinct texts, so that no repeat is counted instead.
    for (int64_t i = 0; i < budget - 1; ++i) Logger::println("line " + std::to_string(i), Logger::DEBUG);
    Logger::println("the last one written", Logger::WARNING);
    testsupport::fakeNow += Logger::BUDGET_INTERVAL_MS - 1;
    Logger::println("left out", Logger::WARNING);
    Logger::println(33);
    Logger::println();
    Logger::dumpStack();
    Logger::println("an error still written", Logger::ERROR);
    Logger::println(zun::tools::IOException("a trace still written"));
    EXPECT_EQ(log.err.text, "") << "no stack for the DUMPED STACK left out";
    EXPECT_NE(log.lines().find("WARNING: the last one written\nERROR: an error still written\n"
                               "ERROR: zun::tools::IOException: a trace still written\n"),
              std::string::npos)
        << log.lines().substr(log.lines().size() - 300);
    EXPECT_TRUE(printer.text.starts_with("an error still written\nzun::tools::IOException: a trace still written\n"));

    // The interval has ended: the count, then the line, and a new budget.
    testsupport::fakeNow += 1;
    log.out.clear();
    printer.clear();
    Logger::println("a new interval", Logger::DEBUG);
    for (int64_t i = 1; i < budget; ++i) Logger::println(i, Logger::DEBUG);
    Logger::println(35, Logger::DEBUG);
    Logger::flush();
    const std::string told = "4 log lines left out: more than " + std::to_string(budget) + " lines or " +
                             std::to_string(Logger::BUDGET_BYTES >> 20) + " MB within " +
                             std::to_string(Logger::BUDGET_INTERVAL_MS / 1000) + " s\n";
    const std::string start = "WARNING: " + told + "DEBUG: a new interval\n1\n2\n";
    EXPECT_EQ(log.lines().substr(0, start.size()), start);
    EXPECT_EQ(printer.text, "") << "no count of ERROR lines";
    EXPECT_EQ(count(log.out.text, "\n"), static_cast<size_t>(budget) + 1)
        << "the budget, the count among its lines, and the last count";
    EXPECT_TRUE(log.lines().ends_with("\n" + std::to_string(budget - 2) + "\nDEBUG: 2 log lines left out: more than " +
                                      std::to_string(budget) + " lines or 4 MB within 30 s\n"))
        << log.lines().substr(log.lines().size() - 200);
}

// ERROR lines and traces past ERROR_BUDGET_LINES are counted, the other levels
// still written; the count reaches the error printer, as the log, before the
// ERROR message that released it. While that budget is spent, a failure
// captures no call stack, and its trace says so.
TEST_F(LoggerTest, ErrorLinesHaveABudgetOfTheirOwn) {
    StringPrintStream printer;
    Logger::setErrorPrinter(&printer);
    const int64_t budget = Logger::ERROR_BUDGET_LINES;
    for (int64_t i = 0; i < budget; ++i) Logger::println("error " + std::to_string(i), Logger::ERROR);
    printer.clear();
    Logger::println("an error left out", Logger::ERROR);
    Logger::println(zun::tools::IOException("a trace left out"));
    Logger::println("a warning still written", Logger::WARNING);
    EXPECT_TRUE(log.lines().ends_with("ERROR: error " + std::to_string(budget - 1) + "\nWARNING: a warning still written\n"));
    EXPECT_EQ(printer.text, "");
    const std::string skipped = zun::tools::Exception::stackTraceOf(zun::tools::IOException("made meanwhile"));
    EXPECT_EQ(skipped, "zun::tools::IOException: made meanwhile\n   (call stack not captured: the log's budget of traces was spent)\n");

    testsupport::fakeNow += Logger::BUDGET_INTERVAL_MS;
    log.out.clear();
    Logger::println("a new interval", Logger::ERROR);
    const std::string told = "2 ERROR log lines left out: more than " + std::to_string(budget) + " lines or " +
                             std::to_string(Logger::ERROR_BUDGET_BYTES >> 20) + " MB within 30 s\n";
    EXPECT_EQ(log.lines(), "ERROR: " + told + "ERROR: a new interval\n");
    EXPECT_EQ(printer.text, told + "a new interval\n") << "the count first, as in the log";
    EXPECT_NE(zun::tools::Exception::stackTraceOf(zun::tools::IOException("made later")).find("\n   at "), std::string::npos);
}

// The budgets bound bytes too: lines of the longest kind pass until the bytes
// of the interval are spent, well before its lines are.
TEST_F(LoggerTest, TheBudgetsBoundTheBytesOfAnInterval) {
    struct Case {
        int32_t level;
        int64_t bytes;
    };
    for (const Case c : {Case{Logger::INFO, Logger::BUDGET_BYTES}, Case{Logger::ERROR, Logger::ERROR_BUDGET_BYTES}}) {
        Logger::resetForTests();
        log.out.clear();
        testsupport::fakeNow += Logger::BUDGET_INTERVAL_MS;
        const std::string text(Logger::MAX_LINE_BYTES, c.level == Logger::ERROR ? 'e' : 'i');
        const int64_t tries = c.bytes / static_cast<int64_t>(Logger::MAX_LINE_BYTES) + 20;
        for (int64_t i = 0; i < tries; ++i) Logger::println(std::to_string(i) + text, c.level);
        const size_t lines = count(log.out.text, "\n");
        ASSERT_GT(lines, 0u);
        const size_t line = log.out.text.size() / lines;
        EXPECT_LE(static_cast<int64_t>(log.out.text.size()), c.bytes) << c.level;
        EXPECT_GT(log.out.text.size() + line, static_cast<size_t>(c.bytes)) << "the bytes are spent, not the lines";
        EXPECT_LT(static_cast<int64_t>(lines), tries);
    }
}

// One line is cut past MAX_LINE_BYTES bytes of its text, at a character's
// start, and says how many characters (code points) were left out; the
// watcher and the printer see the line as written.
TEST_F(LoggerTest, ALongLineIsCutAndTellsWhatWasLeftOut) {
    const size_t cap = Logger::MAX_LINE_BYTES;
    std::string umlauts;
    for (int i = 0; i < 3000; ++i) umlauts += "\xc3\xa4";
    struct Case {
        std::string message;
        std::string written;
    };
    const Case cases[] = {
        {std::string(cap, 'a'), std::string(cap, 'a')},
        {std::string(cap + 33, 'a'), std::string(cap, 'a') + " ... (33 characters left out)"},
        {std::string(32767, '\x01'), times(cap / 4, "\\x01") + " ... (" + std::to_string(32767 - cap / 4) + " characters left out)"},
        // The cut falls inside a character: it is kept whole.
        {"x" + umlauts, "x" + umlauts.substr(0, cap) + " ... (" + std::to_string(3000 - cap / 2) + " characters left out)"},
        {std::string(cap + 1, 'b'), std::string(cap, 'b') + " ... (1 character left out)"},
    };
    static size_t watchedSize;
    Logger::setWatcher([](std::string_view message) { watchedSize = message.size(); });
    StringPrintStream printer;
    Logger::setErrorPrinter(&printer);
    for (const Case& c : cases) {
        log.out.clear();
        printer.clear();
        Logger::println(c.message, Logger::ERROR);
        EXPECT_EQ(log.lines(), "ERROR: " + c.written + "\n") << c.message.size();
        EXPECT_EQ(printer.text, c.written + "\n") << "the printer gets the line as written";
        EXPECT_EQ(watchedSize, c.written.size()) << "the watcher too";
    }
    Logger::setWatcher(nullptr);
    // A trace's lines are cut alike.
    log.out.clear();
    Logger::println(zun::tools::IOException(std::string(cap + 7, 'z')));
    EXPECT_NE(log.out.text.find("ERROR: zun::tools::IOException: " + std::string(cap - 25, 'z') + " ... (32 characters left out)\n   at "),
              std::string::npos);
}

// The cap holds for any bytes: a run of continuation bytes that starts no
// character is cut as other text, counted a character a byte.
TEST_F(LoggerTest, TheLineCapHoldsForInvalidUtf8) {
    const size_t cap = Logger::MAX_LINE_BYTES;
    struct Case {
        std::string message;
        size_t kept;  // bytes of the message before the cut
    };
    const Case cases[] = {
        {std::string(1000000, '\x80'), cap},
        {"a" + std::string(1000000, '\xbf'), cap},
        {std::string(cap - 1, 'a') + "\xc3" + std::string(9, '\x80'), cap + 1},
        // A valid character of 4 bytes begun just before the cap stays whole, then the strays stop.
        {std::string(cap - 1, 'a') + "\xf0\x9f\x98\x80" + std::string(50, '\x80'), cap + 3},
    };
    for (const Case& c : cases) {
        const std::string cut = Logger::escapeAndCut(c.message);
        EXPECT_EQ(cut.substr(0, c.kept), c.message.substr(0, c.kept)) << c.message.size();
        EXPECT_EQ(cut.substr(c.kept), " ... (" + std::to_string(c.message.size() - c.kept) + " characters left out)")
            << c.message.size();
    }
}

// A trace keeps to MAX_TRACE_LINES lines, a closing one too, in the log and on
// the error printer; the rest is counted on one line.
TEST_F(LoggerTest, ATraceKeepsToItsCapOfLines) {
    StringPrintStream printer;
    Logger::setErrorPrinter(&printer);
    std::unique_ptr<zun::tools::Exception> chain = std::make_unique<zun::tools::IOException>("root");
    for (int i = 0; i < 5000; ++i)
        chain = std::make_unique<zun::tools::IOException>("wrapped " + std::to_string(i), *chain);
    Logger::printlnClosing("connection broken", *chain);
    const std::string trace = zun::tools::Exception::stackTraceOf(*chain);
    const size_t total = count(trace, "\n");
    ASSERT_GT(total, Logger::MAX_TRACE_LINES + 5000);
    const std::string tail = "   ... (" + std::to_string(total - Logger::MAX_TRACE_LINES) + " more lines of the trace left out)\n";
    EXPECT_EQ(count(log.out.text, "\n"), 1 + Logger::MAX_TRACE_LINES + 1) << "the message, the trace, the count";
    EXPECT_TRUE(log.lines().ends_with(tail)) << log.lines().substr(log.lines().size() - 200);
    EXPECT_EQ(count(printer.text, "\n"), Logger::MAX_TRACE_LINES + 1);
    EXPECT_TRUE(printer.text.ends_with(tail));
}

// The cap counts the lines a text carries: an exception text of many lines,
// and the "call stack not captured" line of each cause, keep to it.
TEST_F(LoggerTest, ATraceCapCountsTheLinesInsideItsTexts) {
    std::string manyLines;
    for (int i = 0; i < 3000; ++i) manyLines += "l\n";
    const std::runtime_error lines(manyLines);
    zun::tools::Exception::skipStacks(0, INT64_MAX);
    std::unique_ptr<zun::tools::Exception> skipped = std::make_unique<zun::tools::IOException>("root");
    for (int i = 0; i < 300; ++i)
        skipped = std::make_unique<zun::tools::IOException>("wrapped " + std::to_string(i), *skipped);
    zun::tools::Exception::skipStacks(0, 0);
    ASSERT_NE(zun::tools::Exception::stackTraceOf(*skipped).find("   (call stack not captured"), std::string::npos);
    const std::exception* const cases[] = {&lines, skipped.get()};
    for (const std::exception* e : cases) {
        const std::string whole = zun::tools::Exception::stackTraceOf(*e, &Logger::escapeAndCut);
        const std::string trace = zun::tools::Exception::stackTraceOf(*e, &Logger::escapeAndCut, Logger::MAX_TRACE_LINES);
        const size_t total = count(whole, "\n");
        ASSERT_GT(total, Logger::MAX_TRACE_LINES + 100);
        EXPECT_EQ(count(trace, "\n"), Logger::MAX_TRACE_LINES + 1);
        EXPECT_TRUE(whole.starts_with(trace.substr(0, trace.rfind("   ... ("))));
        EXPECT_TRUE(trace.ends_with("   ... (" + std::to_string(total - Logger::MAX_TRACE_LINES) +
                                    " more lines of the trace left out)\n"))
            << trace.substr(trace.size() - 100);
    }
}

// A message's line feeds count as lines of the budget: an ERROR message of more
// lines than the ERROR budget holds is left out, one of fewer written.
TEST_F(LoggerTest, AMessageIsChargedTheLinesItCarries) {
    for (const int64_t feeds : {Logger::ERROR_BUDGET_LINES + 100, Logger::ERROR_BUDGET_LINES - 100}) {
        Logger::resetForTests();
        log.out.clear();
        testsupport::fakeNow += Logger::BUDGET_INTERVAL_MS;
        Logger::println("many" + std::string(static_cast<size_t>(feeds), '\n'), Logger::ERROR);
        const bool fits = feeds < Logger::ERROR_BUDGET_LINES;
        EXPECT_EQ(log.contains("ERROR: many\n"), fits) << feeds;
        Logger::flush();
        EXPECT_EQ(log.contains("ERROR: 1 ERROR log line left out"), !fits) << feeds;
    }
}

// A trace's own message counts in the ERROR budget's bytes: traces whose 4 KB
// messages carry most of their bytes spend it within the budget's lines.
TEST_F(LoggerTest, ATracesMessageIsChargedToTheBudget) {
    const std::string message(4000, 'm');
    const std::runtime_error small("small");
    const int64_t tries = Logger::ERROR_BUDGET_BYTES / 4000 + 40;
    ASSERT_LT(tries * 2, Logger::ERROR_BUDGET_LINES);
    for (int64_t i = 0; i < tries; ++i) Logger::println(std::to_string(i) + message, small);
    EXPECT_LE(static_cast<int64_t>(log.out.text.size()), Logger::ERROR_BUDGET_BYTES);
    Logger::flush();
    EXPECT_TRUE(log.contains(" ERROR log lines left out")) << log.out.text.size();
}

// A trace that the budget refuses once it is made, for its size, reaches
// neither the log nor the error printer (which would report it to the server).
TEST_F(LoggerTest, ATraceRefusedForItsSizeReachesNoPrinter) {
    StringPrintStream printer;
    Logger::setErrorPrinter(&printer);
    for (int64_t i = 0; i < Logger::ERROR_BUDGET_LINES - 2; ++i) Logger::println(std::to_string(i), Logger::ERROR);
    printer.clear();
    const zun::tools::IOException big("three lines and more");
    ASSERT_GT(count(zun::tools::Exception::stackTraceOf(big), "\n"), 2u);
    Logger::println(big);
    EXPECT_EQ(printer.printed, "") << "no trace handed to the printer";
    EXPECT_FALSE(log.contains("three lines and more"));
}

// A stack dump's frames count in the budget's bytes, not only its lines: the
// lines after it that fill the room it left exactly pass, and one more does not
// (it would, were the frames not charged, as they are more than a line).
TEST_F(LoggerTest, AStackDumpTakesItsBytesFromTheBudget) {
    Logger::dumpStack();
    const auto dumpLine = static_cast<int64_t>(log.out.text.size());
    const auto stack = static_cast<int64_t>(log.err.text.size());
    Logger::println("000000");
    const int64_t header = static_cast<int64_t>(log.out.text.size()) - dumpLine - 6;
    // Lines of 500 bytes, each of its own text: the byte budget binds before the 10,000 lines.
    constexpr int64_t size = 500;
    const std::string filler(static_cast<size_t>(size - header - 6), 'b');
    ASSERT_GT(stack, size) << "a stack of a few frames";
    Logger::resetForTests();
    log.out.clear();
    log.err.clear();
    testsupport::fakeNow += Logger::BUDGET_INTERVAL_MS;
    Logger::dumpStack();
    ASSERT_EQ(static_cast<int64_t>(log.err.text.size()), stack);
    const int64_t fit = (Logger::BUDGET_BYTES - dumpLine - stack) / size;
    // Six digits and the filler: each line of its own text, all of one size.
    auto numbered = [&](int64_t i) {
        const std::string digits = std::to_string(i);
        return std::string(6 - digits.size(), '0') + digits + filler;
    };
    for (int64_t i = 0; i <= fit; ++i) Logger::println(numbered(i), Logger::INFO);
    EXPECT_EQ(static_cast<int64_t>(count(log.out.text, "\n")) - 1, fit);
    EXPECT_TRUE(log.contains(numbered(fit - 1) + "\n"));
}

// The log stream fails (a full disk, a reader gone): the lines it did not take
// are counted and told on a line of their own, at least a WARNING, before the
// next line it takes, or by flush(); a count it fails to take waits too.
TEST_F(LoggerTest, LinesTheStreamFailedToTakeAreToldOnceItTakesOneAgain) {
    struct FailingStream : StringPrintStream {
        bool failing = false;
        bool tryPrint(std::string_view text) override {
            if (failing) return false;
            print(text);
            return true;
        }
    };
    for (const bool byFlush : {false, true}) {
        FailingStream stream;
        PrintStream::setStandardOutput(&stream);
        Logger::resetForTests();
        Logger::println("before");
        stream.failing = true;
        Logger::println("lost one", Logger::INFO);
        Logger::println("lost two", Logger::DEBUG);
        Logger::println("lost three", Logger::INFO);
        stream.failing = false;
        if (byFlush) {
            Logger::flush();
        } else {
            Logger::println("after");
        }
        const std::string told = "WARNING: 3 log lines lost: the log stream failed to take them\n";
        EXPECT_NE(stream.text.find("INFO: before\n"), std::string::npos);
        EXPECT_NE(stream.text.find(told), std::string::npos) << stream.text;
        EXPECT_EQ(stream.text.find("lost one"), std::string::npos);
        if (!byFlush) {
            EXPECT_LT(stream.text.find(told), stream.text.find("INFO: after\n")) << stream.text;
        }
        Logger::flush();
        EXPECT_EQ(count(stream.text, "lost:"), 1u) << "told once";

        stream.text.clear();
        stream.failing = true;
        Logger::println("an error lost", Logger::ERROR);
        stream.failing = false;
        Logger::println("back");
        const size_t lost = stream.text.find("ERROR: 1 log line lost: the log stream failed to take it\n");
        EXPECT_NE(lost, std::string::npos) << "told at the level of the line lost: " << stream.text;
        EXPECT_LT(lost, stream.text.find("INFO: back\n")) << stream.text;
        PrintStream::setStandardOutput(&log.out);
    }
}

// A trace refused for its size, once its first line would have passed, leaves
// the budget spent: failures made after it capture no call stack.
TEST_F(LoggerTest, ATraceRefusedForItsSizeStopsTheStackCapture) {
    for (int64_t i = 0; i < Logger::ERROR_BUDGET_LINES - 2; ++i) Logger::println(std::to_string(i), Logger::ERROR);
    const zun::tools::IOException big("three lines and more");
    ASSERT_GT(count(zun::tools::Exception::stackTraceOf(big), "\n"), 2u);
    Logger::println(big);
    EXPECT_FALSE(log.contains("three lines and more"));
    EXPECT_EQ(zun::tools::Exception::stackTraceOf(zun::tools::IOException("made after")),
              "zun::tools::IOException: made after\n   (call stack not captured: the log's budget of traces was spent)\n");
}

// The budgets run on the monotonic clock: a wall clock set back grants no new budget.
TEST_F(LoggerTest, AWallClockSetBackGrantsNoNewBudget) {
    for (int64_t i = 0; i < Logger::BUDGET_LINES; ++i) Logger::println(std::to_string(i), Logger::INFO);
    static int64_t wall;
    wall = fixedTime() - 3600000;
    zun::tools::Clock::setSourceForTests([] { return wall; });
    Logger::println("after the wall clock went back", Logger::INFO);
    EXPECT_FALSE(log.contains("after the wall clock went back"));
    testsupport::fakeNow += Logger::BUDGET_INTERVAL_MS;
    Logger::println("a new interval", Logger::INFO);
    EXPECT_TRUE(log.contains("1 log line left out"));
    EXPECT_TRUE(log.contains("Sun Dec 13 17:17:08 UTC 2026] INFO: a new interval\n")) << "dates stay on the wall clock";
}

// The lines that end a session pass both budgets and the repeat rule; the
// counts pending are told before them. Their own budget holds only against a flood.
TEST_F(LoggerTest, ClosingLinesAreWrittenWhateverTheBudgets) {
    StringPrintStream printer;
    Logger::setErrorPrinter(&printer);
    for (int64_t i = 0; i < Logger::BUDGET_LINES + 5; ++i) Logger::println(std::to_string(i), Logger::WARNING);
    for (int64_t i = 0; i < Logger::ERROR_BUDGET_LINES + 3; ++i) Logger::println(std::to_string(i), Logger::ERROR);
    log.out.clear();
    printer.clear();
    Logger::printlnClosing("connection broken: reset", zun::tools::IOException("reset"));
    Logger::printlnClosing("Und wir sind raus", Logger::INFO);
    Logger::printlnClosing("Und wir sind raus", Logger::INFO);
    Logger::printlnClosing("fatal", Logger::ERROR);
    const std::string lines = log.lines();
    EXPECT_EQ(lines.substr(0, lines.find("\n   at ")),
              "WARNING: 5 log lines left out: more than 10000 lines or 4 MB within 30 s\n"
              "ERROR: 3 ERROR log lines left out: more than 2000 lines or 1 MB within 30 s\n"
              "ERROR: connection broken: reset\n"
              "zun::tools::IOException: reset");
    EXPECT_TRUE(lines.ends_with("INFO: Und wir sind raus\nINFO: Und wir sind raus\nERROR: fatal\n")) << lines;
    EXPECT_TRUE(printer.text.starts_with("3 ERROR log lines left out: more than 2000 lines or 1 MB within 30 s\nzun::t"));
    EXPECT_TRUE(printer.text.ends_with("fatal\n"));

    log.out.clear();
    for (int64_t i = 0; i < Logger::CLOSING_LINES + 2; ++i) Logger::printlnClosing("closing " + std::to_string(i), Logger::INFO);
    EXPECT_EQ(count(log.out.text, "INFO: closing "), static_cast<size_t>(Logger::CLOSING_LINES - 4));

    // A run of repeats is told before the closing line, which is no repeat of it.
    Logger::resetForTests();
    log.out.clear();
    for (int i = 0; i < 12; ++i) Logger::println("same");
    Logger::printlnClosing("same", Logger::INFO);
    EXPECT_EQ(log.lines(), times(10, "INFO: same\n") + "INFO: same (2 more times)\nINFO: same\n");
}

// A line left out by the budget ends the repeat run of another text, and a
// repeat left out by the budget still counts towards its run's first lines.
TEST_F(LoggerTest, LinesLeftOutByTheBudgetStillEndOrExtendTheRepeatRun) {
    for (int64_t i = 0; i < Logger::BUDGET_LINES - 5; ++i) Logger::println(std::to_string(i), Logger::INFO);
    // 5 written, 5 left out by the budget, 3 counted as repeats, whose count
    // line finds no room in the budget either.
    for (int i = 0; i < 13; ++i) Logger::println("A");
    Logger::println("B");
    // A new run, left out by the budget.
    for (int i = 0; i < 2; ++i) Logger::println("A");
    Logger::flush();
    EXPECT_TRUE(log.lines().ends_with(times(5, "INFO: A\n") +
                                      "INFO: 11 log lines left out: more than 10000 lines or 4 MB within 30 s\n"))
        << log.lines().substr(log.lines().size() - 300);
}

// A stack dump is one entry of the budget, its line and every line of its
// stack: it passes whole or not at all.
TEST_F(LoggerTest, AStackDumpTakesAllItsLinesFromTheBudget) {
    auto dump = [] { Logger::dumpStack(); };
    dump();
    const int64_t lines = 1 + static_cast<int64_t>(count(log.err.text, "\n"));
    ASSERT_GT(lines, 3);
    for (const int64_t room : {lines, lines - 1}) {
        Logger::resetForTests();
        log.out.clear();
        log.err.clear();
        testsupport::fakeNow += Logger::BUDGET_INTERVAL_MS;
        for (int64_t i = 0; i < Logger::BUDGET_LINES - room; ++i) Logger::println(std::to_string(i), Logger::INFO);
        dump();
        Logger::println("after", Logger::INFO);
        const bool fits = room == lines;
        EXPECT_EQ(log.contains("INFO: DUMPED STACK\n"), fits) << room;
        EXPECT_EQ(static_cast<int64_t>(count(log.err.text, "\n")), fits ? lines - 1 : 0) << room;
        EXPECT_EQ(log.contains("INFO: after\n"), !fits) << "a line takes what the dump left: " << room;
    }
}

// Each thread that logs is named: the main thread "main", another its own
// name, one without a name of its own "thread-<id>".
TEST_F(LoggerTest, TheHeaderNamesTheThreadThatLogs) {
    std::thread named([] {
        pthread_setname_np(pthread_self(), "net-reader");
        Logger::println("from a named thread");
    });
    named.join();
    std::thread plain([] { Logger::println("from a plain thread"); });
    plain.join();
    // The program may run under another argv[0] (exec -a): a thread is known
    // unnamed by the process's own command name, not by it.
    char* const invoked = program_invocation_short_name;
    char other[] = "other";
    program_invocation_short_name = other;
    std::thread plainToo([] { Logger::println("from a plain thread too"); });
    plainToo.join();
    program_invocation_short_name = invoked;
    Logger::println("from main");
    EXPECT_TRUE(log.contains("[net-reader / Sun Dec 13 18:17:08 UTC 2026] INFO: from a named thread\n")) << log.out.text;
    for (const char* line : {"from a plain thread\n", "from a plain thread too\n"})
        EXPECT_TRUE(std::regex_search(log.out.text, std::regex(std::string("\\[thread-[0-9]+ / [^\\]]*\\] INFO: ") + line)))
            << log.out.text;
    EXPECT_TRUE(log.contains("[main / Sun Dec 13 18:17:08 UTC 2026] INFO: from main\n"));
}

// A count still pending is written by flush(), and so at every end of the program.
TEST_F(LoggerTest, FlushTellsTheRepeatsNotYetTold) {
    for (int i = 0; i < 30; ++i) Logger::println("same");
    EXPECT_EQ(log.lines(), times(Logger::REPEATS_PRINTED, "INFO: same\n"));
    Logger::flush();
    Logger::flush();
    EXPECT_EQ(log.lines(), times(Logger::REPEATS_PRINTED, "INFO: same\n") + "INFO: same (20 more times)\n");
}

// The error printer, the watcher and the exception dialog run outside the log's
// lock: each may log in turn (a failed report logs its trace) without a hang.
TEST_F(LoggerTest, ThePrinterTheWatcherAndTheDialogMayLogThemselves) {
    struct LoggingPrinter : StringPrintStream {
        void print(std::string_view s) override {
            StringPrintStream::print(s);
            Logger::println("from the printer's print", Logger::WARNING);
        }

    protected:
        void write(std::string_view bytes) override {
            const bool first = text.empty();
            StringPrintStream::write(bytes);
            if (first) Logger::println("from the printer's line", Logger::ERROR);
        }
    } printer;
    Logger::setErrorPrinter(&printer);
    static bool watching;
    watching = true;
    Logger::setWatcher([](std::string_view message) {
        if (watching && message == "watched") {
            watching = false;
            Logger::println("from the watcher");
        }
    });
    zun::tools::DesktopDialogs::Hooks hooks;
    hooks.showExceptionBox = [](zun::tools::DesktopWindow&, const std::exception&) {
        Logger::println("from the dialog");
        return 1;
    };
    zun::tools::DesktopDialogs::install(hooks);
    testsupport::StubWindow<zun::tools::DesktopFrame> owner;
    Logger::setOwner(&owner);

    Logger::println("watched");
    Logger::println("an error", Logger::ERROR);
    Logger::println(zun::tools::IOException("a trace"));
    Logger::setWatcher(nullptr);
    zun::tools::DesktopDialogs::install({});
    const std::string lines = log.lines();
    for (const char* line : {"INFO: from the watcher\nINFO: watched\n", "ERROR: an error\nERROR: from the printer's line\n",
                             "INFO: from the dialog\nWARNING: from the printer's print\n"})
        EXPECT_NE(lines.find(line), std::string::npos) << line << "\n" << lines;
}

// A printer that logs, once the closing allowance and the ERROR budget are
// spent: a closing trace, refused before it is made, returns, and the counts
// reach the printer outside the log's lock. (The log stops waiting, so a lock
// taken twice throws instead of hanging.)
TEST_F(LoggerTest, APrinterThatLogsGetsTheCountsOutsideTheLock) {
    struct LoggingPrinter : StringPrintStream {
        void print(std::string_view s) override {
            StringPrintStream::print(s);
            Logger::println("from the printer", Logger::WARNING);
        }
    } printer;
    Logger::stopWaiting();
    for (int64_t i = 0; i < Logger::CLOSING_LINES; ++i) Logger::printlnClosing("closing " + std::to_string(i), Logger::INFO);
    for (int64_t i = 0; i < Logger::ERROR_BUDGET_LINES + 5; ++i) Logger::println(std::to_string(i), Logger::ERROR);
    Logger::setErrorPrinter(&printer);
    EXPECT_NO_THROW(Logger::printlnClosing("a closing trace", zun::tools::IOException("refused")));
    EXPECT_FALSE(log.contains("refused"));
    EXPECT_NO_THROW(Logger::printlnFatal("the end"));
    EXPECT_NE(printer.text.find("6 ERROR log lines left out"), std::string::npos) << printer.text;
}

// Once the log stops waiting, a lock that another thread holds is tried for a
// while and then given up, not waited for.
TEST_F(LoggerTest, ALogThatStoppedWaitingGivesUpALockAnotherThreadHolds) {
    struct BlockingStream : StringPrintStream {
        std::mutex lock;
        std::condition_variable changed;
        bool entered = false;
        bool released = false;
        void print(std::string_view s) override {
            std::unique_lock<std::mutex> guard(lock);
            entered = true;
            changed.notify_all();
            changed.wait(guard, [this] { return released; });
            StringPrintStream::print(s);
        }
        void release() {
            std::lock_guard<std::mutex> guard(lock);
            released = true;
            changed.notify_all();
        }
    } stream;
    PrintStream::setStandardOutput(&stream);
    Logger::resetForTests();
    std::thread holder([] { Logger::println("held"); });
    {
        std::unique_lock<std::mutex> guard(stream.lock);
        stream.changed.wait(guard, [&] { return stream.entered; });
    }
    Logger::stopWaiting();
    auto attempt = std::async(std::launch::async, [] {
        try {
            Logger::println("waits");
        } catch (const zun::tools::IllegalStateException&) {
            return true;
        }
        return false;
    });
    // Far past LOCK_TRY_MS: only a log that waits for ever misses it.
    const bool ended = attempt.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    stream.release();
    holder.join();
    EXPECT_TRUE(ended) << "the log waited for the other thread's lock";
    EXPECT_TRUE(attempt.get()) << "the lock was given up with IllegalStateException";
    PrintStream::setStandardOutput(&log.out);
}

// Two threads logging at once: every line whole, none lost, none doubled, and
// each thread's lines in its own order. Run under the sanitizers too.
TEST_F(LoggerTest, LinesFromTwoThreadsAtOnceStayWholeAndExact) {
    // The printer is called outside the log's lock: it locks for itself, as the process error stream does.
    struct LockedPrinter : PrintStream {
        std::mutex lock;
        std::string text, printed;
        void print(std::string_view s) override {
            std::lock_guard<std::mutex> guard(lock);
            printed.append(s);
            text.append(s);
        }

    protected:
        void write(std::string_view bytes) override {
            std::lock_guard<std::mutex> guard(lock);
            text.append(bytes);
        }
    } printer;
    Logger::setErrorPrinter(&printer);
    constexpr int LINES = 2000;
    auto logFrom = [](char name) {
        for (int i = 0; i < LINES; ++i) {
            const std::string text = std::string(1, name) + " " + std::to_string(i) + " " + std::string(40 + i % 50, name);
            Logger::println(text, i % 7 == 0 ? Logger::ERROR : Logger::INFO);
            if (i % 500 == 0) Logger::println(zun::tools::IOException(std::string(1, name) + " trace " + std::to_string(i)));
        }
    };
    std::thread a(logFrom, 'a');
    std::thread b(logFrom, 'b');
    a.join();
    b.join();
    const std::string lines = log.lines();
    const std::regex line("(INFO|ERROR): ([ab]) ([0-9]+) ([ab]+)|ERROR: zun::tools::IOException: ([ab]) trace ([0-9]+)|   at .*");
    int next[2] = {0, 0};
    int traces[2] = {0, 0};
    size_t from = 0;
    for (size_t end; (end = lines.find('\n', from)) != std::string::npos; from = end + 1) {
        const std::string text = lines.substr(from, end - from);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(text, m, line)) << "a torn line: " << text;
        if (m[2].matched) {
            const int who = m[2].str()[0] - 'a';
            const int i = std::stoi(m[3].str());
            EXPECT_EQ(i, next[who]) << text;
            EXPECT_EQ(m[1].str(), i % 7 == 0 ? "ERROR" : "INFO") << text;
            EXPECT_EQ(m[4].str(), std::string(40 + i % 50, m[2].str()[0])) << text;
            next[who] = i + 1;
        } else if (m[5].matched) {
            ++traces[m[5].str()[0] - 'a'];
        }
    }
    EXPECT_EQ(from, lines.size());
    EXPECT_EQ(next[0], LINES);
    EXPECT_EQ(next[1], LINES);
    EXPECT_EQ(traces[0], LINES / 500);
    EXPECT_EQ(traces[1], LINES / 500);
    // The printer had every ERROR line and trace.
    const size_t errors = (LINES + 6) / 7;
    EXPECT_EQ(count(printer.printed, "zun::tools::IOException: "), 2u * LINES / 500);
    EXPECT_EQ(count(printer.text, "\n") - count(printer.printed, "\n"), 2 * errors);
}

TEST_F(LoggerTest, FormattedMessagesAreCutTo1023Characters) {
    std::string longText(2000, 'x');
    quilmar::sdl::SDLWrapperExt::println(Logger::ERROR, "%s", longText.c_str());
    EXPECT_EQ(log.lines(), "ERROR: " + std::string(1023, 'x') + "\n");
    log.out.clear();
    quilmar::sdl::SDLWrapperExt::println("zun::kestavel::FrameBuffer::nativeScroll() failed: %s", "\xe4");
    EXPECT_EQ(log.lines(), "INFO: zun::kestavel::FrameBuffer::nativeScroll() failed: \xc3\xa4\n");
}

TEST_F(LoggerTest, ExceptionBoxOpensOverAnOwnerOnly) {
    static int shown;
    shown = 0;
    zun::tools::DesktopDialogs::Hooks hooks;
    hooks.showExceptionBox = [](zun::tools::DesktopWindow&, const std::exception&) { return ++shown, 1; };
    zun::tools::DesktopDialogs::install(hooks);
    Logger::println(zun::tools::IOException("x"));
    EXPECT_EQ(shown, 0);
    testsupport::StubWindow<zun::tools::DesktopFrame> owner;
    Logger::setOwner(&owner);
    Logger::println(zun::tools::IOException("x"));
    EXPECT_EQ(shown, 1);
    zun::tools::DesktopDialogs::install({});
}

// Counts still pending when the program ends are written on the way out.
TEST(LoggerDeathTest, TheWayOutWritesTheCountsNotYetTold) {
    auto repeats = [] {
        testsupport::logToStandardError();
        for (int i = 0; i < 30; ++i) Logger::println("same");
        zun::tools::Fatal::exit(0);
    };
    EXPECT_EXIT(repeats(), ::testing::ExitedWithCode(0), "INFO: same\n\\[main[^\n]*INFO: same \\(20 more times\\)\n");
    auto budget = [] {
        testsupport::logToStandardError();
        zun::tools::Clock::setSourceForTests(&fixedTime);
        for (int64_t i = 0; i < Logger::BUDGET_LINES + 7; ++i) Logger::println(std::to_string(i), Logger::WARNING);
        zun::tools::Fatal::exit(0);
    };
    EXPECT_EXIT(budget(), ::testing::ExitedWithCode(0), "WARNING: 7 log lines left out: more than [0-9]+ lines or [0-9]+ MB within [0-9]+ s\n");
}

// A fatal error after a flood spent the budget still says why the process ends.
TEST(LoggerDeathTest, AFatalErrorIsWrittenWhateverTheBudget) {
    auto flood = [] {
        testsupport::logToStandardError();
        for (int64_t i = 0; i < Logger::BUDGET_LINES; ++i) Logger::println(std::to_string(i), Logger::WARNING);
        for (int64_t i = 0; i < Logger::ERROR_BUDGET_LINES; ++i) Logger::println(std::to_string(i), Logger::ERROR);
        zun::tools::Fatal::error("the data cannot be read", 3);
    };
    EXPECT_EXIT(flood(), ::testing::ExitedWithCode(3), "ERROR: the data cannot be read\n");
}

// An exception that escapes to std::terminate is logged with its text, and the
// counts pending are written before the process aborts.
TEST(LoggerDeathTest, AnEscapingExceptionIsLoggedWithTheCountsPending) {
    auto escape = [] {
        testsupport::logToStandardError();
        zun::tools::Fatal::installTerminateHandler();
        for (int i = 0; i < 30; ++i) Logger::println("same");
        try {
            throw zun::tools::IOException("nobody caught this");
        } catch (...) {
            std::terminate();
        }
    };
    EXPECT_DEATH(escape(), "INFO: same \\(20 more times\\)\n[^\n]*ERROR: uncaught exception, the program ends\n"
                           "zun::tools::IOException: nobody caught this\n");
}

// A fatal error is written even after a flood of closing lines spent their own allowance.
TEST(LoggerDeathTest, AFatalErrorIsWrittenWhateverTheClosingAllowance) {
    auto flood = [] {
        testsupport::logToStandardError();
        for (int64_t i = 0; i < Logger::CLOSING_LINES; ++i) Logger::printlnClosing("closing " + std::to_string(i), Logger::ERROR);
        for (int64_t i = 0; i < Logger::ERROR_BUDGET_LINES; ++i) Logger::println(std::to_string(i), Logger::ERROR);
        zun::tools::Fatal::error("the map cell cannot be read", 3);
    };
    EXPECT_EXIT(flood(), ::testing::ExitedWithCode(3), "ERROR: the map cell cannot be read\n");
}

// The terminate handler's line is a fatal one: written after a flood spent the
// ERROR budget and the closing lines' allowance.
TEST(LoggerDeathTest, AnEscapingExceptionIsWrittenWhateverTheClosingAllowance) {
    auto escape = [] {
        testsupport::logToStandardError();
        zun::tools::Fatal::installTerminateHandler();
        for (int64_t i = 0; i < 3000; ++i) Logger::println(std::to_string(i), Logger::ERROR);
        for (int64_t i = 0; i < 150; ++i) Logger::printlnClosing("closing " + std::to_string(i), Logger::ERROR);
        try {
            throw zun::tools::IOException("past the allowance");
        } catch (...) {
            std::terminate();
        }
    };
    EXPECT_DEATH(escape(), "ERROR: uncaught exception, the program ends\nzun::tools::IOException: past the allowance\n");
}

// An exception escaping on a second thread while the handler logs the first:
// both texts are written before the process aborts, in whichever order.
TEST(LoggerDeathTest, TwoEscapingExceptionsAreBothWritten) {
    // Holds the first handler's line until the second thread is in the handler too.
    struct GatedStream : zun::tools::PrintStream {
        zun::tools::FilePrintStream err{stderr, false};
        bool opened = false;
        bool tryPrint(std::string_view text) override {
            if (!opened && text.find("uncaught exception") != std::string_view::npos) {
                opened = true;
                std::thread([] {
                    try {
                        throw zun::tools::IOException("the second");
                    } catch (...) {
                        std::terminate();
                    }
                }).detach();
                const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                while (zun::tools::Fatal::terminateHandlersEntered() < 2 && std::chrono::steady_clock::now() < end)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return err.tryPrint(text);
        }

    protected:
        void write(std::string_view bytes) override { tryPrint(bytes); }
    };
    auto escape = [] {
        static GatedStream gated;
        zun::tools::PrintStream::setStandardOutput(&gated);
        Logger::resetForTests();
        zun::tools::Fatal::installTerminateHandler();
        try {
            throw zun::tools::IOException("the first");
        } catch (...) {
            std::terminate();
        }
    };
    const std::string first = "ERROR: uncaught exception, the program ends\nzun::tools::IOException: the first\n";
    const std::string second = "uncaught exception while the program ended: zun::tools::IOException: the second\n";
    EXPECT_DEATH(escape(), "(" + first + "(.|\n)*" + second + "|" + second + "(.|\n)*" + first + ")");
}

// A log file past a file-size limit: the line at the limit is cut, the lines
// after it are lost, and once there is room again the next line starts on a
// line of its own with the count of those lost; no line is glued to another.
TEST(LoggerDeathTest, AFileSizeLimitLosesLinesButNeverGluesThem) {
    testsupport::TempDir dir;
    const std::string path = dir.path() + "/log.txt";
    constexpr int lines = 100;
    auto child = [&] {
        Logger::resetForTests();
        std::signal(SIGXFSZ, SIG_IGN);
        Logger::setLogFile(path);
        rlimit limit{3000, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
        for (int i = 0; i < lines; ++i) Logger::println("line " + std::to_string(1000 + i));
        limit.rlim_cur = RLIM_INFINITY;
        setrlimit(RLIMIT_FSIZE, &limit);
        Logger::println("room again");
        zun::tools::Fatal::exit(0);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
    std::ifstream in(path);
    const std::regex whole(R"(\[main / [^\]]+\] (INFO: line 1[0-9]{3}|WARNING: [0-9]+ log lines lost: the log stream failed to take them|INFO: room again))");
    std::vector<std::string> read;
    for (std::string line; std::getline(in, line);) read.push_back(line);
    ASSERT_GE(read.size(), 4u);
    int cut = 0, written = 0;
    for (size_t i = 0; i < read.size(); ++i) {
        if (std::regex_match(read[i], whole)) {
            written += read[i].find("INFO: line ") != std::string::npos;
        } else {
            ++cut;
            EXPECT_EQ(i, read.size() - 3) << "the cut line comes just before the count: " << read[i];
            EXPECT_TRUE(read[i].starts_with("[main / ")) << read[i];
        }
    }
    EXPECT_EQ(cut, 1);
    EXPECT_GT(written, 10);
    EXPECT_NE(read[read.size() - 2].find("WARNING: " + std::to_string(lines - written) + " log lines lost"), std::string::npos)
        << read[read.size() - 2];
    EXPECT_NE(read.back().find("INFO: room again"), std::string::npos);
}

// A log stream that throws: the exception escapes from inside the log, whose
// lock its thread still holds, in the main thread or another. The terminate
// handler does not wait for that lock: the text reaches the error stream and
// the process aborts. (A program of its own: a death test would catch the
// exception, and the lock would be released on the way.)
TEST(LoggerProcessTest, AnExceptionEscapingFromTheLogEndsTheProcessWithItsText) {
    for (const char* where : {"main", "thread"}) {
        // The bound only stops a hang: the program ends in a few milliseconds.
        const std::string command = std::string("timeout -s KILL 60 ") + QUILMAR_LOG_ESCAPE + " " + where + " 2>&1";
        std::FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
        const int status = pclose(pipe);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGABRT) << where << ": " << status << "\n" << output;
        EXPECT_NE(output.find("uncaught exception, the program ends (the log failed): "
                              "zun::tools::IOException: the log stream broke\n"),
                  std::string::npos)
            << where << ": " << output;
    }
}

TEST(LoggerDeathTest, UnopenableLogFileEndsTheProcess) {
    testsupport::TempDir dir;
    std::string blocker = dir.write("file", "x");
    // The ERROR line, then the failure's trace on the error stream.
    EXPECT_EXIT((testsupport::logToStandardError(), Logger::setLogFile(blocker + "/sub/log.txt")),
                ::testing::ExitedWithCode(255), "ERROR: Logger.setLogFile\\(\\) failed\n(.|\n)*filesystem_error");
}

}  // namespace
