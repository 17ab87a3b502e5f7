#pragma once

#include <string>

namespace zun::tools {

// The one way the program ends on a fatal condition.
class Fatal {
public:
    // Flushes the output streams and ends the process with the exit code; the
    // process-exit hooks (such as SDL's shut-down) run.
    [[noreturn]] static void exit(int code);
    // Logs the message as an ERROR line, then exits with the code.
    [[noreturn]] static void error(const std::string& message, int code);
};

}  // namespace zun::tools
