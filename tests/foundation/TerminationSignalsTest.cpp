// The backstop of the termination signals: a child process that installs the
// handlers and then blocks in a read, which the handlers restart as they would
// a game loop's send to a server that stopped reading, still ends.
#include "tools/TerminationSignals.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using zun::tools::TerminationSignals;

namespace {

using Steady = std::chrono::steady_clock;

// A child blocked for good once its handlers are installed, its error stream
// going to a pipe of the test.
class BlockedChild {
public:
    BlockedChild() {
        int ready[2];
        if (pipe(ready) != 0 || pipe(errors) != 0 || pipe(block) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(errors[1], STDERR_FILENO);
            TerminationSignals::install();
            const ssize_t told = write(ready[1], "r", 1);
            char byte;
            // Nothing is ever written: the read is restarted after each handler.
            while (told == 1 && read(block[0], &byte, 1) != 0) {
            }
            _exit(3);
        }
        close(errors[1]);
        close(ready[1]);
        char byte = 0;
        if (pid < 0 || read(ready[0], &byte, 1) != 1) pid = -1;
        close(ready[0]);
    }
    ~BlockedChild() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        close(errors[0]);
        close(block[0]);
        close(block[1]);
    }
    BlockedChild(const BlockedChild&) = delete;
    BlockedChild& operator=(const BlockedChild&) = delete;

    bool started() const { return pid > 0; }
    void signal(int number) {
        kill(pid, number);
        signalled = Steady::now();
    }
    // Waits for the end: its status, the error stream, the seconds since the last signal.
    int waitForEnd(std::string& text, double& seconds) {
        char buffer[256];
        for (ssize_t n; (n = read(errors[0], buffer, sizeof buffer)) != 0;)
            if (n > 0) text.append(buffer, static_cast<size_t>(n));
            else if (errno != EINTR) break;
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        seconds = std::chrono::duration<double>(Steady::now() - signalled).count();
        pid = -1;
        return status;
    }

private:
    pid_t pid = -1;
    int errors[2] = {-1, -1};
    int block[2] = {-1, -1};
    Steady::time_point signalled;
};

// The process ends by itself BACKSTOP_SECONDS after one signal, and a second
// signal shortens that to SECOND_BACKSTOP_SECONDS; either way with one fixed
// line on the error stream and exit code 0. The children run side by side and
// are waited for in the order they end.
TEST(TerminationSignalsTest, ABlockedProcessEndsByItselfAfterASignal) {
    struct Case {
        std::vector<int> signals;
        unsigned bound;
    };
    const Case cases[] = {{{SIGINT, SIGTERM}, TerminationSignals::SECOND_BACKSTOP_SECONDS},
                          {{SIGTERM}, TerminationSignals::BACKSTOP_SECONDS}};
    std::vector<std::unique_ptr<BlockedChild>> children;
    for (const Case& c : cases) {
        children.push_back(std::make_unique<BlockedChild>());
        ASSERT_TRUE(children.back()->started());
        for (int number : c.signals) children.back()->signal(number);
    }
    for (size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE(cases[i].signals.size());
        std::string errors;
        double seconds = 0;
        const int status = children[i]->waitForEnd(errors, seconds);
        std::printf("%zu signal(s): ended %.2f s after the last\n", cases[i].signals.size(), seconds);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(errors, TerminationSignals::BACKSTOP_LINE);
        // The alarm is set after the signal, so never sooner; a loaded machine
        // delays the child's end by far less than the margin.
        EXPECT_GE(seconds, cases[i].bound - 0.05);
        EXPECT_LT(seconds, cases[i].bound + 5.0);
    }
}

}  // namespace
