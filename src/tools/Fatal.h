#pragma once

#include <cstdint>
#include <string>

namespace zun::tools {

// The one way the program ends on a fatal condition.
class Fatal {
public:
    // Runs the release hook once, writes the log's counts not yet told
    // (Logger::flush), flushes the output streams and ends the
    // process with the exit code; the process-exit hooks (such as SDL's
    // shut-down) run.
    [[noreturn]] static void exit(int code);
    // What the program frees on its way out (its caches, images and surfaces),
    // installed by the layer that owns them; nullptr removes it.
    using ReleaseHook = void (*)();
    static void setReleaseHook(ReleaseHook hook);
    // Logs the message as an ERROR line whatever the log's budgets, then exits with the code.
    [[noreturn]] static void error(const std::string& message, int code);
    // An exception that escapes to std::terminate is logged with its trace,
    // whatever the log's budgets, and the log's pending counts are written
    // before the process aborts. Another thread's exception escaping meanwhile
    // has its text written to the error stream too.
    static void installTerminateHandler();
    // Whether std::terminate ends through that handler.
    static bool terminateHandlerInstalled();
    // How many times the handler was entered, on any thread.
    static int32_t terminateHandlersEntered();
};

}  // namespace zun::tools
