#include "tools/Logger.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>

#include "tools/ANSICodes.h"
#include "tools/Clock.h"
#include "tools/DesktopDialogs.h"
#include "tools/Exception.h"
#include "tools/Fatal.h"
#include "tools/RateLimit.h"
#include "tools/Terminal.h"

namespace zun::tools {

namespace {

struct State {
    // Read before the lock: a line below the minimum level costs only the comparison.
    std::atomic<int32_t> logLevel{Logger::DEBUG};
    std::atomic<PrintStream*> errorPrinter{nullptr};
    std::atomic<Logger::Watcher> watcher{nullptr};
    // Guards the rest; never held while the error printer, the watcher or a
    // dialog runs, since each of them may log.
    std::mutex lock;
    PrintStream* out = &PrintStream::standardOutput();
    DesktopFrame* fOwner = nullptr;
    DesktopDialog* dOwner = nullptr;
    std::unique_ptr<PrintStream> logFile;
    // The run of one message line: its text and level, when it began, its lines
    // so far, and those of them only counted, not yet told.
    std::string lastText;
    int32_t lastLevel = -1;
    int64_t runStart = 0;
    int64_t runLength = 0;
    int64_t repeats = 0;
    // The budget of lines, and the highest level among the lines it left out and not yet told.
    RateLimit budget{Logger::BUDGET_INTERVAL_MS, Logger::BUDGET_LINES};
    int32_t leftOutLevel = -1;
};

State& state() {
    static State s;
    return s;
}

// ERROR texts for the error printer, handed to it once the lock is released.
struct PrinterLines {
    std::string told;      // the counts of ERROR lines not written, one a line
    bool message = false;  // the message of the call itself

    void add(const std::string& line) {
        if (!told.empty()) told += '\n';
        told += line;
    }
    void printTo(PrintStream* printer, std::string_view text) const {
        if (printer == nullptr) return;
        if (!told.empty()) printer->println(told);
        if (message) printer->println(text);
    }
};

// Colour sequences go only to the standard output, and only while it is a
// terminal: a log redirected to a file or a pipe stays plain text.
bool colouredOutput(const State& s) { return s.out == &PrintStream::standardOutput() && Terminal::isStandardOutput(); }

const char* colourOf(int32_t level) {
    switch (level) {
        case Logger::DEBUG:
            return ANSICodes::GREEN_ON_BLACK;
        case Logger::WARNING:
            return ANSICodes::YELLOW_ON_BLACK;
        case Logger::ERROR:
            return ANSICodes::RED_ON_BLACK;
        default:
            return "";
    }
}

// Line feed and tab pass, so multi-line texts keep their layout; every other C0 control and DEL is escaped.
bool isControl(unsigned char b) { return (b < 0x20 && b != '\t' && b != '\n') || b == 0x7F; }

void appendHex(std::string& out, unsigned char b) {
    static const char digits[] = "0123456789ABCDEF";
    out += "\\x";
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
}

std::string header(int32_t level) {
    std::string text = "[";
    text += Logger::getThread();
    text += " / ";
    text += Logger::getDate();
    text += "] ";
    text += Logger::getLevelName(level);
    text += ": ";
    return text;
}

// One message line to the log stream, whole in one write. The lock is held.
void writeLine(State& s, std::string_view text, int32_t level) {
    bool colour = colouredOutput(s);
    std::string line;
    line.reserve(text.size() + 64);
    if (colour) line += colourOf(level);
    line += header(level);
    line += text;
    line += '\n';
    if (colour) line += ANSICodes::NORMAL;
    s.out->print(line);
}

// A line that tells counted lines, written at their level when it passes the minimum. The lock is held.
void tell(State& s, const std::string& line, int32_t level, PrinterLines& printer) {
    if (level >= s.logLevel.load(std::memory_order_relaxed)) writeLine(s, line, level);
    if (level == Logger::ERROR) printer.add(line);
}

// Tells the count of the repeats of the last line not yet told and ends its run. The lock is held.
void flushRepeats(State& s, PrinterLines& printer) {
    if (s.repeats > 0) {
        tell(s, s.lastText + " (" + std::to_string(s.repeats) + (s.repeats == 1 ? " more time)" : " more times)"),
             s.lastLevel, printer);
        s.repeats = 0;
    }
    s.lastLevel = -1;
}

// Tells how many lines the budget left out, at the highest level among them. The lock is held.
void flushLeftOut(State& s, int64_t leftOut, PrinterLines& printer) {
    if (leftOut == 0) return;
    tell(s,
         std::to_string(leftOut) + (leftOut == 1 ? " log line" : " log lines") + " left out: more than " +
             std::to_string(Logger::BUDGET_LINES) + " within " + std::to_string(Logger::BUDGET_INTERVAL_MS / 1000) +
             " s",
         s.leftOutLevel, printer);
    s.leftOutLevel = -1;
}

// Takes one line of the budget; past it the line is counted, and whatever run it
// would have ended ends. The lock is held.
bool admit(State& s, int64_t now, int32_t level, PrinterLines& printer) {
    if (!s.budget.admit(now)) {
        s.leftOutLevel = std::max(s.leftOutLevel, level);
        return false;
    }
    flushLeftOut(s, s.budget.takeEnded(), printer);
    return true;
}

// The message line of println(message, level), after the level test. The lock
// is held. Whether the line reached the log stream.
bool logLine(State& s, const std::string& text, int32_t level, bool printed, bool toPrinter, PrinterLines& printer) {
    const int64_t now = Clock::currentTimeMillis();
    const bool repeat =
        level == s.lastLevel && text == s.lastText && now >= s.runStart && now - s.runStart < Logger::REPEAT_WINDOW_MS;
    // Past the first lines of a run within the window, a repeat is only counted:
    // a flood of one message costs no budget. The count is told before the next line written.
    if (repeat && s.runLength >= Logger::REPEATS_PRINTED) {
        ++s.runLength;
        ++s.repeats;
        return false;
    }
    if (!admit(s, now, level, printer)) {
        if (repeat) {
            ++s.runLength;
        } else {
            flushRepeats(s, printer);
        }
        return false;
    }
    if (repeat) {
        ++s.runLength;
    } else {
        flushRepeats(s, printer);
        s.lastText = text;
        s.lastLevel = level;
        s.runStart = now;
        s.runLength = 1;
    }
    if (printed) writeLine(s, text, level);
    printer.message = toPrinter;
    return printed;
}

// println(message, level) for dumpStack too: whether the line reached the log stream.
bool logMessage(std::string_view message, int32_t level) {
    State& s = state();
    const bool printed = level >= s.logLevel.load(std::memory_order_relaxed);
    PrintStream* const errorPrinter = s.errorPrinter.load();
    const bool toPrinter = level == Logger::ERROR && errorPrinter != nullptr;
    const Logger::Watcher watcher = s.watcher.load();
    if (!printed && !toPrinter && watcher == nullptr) return false;
    std::string text = Logger::escapeControls(message);
    if (watcher != nullptr) watcher(text);
    if (!printed && !toPrinter) return false;
    PrinterLines printer;
    bool written;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        written = logLine(s, text, level, printed, toPrinter, printer);
    }
    printer.printTo(errorPrinter, text);
    return written;
}

}  // namespace

std::string Logger::escapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        auto b = static_cast<unsigned char>(text[i]);
        if (isControl(b)) {
            appendHex(out, b);
        } else if (b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // A C1 control character, U+0080..U+009F.
            appendHex(out, static_cast<unsigned char>(text[++i]));
        } else {
            out.push_back(static_cast<char>(b));
        }
    }
    return out;
}

void Logger::println(std::string_view message, int32_t level) { logMessage(message, level); }

void Logger::println(const std::exception& exception) { println("", exception); }

void Logger::println(std::string_view message, const std::exception& exception) {
    State& s = state();
    const bool printed = s.logLevel.load(std::memory_order_relaxed) <= ERROR;
    PrintStream* const errorPrinter = s.errorPrinter.load();
    // Naming the frames is costly: only done when someone reads the trace.
    if (!printed && errorPrinter == nullptr) return;
    PrinterLines printer;
    bool admitted;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        flushRepeats(s, printer);
        admitted = admit(s, Clock::currentTimeMillis(), ERROR, printer);
    }
    printer.printTo(errorPrinter, "");
    if (!admitted) return;
    const std::string trace = Exception::stackTraceOf(exception, &Logger::escapeControls);
    DesktopFrame* frame = nullptr;
    DesktopDialog* dialog = nullptr;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        // The header's line was the admitted one; the trace's lines count too.
        s.budget.charge(std::count(trace.begin(), trace.end(), '\n'));
        if (printed) {
            bool colour = colouredOutput(s);
            std::string text;
            if (colour) text += ANSICodes::RED_ON_BLACK;
            text += header(ERROR);
            text += escapeControls(message);
            text += '\n';
            text += trace;
            if (colour) text += ANSICodes::NORMAL;
            s.out->print(text);
            frame = s.fOwner;
            dialog = s.dOwner;
        }
    }
    if (frame) {
        DesktopDialogs::showExceptionBox(*frame, exception);
    } else if (dialog) {
        DesktopDialogs::showExceptionBox(*dialog, exception);
    }
    if (errorPrinter) errorPrinter->print(trace);
}

void Logger::println() {
    State& s = state();
    PrinterLines printer;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        flushRepeats(s, printer);
        if (admit(s, Clock::currentTimeMillis(), INFO, printer)) s.out->println();
    }
    printer.printTo(s.errorPrinter.load(), "");
}

void Logger::println(int32_t value, int32_t level) {
    State& s = state();
    if (level < s.logLevel.load(std::memory_order_relaxed)) return;
    PrinterLines printer;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        flushRepeats(s, printer);
        if (admit(s, Clock::currentTimeMillis(), level, printer)) s.out->println(std::to_string(value));
    }
    printer.printTo(s.errorPrinter.load(), "");
}

void Logger::flush() {
    State& s = state();
    PrinterLines printer;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        flushRepeats(s, printer);
        flushLeftOut(s, s.budget.takeAll(), printer);
        s.out->flush();
    }
    printer.printTo(s.errorPrinter.load(), "");
}

void Logger::setWatcher(Watcher watcher) { state().watcher = watcher; }

void Logger::setLogLevel(int32_t level) { state().logLevel = level; }

int32_t Logger::getLogLevel() { return state().logLevel; }

void Logger::setErrorPrinter(PrintStream* printer) { state().errorPrinter = printer; }

PrintStream& Logger::getOutput() {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return *s.out;
}

void Logger::setOwner(DesktopFrame* frame) {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.fOwner = frame;
}

void Logger::setOwner(DesktopDialog* dialog) {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.dOwner = dialog;
}

void Logger::setLogFile(const std::string& path) {
    State& s = state();
    try {
        std::filesystem::path file(path);
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
        std::FILE* f = std::fopen(path.c_str(), "ab");
        if (f == nullptr) throw IOException(path + " (cannot be opened for appending)");
        auto stream = std::make_unique<FilePrintStream>(f, true, true);
        std::lock_guard<std::mutex> guard(s.lock);
        s.out = stream.get();
        s.logFile = std::move(stream);
    } catch (const std::exception& e) {
        println("Logger.setLogFile() failed", ERROR);
        PrintStream::standardError().print(Exception::stackTraceOf(e));
        Fatal::exit(-1);
    }
}

void Logger::dumpStack() {
    // The trace follows its line: below the minimum level, counted as a repeat or past the budget, neither is written.
    if (!logMessage("DUMPED STACK", INFO)) return;
    std::string text = "Stack trace\n";
    int64_t lines = 1;  // the lines of the trace, counted by the budget
    for (const std::string& frame : Exception::captureStack()) {
        text += "   at " + frame + "\n";
        ++lines;
    }
    {
        State& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        s.budget.charge(lines);
    }
    PrintStream::standardError().print(text);
}

std::string Logger::getDate() {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int64_t millis = Clock::currentTimeMillis();
    std::time_t seconds = static_cast<std::time_t>(millis >= 0 ? millis / 1000 : (millis - 999) / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    int year = (local.tm_year + 1900) % 10000;
    if (year < 0) year += 10000;
    char text[80];
    std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %s %04d", days[(local.tm_wday % 7 + 7) % 7],
                  months[(local.tm_mon % 12 + 12) % 12], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  local.tm_zone ? local.tm_zone : "", year);
    return text;
}

std::string Logger::getThread() { return "main"; }

const char* Logger::getLevelName(int32_t level) {
    static const char* const names[] = {"DEBUG", "INFO", "WARNING", "ERROR"};
    if (level < DEBUG) return names[DEBUG];
    if (level > ERROR) return "OFF";
    return names[level];
}

void Logger::resetForTests() {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.logLevel = DEBUG;
    s.out = &PrintStream::standardOutput();
    s.errorPrinter = nullptr;
    s.fOwner = nullptr;
    s.dOwner = nullptr;
    s.logFile.reset();
    s.watcher = nullptr;
    s.lastText.clear();
    s.lastLevel = -1;
    s.runStart = 0;
    s.runLength = 0;
    s.repeats = 0;
    s.budget = RateLimit(BUDGET_INTERVAL_MS, BUDGET_LINES);
    s.leftOutLevel = -1;
}

}  // namespace zun::tools
