#include "tools/TerminationSignals.h"

#include <signal.h>

#include <atomic>

namespace zun::tools {

namespace {

// Lock-free, so the handler may touch it.
std::atomic<int32_t> received{0};
static_assert(std::atomic<int32_t>::is_always_lock_free);

extern "C" void onTerminationSignal(int) { received.fetch_add(1, std::memory_order_relaxed); }

}  // namespace

void TerminationSignals::install() {
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int32_t TerminationSignals::take() { return received.exchange(0, std::memory_order_relaxed); }

}  // namespace zun::tools
