#pragma once

#include <chrono>
#include <cstdint>

namespace zun::tools {

// SIGINT and SIGTERM as requests to end the program. The handlers only count
// the signal; the game loop takes the count once per iteration and acts on it
// on its own thread. Should the loop not end the process in time, it ends by
// itself (the backstop): BACKSTOP_SECONDS after the first signal ever received,
// or SECOND_BACKSTOP_SECONDS after a later one if that comes sooner, with
// BACKSTOP_LINE on the standard error and exit code 0. A later signal never
// moves that end later.
class TerminationSignals {
public:
    static constexpr unsigned BACKSTOP_SECONDS = 15;
    static constexpr unsigned SECOND_BACKSTOP_SECONDS = 2;
    static constexpr char BACKSTOP_LINE[] = "the program has not ended in time after a termination signal: it ends now\n";

    TerminationSignals() = delete;

    // Installs the handlers. Called before SDL starts, which then leaves them in
    // place instead of turning the signals into its quit event.
    static void install();
    // The same with other bounds for the backstop: after the first signal, and
    // after a later one. For tests, which cannot wait 15 s for each end.
    static void install(std::chrono::nanoseconds first, std::chrono::nanoseconds later);
    // The signals received since the last call; 0 when none.
    static int32_t take();
};

}  // namespace zun::tools
