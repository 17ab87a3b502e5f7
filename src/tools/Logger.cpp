#include "tools/Logger.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

#include "tools/ANSICodes.h"
#include "tools/Clock.h"
#include "tools/DesktopDialogs.h"
#include "tools/Exception.h"
#include "tools/Fatal.h"
#include "tools/Terminal.h"
#include "tools/Utf8.h"

namespace zun::tools {

namespace {

using Kind = LogAdmission::Kind;

struct State {
    // Read before the lock: a line below the minimum level costs only the comparison.
    std::atomic<int32_t> logLevel{Logger::DEBUG};
    std::atomic<PrintStream*> errorPrinter{nullptr};
    std::atomic<Logger::Watcher> watcher{nullptr};
    std::atomic<bool> waitLimited{false};
    // Guards the rest; never held while the error printer, the watcher or a
    // dialog runs, since each of them may log.
    std::timed_mutex lock;
    // The thread that holds the lock, for a log that stopped waiting.
    std::atomic<std::thread::id> holder{};
    PrintStream* out = &PrintStream::standardOutput();
    DesktopFrame* fOwner = nullptr;
    DesktopDialog* dOwner = nullptr;
    std::unique_ptr<PrintStream> logFile;
    LogAdmission admission;
    // The lines the log stream failed to take and the highest level among
    // them, told once it takes a line again.
    int64_t lost = 0;
    int32_t lostLevel = -1;
};

State& state() {
    static State s;
    return s;
}

// The log's lock. Once the log stopped waiting, a lock held by this thread or
// not had within LOCK_TRY_MS throws instead.
class Locked {
public:
    explicit Locked(State& s) : s(s) {
        if (s.waitLimited.load(std::memory_order_relaxed)) {
            if (s.holder.load() == std::this_thread::get_id() ||
                !s.lock.try_lock_for(std::chrono::milliseconds(Logger::LOCK_TRY_MS)))
                throw IllegalStateException("the log's lock cannot be had");
        } else {
            s.lock.lock();
        }
        s.holder.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }
    ~Locked() {
        s.holder.store(std::thread::id(), std::memory_order_relaxed);
        s.lock.unlock();
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    State& s;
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

// The text escaped, stopping once `limit` bytes are written at the next
// character's start; a character begun before the limit is kept whole, and
// continuation bytes that continue none stop there too. Returns where in the
// text it stopped; `feeds` counts the line feeds written.
size_t escapeInto(std::string& out, std::string_view text, size_t limit, int64_t& feeds) {
    const size_t n = text.size();
    size_t i = 0;
    int owed = 0;  // continuation bytes the last lead byte still expects
    while (i < n) {
        // A run of printable ASCII, the usual text, is appended whole.
        const size_t room = out.size() < limit ? limit - out.size() : 0;
        size_t plain = i;
        while (plain < n && plain - i < room && static_cast<unsigned char>(text[plain]) - 0x20u < 0x5Fu) ++plain;
        if (plain > i) {
            out.append(text.data() + i, plain - i);
            owed = 0;
            i = plain;
            if (i == n) break;
        }
        const auto b = static_cast<unsigned char>(text[i]);
        const bool continues = isContinuation(b) && owed > 0;
        if (out.size() >= limit && !continues) break;
        owed = continues ? owed - 1 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        if (isControl(b)) {
            appendHex(out, b);
        } else if (b == 0xC2 && i + 1 < n && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // A C1 control character, U+0080..U+009F.
            appendHex(out, static_cast<unsigned char>(text[++i]));
            owed = 0;
        } else {
            feeds += b == '\n';
            out.push_back(static_cast<char>(b));
        }
        ++i;
    }
    return i;
}

// The calling thread's name, made once per thread.
std::string nameOfThisThread();

// Logger::escapeAndCut, counting the line feeds of the text written.
std::string escapeCounting(std::string_view text, int64_t& feeds) {
    std::string out;
    out.reserve(std::min(text.size(), Logger::MAX_LINE_BYTES + 4));
    const size_t stop = escapeInto(out, text, Logger::MAX_LINE_BYTES, feeds);
    if (stop < text.size()) {
        const size_t left = Utf8::length(text.substr(stop));
        out += " ... (" + std::to_string(left) + (left == 1 ? " character left out)" : " characters left out)");
    }
    return out;
}

const std::string& threadName() {
    thread_local const std::string name = nameOfThisThread();
    return name;
}

// The length of the last date text: a line's bytes are known before its date is made.
std::atomic<size_t> dateLength{28};

std::string header(int32_t level) {
    std::string text = "[";
    text += threadName();
    text += " / ";
    text += Logger::getDate();
    text += "] ";
    text += Logger::getLevelName(level);
    text += ": ";
    return text;
}

// The bytes of a line of the text as the log stream gets it.
int64_t lineBytes(size_t text, int32_t level, bool colour) {
    size_t bytes = 1 + threadName().size() + 3 + dateLength.load(std::memory_order_relaxed) + 2 +
                   std::strlen(Logger::getLevelName(level)) + 2 + text + 1;
    if (colour) bytes += std::strlen(colourOf(level)) + std::strlen(ANSICodes::NORMAL);
    return static_cast<int64_t>(bytes);
}

// One message line as the log stream gets it, whole.
std::string lineOf(bool colour, std::string_view text, int32_t level) {
    std::string line;
    line.reserve(text.size() + 64);
    if (colour) line += colourOf(level);
    line += header(level);
    line += text;
    line += '\n';
    if (colour) line += ANSICodes::NORMAL;
    return line;
}

// Tells the lines the log stream failed to take, on a line of their own, at
// least a WARNING. Whether the stream took it. The lock is held.
bool tellLost(State& s, bool colour) {
    const std::string n = std::to_string(s.lost);
    const std::string text = n + (s.lost == 1 ? " log line lost: the log stream failed to take it"
                                              : " log lines lost: the log stream failed to take them");
    if (!s.out->tryPrint(lineOf(colour, text, std::max(s.lostLevel, Logger::WARNING)))) return false;
    s.lost = 0;
    s.lostLevel = -1;
    return true;
}

// Writes an entry of `lines` lines at the level to the log stream, after the
// count of the lines it failed to take before; what it fails to take now is
// counted. Whether the entry went out. The lock is held.
bool emit(State& s, bool colour, std::string_view text, int32_t level, int64_t lines) {
    if ((s.lost == 0 || tellLost(s, colour)) && s.out->tryPrint(text)) return true;
    s.lost += lines;
    s.lostLevel = std::max(s.lostLevel, level);
    return false;
}

std::string countText(const LogAdmission::Verdict& verdict, const LogAdmission::Count& count) {
    using Count = LogAdmission::Count;
    const std::string n = std::to_string(count.n);
    if (count.what == Count::REPEATS) return verdict.repeated + " (" + n + (count.n == 1 ? " more time)" : " more times)");
    const bool errors = count.what == Count::ERRORS_LEFT_OUT;
    return n + (errors ? " ERROR" : "") + (count.n == 1 ? " log line" : " log lines") + " left out: more than " +
           std::to_string(errors ? Logger::ERROR_BUDGET_LINES : Logger::BUDGET_LINES) + " lines or " +
           std::to_string((errors ? Logger::ERROR_BUDGET_BYTES : Logger::BUDGET_BYTES) >> 20) + " MB within " +
           std::to_string(Logger::BUDGET_INTERVAL_MS / 1000) + " s";
}

// ERROR texts for the error printer, handed to it once the lock is released.
struct PrinterLines {
    std::string counts;  // the ERROR count lines, one a line
    bool any = false;

    void printTo(PrintStream* printer) const {
        if (printer != nullptr && any) printer->println(counts);
    }
};

// Writes the counts a verdict tells, each at its level when that passes the
// minimum; ERROR counts go to the printer too. The lock is held.
void tell(State& s, const LogAdmission::Verdict& verdict, PrinterLines& printer) {
    for (uint8_t i = 0; i < verdict.counts; ++i) {
        const LogAdmission::Count& count = verdict.told[i];
        const std::string text = countText(verdict, count);
        if (count.level >= s.logLevel.load(std::memory_order_relaxed)) {
            const bool colour = colouredOutput(s);
            emit(s, colour, lineOf(colour, text, count.level), count.level, 1);
        }
        if (count.level == Logger::ERROR) {
            if (printer.any) printer.counts += '\n';
            printer.counts += text;
            printer.any = true;
        }
    }
}

// Asks the rules about an entry and tells the counts they give. The lock is held.
LogAdmission::Verdict ask(State& s, const LogAdmission::Entry& entry, PrinterLines& printer) {
    LogAdmission::Verdict verdict = s.admission.admit(Clock::monotonicMillis(), entry);
    tell(s, verdict, printer);
    return verdict;
}

// While the budget of traces is spent (a trace was refused by it), failures
// capture no call stack: their traces would be left out anyway. The lock is held.
void skipStacks(const State& s) {
    Exception::skipStacks(s.admission.errorIntervalStart(), s.admission.errorIntervalEnd());
}

// The rest of logMessage, past the level test.
[[gnu::noinline]] void logMessageOnward(State& s, std::string_view message, int32_t level, Kind kind, bool printed,
                                        PrintStream* printer, Logger::Watcher watcher) {
    int64_t feeds = 0;
    const std::string text = escapeCounting(message, feeds);
    if (watcher != nullptr) watcher(text);
    if (!printed && printer == nullptr) return;
    PrinterLines told;
    bool written;
    {
        Locked guard(s);
        const bool colour = colouredOutput(s);
        const int64_t bytes = printed ? lineBytes(text.size(), level, colour) : static_cast<int64_t>(text.size()) + 1;
        const int64_t lines = 1 + feeds;
        written = ask(s, {level, lines, bytes, kind, text}, told).write;
        if (written && printed) emit(s, colour, lineOf(colour, text, level), level, lines);
    }
    told.printTo(printer);
    if (written && printer != nullptr) printer->println(text);
}

// A message line of any kind. A line below the minimum level costs only the comparison.
void logMessage(std::string_view message, int32_t level, Kind kind) {
    State& s = state();
    const bool printed = level >= s.logLevel.load(std::memory_order_relaxed);
    PrintStream* const printer = level == Logger::ERROR ? s.errorPrinter.load() : nullptr;
    const Logger::Watcher watcher = s.watcher.load();
    if (!printed && printer == nullptr && watcher == nullptr) return;
    logMessageOnward(s, message, level, kind, printed, printer, watcher);
}

// An entry whose text is costly to make (a trace names its frames, a dump
// captures the stack): made only when the rules would write it; otherwise the
// entry is asked for as `small` alone, to be counted. Whether it was asked for whole.
template <class Make>
bool askIfWorthMaking(State& s, const LogAdmission::Entry& small, PrinterLines& told, PrintStream* printer, Make make) {
    bool worth = false;
    {
        Locked guard(s);
        if (s.admission.wouldWrite(Clock::monotonicMillis(), small)) {
            worth = true;
        } else if (ask(s, small, told).spent && small.level >= Logger::ERROR) {
            skipStacks(s);
        }
    }
    if (!worth) {
        told.printTo(printer);
        return false;
    }
    make();
    return true;
}

// println(message, exception) and its closing form.
void logTrace(std::string_view message, const std::exception& exception, Kind kind) {
    State& s = state();
    const bool printed = s.logLevel.load(std::memory_order_relaxed) <= Logger::ERROR;
    PrintStream* const printer = s.errorPrinter.load();
    if (!printed && printer == nullptr) return;
    PrinterLines told;
    std::string trace;
    if (!askIfWorthMaking(s, {Logger::ERROR, 1, 0, kind, {}}, told, printer, [&] {
            trace = Exception::stackTraceOf(exception, &Logger::escapeAndCut, Logger::MAX_TRACE_LINES);
        }))
        return;
    // Without a message of its own the header's line carries the trace's first line.
    std::string body;
    if (!message.empty()) {
        body = Logger::escapeAndCut(message);
        body += '\n';
    }
    body += trace;
    const std::string head = header(Logger::ERROR);
    bool written;
    DesktopFrame* frame = nullptr;
    DesktopDialog* dialog = nullptr;
    {
        Locked guard(s);
        const bool colour = colouredOutput(s);
        const auto lines = static_cast<int64_t>(std::count(body.begin(), body.end(), '\n'));
        int64_t bytes = static_cast<int64_t>(trace.size());
        if (printed)
            bytes = static_cast<int64_t>(head.size() + body.size()) +
                    (colour ? static_cast<int64_t>(std::strlen(ANSICodes::RED_ON_BLACK) + std::strlen(ANSICodes::NORMAL)) : 0);
        const LogAdmission::Verdict verdict = ask(s, {Logger::ERROR, lines, bytes, kind, {}}, told);
        written = verdict.write;
        if (verdict.spent) skipStacks(s);
        if (written && printed) {
            std::string text;
            text.reserve(static_cast<size_t>(bytes));
            if (colour) text += ANSICodes::RED_ON_BLACK;
            text += head;
            text += body;
            if (colour) text += ANSICodes::NORMAL;
            emit(s, colour, text, Logger::ERROR, lines);
            frame = s.fOwner;
            dialog = s.dOwner;
        }
    }
    told.printTo(printer);
    if (!written) return;
    if (frame) {
        DesktopDialogs::showExceptionBox(*frame, exception);
    } else if (dialog) {
        DesktopDialogs::showExceptionBox(*dialog, exception);
    }
    if (printer) printer->print(trace);
}

// A line of no header (a bare line end, a value): an entry that never repeats.
void logPlain(int32_t level, const std::string& text) {
    State& s = state();
    PrinterLines told;
    {
        Locked guard(s);
        if (ask(s, {level, 1, static_cast<int64_t>(text.size()) + 1, Kind::ORDINARY, {}}, told).write)
            emit(s, colouredOutput(s), text + '\n', level, 1);
    }
    told.printTo(s.errorPrinter.load());
}

// The process's own command name, which a thread carries until it is named.
std::string processName() {
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// The calling thread's name, made once per thread.
std::string nameOfThisThread() {
    if (gettid() == getpid()) return "main";
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    static const std::string inherited = processName();
    if (name[0] != '\0' && inherited != name) return name;
    return "thread-" + std::to_string(gettid());
}

}  // namespace

std::string Logger::escapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    int64_t feeds = 0;
    escapeInto(out, text, std::string::npos, feeds);
    return out;
}

std::string Logger::escapeAndCut(std::string_view text) {
    int64_t feeds = 0;
    return escapeCounting(text, feeds);
}

void Logger::println(std::string_view message, int32_t level) { logMessage(message, level, Kind::ORDINARY); }

void Logger::println(const std::exception& exception) { logTrace("", exception, Kind::ORDINARY); }

void Logger::println(std::string_view message, const std::exception& exception) {
    logTrace(message, exception, Kind::ORDINARY);
}

void Logger::printlnClosing(std::string_view message, int32_t level) { logMessage(message, level, Kind::CLOSING); }

void Logger::printlnClosing(std::string_view message, const std::exception& exception) {
    logTrace(message, exception, Kind::CLOSING);
}

void Logger::printlnEndReason(std::string_view message, int32_t level) { logMessage(message, level, Kind::REASON); }

void Logger::printlnFatal(std::string_view message) { logMessage(message, ERROR, Kind::FATAL); }

void Logger::printlnFatal(std::string_view message, const std::exception& exception) {
    logTrace(message, exception, Kind::FATAL);
}

void Logger::println() { logPlain(INFO, ""); }

void Logger::println(int32_t value, int32_t level) {
    if (level < state().logLevel.load(std::memory_order_relaxed)) return;
    logPlain(level, std::to_string(value));
}

void Logger::flush() {
    State& s = state();
    PrinterLines told;
    {
        Locked guard(s);
        tell(s, s.admission.tellAll(Clock::monotonicMillis()), told);
        if (s.lost > 0) tellLost(s, colouredOutput(s));
        s.out->flush();
    }
    told.printTo(s.errorPrinter.load());
}

void Logger::stopWaiting() { state().waitLimited = true; }

void Logger::setWatcher(Watcher watcher) { state().watcher = watcher; }

void Logger::setLogLevel(int32_t level) { state().logLevel = level; }

int32_t Logger::getLogLevel() { return state().logLevel; }

void Logger::setErrorPrinter(PrintStream* printer) { state().errorPrinter = printer; }

PrintStream& Logger::getOutput() {
    State& s = state();
    Locked guard(s);
    return *s.out;
}

void Logger::setOwner(DesktopFrame* frame) {
    State& s = state();
    Locked guard(s);
    s.fOwner = frame;
}

void Logger::setOwner(DesktopDialog* dialog) {
    State& s = state();
    Locked guard(s);
    s.dOwner = dialog;
}

void Logger::setLogFile(const std::string& path) {
    State& s = state();
    try {
        std::filesystem::path file(path);
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
        std::FILE* f = std::fopen(path.c_str(), "ab");
        if (f == nullptr) throw IOException(path + " (cannot be opened for appending)");
        auto stream = std::make_unique<FilePrintStream>(f, true);
        Locked guard(s);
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
    PrintStream* const printer = s.errorPrinter.load();
    PrinterLines told;
    std::string stack;
    // The colours are left out of this first estimate: the entry asked for whole counts them.
    if (!askIfWorthMaking(s, {INFO, 2, lineBytes(line.size(), INFO, false), Kind::ORDINARY, line}, told, printer, [&] {
            stack = "Stack trace\n";
            for (const std::string& frame : Exception::captureStack()) stack += "   at " + escapeAndCut(frame) + "\n";
        }))
        return;
    bool written;
    {
        Locked guard(s);
        const bool colour = colouredOutput(s);
        const auto lines = 1 + static_cast<int64_t>(std::count(stack.begin(), stack.end(), '\n'));
        written = ask(s, {INFO, lines, lineBytes(line.size(), INFO, colour) + static_cast<int64_t>(stack.size()),
                          Kind::ORDINARY, line},
                      told)
                      .write;
        // The stack itself goes to the error stream.
        if (written) emit(s, colour, lineOf(colour, line, INFO), INFO, 1);
    }
    told.printTo(printer);
    if (written) PrintStream::standardError().print(stack);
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
    const int n = std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %s %04d", days[(local.tm_wday % 7 + 7) % 7],
                                months[(local.tm_mon % 12 + 12) % 12], local.tm_mday, local.tm_hour, local.tm_min,
                                local.tm_sec, local.tm_zone ? local.tm_zone : "", year);
    dateLength.store(static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof text) - 1)), std::memory_order_relaxed);
    return text;
}

std::string Logger::getThread() { return threadName(); }

const char* Logger::getLevelName(int32_t level) {
    static const char* const names[] = {"DEBUG", "INFO", "WARNING", "ERROR"};
    if (level < DEBUG) return names[DEBUG];
    if (level > ERROR) return "OFF";
    return names[level];
}

void Logger::resetForTests() {
    State& s = state();
    Locked guard(s);
    s.logLevel = DEBUG;
    s.out = &PrintStream::standardOutput();
    s.errorPrinter = nullptr;
    s.fOwner = nullptr;
    s.dOwner = nullptr;
    s.logFile.reset();
    s.watcher = nullptr;
    s.waitLimited = false;
    s.admission = LogAdmission();
    s.lost = 0;
    s.lostLevel = -1;
    Exception::skipStacks(0, 0);
}

}  // namespace zun::tools
