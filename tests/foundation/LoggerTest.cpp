#include "tools/Logger.h"

#include <gtest/gtest.h>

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

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override { zun::tools::Clock::setSourceForTests(&fixedTime); }
    void TearDown() override { zun::tools::Clock::setSourceForTests(nullptr); }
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
    zun::tools::Clock::setSourceForTests(&testsupport::fakeClock);
    testsupport::fakeNow = fixedTime();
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
                               "ERROR: \n" +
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
    EXPECT_EQ(log.out.text, "\x1b[40;31m[main / Sun Dec 13 18:17:08 UTC 2026] ERROR: \n" + trace + "\x1b[0m");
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
    EXPECT_EQ(Logger::getThread(), "main");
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
// line, lines, traces and their error printer texts are only counted; the first
// line after the interval tells the count, at the highest level among them.
TEST_F(LoggerTest, LinesPastTheBudgetAreCountedAndToldOnceTheIntervalEnds) {
    zun::tools::Clock::setSourceForTests(&testsupport::fakeClock);
    testsupport::fakeNow = fixedTime();
    StringPrintStream printer;
    Logger::setErrorPrinter(&printer);
    const int64_t budget = Logger::BUDGET_LINES;
    // Distinct texts, so that no repeat is counted instead.
    for (int64_t i = 0; i < budget - 1; ++i) Logger::println("line " + std::to_string(i), Logger::DEBUG);
    Logger::println("the last one written", Logger::WARNING);
    testsupport::fakeNow += Logger::BUDGET_INTERVAL_MS - 1;
    Logger::println("left out", Logger::WARNING);
    Logger::println("an error left out", Logger::ERROR);
    Logger::println(zun::tools::IOException("a trace left out"));
    Logger::println(33);
    Logger::println();
    Logger::dumpStack();
    EXPECT_EQ(count(log.out.text, "\n"), static_cast<size_t>(budget));
    EXPECT_TRUE(log.contains("WARNING: the last one written\n"));
    EXPECT_EQ(printer.text, "") << "neither the ERROR line nor the trace reached the printer";
    EXPECT_EQ(log.err.text, "") << "no trace for the DUMPED STACK left out";

    // The interval has ended: the count, then the line, and a new budget.
    testsupport::fakeNow += 1;
    log.out.clear();
    Logger::println("a new interval", Logger::DEBUG);
    for (int64_t i = 1; i < budget; ++i) Logger::println(i, Logger::DEBUG);
    Logger::println(35, Logger::DEBUG);
    Logger::flush();
    const std::string told = "6 log lines left out: more than " + std::to_string(budget) + " within " +
                             std::to_string(Logger::BUDGET_INTERVAL_MS / 1000) + " s\n";
    EXPECT_EQ(log.lines().substr(0, 80), ("ERROR: " + told + "DEBUG: a new interval\n1\n2\n").substr(0, 80));
    EXPECT_EQ(printer.text, told);
    EXPECT_EQ(count(log.out.text, "\n"), static_cast<size_t>(budget) + 2) << "the count, the budget and the last count";
    EXPECT_TRUE(log.lines().ends_with("\n" + std::to_string(budget - 1) + "\nDEBUG: 1 log line left out: more than " +
                                      std::to_string(budget) + " within 30 s\n"))
        << log.lines().substr(log.lines().size() - 200);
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
    const std::regex line("(INFO|ERROR): ([ab]) ([0-9]+) ([ab]+)|ERROR: |zun::tools::IOException: ([ab]) trace ([0-9]+)|   at .*");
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
    EXPECT_EXIT(budget(), ::testing::ExitedWithCode(0), "WARNING: 7 log lines left out: more than [0-9]+ within [0-9]+ s\n");
}

TEST(LoggerDeathTest, UnopenableLogFileEndsTheProcess) {
    testsupport::TempDir dir;
    std::string blocker = dir.write("file", "x");
    // The ERROR line, then the failure's trace on the error stream.
    EXPECT_EXIT((testsupport::logToStandardError(), Logger::setLogFile(blocker + "/sub/log.txt")),
                ::testing::ExitedWithCode(255), "ERROR: Logger.setLogFile\\(\\) failed\n(.|\n)*filesystem_error");
}

}  // namespace
