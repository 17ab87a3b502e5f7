// The client's output piped to a reader that goes away (a pager or a filter
// that quits): the game goes on.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "client/ClientProcess.h"

using clienttest::configuration;
using clienttest::has;
using clienttest::ServerProcess;
using clienttest::WorkFolder;

namespace {

using Steady = std::chrono::steady_clock;

// Reads the pipe until its text holds the part, the client ends or the limit
// passes; whether the part came.
bool readUntil(int fd, const std::string& part, clienttest::ClientChild& client, int limitMs) {
    std::string text;
    const Steady::time_point limit = Steady::now() + std::chrono::milliseconds(limitMs);
    char buffer[4096];
    while (!has(text, part) && Steady::now() < limit) {
        pollfd readable{fd, POLLIN, 0};
        if (poll(&readable, 1, 100) <= 0) continue;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) text.append(buffer, static_cast<size_t>(n));
        else if (n == 0 || client.waitForEnd(0).has_value()) return false;
    }
    return has(text, part);
}

}  // namespace

// The standard output and error go to a pipe whose reader closes once the
// client has logged in. Lines longer in all than the pipe and the client's own
// buffer can take follow the login, and a step to the right waits for the
// last of them: the server sees the step only once the client has written to
// the closed pipe (the write fails) and played on. SIGTERM still ends it with
// its logout and code 0.
TEST(LogPipeProcessTest, AClosedLogPipeNeitherEndsNorStopsTheGame) {
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    fcntl(fds[1], F_SETPIPE_SZ, 4096);
    const long capacity = fcntl(fds[1], F_GETPIPE_SZ);
    ASSERT_GT(capacity, 0);
    // What the pipe holds, the rest of the read that found the login, and a
    // stream buffer of the client's, with room to spare.
    const long lineBytes = 3000;
    const long lines = (capacity + 4096 + 65536) / lineBytes + 2;
    std::string script = "login 0 1\nsend SET_POSITION_SSSI 0 32 32 0\n";
    for (long i = 1; i <= lines; ++i)
        script += "send SEND_MESSAGE_JL 1 \"" + std::string(static_cast<size_t>(lineBytes), 'a') +
                  (i == lines ? " the last line" : "") + "\"\n";
    script += "serve\n";
    WorkFolder work;
    ServerProcess server(script);
    work.configure(configuration(server.getPort()));
    clienttest::ClientChild client(work.path(), {"demo", "secret"},
                                   "wait:200,click:login,until:the last line,key:RIGHT", -1, fds[1]);
    close(fds[1]);
    const bool loggedIn = readUntil(fds[0], "loginResult (0, 1)", client, 120000);
    close(fds[0]);
    ASSERT_TRUE(loggedIn) << server.requests();
    const Steady::time_point limit = Steady::now() + std::chrono::seconds(150);
    bool walked = false;
    std::optional<int> code;
    while (!walked && !(code = client.waitForEnd(0)).has_value() && Steady::now() < limit) {
        walked = has(server.requests(), "GOTO_POS_LSSSI(0,33,32,");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(walked) << (code ? "ended with " + std::to_string(*code) : "no step") << "\n" << server.requests();
    ASSERT_FALSE(client.waitForEnd(0).has_value());
    kill(client.getPid(), SIGTERM);
    code = client.waitForEnd(30000);
    ASSERT_TRUE(code.has_value()) << "still running 30 s after the signal";
    EXPECT_EQ(*code, 0);
    EXPECT_TRUE(has(server.requests(), "REQUEST_LOGOUT_L()")) << server.requests();
}
