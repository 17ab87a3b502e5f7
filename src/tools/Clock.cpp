/*
 * Returns wall-clock or steady-clock milliseconds from std::chrono. Each call first checks for a
 * test-installed function pointer and uses that instead.
 */
#include "tools/Clock.h"

#include <atomic>
#include <chrono>

namespace zun::tools {

namespace {

// Atomic, so a test can swap a source while other threads read it; the relaxed loads only need the
// pointer value itself.
std::atomic<Clock::Source> wallSource{nullptr};
std::atomic<Clock::Source> monotonicSource{nullptr};

}  // namespace

int64_t Clock::currentTimeMillis() {
    if (Source s = wallSource.load(std::memory_order_relaxed)) return s();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t Clock::monotonicMillis() {
    if (Source s = monotonicSource.load(std::memory_order_relaxed)) return s();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Storing nullptr makes the next call fall back to system_clock.
void Clock::setSourceForTests(Source s) { wallSource = s; }

void Clock::setMonotonicSourceForTests(Source s) { monotonicSource = s; }

}  // namespace zun::tools
