#include "tools/Fatal.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <utility>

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
    Logger::printlnClosing(message, Logger::ERROR);
    exit(code);
}

namespace {

[[noreturn]] void onTerminate() {
    if (std::exception_ptr escaped = std::current_exception()) {
        try {
            std::rethrow_exception(escaped);
        } catch (const std::exception& e) {
            Logger::printlnClosing("uncaught exception, the program ends", e);
        } catch (...) {
            Logger::printlnClosing("uncaught exception of an unknown type, the program ends", Logger::ERROR);
        }
    } else {
        Logger::printlnClosing("std::terminate called without an exception, the program ends", Logger::ERROR);
    }
    Logger::flush();
    PrintStream::standardOutput().flush();
    PrintStream::standardError().flush();
    std::fflush(nullptr);
    std::abort();
}

}  // namespace

void Fatal::installTerminateHandler() { std::set_terminate(&onTerminate); }

bool Fatal::terminateHandlerInstalled() { return std::get_terminate() == &onTerminate; }

}  // namespace zun::tools
