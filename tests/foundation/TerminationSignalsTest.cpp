// The backstop of the termination signals: a child process that installs the
// handlers and then blocks in a read, which the handlers restart as they would
// a game loop's send to a server that stopped reading, still ends. The
// children use short bounds in place of 15 s and 2 s.
#include "tools/TerminationSignals.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using zun::tools::TerminationSignals;

namespace {

using Steady = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// The bounds the children use: far enough apart that a child the short bound
// ends is plainly not ended by the long one, even on a loaded machine.
constexpr Seconds FIRST_BOUND{6.0};
constexpr Seconds LATER_BOUND{0.5};

// A child blocked for good once its handlers are installed, its error stream
// going to a pipe of the test. One that takes the first signal's count (as the
// game loop would) tells so on a pipe before it blocks.
class BlockedChild {
public:
    explicit BlockedChild(bool takesTheFirstSignal) {
        int ready[2];
        if (pipe(ready) != 0 || pipe(errors) != 0 || pipe(block) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(errors[1], STDERR_FILENO);
            TerminationSignals::install(std::chrono::duration_cast<std::chrono::nanoseconds>(FIRST_BOUND),
                                        std::chrono::duration_cast<std::chrono::nanoseconds>(LATER_BOUND));
            bool told = write(ready[1], "r", 1) == 1;
            if (takesTheFirstSignal) {
                const timespec pause{0, 1000000};
                while (TerminationSignals::take() == 0) nanosleep(&pause, nullptr);
                told = told && write(ready[1], "t", 1) == 1;
            }
            char byte;
            // Nothing is ever written: the read is restarted after each handler.
            while (told && read(block[0], &byte, 1) != 0) {
            }
            _exit(3);
        }
        close(errors[1]);
        close(ready[1]);
        fcntl(errors[0], F_SETFL, O_NONBLOCK);
        char byte = 0;
        if (pid < 0 || read(ready[0], &byte, 1) != 1) pid = -1;
        if (takesTheFirstSignal && pid > 0) {
            taken = ready[0];
            fcntl(taken, F_SETFL, O_NONBLOCK);
        } else {
            close(ready[0]);
        }
    }
    ~BlockedChild() {
        if (pid > 0 && !ended()) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        close(errors[0]);
        close(block[0]);
        close(block[1]);
        if (taken >= 0) close(taken);
    }
    BlockedChild(const BlockedChild&) = delete;
    BlockedChild& operator=(const BlockedChild&) = delete;

    bool started() const { return pid > 0; }
    // The time of each signal is taken before it is sent: the handler runs later.
    void signal(int number) {
        signals.push_back(Steady::now());
        kill(pid, number);
    }
    const std::vector<Steady::time_point>& signalled() const { return signals; }
    // Whether the child has told it took the first signal's count; never for a
    // child that does not take it.
    bool tookTheCount() {
        char byte = 0;
        return taken >= 0 && read(taken, &byte, 1) == 1 && byte == 't';
    }
    // Notes the end once the child has ended, without waiting.
    void poll() {
        if (ended() || pid <= 0) return;
        if (waitpid(pid, &status, WNOHANG) == pid) end = Steady::now();
    }
    bool ended() const { return end.has_value(); }
    Steady::time_point endTime() const { return *end; }
    int exitStatus() const { return status; }
    // The error stream, read once the child has ended.
    std::string errorText() const {
        std::string text;
        char buffer[256];
        for (ssize_t n; (n = read(errors[0], buffer, sizeof buffer)) != 0;)
            if (n > 0) text.append(buffer, static_cast<size_t>(n));
            else if (errno != EINTR) break;
        return text;
    }

private:
    pid_t pid = -1;
    int errors[2] = {-1, -1};
    int block[2] = {-1, -1};
    int taken = -1;
    int status = 0;
    std::vector<Steady::time_point> signals;
    std::optional<Steady::time_point> end;
};

double since(Steady::time_point from, Steady::time_point to) { return Seconds(to - from).count(); }

// The process ends by itself the long bound after the first signal, and a
// later signal brings that to the short bound after it: after two signals in a
// row, after a second signal once the loop has taken the first (the first
// signal is the first ever, not the first since the loop last looked), and
// with a signal every 0.25 s, which must not keep it alive (a later signal
// never moves the end later, and the end is no whole second). Each ends with
// one fixed line on the error stream and exit code 0. The children run side
// by side, waited for in one loop that also sends the timed signals.
TEST(TerminationSignalsTest, ABlockedProcessEndsByItselfAfterASignalAndNeverLater) {
    enum Kind { ONE, TWO, TAKEN, EVERY_QUARTER };
    const char* const names[] = {"one signal", "two signals", "a second signal after the loop took the first",
                                 "a signal every 0.25 s"};
    std::vector<std::unique_ptr<BlockedChild>> children;
    for (Kind kind : {ONE, TWO, TAKEN, EVERY_QUARTER}) {
        children.push_back(std::make_unique<BlockedChild>(kind == TAKEN));
        ASSERT_TRUE(children.back()->started()) << names[kind];
    }
    children[ONE]->signal(SIGTERM);
    children[TWO]->signal(SIGINT);
    children[TWO]->signal(SIGTERM);
    children[TAKEN]->signal(SIGINT);
    children[EVERY_QUARTER]->signal(SIGINT);
    const Steady::time_point start = children[EVERY_QUARTER]->signalled()[0];
    // A child the signals keep alive stays so until they stop, well past its bound.
    const Steady::time_point stormEnd = start + std::chrono::duration_cast<Steady::duration>(FIRST_BOUND + Seconds(6));
    const Steady::time_point limit = stormEnd + std::chrono::seconds(30);
    Steady::time_point nextSignal = start + std::chrono::milliseconds(250);
    bool allEnded = false;
    while (!allEnded && Steady::now() < limit) {
        allEnded = true;
        for (auto& child : children) {
            child->poll();
            allEnded = allEnded && child->ended();
        }
        if (children[TAKEN]->signalled().size() == 1 && children[TAKEN]->tookTheCount()) children[TAKEN]->signal(SIGTERM);
        BlockedChild& storm = *children[EVERY_QUARTER];
        if (!storm.ended() && Steady::now() >= nextSignal && nextSignal < stormEnd) {
            storm.signal(SIGINT);
            nextSignal += std::chrono::milliseconds(250);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (Kind kind : {ONE, TWO, TAKEN, EVERY_QUARTER}) {
        SCOPED_TRACE(names[kind]);
        BlockedChild& child = *children[kind];
        ASSERT_TRUE(child.ended()) << "still running " << since(start, Steady::now()) << " s after the first signal";
        const auto& signals = child.signalled();
        const double afterFirst = since(signals.front(), child.endTime());
        const double afterLast = since(signals.back(), child.endTime());
        std::printf("%s: %zu signal(s), ended %.2f s after the first, %.2f s after the last\n", names[kind],
                    signals.size(), afterFirst, afterLast);
        EXPECT_TRUE(WIFEXITED(child.exitStatus()) && WEXITSTATUS(child.exitStatus()) == 0) << child.exitStatus();
        EXPECT_EQ(child.errorText(), TerminationSignals::BACKSTOP_LINE);
        if (kind == ONE) {
            // The timer is set after the signal, so never sooner; a loaded
            // machine delays the child's end by far less than the margin.
            EXPECT_GE(afterFirst, FIRST_BOUND.count());
            EXPECT_LT(afterFirst, FIRST_BOUND.count() + 10.0);
            continue;
        }
        ASSERT_GE(signals.size(), 2u);
        // The second signal set the short bound: the child ended before the
        // long one, which a signal ignored or one that moved the end later
        // cannot do, and not before the short bound after that second signal.
        EXPECT_GE(since(signals[1], child.endTime()), LATER_BOUND.count());
        EXPECT_LT(afterFirst, FIRST_BOUND.count());
    }
    // The signals were still coming when the child ended.
    EXPECT_LT(since(start, children[EVERY_QUARTER]->endTime()), since(start, stormEnd));
}

}  // namespace
