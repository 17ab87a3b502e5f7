#pragma once

#include <cstdint>

namespace zun::tools {

// SIGINT and SIGTERM as requests to end the program. The handlers only count
// the signal; the game loop takes the count once per iteration and acts on it
// on its own thread.
class TerminationSignals {
public:
    TerminationSignals() = delete;

    // Installs the handlers. Called before SDL starts, which then leaves them in
    // place instead of turning the signals into its quit event.
    static void install();
    // The signals received since the last call; 0 when none.
    static int32_t take();
};

}  // namespace zun::tools
