#include "tools/Fatal.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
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
void writeStraight(const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

std::atomic<bool> terminating{false};

// Logs the escaping exception, the counts pending and flushes, then aborts. The
// log is asked never to wait: the thread may have stopped inside it (a log
// stream that threw). When the log cannot be had or fails, or the handler is
// entered again, the text goes straight to the error stream.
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
    if (terminating.exchange(true)) {
        writeStraight("uncaught exception while the program ended: " + text + "\n");
        std::abort();
    }
    Logger::stopWaiting();
    try {
        if (escaped != nullptr) {
            Logger::printlnClosing("uncaught exception, the program ends", *escaped);
        } else if (current) {
            Logger::printlnClosing("uncaught exception of an unknown type, the program ends", Logger::ERROR);
        } else {
            Logger::printlnClosing("std::terminate called without an exception, the program ends", Logger::ERROR);
        }
        Logger::flush();
        PrintStream::standardOutput().flush();
        PrintStream::standardError().flush();
    } catch (...) {
        writeStraight("uncaught exception, the program ends (the log failed): " + text + "\n");
    }
    std::fflush(nullptr);
    std::abort();
}

}  // namespace

void Fatal::installTerminateHandler() { std::set_terminate(&onTerminate); }

bool Fatal::terminateHandlerInstalled() { return std::get_terminate() == &onTerminate; }

}  // namespace zun::tools
