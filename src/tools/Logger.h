#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "tools/DesktopWindow.h"
#include "tools/LogAdmission.h"
#include "tools/PrintStream.h"

namespace zun::tools {

// The one log of the program: class-wide state and operations only; any
// thread may log, and each line or trace is written whole.
// A line reads "[thread / date] LEVEL: message"; while the log goes to the
// standard output, DEBUG, WARNING and ERROR lines are coloured. The error
// printer receives the text of every ERROR message and every logged stack
// trace that the log writes or would write below its minimum level.
// Every text is escaped once (control characters as "\xNN") and cut past
// MAX_LINE_BYTES bytes, "... (<n> characters left out)"; a trace keeps to
// MAX_TRACE_LINES lines. Lines the log stream fails to take (a full disk, a
// reader gone) are counted and told on a line of their own, "<n> log lines
// lost: ...", before the next line it takes. What is written and what only counted is LogAdmission's
// to say (its comment holds the rules); the log escapes, locks, asks, writes
// and tells the watcher and the error printer.
class Logger {
public:
    static constexpr int32_t DEBUG = 0;
    static constexpr int32_t INFO = 1;
    static constexpr int32_t WARNING = 2;
    static constexpr int32_t ERROR = 3;
    static constexpr int32_t OFF = 0x7FFFFFFF;
    static constexpr int64_t REPEAT_WINDOW_MS = LogAdmission::REPEAT_WINDOW_MS;
    static constexpr int64_t REPEATS_PRINTED = LogAdmission::REPEATS_PRINTED;
    static constexpr int64_t BUDGET_INTERVAL_MS = LogAdmission::BUDGET_INTERVAL_MS;
    static constexpr int64_t BUDGET_LINES = LogAdmission::BUDGET_LINES;
    static constexpr int64_t BUDGET_BYTES = LogAdmission::BUDGET_BYTES;
    static constexpr int64_t ERROR_BUDGET_LINES = LogAdmission::ERROR_BUDGET_LINES;
    static constexpr int64_t ERROR_BUDGET_BYTES = LogAdmission::ERROR_BUDGET_BYTES;
    static constexpr int64_t CLOSING_LINES = LogAdmission::CLOSING_LINES;
    static constexpr size_t MAX_LINE_BYTES = 4096;
    static constexpr size_t MAX_TRACE_LINES = 200;
    // How long a log that stopped waiting (stopWaiting) tries for its lock.
    static constexpr int64_t LOCK_TRY_MS = 200;

    Logger() = delete;

    static void println(std::string_view message, int32_t level);
    static void println(std::string_view message) { println(message, INFO); }
    // Logs a caught exception with its stack trace; the caller goes on.
    static void println(const std::exception& exception);
    // The same, the message (what failed) on the header's line before the trace.
    static void println(std::string_view message, const std::exception& exception);
    // A line that ends a session or tells why (the connection's end and its
    // reason, the logout, the signal, the exit, a fatal error): it ends the
    // repeat run, the counts pending are told before it, and it is written
    // whatever the budgets. Each call site comes once per connection or process.
    static void printlnClosing(std::string_view message, int32_t level);
    static void printlnClosing(std::string_view message, const std::exception& exception);
    // The closing line that says why the program ends without the usual way
    // out: written whatever the budgets, and the counts pending follow it, told
    // by the program's last line.
    static void printlnEndReason(std::string_view message, int32_t level);
    // The ERROR line of a fatal error: written whatever the budgets and the
    // closing lines' own allowance, the counts pending first.
    static void printlnFatal(std::string_view message);
    // The same with the trace of the exception that ends the program.
    static void printlnFatal(std::string_view message, const std::exception& exception);
    // A bare line end, no header and no level test.
    static void println();
    // The decimal value alone on a line, no header, when level >= the minimum level.
    static void println(int32_t value, int32_t level);
    static void println(int32_t value) { println(value, INFO); }

    // Receives every message given to println(message, level) as the log writes
    // it, escaped and cut, whatever the minimum level and the rules (the input
    // player waits on it); nullptr removes it. It may be called on any thread that logs.
    using Watcher = void (*)(std::string_view message);
    static void setWatcher(Watcher watcher);

    static void setLogLevel(int32_t level);
    static int32_t getLogLevel();
    // nullptr removes the error printer.
    static void setErrorPrinter(PrintStream* printer);
    static PrintStream& getOutput();
    static void setOwner(DesktopFrame* frame);
    static void setOwner(DesktopDialog* dialog);
    // Sends the log to a file, appending; a failure ends the process with -1.
    static void setLogFile(const std::string& path);

    // Writes the counts not yet told and flushes the log stream; called on every
    // way out of the program.
    static void flush();
    // From now on the log never waits for its lock longer than LOCK_TRY_MS: a
    // call that cannot have it throws. For the last words of a process that
    // may have stopped inside the log (the terminate handler).
    static void stopWaiting();

    // Logs "DUMPED STACK" at INFO, then, when that line was written, writes the
    // current call stack to the process error stream; the line and the stack
    // are one entry of the budget.
    static void dumpStack();
    // The current local time as "Sun Dec 13 18:17:08 UTC 2026".
    static std::string getDate();
    // The calling thread's name: "main" for the process's main thread, else its
    // own name, or "thread-<id>" for a thread that has none (one that carries
    // the name it was given at its start, the process's).
    static std::string getThread();
    // The header name of a level; levels above ERROR read "OFF".
    static const char* getLevelName(int32_t level);

    // Control characters other than line feed and tab (U+0000..U+001F, U+007F,
    // U+0080..U+009F) become "\xNN", so logged text cannot drive the terminal.
    static std::string escapeControls(std::string_view text);
    // escapeControls, cut past MAX_LINE_BYTES bytes as the log cuts a line,
    // whatever the bytes (a character begun before the cut is kept whole).
    static std::string escapeAndCut(std::string_view text);

    // Back to the start state over the current standard output (for tests).
    static void resetForTests();
};

}  // namespace zun::tools
