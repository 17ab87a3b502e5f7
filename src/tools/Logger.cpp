#include "tools/Logger.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
    // The budgets of ERROR entries, of the other levels' and of the closing
    // lines, and the highest level among the other levels' lines left out and not yet told.
    RateLimit budget{Logger::BUDGET_INTERVAL_MS, Logger::BUDGET_LINES, Logger::BUDGET_BYTES};
    RateLimit errorBudget{Logger::BUDGET_INTERVAL_MS, Logger::ERROR_BUDGET_LINES, Logger::ERROR_BUDGET_BYTES};
    RateLimit closing{Logger::BUDGET_INTERVAL_MS, Logger::CLOSING_LINES};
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

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

void appendHex(std::string& out, unsigned char b) {
    static const char digits[] = "0123456789ABCDEF";
    out += "\\x";
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
}

// The text escaped, stopping at the first character that starts once `limit`
// bytes are written; returns where in the text it stopped.
size_t escapeInto(std::string& out, std::string_view text, size_t limit) {
    size_t i = 0;
    for (; i < text.size(); ++i) {
        auto b = static_cast<unsigned char>(text[i]);
        if (out.size() >= limit && !isContinuation(b)) break;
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
    return i;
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

// One message line as the log stream gets it, whole. The lock is held.
std::string lineOf(const State& s, std::string_view text, int32_t level) {
    bool colour = colouredOutput(s);
    std::string line;
    line.reserve(text.size() + 64);
    if (colour) line += colourOf(level);
    line += header(level);
    line += text;
    line += '\n';
    if (colour) line += ANSICodes::NORMAL;
    return line;
}

// A line that tells counted lines, written at their level when it passes the minimum. The lock is held.
void tell(State& s, const std::string& line, int32_t level, PrinterLines& printer) {
    if (level >= s.logLevel.load(std::memory_order_relaxed)) s.out->print(lineOf(s, line, level));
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

RateLimit& budgetOf(State& s, int32_t level) { return level >= Logger::ERROR ? s.errorBudget : s.budget; }

// Tells how many entries a budget left out, at the highest level among them. The lock is held.
void flushLeftOut(State& s, const RateLimit& budget, int64_t leftOut, PrinterLines& printer) {
    if (leftOut == 0) return;
    const bool errors = &budget == &s.errorBudget;
    tell(s,
         std::to_string(leftOut) + (errors ? " ERROR" : "") + (leftOut == 1 ? " log line" : " log lines") +
             " left out: more than " + std::to_string(budget.getBurst()) + " lines or " +
             std::to_string(budget.getBurstBytes() >> 20) + " MB within " +
             std::to_string(budget.getIntervalMs() / 1000) + " s",
         errors ? Logger::ERROR : s.leftOutLevel, printer);
    if (!errors) s.leftOutLevel = -1;
}

// Every count of both budgets not yet told, the current intervals' too. The lock is held.
void flushAllLeftOut(State& s, PrinterLines& printer) {
    flushLeftOut(s, s.budget, s.budget.takeAll(), printer);
    flushLeftOut(s, s.errorBudget, s.errorBudget.takeAll(), printer);
}

// While the budget of traces is spent, failures capture no call stack. The lock is held.
void skipStacks(const State& s) {
    Exception::skipStacks(s.errorBudget.intervalEnd() - s.errorBudget.getIntervalMs(), s.errorBudget.intervalEnd());
}

// Takes an entry of so many lines and bytes from the budget of its level; past
// it the entry is counted. The lock is held.
bool admit(State& s, int64_t now, int32_t level, int64_t lines, int64_t bytes, PrinterLines& printer) {
    RateLimit& budget = budgetOf(s, level);
    if (!budget.admit(now, lines, bytes)) {
        if (&budget == &s.budget) s.leftOutLevel = std::max(s.leftOutLevel, level);
        return false;
    }
    flushLeftOut(s, budget, budget.takeEnded(), printer);
    return true;
}

// The message line of println(message, level), after the level test, with the
// lines and bytes of what follows it (a stack dump) in the same entry. The lock
// is held. Whether the line reached the log stream.
bool logLine(State& s, const std::string& text, int32_t level, bool printed, bool toPrinter, PrinterLines& printer,
             int64_t extraLines = 0, int64_t extraBytes = 0) {
    const int64_t now = Clock::monotonicMillis();
    const bool repeat =
        level == s.lastLevel && text == s.lastText && now >= s.runStart && now - s.runStart < Logger::REPEAT_WINDOW_MS;
    // Past the first lines of a run within the window, a repeat is only counted:
    // a flood of one message costs no budget. The count is told before the next line written.
    if (repeat && s.runLength >= Logger::REPEATS_PRINTED) {
        ++s.runLength;
        ++s.repeats;
        return false;
    }
    // The line is made only when its text fits what is left.
    std::string line;
    int64_t bytes = static_cast<int64_t>(text.size()) + 1 + extraBytes;
    if (printed && budgetOf(s, level).wouldAdmit(now, 1 + extraLines, bytes)) {
        line = lineOf(s, text, level);
        bytes = static_cast<int64_t>(line.size()) + extraBytes;
    }
    if (!admit(s, now, level, 1 + extraLines, bytes, printer)) {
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
    if (printed) s.out->print(line);
    printer.message = toPrinter;
    return printed;
}

// A closing line: the counts pending first, then the line, whatever the budgets
// while the closing lines' own lasts. The lock is held.
bool logClosing(State& s, const std::string& text, int32_t level, bool printed, bool toPrinter, PrinterLines& printer) {
    flushRepeats(s, printer);
    flushAllLeftOut(s, printer);
    if (!s.closing.admit(Clock::monotonicMillis())) return logLine(s, text, level, printed, toPrinter, printer);
    if (printed) s.out->print(lineOf(s, text, level));
    printer.message = toPrinter;
    return printed;
}

// The rest of logMessage, past the level test.
template <bool closing>
[[gnu::noinline]] bool logMessageOnward(State& s, std::string_view message, int32_t level, bool printed,
                                        PrintStream* errorPrinter, bool toPrinter, Logger::Watcher watcher) {
    if (watcher != nullptr) watcher(Logger::escapeControls(message));
    if (!printed && !toPrinter) return false;
    const std::string text = Logger::escapeAndCut(message);
    PrinterLines printer;
    bool written;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if constexpr (closing) {
            written = logClosing(s, text, level, printed, toPrinter, printer);
        } else {
            written = logLine(s, text, level, printed, toPrinter, printer);
        }
    }
    printer.printTo(errorPrinter, text);
    return written;
}

// println(message, level) and its closing form: whether the line reached the
// log stream. A line below the minimum level costs only the comparison.
template <bool closing>
bool logMessage(std::string_view message, int32_t level) {
    State& s = state();
    const bool printed = level >= s.logLevel.load(std::memory_order_relaxed);
    PrintStream* const errorPrinter = s.errorPrinter.load();
    const bool toPrinter = level == Logger::ERROR && errorPrinter != nullptr;
    const Logger::Watcher watcher = s.watcher.load();
    if (!printed && !toPrinter && watcher == nullptr) return false;
    return logMessageOnward<closing>(s, message, level, printed, errorPrinter, toPrinter, watcher);
}

// println(message, exception) and its closing form.
void logException(std::string_view message, const std::exception& exception, bool closing) {
    State& s = state();
    const bool printed = s.logLevel.load(std::memory_order_relaxed) <= Logger::ERROR;
    PrintStream* const errorPrinter = s.errorPrinter.load();
    if (!printed && errorPrinter == nullptr) return;
    const int64_t now = Clock::monotonicMillis();
    PrinterLines told;
    bool room;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        flushRepeats(s, told);
        if (closing) flushAllLeftOut(s, told);
        // Naming the frames is costly: only done when the trace may be written.
        room = (closing && s.closing.wouldAdmit(now)) || s.errorBudget.wouldAdmit(now);
        if (!room) {
            s.errorBudget.admit(now);
            skipStacks(s);
        }
    }
    told.printTo(errorPrinter, "");
    if (!room) return;
    const std::string trace = Exception::stackTraceOf(exception, &Logger::escapeAndCut);
    PrinterLines toldToo;
    bool admitted;
    DesktopFrame* frame = nullptr;
    DesktopDialog* dialog = nullptr;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        const bool colour = colouredOutput(s);
        std::string text;
        if (colour) text += ANSICodes::RED_ON_BLACK;
        text += header(Logger::ERROR);
        // Without a message of its own the header's line carries the trace's first line.
        if (!message.empty()) {
            text += Logger::escapeAndCut(message);
            text += '\n';
        }
        text += trace;
        if (colour) text += ANSICodes::NORMAL;
        const auto lines = static_cast<int64_t>(std::count(text.begin(), text.end(), '\n'));
        const auto bytes = static_cast<int64_t>(printed ? text.size() : trace.size());
        admitted = (closing && s.closing.admit(now)) || admit(s, now, Logger::ERROR, lines, bytes, toldToo);
        if (!admitted) {
            skipStacks(s);
        } else if (printed) {
            s.out->print(text);
            frame = s.fOwner;
            dialog = s.dOwner;
        }
    }
    toldToo.printTo(errorPrinter, "");
    if (!admitted) return;
    if (frame) {
        DesktopDialogs::showExceptionBox(*frame, exception);
    } else if (dialog) {
        DesktopDialogs::showExceptionBox(*dialog, exception);
    }
    if (errorPrinter) errorPrinter->print(trace);
}

// The calling thread's name, made once per thread.
std::string nameOfThisThread() {
    if (gettid() == getpid()) return "main";
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    // A thread without a name of its own has the process's (its first 15 bytes).
    const std::string inherited = std::string(program_invocation_short_name).substr(0, sizeof name - 1);
    if (name[0] != '\0' && inherited != name) return name;
    return "thread-" + std::to_string(gettid());
}

}  // namespace

std::string Logger::escapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    escapeInto(out, text, std::string::npos);
    return out;
}

std::string Logger::escapeAndCut(std::string_view text) {
    std::string out;
    out.reserve(std::min(text.size(), MAX_LINE_BYTES + 4));
    const size_t stop = escapeInto(out, text, MAX_LINE_BYTES);
    if (stop < text.size()) {
        const auto left = std::count_if(text.begin() + static_cast<std::ptrdiff_t>(stop), text.end(),
                                        [](char c) { return !isContinuation(static_cast<unsigned char>(c)); });
        out += " ... (" + std::to_string(left) + (left == 1 ? " character left out)" : " characters left out)");
    }
    return out;
}

void Logger::println(std::string_view message, int32_t level) { logMessage<false>(message, level); }

void Logger::println(const std::exception& exception) { logException("", exception, false); }

void Logger::println(std::string_view message, const std::exception& exception) {
    logException(message, exception, false);
}

void Logger::printlnClosing(std::string_view message, int32_t level) { logMessage<true>(message, level); }

void Logger::printlnClosing(std::string_view message, const std::exception& exception) {
    logException(message, exception, true);
}

void Logger::printlnEndReason(std::string_view message, int32_t level) { logMessage<true>(message, level); }

void Logger::println() {
    State& s = state();
    PrinterLines printer;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        flushRepeats(s, printer);
        if (admit(s, Clock::monotonicMillis(), INFO, 1, 1, printer)) s.out->println();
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
        const std::string text = std::to_string(value);
        if (admit(s, Clock::monotonicMillis(), level, 1, static_cast<int64_t>(text.size()) + 1, printer))
            s.out->println(text);
    }
    printer.printTo(s.errorPrinter.load(), "");
}

void Logger::flush() {
    State& s = state();
    PrinterLines printer;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        flushRepeats(s, printer);
        flushAllLeftOut(s, printer);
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
    // The stack follows its line: below the minimum level, counted as a repeat or
    // past the budget, neither is written, and the stack is not even named.
    static const std::string line = "DUMPED STACK";
    State& s = state();
    if (const Watcher watcher = s.watcher.load()) watcher(line);
    if (INFO < s.logLevel.load(std::memory_order_relaxed)) return;
    PrinterLines printer;
    bool room;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        const int64_t now = Clock::monotonicMillis();
        const bool counted = INFO == s.lastLevel && line == s.lastText && now >= s.runStart &&
                             now - s.runStart < REPEAT_WINDOW_MS && s.runLength >= REPEATS_PRINTED;
        room = !counted && s.budget.wouldAdmit(now, 2, static_cast<int64_t>(line.size()));
        if (!room) logLine(s, line, INFO, true, false, printer, 1, 0);
    }
    printer.printTo(s.errorPrinter.load(), "");
    if (!room) return;
    std::string text = "Stack trace\n";
    for (const std::string& frame : Exception::captureStack()) text += "   at " + escapeAndCut(frame) + "\n";
    bool written;
    PrinterLines toldToo;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        written = logLine(s, line, INFO, true, false, toldToo, std::count(text.begin(), text.end(), '\n'),
                          static_cast<int64_t>(text.size()));
    }
    toldToo.printTo(s.errorPrinter.load(), "");
    if (written) PrintStream::standardError().print(text);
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

std::string Logger::getThread() {
    thread_local const std::string name = nameOfThisThread();
    return name;
}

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
    s.budget = RateLimit(BUDGET_INTERVAL_MS, BUDGET_LINES, BUDGET_BYTES);
    s.errorBudget = RateLimit(BUDGET_INTERVAL_MS, ERROR_BUDGET_LINES, ERROR_BUDGET_BYTES);
    s.closing = RateLimit(BUDGET_INTERVAL_MS, CLOSING_LINES);
    s.leftOutLevel = -1;
    Exception::skipStacks(0, 0);
}

}  // namespace zun::tools
