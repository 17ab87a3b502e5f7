#include "tools/Fatal.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <thread>
#include <utility>

#include "tools/Exception.h"
#include "tools/Logger.h"
#include "tools/PrintStream.h"

namespace zun::tools {

namespace {

Fatal::ReleaseHook& releaseHook() {
    static Fatal::ReleaseHook hook = nullptr;
    return hook;
}

}  // namespace

void Fatal::setReleaseHook(ReleaseHook hook) { releaseHook() = hook; }

void Fatal::exit(int code) {
    // Taken first, so an exit from inside the hook does not run it again.
    if (ReleaseHook hook = std::exchange(releaseHook(), nullptr)) hook();
    Logger::flush();
    PrintStream::standardOutput().flush();
    PrintStream::standardError().flush();
    std::fflush(nullptr);
    std::exit(code);
}

void Fatal::error(const std::string& message, int code) {
    Logger::printlnFatal(message);
    exit(code);
}

namespace {

// Writes the text to the error stream's file itself: no lock, no buffer.
void writeStraight(const std::string& text) { writeFully(STDERR_FILENO, text); }

// The handlers entered, and those of them after the first that wrote their text.
std::atomic<int32_t> entered{0};
std::atomic<int32_t> laterWritten{0};
thread_local bool inHandler = false;

// How long a later handler waits for the first to end the program, and the
// first for the later ones to write their texts.
constexpr auto LATER_WAIT = std::chrono::seconds(2);

// Sleeps until done() or the bound is past.
template <class Done>
void waitAtMost(std::chrono::steady_clock::duration bound, Done done) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!done() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Logs the escaping exception, the counts pending and flushes, then aborts. The
// log is asked never to wait: the thread may have stopped inside it (a log
// stream that threw). When the log cannot be had or fails, the text goes
// straight to the error stream. An exception escaping on another thread
// meanwhile has its text written straight, and the first handler waits a
// little for it before it aborts; one escaping from the handler itself (the
// same thread) aborts at once.
[[noreturn]] void onTerminate() {
    std::string text = "std::terminate called without an exception";
    const std::exception* escaped = nullptr;
    std::exception_ptr current = std::current_exception();
    try {
        if (current) std::rethrow_exception(current);
    } catch (const std::exception& e) {
        escaped = &e;
        text = Exception::describe(e);
    } catch (...) {
        text = "uncaught exception of an unknown type";
    }
    if (entered.fetch_add(1) > 0) {
        writeStraight("uncaught exception while the program ended: " + text + "\n");
        if (!inHandler) {
            laterWritten.fetch_add(1);
            // The first handler aborts once its own text is out.
            waitAtMost(LATER_WAIT, [] { return false; });
        }
        std::abort();
    }
    inHandler = true;
    Logger::stopWaiting();
    try {
        if (escaped != nullptr) {
            Logger::printlnFatal("uncaught exception, the program ends", *escaped);
        } else if (current) {
            Logger::printlnFatal("uncaught exception of an unknown type, the program ends");
        } else {
            Logger::printlnFatal("std::terminate called without an exception, the program ends");
        }
        Logger::flush();
        PrintStream::standardOutput().flush();
        PrintStream::standardError().flush();
    } catch (...) {
        writeStraight("uncaught exception, the program ends (the log failed): " + text + "\n");
    }
    std::fflush(nullptr);
    waitAtMost(LATER_WAIT, [] { return laterWritten.load() >= entered.load() - 1; });
    std::abort();
}

}  // namespace

void Fatal::installTerminateHandler() { std::set_terminate(&onTerminate); }

bool Fatal::terminateHandlerInstalled() { return std::get_terminate() == &onTerminate; }

int32_t Fatal::terminateHandlersEntered() { return entered.load(); }

}  // namespace zun::tools
