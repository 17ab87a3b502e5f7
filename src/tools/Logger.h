#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "tools/DesktopWindow.h"
#include "tools/PrintStream.h"

namespace zun::tools {

// The one log of the program: class-wide state and operations only; any
// thread may log, and each line or trace is written whole.
// A line reads "[thread / date] LEVEL: message"; while the log goes to the
// standard output, DEBUG, WARNING and ERROR lines are coloured. The error
// printer receives the text of every ERROR message and every logged stack
// trace that the log does not count instead (below), whatever the minimum level.
// Two bounds keep a flood from filling the disk; each line they count instead
// of writing is told in a line of its own before the next line written, or by
// flush(), which every end of the program calls:
// - A message line that repeats the one before, at the same level, more than
//   REPEATS_PRINTED times within REPEAT_WINDOW_MS of the first is counted; the
//   count reads "<message> (<n> more times)".
// - A budget of BUDGET_LINES lines per BUDGET_INTERVAL_MS, the interval
//   beginning with its first line: past it, lines, traces and their error
//   printer texts are counted; the count reads "<n> log lines left out: ...",
//   at the highest level among them. A logged trace or a stack dump is one
//   entry whose lines are all taken from the budget.
class Logger {
public:
    static constexpr int32_t DEBUG = 0;
    static constexpr int32_t INFO = 1;
    static constexpr int32_t WARNING = 2;
    static constexpr int32_t ERROR = 3;
    static constexpr int32_t OFF = 0x7FFFFFFF;
    static constexpr int64_t REPEAT_WINDOW_MS = 1000;
    static constexpr int64_t REPEATS_PRINTED = 10;
    static constexpr int64_t BUDGET_INTERVAL_MS = 30000;
    static constexpr int64_t BUDGET_LINES = 10000;

    Logger() = delete;

    static void println(std::string_view message, int32_t level);
    static void println(std::string_view message) { println(message, INFO); }
    // Logs a caught exception with its stack trace; the caller goes on.
    static void println(const std::exception& exception);
    // The same, the message (what failed) on the header's line before the trace.
    static void println(std::string_view message, const std::exception& exception);
    // A bare line end, no header and no level test.
    static void println();
    // The decimal value alone on a line, no header, when level >= the minimum level.
    static void println(int32_t value, int32_t level);
    static void println(int32_t value) { println(value, INFO); }

    // Receives every message given to println(message, level), escaped as the
    // log prints it, whatever the minimum level (the input player waits on it);
    // nullptr removes it. It may be called on any thread that logs.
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

    // Logs "DUMPED STACK" at INFO, then, when that line was written, writes the
    // current call stack to the process error stream.
    static void dumpStack();
    // The current local time as "Sun Dec 13 18:17:08 UTC 2026".
    static std::string getDate();
    static std::string getThread();
    // The header name of a level; levels above ERROR read "OFF".
    static const char* getLevelName(int32_t level);

    // Control characters other than line feed and tab (U+0000..U+001F, U+007F,
    // U+0080..U+009F) become "\xNN", so logged text cannot drive the terminal.
    static std::string escapeControls(std::string_view text);

    // Back to the start state over the current standard output (for tests).
    static void resetForTests();
};

}  // namespace zun::tools
