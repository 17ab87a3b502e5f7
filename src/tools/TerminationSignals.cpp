#include "tools/TerminationSignals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace zun::tools {

namespace {

// Lock-free, so the handler may touch them.
std::atomic<int32_t> received{0};
// Every signal since the start, never taken.
std::atomic<int32_t> total{0};
static_assert(std::atomic<int32_t>::is_always_lock_free);

extern "C" void onBackstop(int) {
    constexpr auto& line = TerminationSignals::BACKSTOP_LINE;
    const ssize_t written = ::write(STDERR_FILENO, line, sizeof line - 1);
    static_cast<void>(written);
    ::_exit(0);
}

// The backstop: a loop that cannot run (blocked in a send to a server that
// stopped reading) never takes the count, so each signal also sets alarm(), a
// later one only ever shortening it, and SIGALRM ends the process through
// write(2) and _exit(0), which a handler may call. Nothing else in the program
// uses SIGALRM or alarm(): SDL 1.2's timer is a thread of its own, and only its
// text-terminal video drivers (through libslang) would call alarm().
extern "C" void onTerminationSignal(int) {
    received.fetch_add(1, std::memory_order_relaxed);
    const unsigned bound = total.fetch_add(1, std::memory_order_relaxed) == 0
                               ? TerminationSignals::BACKSTOP_SECONDS
                               : TerminationSignals::SECOND_BACKSTOP_SECONDS;
    const unsigned left = ::alarm(bound);
    if (left != 0 && left < bound) ::alarm(left);
}

}  // namespace

void TerminationSignals::install() {
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    struct sigaction backstop {};
    backstop.sa_handler = onBackstop;
    sigemptyset(&backstop.sa_mask);
    sigaction(SIGALRM, &backstop, nullptr);
}

int32_t TerminationSignals::take() { return received.exchange(0, std::memory_order_relaxed); }

}  // namespace zun::tools
