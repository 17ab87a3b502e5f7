#include "tools/TerminationSignals.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace zun::tools {

namespace {

constexpr int64_t NANOS_PER_SECOND = 1'000'000'000;

// Lock-free, so the handlers may touch them.
std::atomic<int32_t> received{0};
// Every signal since the start, never taken: the first one ever sets the
// backstop's long bound, whatever the loop has taken since.
std::atomic<int32_t> total{0};
// The backstop's bounds after the first signal and after a later one, set
// before the handlers are installed.
std::atomic<int64_t> firstBoundNs{0};
std::atomic<int64_t> laterBoundNs{0};
// The backstop's end on the monotonic clock; 0 until the first signal.
std::atomic<int64_t> deadlineNs{0};
static_assert(std::atomic<int32_t>::is_always_lock_free && std::atomic<int64_t>::is_always_lock_free);
// The timer that raises SIGALRM at the deadline, made once; without it
// (the system refused one) alarm() stands in.
timer_t backstopTimer{};
std::atomic<bool> timerMade{false};

int64_t monotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * NANOS_PER_SECOND + now.tv_nsec;
}

// Sets the backstop to go off at the deadline: an absolute time, so however
// often it is set for the same deadline, it goes off then.
void arm(int64_t deadline) {
    if (timerMade.load(std::memory_order_acquire)) {
        itimerspec when{};
        when.it_value.tv_sec = static_cast<time_t>(deadline / NANOS_PER_SECOND);
        when.it_value.tv_nsec = static_cast<long>(deadline % NANOS_PER_SECOND);
        timer_settime(backstopTimer, TIMER_ABSTIME, &when, nullptr);
        return;
    }
    // Whole seconds, rounded up, counted from the fixed deadline: at most a
    // second late, and never later with each signal.
    const int64_t left = deadline - monotonicNow();
    const int64_t seconds = left <= 0 ? 1 : (left + NANOS_PER_SECOND - 1) / NANOS_PER_SECOND;
    ::alarm(static_cast<unsigned>(seconds));
}

extern "C" void onBackstop(int) {
    constexpr auto& line = TerminationSignals::BACKSTOP_LINE;
    const ssize_t written = ::write(STDERR_FILENO, line, sizeof line - 1);
    static_cast<void>(written);
    ::_exit(0);
}

// The backstop: a loop that cannot run (blocked in a send to a server that
// stopped reading) never takes the count, so each signal also sets the
// deadline of the backstop's timer, fixed by the first signal and only ever
// brought sooner by a later one, and SIGALRM ends the process through write(2)
// and _exit(0). clock_gettime, timer_settime, alarm, write and _exit are all
// safe in a handler. Nothing else in the program uses SIGALRM or alarm(): SDL
// 1.2's timer is a thread of its own, and only its text-terminal video drivers
// (through libslang) would call alarm().
extern "C" void onTerminationSignal(int) {
    const int savedErrno = errno;
    received.fetch_add(1, std::memory_order_relaxed);
    const bool first = total.fetch_add(1, std::memory_order_relaxed) == 0;
    const int64_t wanted = monotonicNow() + (first ? firstBoundNs : laterBoundNs).load(std::memory_order_relaxed);
    int64_t deadline = deadlineNs.load();
    while ((deadline == 0 || wanted < deadline) && !deadlineNs.compare_exchange_weak(deadline, wanted)) {
    }
    // The handlers block each other on their thread, but two threads may run
    // them at once: whichever arms last arms the deadline as it then stands.
    for (int64_t armed = 0, due; (due = deadlineNs.load()) != armed; armed = due) arm(due);
    errno = savedErrno;
}

}  // namespace

void TerminationSignals::install() {
    install(std::chrono::seconds(BACKSTOP_SECONDS), std::chrono::seconds(SECOND_BACKSTOP_SECONDS));
}

void TerminationSignals::install(std::chrono::nanoseconds first, std::chrono::nanoseconds later) {
    firstBoundNs.store(first.count());
    laterBoundNs.store(later.count());
    if (!timerMade.load()) {
        sigevent event{};
        event.sigev_notify = SIGEV_SIGNAL;
        event.sigev_signo = SIGALRM;
        if (timer_create(CLOCK_MONOTONIC, &event, &backstopTimer) == 0) timerMade.store(true, std::memory_order_release);
    }
    struct sigaction backstop {};
    backstop.sa_handler = onBackstop;
    sigemptyset(&backstop.sa_mask);
    sigaction(SIGALRM, &backstop, nullptr);
    // Each handler runs with both signals blocked, so runs on one thread never interleave.
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int32_t TerminationSignals::take() { return received.exchange(0, std::memory_order_relaxed); }

}  // namespace zun::tools
