#include "tools/Fatal.h"

#include <cstdio>
#include <cstdlib>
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
    Logger::println(message, Logger::ERROR);
    exit(code);
}

}  // namespace zun::tools
