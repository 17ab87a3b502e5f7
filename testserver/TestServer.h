#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Script.h"

namespace quilmar::testserver {

// The scripted game server: listens on loopback, plays its script to each
// client it accepts and records every request the client sends as a line
// "NAME(v1,v2,...)" (the password digest of the login masked).
class TestServer {
public:
    // record receives each request line as it arrives (may be empty).
    explicit TestServer(std::vector<Step> script, std::function<void(const std::string&)> record = {});
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // Listens on 127.0.0.1 at the port (0: a free one); throws std::runtime_error.
    void listen(int port);
    int getPort() const { return port; }

    // Accepts one client and plays the script to it; returns when the script
    // has ended the connection or the client has left.
    void serveOne();
    // serveOne on a thread of its own (tests); join() waits for it.
    void start();
    void join();

    // The requests recorded so far, in arrival order.
    std::vector<std::string> getRequests() const;
    // Waits until at least count requests are recorded; false on time-out.
    bool waitForRequests(size_t count, std::chrono::milliseconds timeout) const;
    // The last script failure (an expected request that never came), or empty.
    std::string getError() const;

private:
    struct Session;
    void readRequests(Session& session);
    void sendAll(Session& session, const std::string& bytes);
    // The same with the session's send lock held by the caller.
    void sendLocked(Session& session, const std::string& bytes);
    // Sends the message over and over as the flood step says.
    void floodWith(Session& session, const Step& flood, const std::string& message);
    bool play(Session& session);

    std::vector<Step> script;
    // The script answers logout requests itself until it reaches serve.
    bool scriptTakesLogout = false;
    // The digest in force at each login the script expects, in order; a login
    // past them takes the script's last digest. Fixed by the script's order, not
    // by how far its thread has come when the reader decodes a login.
    std::vector<std::string> loginDigests;
    std::string lastDigest;
    std::function<void(const std::string&)> record;
    int listener = -1;
    int port = 0;
    std::thread thread;
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<std::string> requests;
    std::string error;
};

}  // namespace quilmar::testserver
