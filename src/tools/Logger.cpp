#include "tools/Logger.h"

#include <atomic>
#include <ctime>
#include <filesystem>
#include <memory>

#include "tools/ANSICodes.h"
#include "tools/Clock.h"
#include "tools/DesktopDialogs.h"
#include "tools/Exception.h"
#include "tools/Fatal.h"
#include "tools/Terminal.h"

namespace zun::tools {

namespace {

struct State {
    int32_t logLevel = Logger::DEBUG;
    PrintStream* out = &PrintStream::standardOutput();
    PrintStream* errorPrinter = nullptr;
    std::atomic<Logger::Watcher> watcher{nullptr};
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
};

State& state() {
    static State s;
    return s;
}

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

// One message line to the log stream and, for ERROR, to the error printer.
void printLine(State& s, std::string_view text, int32_t level, bool printed, bool toPrinter) {
    if (printed) {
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
    if (toPrinter) s.errorPrinter->println(text);
}

// Writes the count of the repeats of the last line not yet told, before anything else is written.
void flushRepeats(State& s) {
    if (s.repeats == 0) return;
    const std::string count =
        s.lastText + " (" + std::to_string(s.repeats) + (s.repeats == 1 ? " more time)" : " more times)");
    s.repeats = 0;
    printLine(s, count, s.lastLevel, s.lastLevel >= s.logLevel,
              s.lastLevel == Logger::ERROR && s.errorPrinter != nullptr);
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

void Logger::println(std::string_view message, int32_t level) {
    State& s = state();
    bool printed = level >= s.logLevel;
    bool toPrinter = level == ERROR && s.errorPrinter != nullptr;
    const Watcher watcher = s.watcher.load();
    if (!printed && !toPrinter && watcher == nullptr) return;
    std::string text = escapeControls(message);
    if (watcher != nullptr) watcher(text);
    if (!printed && !toPrinter) return;
    // Past the first lines of a run within the window, a repeat is only counted:
    // a flood of one message cannot fill the log. The count is told before the
    // next line written.
    const int64_t now = Clock::currentTimeMillis();
    if (level == s.lastLevel && text == s.lastText && now >= s.runStart && now - s.runStart < REPEAT_WINDOW_MS) {
        if (++s.runLength > REPEATS_PRINTED) {
            ++s.repeats;
            return;
        }
        printLine(s, text, level, printed, toPrinter);
        return;
    }
    flushRepeats(s);
    printLine(s, text, level, printed, toPrinter);
    s.lastText = std::move(text);
    s.lastLevel = level;
    s.runStart = now;
    s.runLength = 1;
}

void Logger::println(const std::exception& exception) {
    State& s = state();
    // Naming the frames is costly: only done when someone reads the trace.
    if (s.logLevel > ERROR && s.errorPrinter == nullptr) return;
    flushRepeats(s);
    s.lastLevel = -1;
    std::string trace = Exception::stackTraceOf(exception, &Logger::escapeControls);
    if (s.logLevel <= ERROR) {
        bool colour = colouredOutput(s);
        std::string text;
        if (colour) text += ANSICodes::RED_ON_BLACK;
        text += header(ERROR);
        text += '\n';
        text += trace;
        if (colour) text += ANSICodes::NORMAL;
        s.out->print(text);
        if (s.fOwner) {
            DesktopDialogs::showExceptionBox(*s.fOwner, exception);
        } else if (s.dOwner) {
            DesktopDialogs::showExceptionBox(*s.dOwner, exception);
        }
    }
    if (s.errorPrinter) s.errorPrinter->print(trace);
}

void Logger::println() {
    State& s = state();
    flushRepeats(s);
    s.lastLevel = -1;
    s.out->println();
}

void Logger::println(int32_t value, int32_t level) {
    State& s = state();
    if (level < s.logLevel) return;
    flushRepeats(s);
    s.lastLevel = -1;
    s.out->println(std::to_string(value));
}

void Logger::setWatcher(Watcher watcher) { state().watcher = watcher; }

void Logger::setLogLevel(int32_t level) { state().logLevel = level; }

int32_t Logger::getLogLevel() { return state().logLevel; }

void Logger::setErrorPrinter(PrintStream* printer) { state().errorPrinter = printer; }

PrintStream& Logger::getOutput() { return *state().out; }

void Logger::setOwner(DesktopFrame* frame) { state().fOwner = frame; }

void Logger::setOwner(DesktopDialog* dialog) { state().dOwner = dialog; }

void Logger::setLogFile(const std::string& path) {
    State& s = state();
    try {
        std::filesystem::path file(path);
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
        std::FILE* f = std::fopen(path.c_str(), "ab");
        if (f == nullptr) throw IOException(path + " (cannot be opened for appending)");
        auto stream = std::make_unique<FilePrintStream>(f, true, true);
        s.out = stream.get();
        s.logFile = std::move(stream);
    } catch (const std::exception& e) {
        println("Logger.setLogFile() failed", ERROR);
        PrintStream::standardError().print(Exception::stackTraceOf(e));
        Fatal::exit(-1);
    }
}

void Logger::dumpStack() {
    println("DUMPED STACK", INFO);
    std::string text = "Stack trace\n";
    for (const std::string& frame : Exception::captureStack()) text += "   at " + frame + "\n";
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
}

}  // namespace zun::tools
